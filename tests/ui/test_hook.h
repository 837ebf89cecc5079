// What the driver and the hook it loads into the program agree on.
#pragma once

#include <windows.h>

namespace driver {

// Posted to a top-level window of the program: wParam the new DPI, lParam the old one.
inline constexpr const wchar_t* kChangeDpiMessage = L"Tarquel.test.ChangeDpi";
// Left on the window: MAKELONG(width, height) that WM_GETDPISCALEDSIZE answered, or -1 if unanswered.
inline constexpr const wchar_t* kScaledSizeProperty = L"Tarquel.test.ScaledSize";
// Posted to a window of the program: wParam a global atom naming the file to drop on it.
inline constexpr const wchar_t* kDropFileMessage = L"Tarquel.test.DropFile";
// Left on the window once the drop is posted to it.
inline constexpr const wchar_t* kDroppedProperty = L"Tarquel.test.Dropped";

// Posted to a control: wParam the question (Program::Question), lParam MAKELPARAM(row or
// part, column). The answer, "=" and the text (cut at 254 characters), comes back as a
// global atom in a property of the control.
inline constexpr const wchar_t* kAskMessage = L"Tarquel.test.Ask";
inline constexpr const wchar_t* kAnswerProperty = L"Tarquel.test.Answer";

inline constexpr UINT kDpiChanged = 0x02E0;        // WM_DPICHANGED
inline constexpr UINT kGetDpiScaledSize = 0x02E4;  // WM_GETDPISCALEDSIZE

}  // namespace driver
