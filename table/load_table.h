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

#include "supply_chain.h"

namespace tarquel {

// ---------------------------------------------------------------------------
// Rows

// The columns in display order.
enum class Column {
    Number, Group, Ps, Kx, CosPhi, TanPhi, Un, Pjs, Qjs, Sjs, Ijs,
    Grade,  // 负荷等级: see LoadClassOf
    Use,    // 用途: see LoadUseOf
};

inline constexpr std::size_t kColumnCount = 13;

inline constexpr std::array<Column, kColumnCount> kAllColumns = {
    Column::Number, Column::Group, Column::Ps, Column::Kx, Column::CosPhi, Column::TanPhi,
    Column::Un, Column::Pjs, Column::Qjs, Column::Sjs, Column::Ijs, Column::Grade, Column::Use};

// The column heading with its unit, as the window and the copied text show it:
// "序号", "用电设备组", "Ps (kW)", "Kx", "cosφ", "Tanφ", "Un (V)", "Pjs (kW)",
// "Qjs (kvar)", "Sjs (kVA)", "Ijs (A)", "负荷等级", "用途".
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
    std::string ps;
    std::string kx;
    std::string cosPhi;
    std::string tanPhi;
    std::string un;
    PowerFactor typed = PowerFactor::TanPhi;
    std::string grade;   // 负荷等级: "一级", "2", ... ("" is 三级)
    std::string use;     // 用途: "", "正常", "备用", "消防"

    // A row from Form1: its four input texts exactly as Form1 read them, Tanφ typed, no name.
    static GroupInput FromForm1(std::string_view kx, std::string_view ps, std::string_view un,
                                std::string_view tanPhi);

    // The text of an input column (用电设备组, Ps, Kx, cosφ, Tanφ, Un, 负荷等级, 用途); null for 序号 and the results.
    std::string* TextOf(Column column);
    const std::string* TextOf(Column column) const;

    friend bool operator==(const GroupInput&, const GroupInput&) = default;
};

// How a cell's text came about.
enum class CellKind {
    Counter,  // 序号: the row's position, from 1
    Typed,    // 用电设备组, Ps, Kx, Un, 负荷等级, 用途, and whichever of cosφ/Tanφ was typed last
    Derived,  // the other of cosφ/Tanφ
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
    Computed,  // the four results are shown and counted in the totals (a standby row in none,
               // a fire-only row in the fire case alone)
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
    CapacitorStep,  // kvar of one capacitor step: Qc is installed in whole steps, "10"
    LossMode,       // how the transformer losses are worked out: "估算" or "按参数" (LossModeOf)
    LossFactorP,    // estimate: ΔPT = this × S′, "0.01"
    LossFactorQ,    // estimate: ΔQT = this × S′, "0.05"
    NoLoadLoss,     // from data: P₀ (kW) of one unit, ""
    LoadLoss,       // from data: Pk (kW), ""
    NoLoadCurrent,  // from data: I₀ (%), ""
    ImpedanceVoltage,  // from data: uk (%), ""
    HighVoltage,    // U₁₀ (kV) of the supply side, "10"
    TransformerCount,  // 1 or 2 units sharing the load, "1"
};

inline constexpr std::size_t kParameterCount = 15;

inline constexpr std::array<Parameter, kParameterCount> kAllParameters = {
    Parameter::BusVoltage, Parameter::KSumP, Parameter::KSumQ, Parameter::TargetCosPhi, Parameter::LoadRateLimit,
    Parameter::CapacitorStep, Parameter::LossMode, Parameter::LossFactorP, Parameter::LossFactorQ,
    Parameter::NoLoadLoss, Parameter::LoadLoss, Parameter::NoLoadCurrent, Parameter::ImpedanceVoltage,
    Parameter::HighVoltage, Parameter::TransformerCount};

using ParameterTexts = std::array<std::string, kParameterCount>;  // indexed by Parameter

std::string_view DefaultText(Parameter parameter);
ParameterTexts DefaultParameters();

