// The classes of the program's top-level windows.
#pragma once

#include <windows.h>

namespace tarquel {

// Whether a class carries the program's icon, or its window sets its own (with
// WM_SETICON, at the sizes of its DPI).
enum class ClassIcon { Program, SetByWindow };

// Registers a class of top-level window with the arrow cursor and the program's
// icon (unless the window sets its own), unless it is registered already (a
// window made again). False if it could not be registered.
bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HBRUSH background,
                         ClassIcon icon = ClassIcon::Program);

}  // namespace tarquel
