// Loaded into the program under test by a message hook, to do there what only
// the system or the shell can do to a window, and Wine here cannot:
//
// - move it to another DPI as Windows does when it is dragged onto another
//   monitor: first ask the window for its size at the new DPI
//   (WM_GETDPISCALEDSIZE), then send WM_DPICHANGED with the rectangle that
//   results; what the window answered is left on it as a property;
// - drop a file on it: WM_DROPFILES with a drop handle made in its process,
//   as the shell makes one;
// - answer for a control what it gives only through a pointer: a list view's
//   cell, a status bar's text.
#include <windows.h>
#include <shlobj.h>
#include <commctrl.h>

#include <string>

#include <algorithm>
#include <cstring>

#include "test_hook.h"

namespace {

void DropFile(HWND window, ATOM atom) {
    wchar_t path[MAX_PATH] = {};
    const UINT length = GlobalGetAtomNameW(atom, path, MAX_PATH);
    GlobalDeleteAtom(atom);
    // DROPFILES, then the path, then an empty string ends the list.
    const std::size_t bytes = sizeof(DROPFILES) + (length + 2) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path, length * sizeof(wchar_t));
    GlobalUnlock(memory);
    PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    SetPropW(window, driver::kDroppedProperty, reinterpret_cast<HANDLE>(1));
}

void Answer(HWND control, WPARAM question, LPARAM where) {
    const int first = LOWORD(where), second = HIWORD(where);
    wchar_t text[512] = {};
    switch (question) {
        case 1: {  // a list view's cell, as shown
            LVITEMW item{};
            item.iSubItem = second;
            item.pszText = text;
            item.cchTextMax = 512;
            SendMessageW(control, LVM_GETITEMTEXTW, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(&item));
            break;
        }
        case 2:  // a status bar's part
            if (LOWORD(SendMessageW(control, SB_GETTEXTLENGTHW, static_cast<WPARAM>(first), 0)) < 512) {
                SendMessageW(control, SB_GETTEXTW, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(text));
            }
            break;
        case 3: {  // a list view's cell rectangle, in the list's client coordinates
            RECT rect{second == 0 ? LVIR_LABEL : LVIR_BOUNDS, second, 0, 0};
            SendMessageW(control, LVM_GETSUBITEMRECT, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(&rect));
            const std::wstring numbers = std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
                                         std::to_wstring(rect.right) + L" " + std::to_wstring(rect.bottom);
            numbers.copy(text, 511);
            break;
        }
        default:
            break;
    }
    std::wstring answer = L"=" + std::wstring(text);
    answer.resize(std::min<std::size_t>(answer.size(), 255));
    SetPropW(control, driver::kAnswerProperty,
             reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GlobalAddAtomW(answer.c_str()))));
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK TestHook(int code, WPARAM wParam, LPARAM lParam) {
    static const UINT changeDpi = RegisterWindowMessageW(driver::kChangeDpiMessage);
    static const UINT dropFile = RegisterWindowMessageW(driver::kDropFileMessage);
    static const UINT ask = RegisterWindowMessageW(driver::kAskMessage);
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == ask) {
        message->message = WM_NULL;
        Answer(message->hwnd, message->wParam, message->lParam);
    }
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == dropFile) {
        message->message = WM_NULL;
        DropFile(message->hwnd, static_cast<ATOM>(message->wParam));
    }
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
