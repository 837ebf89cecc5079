// The load table (负荷计算表): one row per equipment group, each worked out as
// Form1 works it out, then the building's totals with simultaneity
// coefficients, reactive compensation and the transformer choice.
//
// Plain C++20 over the calculation in calc/: no platform headers. All texts are
// UTF-8. Nothing here throws for bad input: a bad text becomes a Chinese reason
// shown in place of the value it spoils.
//
//   LoadTable table;
//   table.AppendRow(GroupInput::FromForm1("0.8", "100", "380", "0.75"));  // Kx, Ps, Un, Tanφ
//   table.Text(0, Column::Pjs)                 -> "80"
//   table.Text(0, Column::CosPhi)              -> "0.8"  (derived from Tanφ)
//   table.Kind(0, Column::CosPhi)              -> CellKind::Derived
//   table.SetText(0, Column::Un, "x");
//   table.Problem(0)->cell                     -> Column::Un
//   table.Problem(0)->reason                   -> "Un 不是有效的数字。\n请输入一个数，例如 0.8、380 或 1.5E-3。"
//   table.Text(0, Column::Pjs)                 -> ""     (a faulty row computes nothing)
//   table.LeftOutCount()                       -> 1
//   table.Undo();                              // Un is "380" again
//   table.Value(Total::P).text                 -> "72"   (0.9 × 80)
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project_details.h"

namespace tarquel {

// ---------------------------------------------------------------------------
// Rows

// The columns in display order.
enum class Column { Number, Group, Category, Ps, Kx, CosPhi, TanPhi, Un, Pjs, Qjs, Sjs, Ijs };

inline constexpr std::size_t kColumnCount = 12;

inline constexpr std::array<Column, kColumnCount> kAllColumns = {
    Column::Number, Column::Group, Column::Category, Column::Ps, Column::Kx, Column::CosPhi, Column::TanPhi,
    Column::Un, Column::Pjs, Column::Qjs, Column::Sjs, Column::Ijs};

// What the window, the copies, the file and every reader of rows know of a
// column: one row of a table each (load_table.cpp), so that a new column and
// the headings designers give it are added in one place.
struct ColumnDescription {
    Column column;
    std::string_view title;    // with its unit, as the window and the copies show it: "Ps (kW)"
    std::string_view symbol;   // as reasons name the cell: "Ps"
    // Other headings of the column in designers' sheets, '|' between them, as
    // the heading normaliser writes them (no blanks, no unit, lower case):
    // "pe|设备功率|设备容量|安装容量".
    std::string_view aliases;
    bool numeric;  // a number cell: written in ASCII, right-aligned
};

const ColumnDescription& Describe(Column column);

// The column heading with its unit, as the window and the copied text show it:
// "序号", "用电设备组", "类别", "Ps (kW)", "Kx", "cosφ", "Tanφ", "Un (V)", "Pjs (kW)",
// "Qjs (kvar)", "Sjs (kVA)", "Ijs (A)".
std::string_view Title(Column column);

// The symbol alone, as reasons name the cell: "Ps", "cosφ", "Un", ...
std::string_view Symbol(Column column);

// Which of cosφ and Tanφ was typed last; the other is derived from it.
enum class PowerFactor { CosPhi, TanPhi };

// What is typed for one group. The power-factor text not `typed` is derived:
// whatever it holds is replaced when the row is computed, except that a typed
// text is never lost: when only the other one holds a text, that one counts.
struct GroupInput {
    std::string group;   // 用电设备组, free text (may be a heading such as "一、照明")
    // 类别: the kind of equipment, free text, as a rule the name of an entry of the
    // typical coefficients ("照明（含插座）500~3000 m²"); nothing is computed from it.
    std::string category;
    std::string ps;
    std::string kx;
    std::string cosPhi;
    std::string tanPhi;
    std::string un;      // empty: the row is at the bus voltage (母线电压) of the table
    PowerFactor typed = PowerFactor::TanPhi;
    // The texts of the table's plain text columns (备注, 回路编号, ...), in the
    // order of LoadTable::ExtraColumns(); missing ones are empty.
    std::vector<std::string> extra;