// "母线电压 Un (V)", "有功同时系数 K∑p", "无功同时系数 K∑q", "目标功率因数 cosφ₂",
// "变压器负荷率上限", "电容器分组容量 (kvar)", "变压器损耗算法", ..., "变压器台数"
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
    QAfter,       // Q′ = Q − installed Qc
    SAfter,       // S′ = √(P² + Q′²)
    IAfter,       // I′ = S′ ÷ (Un × 1.732) × 1000
    CosPhiAfter,  // cosφ′ = P ÷ S′
    Transformer,  // "500 kVA", "2 × 630 kVA"; a fault when no standard size will do
    LoadRate,     // S′ ÷ (n × rating): each unit's load rate
    QcInstalled,  // Qc rounded up to whole capacitor steps; Q′ and all after it follow from this
    LossP,        // ΔPT, estimated or from the transformer's data
    LossQ,        // ΔQT
    P10,          // P₁₀ = P + ΔPT
    Q10,          // Q₁₀ = Q′ + ΔQT
    S10,          // S₁₀ = √(P₁₀² + Q₁₀²)
    CosPhi10,     // cosφ₁₀ = P₁₀ ÷ S₁₀
    I10,          // I₁₀ = S₁₀ ÷ (U₁₀ × 1.732)
    Class12S,     // with two units: S′ of the class-1 and class-2 rows alone; none otherwise
    Class12Rate,  // that S ÷ one unit's rating: at most 1
    TransformerNote,  // why a larger size than the load rate needs; none when there is no reason
    StandbyRows,  // how many standby rows are left out of every total
    FirePjs,      // the fire case: ΣPjs of the fire-only rows
    FireQjs,      // ΣQjs
    FireS,        // √(ΣPjs² + ΣQjs²), K∑ = 1
    FireI,        // S ÷ (Un × 1.732) × 1000
};

inline constexpr std::size_t kTotalCount = 33;

inline constexpr std::array<Total, kTotalCount> kAllTotals = {
    Total::SumPs, Total::SumPjs, Total::SumQjs, Total::P, Total::Q, Total::S, Total::I, Total::CosPhi,
    Total::TanPhi1, Total::TanPhi2, Total::Qc, Total::QAfter, Total::SAfter, Total::IAfter,
    Total::CosPhiAfter, Total::Transformer, Total::LoadRate, Total::QcInstalled, Total::LossP, Total::LossQ,
    Total::P10, Total::Q10, Total::S10, Total::CosPhi10, Total::I10, Total::Class12S, Total::Class12Rate,
    Total::TransformerNote, Total::StandbyRows, Total::FirePjs, Total::FireQjs, Total::FireS, Total::FireI};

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
    // results ("" while the row has a problem or is blank), or the counter "1", "2", ...
    std::string Text(std::size_t row, Column column) const;
    CellKind Kind(std::size_t row, Column column) const;
    RowState State(std::size_t row) const { return rows_[row]->state; }
    // The problem of a row that is left out; nothing for a computed or blank row.
    const std::optional<RowProblem>& Problem(std::size_t row) const { return rows_[row]->problem; }
    // The row's input, the derived power factor filled in: what a file saves.
    GroupInput Input(std::size_t row) const;

    const std::string& ParameterText(Parameter parameter) const;
    const ParameterTexts& Parameters() const { return parameters_; }
    const TotalValue& Value(Total total) const { return totals_[static_cast<std::size_t>(total)]; }
    // Rows with a problem, left out of the totals (blank rows are not counted).
    std::size_t LeftOutCount() const { return leftOut_; }

    // --- Editing. Each call that changes something is one undo step, clears the
    // redo list and returns true; a call that would change nothing (the same
    // text again, rows out of range, an empty selection, a block already at the
    // top) records nothing and returns false. Only the rows an edit touches are
    // worked out again, then the totals.

    // Types a cell of 用电设备组, Ps, Kx, cosφ, Tanφ or Un. Typing into cosφ or
    // Tanφ makes that one the typed one. The counter and results take no text.
    // The text already shown in the cell is no change.
    bool SetText(std::size_t row, Column column, std::string_view text);
    bool SetParameter(Parameter parameter, std::string_view text);

    // A blank row at `at` (0..RowCount()), taking the Un of the row above ("380" at the top).
    bool InsertBlankRow(std::size_t at);
    // A row at the end, e.g. Form1's group by GroupInput::FromForm1.
    bool AppendRow(GroupInput input);
    // Rows at `at`, e.g. pasted ones. A row with an empty Un takes the Un of the
    // row above it (the one just inserted, or the table's; "380" at the top).
    // When both cosφ and Tanφ are given, `typed` says which one counts.
    bool InsertRows(std::size_t at, std::vector<GroupInput> rows);
    // The rows `replaced` give way to `rows` (a paste over a selection), as one step.
    bool ReplaceRows(RowRange replaced, std::vector<GroupInput> rows);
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
    void Load(std::vector<GroupInput> rows, ParameterTexts parameters);

