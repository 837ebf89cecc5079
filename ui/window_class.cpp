#include "window_class.h"

#include "resource.h"

namespace tarquel {

bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HBRUSH background,
                         ClassIcon icon) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(instance, name, &windowClass)) return true;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    // A class icon costs a load, a small copy the system makes of it and its
    // conversion for the window manager: not worth it where the window replaces it.
    if (icon == ClassIcon::Program) {
        windowClass.hIcon = static_cast<HICON>(
            LoadImageW(instance, MAKEINTRESOURCEW(IDI_TARQUEL), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    }
    return RegisterClassExW(&windowClass) != 0;
}

}  // namespace tarquel
