#include "tooltip.h"

namespace tarquel {

namespace {

TOOLINFOW Tool(HWND notified, UINT_PTR id) {
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = notified;
    info.uId = id;
    return info;
}

}  // namespace

Tooltip::Tooltip(HWND owner)
    : window_(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)), nullptr)) {}

void Tooltip::AddWindowTool(HWND notified, HWND tool) const {
    if (!window_) return;
    TOOLINFOW info = Tool(notified, reinterpret_cast<UINT_PTR>(tool));
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void Tooltip::AddAreaTool(HWND notified, UINT_PTR id, const RECT& area) const {
    if (!window_) return;
    TOOLINFOW info = Tool(notified, id);
    info.uFlags = TTF_SUBCLASS;
    info.rect = area;
    info.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void Tooltip::MoveAreaTool(HWND notified, UINT_PTR id, const RECT& area) const {
    if (!window_) return;
    TOOLINFOW info = Tool(notified, id);
    info.rect = area;
    SendMessageW(window_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}

void Tooltip::SetFont(HFONT font) const {
    if (window_) SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void Tooltip::Pop() const {
    if (window_) SendMessageW(window_, TTM_POP, 0, 0);
}

}  // namespace tarquel
