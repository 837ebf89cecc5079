// Tooltips that show a value whole where its box or cell shows it cut off or
// rounded. The text is asked for when the tip is about to show (TTN_GETDISPINFO).
#pragma once

#include <windows.h>

namespace tarquel {

// A tooltip owned by `owner`, drawn above every window, taking '&' literally.
HWND CreateTooltip(HWND owner);

// A tool covering the whole of `tool`; the tooltip watches its mouse messages
// itself and asks `notified` for the text.
void AddWindowTool(HWND tips, HWND notified, HWND tool);

}  // namespace tarquel
