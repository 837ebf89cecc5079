#include "totals_panel.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <variant>

#include <commctrl.h>

#include "coefficient_library.h"
#include "dpi.h"
#include "text.h"
#include "tooltip.h"

namespace tarquel {

namespace {

// One place in the panel: a parameter the user sets, a computed total, or the
// note of rows left out. Listed in the order of the calculation, read down
// each column of the panel.
using Entry = std::variant<Parameter, Total, std::monostate>;

constexpr Entry kEntries[] = {
    Parameter::BusVoltage, Parameter::KSumP, Parameter::KSumQ, Total::SumPs, Total::SumPjs, Total::SumQjs,
    Total::P, Total::Q, Total::S, Total::I, Total::CosPhi, Total::TanPhi1,
    Parameter::TargetCosPhi, Total::TanPhi2, Total::Qc, Total::QAfter, Total::SAfter, Total::IAfter,
    Total::CosPhiAfter, Parameter::LoadRateLimit, Total::Transformer, Total::LoadRate, std::monostate{},
};
constexpr int kEntryCount = static_cast<int>(std::size(kEntries));

// Sizes at 96 DPI; the captions are as wide as the widest of them in the font.
constexpr int kBoxWidth = 104, kGap = 6, kColumnGap = 16, kRowHeight = 24, kBoxHeight = 21, kMargin = 4;

std::size_t IndexOf(Parameter p) { return static_cast<std::size_t>(p); }
std::size_t IndexOf(Total t) { return static_cast<std::size_t>(t); }

}  // namespace

TotalsPanel::TotalsPanel(HWND parent, int firstId) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    int id = firstId;
    auto create = [&](const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle) {
        return CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
    };
    tips_ = Tooltip(parent);
    std::size_t caption = 0;
    // Each caption is made just before its box, so screen readers name the box by it.
    for (const Entry& entry : kEntries) {
        if (const auto* parameter = std::get_if<Parameter>(&entry)) {
            captions_[caption++] = create(L"STATIC", ToUtf16(Label(*parameter)), SS_LEFT | SS_NOPREFIX, 0);
            parameterBoxes_[IndexOf(*parameter)] =
                create(L"EDIT", L"", ES_AUTOHSCROLL | ES_RIGHT | WS_TABSTOP, WS_EX_CLIENTEDGE);
            if (!SimultaneityTip(*parameter).empty()) tips_.AddWindowTool(parent, parameterBoxes_[IndexOf(*parameter)]);
        } else if (const auto* total = std::get_if<Total>(&entry)) {
            captions_[caption++] = create(L"STATIC", ToUtf16(Label(*total)), SS_LEFT | SS_NOPREFIX, 0);
            const HWND box = create(L"EDIT", L"", ES_AUTOHSCROLL | ES_RIGHT | ES_READONLY | WS_TABSTOP, WS_EX_CLIENTEDGE);
            totalBoxes_[IndexOf(*total)] = box;
            tips_.AddWindowTool(parent, box);
        } else {
            leftOut_ = create(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, 0);
        }
    }
}

std::wstring LeftOutNote(std::size_t count) {
    return count ? std::to_wstring(count) + L" 行有误，未计入合计" : std::wstring();
}

void TotalsPanel::Show(const LoadTable& table, std::optional<int> decimals) {
    for (const Parameter parameter : kAllParameters) {
        const HWND box = parameterBoxes_[IndexOf(parameter)];
        const std::wstring text = ToUtf16(table.ParameterText(parameter));
        if (WindowText(box) != text) SetWindowTextW(box, text.c_str());  // keeps the caret of a box being typed in
        InvalidateRect(box, nullptr, TRUE);  // its colour says whether the text set is wrong or unusual
    }
    for (const Total total : kAllTotals) {
        const TotalValue& value = table.Value(total);
        const std::size_t i = IndexOf(total);
        fullTexts_[i] = ToUtf16(value.text);
        faults_[i] = value.state == TotalState::Fault;
        // Power factors to four places at most, as in the grid and the report, whatever places the rest show.
        const std::wstring shown = ToUtf16(ShownTotal(table, total, decimals));
        if (WindowText(totalBoxes_[i]) != shown) SetWindowTextW(totalBoxes_[i], shown.c_str());
    }
    SetWindowTextW(leftOut_, LeftOutNote(table.LeftOutCount()).c_str());
}

