// Whole files in and out, as the load table needs them: a save that never
// damages the file it replaces, and reasons for failures in Chinese.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <string_view>

#include "text_encoding.h"

namespace tarquel {

// What a failed file operation tells the user, e.g. "文件正被其他程序（例如 Excel）打开".
struct FileError {
    std::wstring reason;
};

// Writes `bytes` to a new file beside `path`, then puts it in place of `path`
// (ReplaceFileW when `path` exists, which keeps its attributes and security,
// else MoveFileExW). Until that last step nothing touches `path`; if any step
// fails the new file is removed and `path` is as it was.
std::optional<FileError> SaveReplacing(const std::wstring& path, std::string_view bytes);

// The whole file, or why not. Files beyond `limit` bytes are refused.
struct FileBytes {
    std::string bytes;
    std::optional<FileError> error;
};
FileBytes ReadWhole(const std::wstring& path, std::size_t limit);

// Text in the ANSI code page of Chinese Windows (936, GBK) or in GB 18030
// (54936) as UTF-8; nothing if the bytes are not valid in that code page.
std::optional<std::string> DecodeCodePage936(std::string_view bytes, AnsiCodePage page);

// The standard dialogs for a load table file: the chosen path, or nothing if
// the user cancelled. Saving suggests `suggested` and asks before replacing.
std::optional<std::wstring> ChooseFileToOpen(HWND owner);
std::optional<std::wstring> ChooseFileToSave(HWND owner, const std::wstring& suggested);

// The first of the files dropped on a window (WM_DROPFILES), if any; the drop
// is finished with.
std::optional<std::wstring> FirstDroppedFile(HDROP drop);

// The last part of a path: "C:\\设计\\一号楼.csv" -> "一号楼.csv".
std::wstring FileNameOf(const std::wstring& path);

}  // namespace tarquel
