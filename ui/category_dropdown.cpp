#include "category_dropdown.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include <commctrl.h>

#include "dpi.h"
#include "handles.h"
#include "text.h"
#include "window_procedure.h"

namespace tarquel {

namespace {

constexpr UINT_PTR kSubclassId = 2;  // the grid's own subclass of the box is 1
constexpr int kMostRowsShown = 8;

}  // namespace

CategoryDropdown::CategoryDropdown(Library library, Chosen highlighted, Chosen picked)
    : library_(std::move(library)), highlighted_(std::move(highlighted)), picked_(std::move(picked)) {}

CategoryDropdown::~CategoryDropdown() {
    Detach();
    if (list_ && IsWindow(list_)) DestroyWindow(list_);
}

void CategoryDropdown::Attach(HWND editor, bool typed) {
    Detach();
    editor_ = editor;
    // A box opened with F2 offers nothing until its text changes.
    typed_ = typed ? std::wstring() : WindowText(editor);
    SetWindowSubclass(editor_, kEditorProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    Update(false);
}

void CategoryDropdown::Detach() {
    Hide();
    if (editor_) RemoveWindowSubclass(editor_, kEditorProcedure, kSubclassId);
    editor_ = nullptr;
    entries_.clear();
}

bool CategoryDropdown::Shown() const { return list_ && IsWindowVisible(list_); }

void CategoryDropdown::Update(bool always) {
    if (!editor_) return;
    const std::wstring text = WindowText(editor_);
    if (text == typed_ && !always) return;
    typed_ = text;
    // Nothing typed offers nothing unless asked for (Alt+↓): the box was only cleared.
    entries_ = text.empty() && !always ? std::vector<const CoefficientEntry*>() : library_().Matches(ToUtf8(text));
    if (entries_.empty()) {
        Hide();
        return;
    }
    Show();
}

void CategoryDropdown::Show() {
    if (!list_) {
        const HWND owner = GetAncestor(editor_, GA_ROOT);
        list_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"LISTBOX", nullptr,
                                WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0, 0, 0, owner,
                                nullptr, reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)), nullptr);
        if (!list_) return;
        SetWindowSubclass(list_, kListProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
    const auto font = reinterpret_cast<HFONT>(SendMessageW(editor_, WM_GETFONT, 0, 0));
    SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    int widest = 0;
    {
        const WindowDC dc(list_);
        const SelectedObject selected(dc.get(), font);
        for (const CoefficientEntry* entry : entries_) {
            const std::wstring name = ToUtf16(entry->Name());
            SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
            SIZE size{};
            GetTextExtentPoint32W(dc.get(), name.c_str(), static_cast<int>(name.size()), &size);
            widest = std::max<int>(widest, size.cx);
        }
    }
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);

    // Under the box, as wide as the widest name; above it where the screen ends below.
    const UINT dpi = DpiOf(editor_);
    RECT box{};
    GetWindowRect(editor_, &box);
    const int itemHeight = static_cast<int>(SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0));
    const int rows = std::min<int>(static_cast<int>(entries_.size()), kMostRowsShown);
    const int height = rows * itemHeight + 2 * GetSystemMetrics(SM_CYBORDER);
    const int width = std::max<int>(box.right - box.left, widest + Scaled(12, dpi) +
                                                              (static_cast<int>(entries_.size()) > rows ? GetSystemMetrics(SM_CXVSCROLL) : 0));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(editor_, MONITOR_DEFAULTTONEAREST), &monitor);
    const int y = box.bottom + height <= monitor.rcWork.bottom ? box.bottom : box.top - height;
    const int x = std::max<int>(monitor.rcWork.left, std::min<int>(box.left, monitor.rcWork.right - width));
    SetWindowPos(list_, HWND_TOP, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CategoryDropdown::Hide() {
    if (Shown()) ShowWindow(list_, SW_HIDE);
}

void CategoryDropdown::Highlight(int index) {
    if (!list_) return;
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (index >= 0 && static_cast<std::size_t>(index) < entries_.size()) highlighted_(*entries_[static_cast<std::size_t>(index)]);
}

void CategoryDropdown::Pick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return;
    const CoefficientEntry& entry = *entries_[static_cast<std::size_t>(index)];
    Hide();
    picked_(entry);  // may end the box, and this subclass with it
}

const SUBCLASSPROC CategoryDropdown::kEditorProcedure =
    SubclassProcedure<CategoryDropdown, &CategoryDropdown::OnEditorMessage>;

LRESULT CategoryDropdown::OnEditorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    switch (message) {
        case WM_KEYDOWN:
            if (Shown()) {
                const int current = static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
                const int last = static_cast<int>(entries_.size()) - 1;
                switch (wParam) {
                    case VK_DOWN: handled = true; Highlight(std::min(current + 1, last)); return 0;
                    case VK_UP: handled = true; Highlight(std::max(current - 1, -1)); return 0;
                    case VK_ESCAPE: handled = true; Hide(); return 0;  // the text stays as typed
                    case VK_RETURN:
                        if (current >= 0) {
                            handled = true;
                            Pick(current);
                            return 0;
                        }
                        Hide();  // nothing highlighted: Enter keeps the text, as in any cell
                        break;
                    default: break;
                }
            }
            break;
        case WM_SYSKEYDOWN:
            if (wParam == VK_DOWN) {  // Alt+↓: every entry matching, or all of them for nothing typed
                handled = true;
                Update(true);
                return 0;
            }
            break;
        case WM_KILLFOCUS:
            Hide();
            return 0;
        case WM_NCDESTROY:
            Detach();
            return 0;
        default:
            break;
    }
    // The box does its work, then the list follows its text (typed, deleted, pasted, undone).
    handled = true;
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (editor_ == window) {
        switch (message) {
            case WM_CHAR: case WM_KEYDOWN: case WM_PASTE: case WM_CUT: case WM_CLEAR: case WM_UNDO: case EM_UNDO:
            case WM_SETTEXT: case EM_REPLACESEL: case WM_IME_CHAR: case WM_IME_ENDCOMPOSITION:
                Update(false);
                break;
            default:
                break;
        }
    }
    return result;
}

const SUBCLASSPROC CategoryDropdown::kListProcedure =
    SubclassProcedure<CategoryDropdown, &CategoryDropdown::OnListMessage>;

// The list never takes the focus from the box: clicks are read here, not by the list.
LRESULT CategoryDropdown::OnListMessage(HWND, UINT message, WPARAM, LPARAM lParam, bool& handled) {
    const auto itemAt = [&] {
        const auto found = static_cast<DWORD>(SendMessageW(list_, LB_ITEMFROMPOINT, 0, lParam));
        return HIWORD(found) ? -1 : static_cast<int>(LOWORD(found));
    };
    switch (message) {
        case WM_MOUSEACTIVATE:
            handled = true;
            return MA_NOACTIVATE;
        case WM_LBUTTONDOWN:
            handled = true;
            Pick(itemAt());
            return 0;
        case WM_MOUSEMOVE: {
            handled = true;
            const int item = itemAt();
            if (item >= 0 && item != static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0))) Highlight(item);
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            handled = true;
            return 0;
        default:
            return 0;
    }
}

}  // namespace tarquel