    // A row from Form1: its four input texts exactly as Form1 read them, Tanφ typed, no name.
    static GroupInput FromForm1(std::string_view kx, std::string_view ps, std::string_view un,
                                std::string_view tanPhi);

    // The text of an input column (用电设备组, 类别, Ps, Kx, cosφ, Tanφ, Un); null for 序号 and the results.
    std::string* TextOf(Column column);
    const std::string* TextOf(Column column) const;

    friend bool operator==(const GroupInput&, const GroupInput&) = default;
};

// How a cell's text came about.
enum class CellKind {
    Counter,  // 序号: the row's position, from 1
    Typed,    // 用电设备组, 类别, Ps, Kx, Un, and whichever of cosφ/Tanφ was typed last
    Derived,  // the other of cosφ/Tanφ; an empty Un, which is the bus voltage
    Result,   // Pjs, Qjs, Sjs, Ijs
};

// Why a row computes nothing: the cell to correct and the reason, in Form1's
// wording for calculation failures ("Un 不是有效的数字。…", "数据输入不完整").
struct RowProblem {
    Column cell;
    std::string reason;
    friend bool operator==(const RowProblem&, const RowProblem&) = default;
};

enum class RowState {
    Blank,     // none of Ps, Kx, cosφ, Tanφ filled: a heading or spacer, neither computed nor flagged
    Computed,  // the four results are shown and counted in the totals
    LeftOut,   // has a problem: results empty, left out of the totals and counted
};

// ---------------------------------------------------------------------------
// Totals

// The editable parameters of the totals, with their default texts.
enum class Parameter {
    BusVoltage,     // Un at the bus, "380"
    KSumP,          // K∑p, "0.9"
    KSumQ,          // K∑q, "0.95"
    TargetCosPhi,   // cosφ₂ to compensate to, "0.92"
    LoadRateLimit,  // highest transformer load rate, "0.85"
};

inline constexpr std::size_t kParameterCount = 5;

inline constexpr std::array<Parameter, kParameterCount> kAllParameters = {
    Parameter::BusVoltage, Parameter::KSumP, Parameter::KSumQ, Parameter::TargetCosPhi, Parameter::LoadRateLimit};

using ParameterTexts = std::array<std::string, kParameterCount>;  // indexed by Parameter

std::string_view DefaultText(Parameter parameter);

// What a parameter's text says of itself. A fault keeps every total worked out
// from it from being worked out (they give the same reason); a warning only asks
// to look again and changes nothing.
//   K∑p "abc"   -> fault "有功同时系数 K∑p 不是有效的数字。"
//   cosφ₂ "1.2" -> fault "目标功率因数 cosφ₂ 必须大于 0 且不大于 1。"
//   Un "0"      -> fault "母线电压 Un 不能为 0。"
//   Un "0.38"   -> warning (kilovolts typed where volts are meant)
//   K∑p "1.1", K∑q "1.1", load rate limit "1.2" -> warnings
struct ParameterNote {
    bool fault = false;
    std::string reason;
    friend bool operator==(const ParameterNote&, const ParameterNote&) = default;
};
std::optional<ParameterNote> CheckParameter(Parameter parameter, std::string_view text);
ParameterTexts DefaultParameters();

// "母线电压 Un (V)", "有功同时系数 K∑p", "无功同时系数 K∑q", "目标功率因数 cosφ₂",
// "变压器负荷率上限"
std::string_view Label(Parameter parameter);

// The computed totals, in the order they are worked out and shown. Each formula
// reads the texts of the values before it (as written by FormatNumber), as
// Form1 reads its own results between steps.
enum class Total {
    SumPs,        // ΣPs: Ps of the computed rows, added in row order
    SumPjs,       // ΣPjs
    SumQjs,       // ΣQjs
    P,            // K∑p × ΣPjs
    Q,            // K∑q × ΣQjs
    S,            // √(P² + Q²)
    I,            // S ÷ (Un × 1.732) × 1000, Un of the bus
    CosPhi,       // P ÷ S
    TanPhi1,      // Q ÷ P
    TanPhi2,      // √(1 − cos²φ₂) ÷ cosφ₂
    Qc,           // P × (tanφ₁ − tanφ₂); 0 when tanφ₁ ≤ tanφ₂ (the target is already reached)
    QAfter,       // Q′ = Q − Qc
    SAfter,       // S′ = √(P² + Q′²)
    IAfter,       // I′ = S′ ÷ (Un × 1.732) × 1000
    CosPhiAfter,  // cosφ′ = P ÷ S′
    Transformer,  // "500 kVA", or "2 × 1600 kVA" when one 2500 kVA unit is not enough
    LoadRate,     // S′ ÷ rating, or S′ ÷ (n × rating)
};

inline constexpr std::size_t kTotalCount = 17;

inline constexpr std::array<Total, kTotalCount> kAllTotals = {
    Total::SumPs, Total::SumPjs, Total::SumQjs, Total::P, Total::Q, Total::S, Total::I, Total::CosPhi,
    Total::TanPhi1, Total::TanPhi2, Total::Qc, Total::QAfter, Total::SAfter, Total::IAfter,
    Total::CosPhiAfter, Total::Transformer, Total::LoadRate};

// "设备功率 ΣPs (kW)", ..., "补偿容量 Qc (kvar)", ..., "变压器容量", "变压器负荷率"
std::string_view Label(Total total);

// The label of the count of rows left out of the totals in copied text: "未计入合计的行数".
inline constexpr std::string_view kLeftOutLabel = "未计入合计的行数";

enum class TotalState {
    Value,  // text is the value, as FormatNumber writes it (the transformer: "500 kVA")
    Fault,  // text is the reason in Chinese, e.g. "有功同时系数 K∑p 不是有效的数字。"; a fault
            // spoils everything worked out from it, which shows the same reason
    None,   // no row is computed: text is empty
};

struct TotalValue {
    TotalState state = TotalState::None;
    std::string text;
    friend bool operator==(const TotalValue&, const TotalValue&) = default;
};

// The standard transformer ratings in kVA, smallest first.
inline constexpr std::array<int, 19> kTransformerRatings = {
    30, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500};

// ---------------------------------------------------------------------------
// The table

// A run of rows.
struct RowRange {
    std::size_t first = 0;
    std::size_t count = 0;
    friend bool operator==(const RowRange&, const RowRange&) = default;
};

// What an undo or redo changed, for the window to select and scroll to: the
// rows as they now stand (count 0 where rows were removed: select near first),
// and the parameter, when one was set.
struct Touched {
    std::vector<RowRange> rows;
    std::optional<Parameter> parameter;
};

enum class Direction { Up, Down };

class LoadTable {
public:
    // An empty table with the default parameters, unmodified.
    LoadTable();

