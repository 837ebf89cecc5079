#include "report_view.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "handles.h"
#include "text.h"

namespace tarquel {

namespace {

using P = ReportPage;

// Heights in 0.1 mm: a point is 254/72 of them.
constexpr int Points(double points) { return static_cast<int>(points * 254 / 72 + 0.5); }

struct FontLook {
    int height;  // character height
    bool bold;
};
constexpr std::array<FontLook, 7> kFonts = {{
    {Points(18), true},    // Title (小二)
    {Points(14), true},    // Heading1 (四号)
    {Points(12), true},    // Heading2 (小四)
    {Points(10.5), false}, // Body (五号)
    {Points(9), false},    // Cell (小五)
    {Points(9), true},     // CellBold
    {Points(9), false},    // Footer
}};

// Heights of the lines the report is made of, and the space before some.
constexpr int kTitleLine = 140, kDetailLine = 55, kAfterDetails = 60;
constexpr int kHeading1Before = 60, kHeading1Line = 80, kHeading2Before = 30, kHeading2Line = 70;
constexpr int kBodyLine = 55, kFormulaIndent = 150;
constexpr int kHeaderRow = 64, kRow = 55, kCellPadding = 8, kAfterTable = 40;
constexpr int kFooterTop = P::kHeight - P::kBottom + 60, kFooterLine = 50;
constexpr int kPageBottom = P::kHeight - P::kBottom;

UniqueFont CreateReportFont(ReportFont font, int scale) {
    const FontLook& look = kFonts[static_cast<std::size_t>(font)];
    LOGFONTW logical{};
    logical.lfHeight = -look.height * scale;
    logical.lfWeight = look.bold ? FW_BOLD : FW_NORMAL;
    logical.lfCharSet = DEFAULT_CHARSET;
    logical.lfOutPrecision = OUT_TT_PRECIS;
    logical.lfQuality = PROOF_QUALITY;
    std::wstring_view(kReportFace).copy(logical.lfFaceName, LF_FACESIZE - 1);
    return UniqueFont(CreateFontIndirectW(&logical));
}

// Widths of texts on the paper, measured with the fonts a hundred times as
// large as they print (a pixel for each 0.01 mm), where hinting no longer
// rounds the widths of small sizes.
class Measure {
public:
    Measure() : dc_(CreateCompatibleDC(nullptr)) {}

