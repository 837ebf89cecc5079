// The totals under the load table: the editable parameters and the computed
// values, each a caption and a box, laid out from one table of entries.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "handles.h"
#include "load_table.h"
#include "tooltip.h"

namespace tarquel {

// "3 行有误，未计入合计", or nothing when every row counts.
std::wstring LeftOutNote(std::size_t count);

class TotalsPanel {
public:
    // The panel's windows are children of `parent`, with ids from `firstId` on.
    TotalsPanel(HWND parent, int firstId);
    TotalsPanel(const TotalsPanel&) = delete;
    TotalsPanel& operator=(const TotalsPanel&) = delete;

    // Shows the table's parameters and totals, values rounded to `decimals`
    // places (or whole without a number of places).
    void Show(const LoadTable& table, std::optional<int> decimals);
    // The font for every window of the panel, and the sizes at this DPI.
    void SetFont(HFONT font, UINT dpi);
    // The height the panel takes at this width, and placing it in `area`.
    int Height(int width) const;
    void LayOut(const RECT& area);

    // The parameter whose box this is, if it is one.
    std::optional<Parameter> ParameterOf(HWND box) const;
    // The whole text of a computed box (it may show a rounded one).
    std::optional<std::wstring> FullTextOf(HWND box) const;
    HWND FirstBox() const { return parameterBoxes_[0]; }
    HWND ParameterBox(Parameter parameter) const { return parameterBoxes_[static_cast<std::size_t>(parameter)]; }
    // Captions of values the totals could not work out are red.
    bool IsFault(HWND box) const;
    // The parent passes on tooltip notifications; true if handled.
    bool OnNotify(const NMHDR& header);

private:
    int ColumnWidth() const;
    int RowsAt(int width) const;

    std::array<HWND, kParameterCount> parameterBoxes_{};
    std::array<HWND, kTotalCount> totalBoxes_{};
    std::array<std::wstring, kTotalCount> fullTexts_;
    std::array<bool, kTotalCount> faults_{};
    std::array<HWND, kParameterCount + kTotalCount> captions_{};
    HWND leftOut_ = nullptr;  // says how many rows the totals leave out
    Tooltip tips_;
    UINT dpi_ = 96;
    int captionWidth_ = 0;  // the widest caption in the font
};

}  // namespace tarquel