    // --- Reading. Rows are numbered from 0; `row` must be below RowCount().

    std::size_t RowCount() const { return rows_.size(); }

    // The full text of a cell: what was typed, the derived cosφ or Tanφ, the
    // bus voltage for an empty Un, the results ("" while the row has a problem
    // or is blank), or the counter "1", "2", ...
    std::string Text(std::size_t row, Column column) const;
    CellKind Kind(std::size_t row, Column column) const;
    RowState State(std::size_t row) const { return rows_[row]->state; }
    // The problem of a row that is left out; nothing for a computed or blank row.
    const std::optional<RowProblem>& Problem(std::size_t row) const { return rows_[row]->problem; }
    // The row's input, the derived power factor filled in: what a file saves.
    // An empty Un stays empty (the bus voltage, as typed).
    GroupInput Input(std::size_t row) const;

    // The titles of the plain text columns kept after the table's own: columns
    // of a file or a paste that the table does not compute (备注, 回路编号, ...).
    const std::vector<std::string>& ExtraColumns() const { return extraColumns_; }
    // A row's text in the plain text column `index` ("" beyond what it holds).
    std::string_view ExtraText(std::size_t row, std::size_t index) const;

    const std::string& ParameterText(Parameter parameter) const;
    const ParameterTexts& Parameters() const { return parameters_; }
    const TotalValue& Value(Total total) const { return totals_[static_cast<std::size_t>(total)]; }
    // The project the table belongs to (工程名称, 设计, ...), for the report.
    const ProjectDetails& Details() const { return details_; }
    // Rows with a problem, left out of the totals (blank rows are not counted).
    std::size_t LeftOutCount() const { return leftOut_; }
    // A computed row whose input is unusual but not wrong: the cell to look at
    // again and why. The row still counts in the totals.
    //   Kx "1.2"  -> {Kx, "Kx 大于 1：需要系数一般不大于 1，请核对。"}
    //   Ps "-5", Un "0.38" (kilovolts typed where volts are meant) likewise.
    std::optional<RowProblem> Warning(std::size_t row) const;
    // What is wrong or unusual in a parameter's text; nothing when it is fine.
    std::optional<ParameterNote> Note(Parameter parameter) const;

