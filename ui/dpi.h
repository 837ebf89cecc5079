// DPI queries that use the per-monitor functions of Windows 10 where they exist
// and fall back to the system DPI on older Windows.
#pragma once

#include <windows.h>

// Windows 10 1703 and later ask a per-monitor window for its size at a new DPI;
// the headers hide the message from a program that still runs on Windows 7.
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

namespace tarquel {

inline constexpr UINT kReferenceDpi = 96;
inline constexpr int kTwipsPerInch = 1440;

// The DPI a window is drawn at; for no window (null), the system's DPI.
UINT DpiOf(HWND window);

// The system's message font (a small dialog font) at the given DPI.
LOGFONTW MessageFontFor(UINT dpi);

// A system metric (an icon's size, say) at the given DPI.
int SystemMetricFor(int index, UINT dpi);

// The outer size of a window whose client area is `client`, at the given DPI.
SIZE WindowSizeFor(SIZE client, DWORD style, DWORD exStyle, UINT dpi);

// A length given in pixels at 96 DPI, at the given DPI.
inline int Scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), kReferenceDpi); }

// Where a new top-level window of `width` × `height` pixels at 96 DPI goes: at
// the DPI of `beside`, centred in the work area of its monitor and no larger.
RECT CentredBeside(HWND beside, int width, int height);
// The same size, centred over `owner` as a dialog is, moved only as far as it
// takes to stay in the work area.
RECT CentredOver(HWND owner, int width, int height);

inline int TwipsToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), kTwipsPerInch); }

}  // namespace tarquel
