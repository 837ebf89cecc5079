// Loaded into the program under test by a message hook: moves a window to
// another DPI the way Windows does when it is dragged onto another monitor,
// which Wine cannot do itself. Windows first asks the window for its size at
// the new DPI (WM_GETDPISCALEDSIZE), then sends WM_DPICHANGED with the
// rectangle that results; what the window answered is left on it as a
// property for the driver to read.
#include <windows.h>

#include "dpi_hook.h"

extern "C" __declspec(dllexport) LRESULT CALLBACK DpiChangeHook(int code, WPARAM wParam, LPARAM lParam) {
    static const UINT changeDpi = RegisterWindowMessageW(driver::kChangeDpiMessage);
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == changeDpi) {
        const HWND window = message->hwnd;
        const UINT dpi = static_cast<UINT>(message->wParam);
        message->message = WM_NULL;  // the program itself never sees the request

        RECT current{};
        GetWindowRect(window, &current);
        SIZE size{};
        const bool answered = SendMessageW(window, driver::kGetDpiScaledSize, dpi, reinterpret_cast<LPARAM>(&size)) != 0;
        if (!answered) {  // Windows then scales the whole window linearly
            const UINT old = static_cast<UINT>(message->lParam);
            size = {MulDiv(current.right - current.left, static_cast<int>(dpi), static_cast<int>(old)),
                    MulDiv(current.bottom - current.top, static_cast<int>(dpi), static_cast<int>(old))};
        }
        SetPropW(window, driver::kScaledSizeProperty,
                 reinterpret_cast<HANDLE>(static_cast<INT_PTR>(answered ? MAKELONG(size.cx, size.cy) : -1)));
        RECT suggested{current.left, current.top, current.left + size.cx, current.top + size.cy};
        SendMessageW(window, driver::kDpiChanged, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
