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

// The supply chain as a block of tab-separated lines: 380 V 侧补偿前, 无功补偿,
// 补偿后, 变压器损耗 and 10 kV 侧 by cosφ, P, Q, S and I, then the transformer,
// the fire case and the standby rows; empty while nothing is totalled.
std::wstring ChainText(const LoadTable& table, int decimals);

class TotalsPanel {
public:
    // The panel's windows are children of `parent`, with ids from `firstId` on.
    TotalsPanel(HWND parent, int firstId);
    TotalsPanel(const TotalsPanel&) = delete;
    TotalsPanel& operator=(const TotalsPanel&) = delete;

    // Shows the table's parameters and totals, values rounded to `decimals`
    // places (or whole without a number of places). True when the phase block
    // opened or closed, and the panel's height changed with it.
    bool Show(const LoadTable& table, std::optional<int> decimals);
    // The font for every window of the panel, and the sizes at this DPI.
    void SetFont(HFONT font, UINT dpi);
    // The height the panel takes at this width with the supply chain's box
    // showing every line, and at least (the box then scrolls, showing three);
    // placing it in `area`, which the chain's box fills downwards.
    int Height(int width) const;
    int MinimumHeight(int width) const;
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
    int ColumnsAt(int width) const;
    int RowsAt(int width) const;
    int PhaseRowsAt(int width) const;
    int ChainHeight(int lines) const;

    std::array<HWND, kParameterCount> parameterBoxes_{};
    std::array<HWND, kTotalCount> totalBoxes_{};
    std::array<std::wstring, kTotalCount> fullTexts_;
    std::array<bool, kTotalCount> faults_{};
    std::array<HWND, kParameterCount + kTotalCount> captions_{};
    HWND leftOut_ = nullptr;  // says how many rows the totals leave out
    // The phase block below: the rule in words (or that no row is single-phase)
    // on one line, then the phases' figures, shown only with single-phase rows.
    static constexpr std::size_t kPhaseFigures = kPhaseValueCount - 1;  // all but the rule
    HWND phaseRule_ = nullptr;
    bool ruleFault_ = false;
    bool phasesShown_ = false;
    std::array<HWND, kPhaseFigures> phaseCaptions_{};
    std::array<HWND, kPhaseFigures> phaseBoxes_{};
    std::array<std::wstring, kPhaseFigures> phaseTexts_;
    std::array<bool, kPhaseFigures> phaseFaults_{};
    HWND chainCaption_ = nullptr, chain_ = nullptr;  // the supply chain as the handbooks set it out
    int lineHeight_ = 16;
    Tooltip tips_;
    UINT dpi_ = 96;
    int captionWidth_ = 0;  // the widest caption in the font
};

}  // namespace tarquel