    // --- Editing. Each call that changes something is one undo step, clears the
    // redo list and returns true; a call that would change nothing (the same
    // text again, rows out of range, an empty selection, a block already at the
    // top) records nothing and returns false. Only the rows an edit touches are
    // worked out again, then the totals.

    // Types a cell of 用电设备组, 类别, Ps, Kx, cosφ, Tanφ or Un. Typing into cosφ or
    // Tanφ makes that one the typed one. The counter and results take no text.
    // The text already shown in the cell is no change, nor is emptying the
    // derived one of cosφ and Tanφ: the typed one it comes from stays.
    bool SetText(std::size_t row, Column column, std::string_view text);
    // A spreadsheet's fill down (Ctrl+D) in one column, as one step: the text of
    // the first of `rows` into the others, or, for a single row, the text of the
    // row above into it. Each filled cell is as if typed.
    bool FillDown(RowRange rows, Column column);
    bool SetParameter(Parameter parameter, std::string_view text);
    // The project's details, all six as one step.
    bool SetDetails(ProjectDetails details);
    // Types a cell of a plain text column.
    bool SetExtraText(std::size_t row, std::size_t index, std::string_view text);

    // A blank row at `at` (0..RowCount()).
    bool InsertBlankRow(std::size_t at);
    // A row at the end, e.g. Form1's group by GroupInput::FromForm1.
    bool AppendRow(GroupInput input);
    // Rows at `at`, e.g. pasted ones. A row with an empty Un is at the bus
    // voltage. When both cosφ and Tanφ are given, `typed` says which one counts.
    // The rows' `extra` texts are those of the columns titled `extraColumns`:
    // each goes to the table's plain text column of that title, and titles the
    // table has not are added after its own, in the same step.
    bool InsertRows(std::size_t at, std::vector<GroupInput> rows, const std::vector<std::string>& extraColumns = {});
    // The rows `replaced` give way to `rows` (a paste over a selection), as one step.
    bool ReplaceRows(RowRange replaced, std::vector<GroupInput> rows, const std::vector<std::string>& extraColumns = {});
    // Deletes the listed rows (any order, repeats ignored).
    bool DeleteRows(std::span<const std::size_t> rows);
    // Copies of the listed rows, in table order, inserted after the last of them.
    bool DuplicateRows(std::span<const std::size_t> rows);
    // Moves a block one row up or down.
    bool MoveRows(RowRange block, Direction direction);

    // --- Undo and redo, as a list of edits on the model.

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < history_.size(); }
    // Nothing when there is nothing to undo or redo.
    std::optional<Touched> Undo();
    std::optional<Touched> Redo();

    // The saved point for files: Modified() is false right after MarkSaved()
    // and after undoing or redoing back to that point.
    void MarkSaved() { saved_ = done_; }
    bool Modified() const { return saved_ != done_; }

    // Replaces the whole table (e.g. from a file): no undo history, unmodified.
    // Texts are taken as they are; only the derived power factors are worked out.
    // `extraColumns` are the titles of the rows' `extra` texts.
    void Load(std::vector<GroupInput> rows, ParameterTexts parameters, std::vector<std::string> extraColumns = {},
              ProjectDetails details = {});

private:
    struct Row {
        GroupInput input;  // a derived cosφ is left empty and derived when shown: most rows never are
        std::array<std::string, 4> results;  // Pjs, Qjs, Sjs, Ijs
        RowState state = RowState::Blank;
        std::optional<RowProblem> problem;
        double ps = 0, pjs = 0, qjs = 0;  // the values of the texts, for the sums
    };
    // A row never changes once worked out: the table and its history share it.
    using SharedRow = std::shared_ptr<const Row>;

