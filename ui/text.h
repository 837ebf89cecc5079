// UTF-8 (the calculation's texts) to and from UTF-16 (the windows' texts).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tarquel {

std::wstring ToUtf16(std::string_view utf8);
std::string ToUtf8(std::wstring_view utf16);

// The whole text of a window or control.
std::wstring WindowText(HWND window);

// The text on one line: line breaks and tabs become spaces (for a status bar,
// or a cell of tab-separated rows).
std::wstring OneLine(std::wstring text);

// The name of a window's class ("Edit", "SysListView32").
std::wstring ClassOf(HWND window);

}  // namespace tarquel
