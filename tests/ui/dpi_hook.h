// What the driver and the DPI hook it loads into the program agree on.
#pragma once

#include <windows.h>

namespace driver {

// Posted to a top-level window of the program: wParam the new DPI, lParam the old one.
inline constexpr const wchar_t* kChangeDpiMessage = L"Tarquel.test.ChangeDpi";
// Left on the window: MAKELONG(width, height) that WM_GETDPISCALEDSIZE answered, or -1 if unanswered.
inline constexpr const wchar_t* kScaledSizeProperty = L"Tarquel.test.ScaledSize";

inline constexpr UINT kDpiChanged = 0x02E0;        // WM_DPICHANGED
inline constexpr UINT kGetDpiScaledSize = 0x02E4;  // WM_GETDPISCALEDSIZE

}  // namespace driver
