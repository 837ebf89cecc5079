// Functions of Windows' own DLLs, found when an action first needs them. Every
// DLL in the import table loads before the first window shows, so what only a
// later action uses (the file dialogs of comdlg32, a dropped file's shell32,
// printing) is not imported but looked up here.
#pragma once

#include <windows.h>

namespace tarquel {

// The DLL of this name ("comdlg32.dll") from the system folder, loaded now if
// it is not yet; null if it cannot be loaded. It stays loaded for the rest of
// the run, as an imported one would: what it starts (a file dialog's threads
// and COM objects) may outlive the call that needed it.
HMODULE SystemLibrary(const wchar_t* library);

// A function of such a DLL, of the type the Windows headers declare for it,
// or null if the DLL or the function is missing:
//   if (const auto open = SystemFunction<decltype(GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW")) ...
template <typename Function>
Function* SystemFunction(const wchar_t* library, const char* name) {
    const HMODULE module = SystemLibrary(library);
    const FARPROC found = module ? GetProcAddress(module, name) : nullptr;
    // Through the one pointer type that converts to any function pointer without a warning.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(found));
}

}  // namespace tarquel