    // Rows `removed` at `at` give way to rows `inserted`.
    struct Splice {
        std::size_t at = 0;
        std::vector<SharedRow> removed;
        std::vector<SharedRow> inserted;
    };

    struct Edit {
        std::vector<Splice> splices;  // applied in order, undone in reverse
        std::optional<Parameter> parameter;
        std::string parameterBefore, parameterAfter;
        std::optional<ProjectDetails> detailsBefore, detailsAfter;  // both or neither
        std::size_t extraColumnsBefore = 0;      // plain text columns added: their count before,
        std::vector<std::string> extraColumnsAdded;  // and their titles
    };

    static SharedRow Compute(GroupInput input, std::string_view busVoltage);
    std::vector<SharedRow> ComputeInserted(std::vector<GroupInput> inputs) const;
    // The rows of a paste with their extra texts moved to the table's columns, adding those it lacks to `edit`.
    void PlaceExtra(std::vector<GroupInput>& rows, const std::vector<std::string>& titles, Edit& edit) const;
    bool Record(Edit edit);
    void Apply(const Splice& splice, bool undo);
    Touched Perform(const Edit& edit, bool undo);
    void UpdateTotals();

    std::vector<SharedRow> rows_;
    std::vector<std::string> extraColumns_;
    ParameterTexts parameters_;
    ProjectDetails details_;
    std::array<TotalValue, kTotalCount> totals_;
    std::size_t leftOut_ = 0;
    std::vector<Edit> history_;
    std::size_t done_ = 0;   // edits of history_ in effect; the rest can be redone
    std::size_t saved_ = 0;  // done_ at the saved point; past history_.size() once unreachable
};

// ---------------------------------------------------------------------------
// Clipboard text

// Rows read from the tab-separated text Excel and WPS put on the clipboard,
// by the same reader as the table's file (sheet_text.h): the same headings, a
// title line above the header and a line of units below it, section rows
// ("一\t照明负荷" becomes the heading row "一、照明负荷"), numbers as
// spreadsheets write them, texts a spreadsheet would take for formulas
// written with an apostrophe and read back without it. Unlike a file, a
// clipboard text needs no header, and its quotes are read leniently: an
// unmatched quote takes the rest of the text, text after a closing quote
// belongs to the field. Empty lines inside are kept as blank rows, trailing
// ones dropped.
//
// Without a header the columns are, in order: 用电设备组, Ps, Kx, cosφ, Tanφ, Un;
// or, when the first field of every row counts 1, 2, 3… before a name, 序号 first.
//   "照明\t120\t0.8\t0.9\t\t380\r\n"    -> {group "照明", ps "120", kx "0.8", cosPhi "0.9", un "380"}, cosφ typed
//   "1\t照明\t120\t0.8\r\n2\t…"        -> 序号 first: {group "照明", ps "120", kx "0.8"}
//
// A line that names a column (by any heading of the shared vocabulary) and
// holds no number is a header, found below lines of one field at most (a
// title); the columns are then mapped by title. Titled columns the table does
// not compute (备注, 回路编号) are kept as plain text columns (`extraColumns`);
// filled fields under no title are ignored and named. So the table's own
// copied text pastes back as the same rows; the totals block after it ends
// the rows.
//
// Numbers stay the texts given (full-width included). Which power factor was
// typed: the one the 输入的功率因数 column names, as the file says it; else as
// TypedOf decides. A missing Un stays empty: the row is at the bus voltage.
struct PastedRows {
    std::vector<GroupInput> rows;
    bool header = false;
    // Titles of the plain text columns the rows' `extra` texts are in.
    std::vector<std::string> extraColumns;
    // "第 7 列" for each filled field under no title, or beyond the columns of a text without a header.
    std::vector<std::string> ignoredColumns;
    // Rows whose cosφ text was given beside a Tanφ that does not derive it:
    // Tanφ counts and that cosφ is replaced by the one Tanφ derives.
    std::size_t cosPhiReplaced = 0;
    // What was read differently from how the text has it, in Chinese, one sentence each, as the file's notices.
    std::vector<std::string> notices;
};

