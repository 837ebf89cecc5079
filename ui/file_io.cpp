#include "file_io.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <utility>

#include "handles.h"
#include "system_library.h"
#include "text.h"

namespace tarquel {

namespace {

// The errors a designer meets when saving or opening, in words that say what to do.
std::wstring Describe(DWORD code) {
    switch (code) {
        case ERROR_ACCESS_DENIED:
        case ERROR_UNABLE_TO_REMOVE_REPLACED:
            return L"没有写入权限：文件或文件夹是只读的，或文件正被其他程序使用。";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            return L"文件正被其他程序（例如 Excel）打开。请关闭该程序中的文件后再试。";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return L"磁盘空间不足。";
        case ERROR_FILE_NOT_FOUND:
            return L"找不到该文件。";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return L"文件夹不存在，或文件名无效。";
        case ERROR_WRITE_PROTECT:
            return L"磁盘处于写保护状态。";
        case ERROR_FILE_TOO_LARGE:
            return L"文件太大。";
        default: {
            wchar_t* text = nullptr;
            const DWORD length = FormatMessageW(
                FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
            const LocalMemory<wchar_t> owned(text);
            std::wstring reason = length ? std::wstring(text, length) : std::wstring();
            while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) reason.pop_back();
            return reason + (reason.empty() ? L"" : L" ") + L"（错误代码 " + std::to_wstring(code) + L"）";
        }
    }
}

FileError LastError() { return {Describe(GetLastError())}; }

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

// Pairs of name and pattern, each ending in a null.
constexpr wchar_t kFilter[] = L"负荷计算表 (*.csv)\0*.csv\0所有文件 (*.*)\0*.*\0";

std::optional<std::wstring> ChooseFile(HWND owner, std::wstring initial, bool save) {
    initial.resize(std::max<std::size_t>(initial.size() + 1, 32768), L'\0');  // room for a long path
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kFilter;
    dialog.lpstrFile = initial.data();
    dialog.nMaxFile = static_cast<DWORD>(initial.size());
    dialog.lpstrDefExt = L"csv";
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER |
                   (save ? OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN : OFN_FILEMUSTEXIST);
    // comdlg32 loads with the first dialog, not at start.
    const auto show = save ? SystemFunction<decltype(GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW")
                           : SystemFunction<decltype(GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    if (!show || !show(&dialog)) return std::nullopt;
    return std::wstring(initial.c_str());
}

}  // namespace

std::optional<std::wstring> ChooseFileToOpen(HWND owner) { return ChooseFile(owner, {}, false); }

std::optional<std::wstring> ChooseFileToSave(HWND owner, const std::wstring& suggested) {
    return ChooseFile(owner, suggested, true);
}

std::optional<std::wstring> FirstDroppedFile(HDROP drop) {
    // shell32 loads with the first drop, not at start; the window takes drops by its WS_EX_ACCEPTFILES.
    const auto query = SystemFunction<decltype(DragQueryFileW)>(L"shell32.dll", "DragQueryFileW");
    const auto finish = SystemFunction<decltype(DragFinish)>(L"shell32.dll", "DragFinish");
    std::wstring path;
    if (query && query(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        path.resize(query(drop, 0, nullptr, 0) + 1);
        path.resize(query(drop, 0, path.data(), static_cast<UINT>(path.size())));
    }
    if (finish) finish(drop);
    if (path.empty()) return std::nullopt;
    return path;
}

std::wstring FileNameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::optional<FileError> SaveReplacing(const std::wstring& path, std::string_view bytes) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) {
        return FileError{L"文件是只读的。请用“另存为”保存到其他文件。"};
    }
    // The new file lives beside the old one, so that putting it in place is a
    // rename within one volume, never a copy that could stop halfway.
    wchar_t temporary[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(FolderOf(path).c_str(), L"tq", 0, temporary)) return LastError();
    auto discard = [&](FileError error) {
        DeleteFileW(temporary);
        return std::optional<FileError>(std::move(error));
    };
    {
        UniqueFile file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return discard(LastError());
        std::size_t written = 0;
        while (written < bytes.size()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 24));
            DWORD done = 0;
            if (!WriteFile(file.get(), bytes.data() + written, chunk, &done, nullptr) || done == 0) {
                return discard(LastError());
            }
            written += done;
        }
        // On the disk before it takes the old file's place: a power cut then leaves one or the other whole.
        if (!FlushFileBuffers(file.get())) return discard(LastError());
        if (!CloseHandle(file.release())) return discard(LastError());
    }
    if (exists) {
        if (!ReplaceFileW(path.c_str(), temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
            return discard(LastError());
        }
    } else if (!MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return discard(LastError());
    }
    return std::nullopt;
}

FileBytes ReadWhole(const std::wstring& path, std::size_t limit) {
    FileBytes result;
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        result.error = LastError();
        return result;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        result.error = LastError();
        return result;
    }
    if (static_cast<unsigned long long>(size.QuadPart) > limit) {
        result.error = FileError{L"文件太大（超过 " + std::to_wstring(limit >> 20) + L" MB），不像是负荷计算表。"};
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t read = 0;
    while (read < result.bytes.size()) {
        DWORD done = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(result.bytes.size() - read, 1u << 24));
        if (!ReadFile(file.get(), result.bytes.data() + read, chunk, &done, nullptr)) {
            result.error = LastError();
            return result;
        }
        if (done == 0) break;  // the file shrank meanwhile
        read += done;
    }
    result.bytes.resize(read);
    return result;
}

std::optional<std::string> DecodeCodePage936(std::string_view bytes, AnsiCodePage page) {
    if (bytes.empty()) return std::string();
    const UINT kChineseAnsi = page == AnsiCodePage::Gbk ? 936 : 54936;
    const int size = MultiByteToWideChar(kChineseAnsi, MB_ERR_INVALID_CHARS, bytes.data(),
                                         static_cast<int>(bytes.size()), nullptr, 0);
    if (size <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(kChineseAnsi, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                        size);
    return ToUtf8(wide);
}

}  // namespace tarquel
