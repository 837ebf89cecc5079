#include "dpi.h"

#include <algorithm>

#include "system_library.h"

namespace tarquel {

namespace {

// Looked up at run time, so that the program still starts on Windows 7.
template <typename Function>
Function* User32(const char* name) {
    return SystemFunction<Function>(L"user32.dll", name);
}

using GetDpiForWindowFn = UINT WINAPI(HWND);
using SystemParametersInfoForDpiFn = BOOL WINAPI(UINT, UINT, PVOID, UINT, UINT);
using AdjustWindowRectExForDpiFn = BOOL WINAPI(LPRECT, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFn = int WINAPI(int, UINT);

UINT SystemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kReferenceDpi;
}

}  // namespace

UINT DpiOf(HWND window) {
    static const auto getDpiForWindow = User32<GetDpiForWindowFn>("GetDpiForWindow");
    const UINT dpi = window && getDpiForWindow ? getDpiForWindow(window) : 0;
    return dpi ? dpi : SystemDpi();
}

LOGFONTW MessageFontFor(UINT dpi) {
    static const auto forDpi = User32<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) return metrics.lfMessageFont;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
    return font;
}

int SystemMetricFor(int index, UINT dpi) {
    static const auto forDpi = User32<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    if (forDpi) return forDpi(index, dpi);
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

SIZE WindowSizeFor(SIZE client, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjustForDpi = User32<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    RECT rect{0, 0, client.cx, client.cy};
    if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, dpi)) {
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
    return {rect.right - rect.left, rect.bottom - rect.top};
}

namespace {

// The work area of `window`'s monitor, and a size of `width` × `height` pixels
// at 96 DPI scaled to `window`'s DPI, no larger than the work area.
struct Fitted {
    RECT work;
    int width, height;
};

Fitted FittedTo(HWND window, int width, int height) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    const UINT dpi = DpiOf(window);
    return {work, std::min<int>(Scaled(width, dpi), work.right - work.left),
            std::min<int>(Scaled(height, dpi), work.bottom - work.top)};
}

}  // namespace

RECT CentredBeside(HWND beside, int width, int height) {
    const auto [work, w, h] = FittedTo(beside, width, height);
    const int left = work.left + (work.right - work.left - w) / 2;
    const int top = work.top + (work.bottom - work.top - h) / 2;
    return {left, top, left + w, top + h};
}

RECT CentredOver(HWND owner, int width, int height) {
    const auto [work, w, h] = FittedTo(owner, width, height);
    RECT over{};
    GetWindowRect(owner, &over);
    const int left = std::clamp<int>((over.left + over.right - w) / 2, work.left, work.right - w);
    const int top = std::clamp<int>((over.top + over.bottom - h) / 2, work.top, work.bottom - h);
    return {left, top, left + w, top + h};
}

}  // namespace tarquel
