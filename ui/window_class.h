// The classes of the program's top-level windows.
#pragma once

#include <windows.h>

namespace tarquel {

// Registers a class of top-level window with the arrow cursor and the program's
// icon at the system's DPI, unless it is registered already (a window made
// again). False if it could not be registered.
bool RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HBRUSH background);

}  // namespace tarquel
