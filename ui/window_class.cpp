#include "window_class.h"

#include "resource.h"

namespace tarquel {

bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(instance, name, &windowClass)) return true;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    // Both sizes at the system's DPI (without a small one the system would make
    // a blurred copy of the big one). Not LR_SHARED, which hands back the size
    // loaded first; the class keeps them for the rest of the process.
    const auto load = [&](int width, int height) {
        return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_TARQUEL), IMAGE_ICON,
                                             GetSystemMetrics(width), GetSystemMetrics(height), 0));
    };
    windowClass.hIcon = load(SM_CXICON, SM_CYICON);
    windowClass.hIconSm = load(SM_CXSMICON, SM_CYSMICON);
    return RegisterClassExW(&windowClass) != 0;
}

}  // namespace tarquel
