// The drop-down under the edit box of a 类别 cell: the typical coefficients'
// entries that match what is typed, picked with ↑/↓ and Enter or a click. Esc
// closes it and leaves the text as typed; every other key goes to the box.
//
// It follows one edit box at a time (Attach) through a subclass of its own,
// installed after the grid's, so it sees the box's keys first; the list is a
// popup that never takes the focus, so the box keeps it while the list shows.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "coefficient_library.h"

namespace tarquel {

class CategoryDropdown {
public:
    using Library = std::function<const CoefficientLibrary&()>;
    using Chosen = std::function<void(const CoefficientEntry&)>;

    // `library` is asked on each change of the text; `highlighted` hears of the
    // entry the highlight moves to, `picked` of the one picked, after the list has
    // closed (it may end the edit box).
    CategoryDropdown(Library library, Chosen highlighted, Chosen picked);
    CategoryDropdown(const CategoryDropdown&) = delete;
    CategoryDropdown& operator=(const CategoryDropdown&) = delete;
    ~CategoryDropdown();

    // Follows this edit box until it is destroyed; the list opens as soon as
    // what is typed matches: at once for a box opened by a character `typed`
    // over the cell, after the first change for one opened with F2.
    void Attach(HWND editor, bool typed);

private:
    static const SUBCLASSPROC kEditorProcedure;  // to OnEditorMessage
    static const SUBCLASSPROC kListProcedure;  // to OnListMessage
    LRESULT OnEditorMessage(HWND, UINT, WPARAM, LPARAM, bool& handled);
    LRESULT OnListMessage(HWND, UINT, WPARAM, LPARAM, bool& handled);

    void Update(bool always);  // the text may have changed: the list follows it
    void Show();
    void Hide();
    bool Shown() const;
    void Highlight(int index);
    void Pick(int index);
    void Detach();

    Library library_;
    Chosen highlighted_, picked_;
    HWND editor_ = nullptr;
    HWND list_ = nullptr;
    std::wstring typed_;  // the text the list was made for
    std::vector<const CoefficientEntry*> entries_;
};

}  // namespace tarquel