    // How many characters of `text` fit in `width` (0.1 mm).
    std::size_t Fit(std::wstring_view text, int width, ReportFont font) {
        UniqueFont& made = fonts_[static_cast<std::size_t>(font)];
        if (!made) made = CreateReportFont(font, kScale);
        SelectedObject selected(dc_.get(), made.get());
        INT fit = 0;
        SIZE size{};
        if (!GetTextExtentExPointW(dc_.get(), text.data(), static_cast<int>(text.size()), width * kScale, &fit, nullptr,
                                   &size)) {
            return text.size();
        }
        return static_cast<std::size_t>(fit);
    }

private:
    static constexpr int kScale = 10;
    UniqueCreatedDC dc_;
    std::array<UniqueFont, kFonts.size()> fonts_;
};

bool IsWordCharacter(wchar_t c) { return c < 0x80 && c != L' '; }

// Lines of `text` no wider than `width`: Chinese breaks anywhere, a Latin word
// or number only at a blank before it (unless it is longer than a line).
std::vector<std::wstring> Wrapped(std::wstring_view text, int width, ReportFont font, Measure& measure) {
    std::vector<std::wstring> lines;
    while (!text.empty()) {
        std::size_t cut = std::clamp<std::size_t>(measure.Fit(text, width, font), 1, text.size());
        if (cut < text.size() && IsWordCharacter(text[cut - 1]) && IsWordCharacter(text[cut])) {
            std::size_t start = cut;
            while (start > 0 && IsWordCharacter(text[start - 1])) --start;
            if (start > 0) cut = start;
        }
        std::wstring_view line = text.substr(0, cut);
        while (!line.empty() && line.back() == L' ') line.remove_suffix(1);
        lines.emplace_back(line);
        text.remove_prefix(cut);
        while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// Fills pages from the top, starting a new one where the next piece does not fit.
class Pager {
public:
    Pager() { NewPage(); }

    void NewPage() {
        layout_.pages.emplace_back();
        y_ = P::kTop;
    }
    // A new page unless `height` still fits on this one (or this one is still empty).
    void Need(int height) {
        if (y_ + height > kPageBottom && y_ > P::kTop) NewPage();
    }
    bool Fits(int height) const { return y_ + height <= kPageBottom; }
    void Skip(int height) { y_ = std::min(y_ + height, kPageBottom); }
    int y() const { return y_; }
    void Advance(int height) { y_ += height; }
    LaidOutPage& page() { return layout_.pages.back(); }

    void Line(int left, std::wstring text, ReportFont font, int height, UINT align = DT_LEFT) {
        page().texts.push_back({{left, y_, P::kLeft + P::kTextWidth, y_ + height}, std::move(text), font, align});
        y_ += height;
    }

    ReportLayout Finish() && {
        const std::size_t count = layout_.pages.size();
        for (std::size_t i = 0; i < count; ++i) {
            layout_.pages[i].texts.push_back({{P::kLeft, kFooterTop, P::kLeft + P::kTextWidth, kFooterTop + kFooterLine},
                                              ToUtf16(PageFooter(i + 1, count)), ReportFont::Footer, DT_CENTER});
        }
        return std::move(layout_);
    }

private:
    ReportLayout layout_;
    int y_ = P::kTop;
};

void LayOutTable(const ReportTable& table, Pager& pager) {
    // Column edges across the text width, by the columns' shares.
    const int shares = std::max(1, std::accumulate(table.columns.begin(), table.columns.end(), 0,
                                                   [](int sum, const ReportTable::Column& c) { return sum + c.width; }));
    std::vector<int> edges = {P::kLeft};
    int share = 0;
    for (const ReportTable::Column& column : table.columns) {
        share += column.width;
        edges.push_back(P::kLeft + P::kTextWidth * share / shares);
    }
    const auto cells = [&](auto cellText, int height, bool header, bool bold) {
        const int top = pager.y();
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            const UINT align = header ? DT_CENTER : table.columns[i].number ? DT_RIGHT : DT_LEFT;
            pager.page().texts.push_back({{edges[i] + kCellPadding, top, edges[i + 1] - kCellPadding, top + height},
                                          ToUtf16(cellText(i)), bold ? ReportFont::CellBold : ReportFont::Cell, align});
        }
        pager.Advance(height);
        pager.page().lines.push_back({{edges.front(), pager.y()}, {edges.back(), pager.y()}});
    };
    PageTablePart part;
    const auto header = [&](std::size_t firstRow) {
        part = {pager.y(), 0, 0, firstRow, 0};
        pager.page().lines.push_back({{edges.front(), pager.y()}, {edges.back(), pager.y()}});
        cells([&](std::size_t i) -> const std::string& { return table.columns[i].title; }, kHeaderRow, true, false);
        part.headerBottom = pager.y();
    };
    const auto close = [&] {
        part.bottom = pager.y();
        for (const int x : edges) pager.page().lines.push_back({{x, part.top}, {x, part.bottom}});
        pager.page().tables.push_back(part);
    };

    pager.Need(kHeaderRow + kRow);
    header(0);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (!pager.Fits(kRow)) {
            close();
            pager.NewPage();
            header(r);
        }
        const std::vector<std::string>& row = table.rows[r];
        static const std::string kEmpty;
        cells([&](std::size_t i) -> const std::string& { return i < row.size() ? row[i] : kEmpty; }, kRow, false,
              table.totalRow && r + 1 == table.rows.size());
        ++part.rowCount;
    }
    close();
    pager.Skip(kAfterTable);
}

}  // namespace

int FontHeight(ReportFont font) { return kFonts[static_cast<std::size_t>(font)].height; }

ReportLayout LayOutReport(const Report& report) {
    Measure measure;
    Pager pager;
    pager.Line(P::kLeft, ToUtf16(report.title), ReportFont::Title, kTitleLine, DT_CENTER);
    for (const auto& [label, text] : report.details) {
        pager.Line(P::kLeft + kFormulaIndent, ToUtf16(label + "：" + text), ReportFont::Body, kDetailLine);
    }
    pager.Skip(kAfterDetails);

    const auto paragraph = [&](const std::string& text, int indent, ReportFont font, int lineHeight) {
        for (std::wstring& line : Wrapped(ToUtf16(text), P::kTextWidth - indent, font, measure)) {
            pager.Need(lineHeight);
            pager.Line(P::kLeft + indent, std::move(line), font, lineHeight);
        }
    };
    for (const ReportBlock& block : report.blocks) {
        switch (block.kind) {
            case ReportBlock::Kind::Heading: {
                const bool first = block.level <= 1;
                const int before = first ? kHeading1Before : kHeading2Before;
                const int line = first ? kHeading1Line : kHeading2Line;
                pager.Need(before + line + 2 * kBodyLine);  // kept with what follows it
                if (pager.y() > P::kTop) pager.Skip(before);
                paragraph(block.text, 0, first ? ReportFont::Heading1 : ReportFont::Heading2, line);
                break;
            }
            case ReportBlock::Kind::Paragraph: paragraph(block.text, 0, ReportFont::Body, kBodyLine); break;
            case ReportBlock::Kind::Formula: paragraph(block.text, kFormulaIndent, ReportFont::Body, kBodyLine); break;
            case ReportBlock::Kind::Table: LayOutTable(block.table, pager); break;
        }
    }
    return std::move(pager).Finish();
}

void DrawReportPage(HDC dc, const RECT& paper, const ReportLayout& layout, std::size_t index) {
    if (index >= layout.pages.size()) return;
    const LaidOutPage& page = layout.pages[index];
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, P::kWidth, P::kHeight, nullptr);
    SetViewportExtEx(dc, paper.right - paper.left, paper.bottom - paper.top, nullptr);
    SetViewportOrgEx(dc, paper.left, paper.top, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));

    {
        const UniquePen pen(CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));  // 0.2 mm rules
        SelectedObject selected(dc, pen.get());
        for (const PageLine& line : page.lines) {
            MoveToEx(dc, line.from.x, line.from.y, nullptr);
            LineTo(dc, line.to.x, line.to.y);
        }
    }

    std::array<UniqueFont, kFonts.size()> fonts;
    for (const PageText& text : page.texts) {
        UniqueFont& font = fonts[static_cast<std::size_t>(text.font)];
        if (!font) font = CreateReportFont(text.font, 1);
        SelectedObject selected(dc, font.get());
        RECT box = text.box;
        // A cell's text too long for it ends in "…" within the cell; running text was wrapped to fit.
        const bool cell = text.font == ReportFont::Cell || text.font == ReportFont::CellBold;
        DrawTextW(dc, text.text.c_str(), static_cast<int>(text.text.size()), &box,
                  text.align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (cell ? DT_END_ELLIPSIS : DT_NOCLIP));
    }
    RestoreDC(dc, saved);
}

}  // namespace tarquel
