#include "system_library.h"

#include <string>

namespace tarquel {

HMODULE SystemLibrary(const wchar_t* library) {
    if (const HMODULE loaded = GetModuleHandleW(library)) return loaded;
    // By its full path, so that no DLL of that name in the current folder or
    // beside a document can stand in for Windows' own.
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\" + library;
    return LoadLibraryW(path.c_str());
}

}  // namespace tarquel
