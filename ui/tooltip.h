// Tooltips that show a value whole where its box or cell shows it cut off or
// rounded. The text is asked for when the tip is about to show (TTN_GETDISPINFO).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace tarquel {

// A tooltip owned by a window, drawn above every window, taking '&' literally.
// Its window goes with the owner's. The program works without tooltips, so one
// that could not be made is empty and does nothing.
class Tooltip {
public:
    Tooltip() = default;
    explicit Tooltip(HWND owner);

    HWND window() const { return window_; }
    explicit operator bool() const { return window_ != nullptr; }

    // A tool covering the whole of `tool`; the tooltip watches its mouse
    // messages itself and asks `notified` for the text.
    void AddWindowTool(HWND notified, HWND tool) const;
    // A tool covering `area` of `notified`'s client area, known by `id`; the
    // tooltip watches `notified`'s mouse messages and asks it for the text.
    void AddAreaTool(HWND notified, UINT_PTR id, const RECT& area) const;
    void MoveAreaTool(HWND notified, UINT_PTR id, const RECT& area) const;
    void SetFont(HFONT font) const;
    // Takes down the tip shown, if any.
    void Pop() const;

    // Answers the tooltip's question for a tool's text with textOf(tool id).
    // False (and nothing asked) if the notification is not that question.
    template <typename TextOf>
    bool AnswerText(const NMHDR& header, TextOf textOf) {
        if (!window_ || header.hwndFrom != window_ || header.code != TTN_GETDISPINFOW) return false;
        text_ = textOf(header.idFrom);
        auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
        info.lpszText = text_.data();  // read after the notification returns: kept here
        return true;
    }

private:
    HWND window_ = nullptr;
    std::wstring text_;  // what the tip shows now; an empty text shows no tip at all
};

}  // namespace tarquel
