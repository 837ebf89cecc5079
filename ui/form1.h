// Form1, the program's one window: four inputs, the calculate button, four
// results and their captions.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "controls.h"
#include "handles.h"
#include "load_sheet.h"
#include "table_window.h"

namespace tarquel {

class Form1 {
public:
    explicit Form1(HINSTANCE instance) : instance_(instance), table_(instance) {}
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // Creates and shows the window with the focus in the Kx box.
    // Returns null if the window could not be created.
    HWND Create(int show);

    // Keyboard navigation and command keys of Form1 and the load table, before
    // a message is dispatched. True if the message was used.
    bool PreTranslate(MSG& message);

    // Opens a load table file in the table window, beside the form.
    void OpenInTable(const std::wstring& path);

private:
    template <typename Window>
    friend LRESULT CALLBACK ObjectWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    bool OnCreate();
    void OnCommand(int id, UINT code);
    LRESULT OnCtlColorStatic(HDC dc, HWND control);
    LRESULT OnGetDpiScaledSize(UINT dpi, SIZE& size) const;
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void KeepClientSize();
    void OnActivate(UINT state, bool minimised);
    LRESULT OnNotify(const NMHDR& header);
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    void OnFirstMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
    void OnClose();
    void AddToTable();

    void Calculate();
    void ResultsChanged();
    static std::string AsNumberRead(const std::string& input);
    SIZE WindowSize(UINT dpi) const;
    void CreateResultTips();
    void PlaceResultTips();
    const Field* ResultAt(POINT client) const;
    RECT RectInClient(HWND control) const;
    void LayOut();
    void LoadIcons();
    RECT PixelRect(const ControlEntry& entry) const;
    void FocusBox(HWND box);

    const ControlEntry* EntryOf(HWND control) const;
    HWND Box(Field field) const { return boxes_[static_cast<std::size_t>(field)]; }

    HINSTANCE instance_;
    HWND window_ = nullptr;
    UINT dpi_ = 96;
    std::array<HWND, kControls.size()> controls_{};
    std::array<HWND, kFieldCount> boxes_{};
    HWND button_ = nullptr;
    // The four inputs (Kx, Ps, Un, Tanφ) as the calculation that wrote the results read them.
    using Inputs = std::array<std::string, 4>;
    Inputs calculated_;
    TableWindow table_;  // the building's load table, opened from here
    UniqueFont font_;
    UniqueIcon bigIcon_, smallIcon_;  // the application icon at this DPI's sizes
    HWND lastFocus_ = nullptr;  // the control to give the focus back to on reactivation
    HWND tips_ = nullptr;       // the tooltip that shows a result whole; owned by the form
    bool tipsTried_ = false;
    std::wstring tipText_;      // what the tooltip shows now: it reads it after the notification
};

}  // namespace tarquel