void TotalsPanel::SetFont(HFONT font, UINT dpi) {
    dpi_ = dpi;
    captionWidth_ = 0;
    const WindowDC dc(GetParent(captions_[0]));
    const SelectedObject selected(dc.get(), font);
    for (const HWND caption : captions_) {
        const std::wstring text = WindowText(caption);
        SIZE size{};
        GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
        captionWidth_ = std::max<int>(captionWidth_, size.cx);
        SendMessageW(caption, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    for (const auto& boxes : {std::span<const HWND>(parameterBoxes_), std::span<const HWND>(totalBoxes_)}) {
        for (const HWND box : boxes) SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    SendMessageW(leftOut_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    tips_.SetFont(font);
}

int TotalsPanel::ColumnWidth() const { return captionWidth_ + Scaled(kGap + kBoxWidth + kColumnGap, dpi_); }

// Four columns read top to bottom; fewer where the window is narrow, then more rows.
int TotalsPanel::RowsAt(int width) const {
    const int available = width - 2 * Scaled(kMargin, dpi_) + Scaled(kColumnGap, dpi_);
    const int columns = std::max(1, std::min(4, available / ColumnWidth()));
    return (kEntryCount + columns - 1) / columns;
}

int TotalsPanel::Height(int width) const { return 2 * Scaled(kMargin, dpi_) + RowsAt(width) * Scaled(kRowHeight, dpi_); }

void TotalsPanel::LayOut(const RECT& area) {
    const int columnWidth = ColumnWidth();
    const int rows = RowsAt(area.right - area.left);
    const int boxOffset = (Scaled(kRowHeight, dpi_) - Scaled(kBoxHeight, dpi_)) / 2;
    std::size_t caption = 0;
    for (int i = 0; i < kEntryCount; ++i) {
        const int x = area.left + Scaled(kMargin, dpi_) + (i / rows) * columnWidth;
        const int y = area.top + Scaled(kMargin, dpi_) + (i % rows) * Scaled(kRowHeight, dpi_);
        const int textTop = y + boxOffset + Scaled(3, dpi_);
        const Entry& entry = kEntries[i];
        HWND box = nullptr;
        if (const auto* parameter = std::get_if<Parameter>(&entry)) box = parameterBoxes_[IndexOf(*parameter)];
        if (const auto* total = std::get_if<Total>(&entry)) box = totalBoxes_[IndexOf(*total)];
        if (!box) {
            MoveWindow(leftOut_, x, textTop, columnWidth - Scaled(kColumnGap, dpi_), Scaled(kBoxHeight, dpi_), TRUE);
            continue;
        }
        MoveWindow(captions_[caption++], x, textTop, captionWidth_, Scaled(kBoxHeight, dpi_), TRUE);
        MoveWindow(box, x + captionWidth_ + Scaled(kGap, dpi_), y + boxOffset, Scaled(kBoxWidth, dpi_),
                   Scaled(kBoxHeight, dpi_), TRUE);
    }
}

std::optional<Parameter> TotalsPanel::ParameterOf(HWND box) const {
    for (const Parameter parameter : kAllParameters)
        if (parameterBoxes_[IndexOf(parameter)] == box) return parameter;
    return std::nullopt;
}

std::optional<std::wstring> TotalsPanel::FullTextOf(HWND box) const {
    for (std::size_t i = 0; i < kTotalCount; ++i)
        if (totalBoxes_[i] == box) return fullTexts_[i];
    return std::nullopt;
}

bool TotalsPanel::IsFault(HWND box) const {
    if (box == leftOut_) return true;
    for (std::size_t i = 0; i < kTotalCount; ++i)
        if (totalBoxes_[i] == box) return faults_[i];
    return false;
}

// A box too narrow for its value, or showing it rounded, shows it whole under the mouse.
bool TotalsPanel::OnNotify(const NMHDR& header) {
    return tips_.AnswerText(header, [&](UINT_PTR tool) {
        const auto box = reinterpret_cast<HWND>(tool);
        const auto full = FullTextOf(box);
        const auto parameter = ParameterOf(box);
        // K∑p and K∑q: the typical ranges with their source, on lines of their own.
        SendMessageW(tips_.window(), TTM_SETMAXTIPWIDTH, 0, !full && parameter ? Scaled(420, dpi_) : -1);
        return full ? *full : parameter ? ToUtf16(SimultaneityTip(*parameter)) : std::wstring();
    });
}

}  // namespace tarquel
