#include "tooltip.h"

namespace tarquel {

namespace {

TOOLINFOW Tool(HWND notified, UINT_PTR id, const RECT& area = {}) {
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = notified;
    info.uId = id;
    info.rect = area;
    return info;
}

// The tooltip watches the tool's mouse messages itself and asks for the text each time.
void AddTool(HWND tips, UINT flags, TOOLINFOW info) {
    if (!tips) return;
    info.uFlags = flags | TTF_SUBCLASS;
    info.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace

Tooltip::Tooltip(HWND owner)
    : window_(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)), nullptr)) {}

void Tooltip::AddWindowTool(HWND notified, HWND tool) const {
    AddTool(window_, TTF_IDISHWND, Tool(notified, reinterpret_cast<UINT_PTR>(tool)));
}

void Tooltip::AddAreaTool(HWND notified, UINT_PTR id, const RECT& area) const {
    AddTool(window_, 0, Tool(notified, id, area));
}

void Tooltip::MoveAreaTool(HWND notified, UINT_PTR id, const RECT& area) const {
    TOOLINFOW info = Tool(notified, id, area);
    if (window_) SendMessageW(window_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}

void Tooltip::SetFont(HFONT font) const {
    if (window_) SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void Tooltip::Pop() const {
    if (window_) SendMessageW(window_, TTM_POP, 0, 0);
}

}  // namespace tarquel