PastedRows ParsePastedRows(std::string_view text);

// Tab-separated text for Excel and WPS, CRLF line ends, laid out as the file
// (table_file.h) with tabs: a header of the column titles (the plain text
// columns after the table's own, then 输入的功率因数), then one line per row
// with every cell's full text and which power factor was typed. An empty Un
// stays empty. Numbers are written in ASCII ("１２０" as "120", "０．８０" as
// "0.80"); tabs and line breaks in a name become spaces; any other text
// holding them or a quote is quoted, and a text a spreadsheet would take for
// a formula gets an apostrophe in front ("'=HYPERLINK(…)"), so that it pastes
// back as it was.
//   const std::size_t first[] = {0};
//   CopyRows(table, first) -> "序号\t用电设备组\tPs (kW)\t…\tIjs (A)\t输入的功率因数\r\n"
//                             "1\t\t100\t0.8\t0.8\t0.75\t380\t80\t60\t100\t151.938738300717\tTanφ\r\n"
std::string CopyRows(const LoadTable& table, std::span<const std::size_t> rows);

// Every row as CopyRows writes them, then a blank line and one "label\tvalue"
// line per parameter, per total (a fault as its reason) and for the rows left
// out: "有功同时系数 K∑p\t0.9\r\n", ..., "变压器容量\t500 kVA\r\n", ...
std::string CopyTable(const LoadTable& table);

// ---------------------------------------------------------------------------
// Display

// A cell's or total's full text shown to `decimals` places, correctly rounded
// from the value the text stands for (ties away from zero, as spreadsheets
// show them). Texts that are no number (reasons, names, "500 kVA", "") and
// values fixed places would misrepresent stay as they are: magnitudes of 1E+15
// and above, and values that would show as zero but are not.
//   RoundedForDisplay("151.938738300717")  -> "151.94"
//   RoundedForDisplay("96")                -> "96.00"
//   RoundedForDisplay("0.125")             -> "0.13"
//   RoundedForDisplay("0.484322104837853", 3) -> "0.484"
//   RoundedForDisplay("1.5E-05")           -> "1.5E-05"
//   RoundedForDisplay("1.23456789012346E+17") -> "1.23456789012346E+17"
//   RoundedForDisplay("数据输入不完整")      -> "数据输入不完整"
std::string RoundedForDisplay(std::string_view text, int decimals = 2);

// A number cell's or parameter's text as a spreadsheet writes numbers, made
// the numeral the calculation reads: thousands separators only between groups
// of three digits in a quoted field's text, a percentage as its hundredth.
// Any other text is returned as it is (ParseNumber then says what is wrong).
//   "1,200" -> "1200"   "70%" -> "70E-2" (0.7)   "1,2" -> "1,2"   "0,800" -> "0,800"   "abc" -> "abc"
std::string SpreadsheetNumeral(std::string_view text);

// A power factor (cosφ, Tanφ) shown to at most four decimals, whatever places
// the results show, so that two that differ show differently; trailing zeros go.
//   PowerFactorForDisplay("0.484322104837853") -> "0.4843"
//   PowerFactorForDisplay("0.8")               -> "0.8"
//   PowerFactorForDisplay("1")                 -> "1"
std::string PowerFactorForDisplay(std::string_view text);

// What the grid, the totals panel and the calculation report show, one rule
// for all three. With `decimals` (the places chosen), results and totals are
// rounded to them, derived power factors and the totals' cosφ and tanφ by
// PowerFactorForDisplay; without, everything in full. The bus voltage of an
// empty Un and typed texts show as they are, a name on one line (its line
// breaks and tabs as spaces, as a spreadsheet's multi-line cell may give it).
std::string ShownText(const LoadTable& table, std::size_t row, Column column, std::optional<int> decimals);
// A cell of the plain text column `index`: on one line.
std::string ShownExtraText(const LoadTable& table, std::size_t row, std::size_t index);
// A total's text: a fault's reason, or nothing, as it is.
std::string ShownTotal(const LoadTable& table, Total total, std::optional<int> decimals);

}  // namespace tarquel
