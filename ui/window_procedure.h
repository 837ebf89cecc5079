// The window procedure of a window that is a C++ object: the object comes with
// CreateWindowExW's last argument, is kept in the window's user data, and
// handles each message in its Handle(). No exception may unwind through the
// system's frames, so what the object cannot handle ends the program here,
// after saying so.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <exception>

#include "messages.h"

namespace tarquel {

// Window needs `HWND window_` and `LRESULT Handle(UINT, WPARAM, LPARAM)`, both
// reachable from here (a friend declaration will do).
template <typename Window>
LRESULT CALLBACK ObjectWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    try {
        return self->Handle(message, wParam, lParam);
    } catch (const std::exception& failure) {
        ExitAfterFatal(window, failure.what());
    } catch (...) {
        ExitAfterFatal(window, nullptr);
    }
}

// The subclass procedure (SetWindowSubclass) of a control whose messages an
// object sees first: `Member` of the object in the subclass's data says whether
// it handled each one, and the rest go on to the control.
template <typename Object, LRESULT (Object::*Member)(HWND, UINT, WPARAM, LPARAM, bool& handled)>
LRESULT CALLBACK SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    bool handled = false;
    LRESULT result = 0;
    try {
        result = (reinterpret_cast<Object*>(data)->*Member)(window, message, wParam, lParam, handled);
    } catch (const std::exception& failure) {
        ExitAfterFatal(window, failure.what());
    } catch (...) {
        ExitAfterFatal(window, nullptr);
    }
    return handled ? result : DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace tarquel
