// The load table's window as the driver reads it: the grid's cells and the
// status bar's parts through their own messages, asked inside the program; the
// totals' boxes by their captions.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "program.h"

namespace driver {

class TableView {
public:
    // The program's table window, once it is shown (null window otherwise).
    explicit TableView(const Program& program);

    HWND window() const { return window_; }
    HWND grid() const { return grid_; }
    explicit operator bool() const { return window_ && grid_; }

    int ItemCount() const;  // rows and the empty last one
    std::wstring Cell(int row, int column) const;  // as shown
    std::vector<std::wstring> Row(int row) const;
    int FocusedRow() const;
    std::vector<int> SelectedRows() const;
    RECT CellOnScreen(int row, int column) const;

    // The box beside a caption of the totals ("有功同时系数 K∑p"), and its text.
    HWND TotalBox(const std::wstring& caption) const;
    std::wstring Total(const std::wstring& caption) const;
    std::wstring Status(int part) const;

private:
    const Program& program_;
    HWND window_ = nullptr;
    HWND grid_ = nullptr;
};

// Opens the load table as a user does by keyboard: Alt+Space for Form1's window
// menu, then T; returns it once its grid has the focus.
TableView OpenTableByWindowMenu(const Program& program);

// Puts text on the clipboard and pastes it into the table with Ctrl+V.
void PasteIntoTable(const Program& program, const TableView& view, const std::wstring& text);

// The whole table with its totals, as Ctrl+Shift+C puts it on the clipboard.
std::wstring CopyWholeTable(const Program& program, const TableView& view);

// The rows of tab-separated text (without line ends), each split at the tabs.
std::vector<std::vector<std::wstring>> SplitRows(const std::wstring& text);

}  // namespace driver