private:
    struct Row {
        GroupInput input;  // a derived cosφ is left empty and derived when shown: most rows never are
        std::array<std::string, 4> results;  // Pjs, Qjs, Sjs, Ijs
        RowState state = RowState::Blank;
        std::optional<RowProblem> problem;
        double ps = 0, pjs = 0, qjs = 0;  // the values of the texts, for the sums
        LoadUse use = LoadUse::Normal;
        bool class12 = false;  // 一级 or 二级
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
    };

    static SharedRow Compute(GroupInput input);
    std::vector<SharedRow> ComputeInserted(std::size_t at, std::vector<GroupInput> inputs) const;
    bool Record(Edit edit);
    void Apply(const Splice& splice, bool undo);
    Touched Perform(const Edit& edit, bool undo);
    void UpdateTotals();

    std::vector<SharedRow> rows_;
    ParameterTexts parameters_;
    std::array<TotalValue, kTotalCount> totals_;
    std::size_t leftOut_ = 0;
    std::vector<Edit> history_;
    std::size_t done_ = 0;   // edits of history_ in effect; the rest can be redone
    std::size_t saved_ = 0;  // done_ at the saved point; past history_.size() once unreachable
};

// ---------------------------------------------------------------------------
// Clipboard text

// Rows read from the tab-separated text Excel and WPS put on the clipboard:
// CRLF or LF line ends, fields with tabs, quotes or line breaks in double
// quotes with quotes doubled, ragged rows padded, empty lines inside kept as
// blank rows and trailing ones dropped.
//
// Without a header the columns are, in order: 用电设备组, Ps, Kx, cosφ, Tanφ, Un.
//   "照明\t120\t0.8\t0.9\t\t380\r\n"    -> {group "照明", ps "120", kx "0.8", cosPhi "0.9", un "380"}, cosφ typed
//   "\"A\"\"1\"\"\tB\"\t5\n"          -> {group "A\"1\"\tB", ps "5"}
//
// A first line that names columns and holds no number is a header: it is
// skipped and the columns are mapped by title, with or without units and
// blanks: "Ps", "Ps (kW)", "Ps(kW)", "用电设备组", "cosφ", "cos φ", "Tanφ", "tgφ",
// "Un", "Kx", and 序号 and the result titles (recognised, not read). Any other
// column is ignored and named in `ignoredColumns`. So the table's own copied
// text pastes back as the same rows; the totals block after it ends the rows.
//
// Numbers stay the texts given (full-width included). When both cosφ and Tanφ
// are given, Tanφ, what the calculation reads, is the typed one; except where
// the cosφ given derives exactly the Tanφ given and that Tanφ does not derive
// the cosφ back ("0.90" beside "0.484322104837853", as this table copies a
// typed "0.90"): then cosφ is, and both texts survive.
// A missing Un stays empty; LoadTable::InsertRows fills it from the row above.
struct PastedRows {
    std::vector<GroupInput> rows;
    bool header = false;
    // Unknown titles of a header, or "第 7 列" for a filled field beyond the
    // six columns of a text without one.
    std::vector<std::string> ignoredColumns;
    // Rows whose cosφ text was given beside a Tanφ that does not derive it:
    // Tanφ counts and that cosφ is replaced by the one Tanφ derives.
    std::size_t cosPhiReplaced = 0;
};

PastedRows ParsePastedRows(std::string_view text);

// Tab-separated text for Excel and WPS, CRLF line ends: a header of the eleven
// column titles, then one line per row with every cell's full text. Numbers
// are written in ASCII ("１２０" as "120", same value); tabs and line breaks in
// a name become spaces; any other text holding them, and any text starting
// with a quote, is quoted, so that it pastes back as it was.
//   const std::size_t first[] = {0};
//   CopyRows(table, first) -> "序号\t用电设备组\tPs (kW)\t…\tIjs (A)\r\n"
//                             "1\t\t100\t0.8\t0.8\t0.75\t380\t80\t60\t100\t151.938738300717\r\n"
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

}  // namespace tarquel
