// Rows to and from the tab-separated text spreadsheets put on the clipboard.
#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "load_table.h"
#include "number_text.h"
#include "power_factor.h"
#include "wording.h"

namespace tarquel {

namespace {

using Record = std::vector<std::string_view>;

// Reads clipboard text one record at a time. A field that starts with a quote
// runs to the matching quote, doubled quotes standing for one, and may hold
// tabs and line breaks; an unmatched quote takes the rest of the text. Fields
// are views into the text, or into the reader's own copies where quotes were
// doubled; they stay valid until the next record is read.
class RecordReader {
public:
    explicit RecordReader(std::string_view text) : text_(text) {
        constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (text_.starts_with(kByteOrderMark)) text_.remove_prefix(kByteOrderMark.size());
    }

    bool AtEnd() const { return at_ >= text_.size(); }

    const Record& Next() {
        fields_.clear();
        owned_.clear();
        for (;;) {
            fields_.push_back(AtEnd() ? std::string_view() : Field());
            if (AtEnd()) break;
            const bool tab = text_[at_] == '\t';
            at_ += tab || text_.compare(at_, 2, "\r\n") != 0 ? 1 : 2;
            if (!tab) break;
        }
        return fields_;
    }

private:
    // Where the field starting at `from` ends unquoted: the next tab or line end.
    std::size_t Stop(std::size_t from) const {
        const auto end = std::find_if(text_.begin() + static_cast<std::ptrdiff_t>(from), text_.end(),
                                      [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
        return static_cast<std::size_t>(end - text_.begin());
    }

    std::string_view Field() {
        if (text_[at_] != '"') {
            const std::size_t end = Stop(at_);
            const std::string_view field = text_.substr(at_, end - at_);
            at_ = end;
            return field;
        }
        std::string* own = nullptr;  // only for a field whose text is not one piece of the input
        std::string_view piece;
        for (++at_;;) {
            const std::size_t quote = text_.find('"', at_);
            if (quote == std::string_view::npos) {
                piece = text_.substr(at_);
                at_ = text_.size();
                break;
            }
            const bool doubled = quote + 1 < text_.size() && text_[quote + 1] == '"';
            piece = text_.substr(at_, quote + (doubled ? 1 : 0) - at_);
            at_ = quote + (doubled ? 2 : 1);
            if (!doubled) break;
            if (!own) own = &owned_.emplace_back();
            own->append(piece);
        }
        // Text after the closing quote, up to the next tab or line end, belongs to the field too.
        const std::size_t end = Stop(at_);
        if (!own && end == at_) return piece;
        if (!own) own = &owned_.emplace_back();
        own->append(piece).append(text_.substr(at_, end - at_));
        at_ = end;
        return *own;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    Record fields_;
    std::deque<std::string> owned_;  // a deque keeps the strings where they are as it grows
};

bool IsEmpty(const Record& record) {
    return std::all_of(record.begin(), record.end(), [](std::string_view field) { return field.empty(); });
}

// The heading as the lookup table spells it: no blanks, no unit in brackets
// or after a slash, ASCII in lower case, every form of phi as φ.
std::string Normalised(std::string_view title) {
    static constexpr std::pair<std::string_view, std::string_view> kForms[] = {
        {" ", ""}, {"\t", ""}, {"\u3000", ""}, {"\u00A0", ""}, {"\u03A6", "\u03C6"}, {"\u03D5", "\u03C6"},
        {"\uFF08", "("}, {"\uFF09", ")"}, {"\uFF3B", "["}, {"\uFF3D", "]"}, {"\u3010", "["}, {"\u3011", "]"},
        {"\uFF0F", "/"},
    };
    std::string result = Substituted(title, kForms);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // "ps(kw)", "un[v]", "ps/kw": the unit goes.
    if (!result.empty() && (result.back() == ')' || result.back() == ']')) {
        const std::size_t open = result.find_last_of(result.back() == ')' ? '(' : '[');
        if (open != std::string::npos && open > 0) result.erase(open);
    }
    const std::size_t slash = result.find('/');
    if (slash != std::string::npos && slash > 0) result.erase(slash);
    return result;
}

constexpr std::pair<std::string_view, Column> kHeadings[] = {
    {"序号", Column::Number}, {"编号", Column::Number}, {"no.", Column::Number}, {"no", Column::Number},
    {"用电设备组", Column::Group}, {"用电设备组名称", Column::Group}, {"用电设备", Column::Group},
    {"设备组", Column::Group}, {"设备名称", Column::Group}, {"负荷名称", Column::Group}, {"名称", Column::Group},
    {"ps", Column::Ps}, {"pe", Column::Ps}, {"设备功率", Column::Ps}, {"设备容量", Column::Ps},
    {"安装容量", Column::Ps}, {"安装功率", Column::Ps},
    {"kx", Column::Kx}, {"kd", Column::Kx}, {"需要系数", Column::Kx},
    {"cosφ", Column::CosPhi}, {"cos", Column::CosPhi}, {"功率因数", Column::CosPhi},
    {"tanφ", Column::TanPhi}, {"tgφ", Column::TanPhi}, {"tan", Column::TanPhi}, {"tg", Column::TanPhi},
    {"un", Column::Un}, {"u", Column::Un}, {"ue", Column::Un}, {"电压", Column::Un}, {"额定电压", Column::Un},
    {"pjs", Column::Pjs}, {"pc", Column::Pjs}, {"有功功率", Column::Pjs}, {"计算有功功率", Column::Pjs},
    {"qjs", Column::Qjs}, {"qc", Column::Qjs}, {"无功功率", Column::Qjs}, {"计算无功功率", Column::Qjs},
    {"sjs", Column::Sjs}, {"sc", Column::Sjs}, {"视在功率", Column::Sjs}, {"计算视在功率", Column::Sjs},
    {"ijs", Column::Ijs}, {"ic", Column::Ijs}, {"计算电流", Column::Ijs},
    {"负荷等级", Column::Grade}, {"负荷级别", Column::Grade}, {"负荷分级", Column::Grade}, {"等级", Column::Grade},
    {"用途", Column::Use}, {"负荷用途", Column::Use}, {"负荷性质", Column::Use}, {"平时", Column::Use},
};

std::optional<Column> LookUp(std::string_view normalised) {
    for (const auto& [heading, column] : kHeadings) {
        if (heading == normalised) return column;
    }
    return std::nullopt;
}

// The column a heading names: the whole heading, or a name and a symbol run
// together ("需要系数Kx", "功率因数 cosφ"), either part.
std::optional<Column> ColumnTitled(std::string_view title) {
    const std::string heading = Normalised(title);
    if (heading.empty()) return std::nullopt;
    if (const auto column = LookUp(heading)) return column;
    for (std::size_t at = 1; at < heading.size(); ++at) {
        const auto before = static_cast<unsigned char>(heading[at - 1]);
        const auto here = static_cast<unsigned char>(heading[at]);
        if (before >= 0x80 && here < 0x80 && here >= 'a' && here <= 'z') {
            if (const auto column = LookUp(heading.substr(at))) return column;
            return LookUp(heading.substr(0, at));
        }
    }
    return std::nullopt;
}

bool IsNumber(std::string_view text) { return ParseNumber(text).status == ParseStatus::Ok; }

bool IsHeader(const Record& record) {
    return std::any_of(record.begin(), record.end(), [](std::string_view f) { return ColumnTitled(f).has_value(); }) &&
           std::none_of(record.begin(), record.end(), [](std::string_view f) { return IsNumber(f); });
}

// The first field of a line of the totals block that CopyTable writes after the rows.
bool IsTotalsLabel(std::string_view text) {
    if (text == kLeftOutLabel) return true;
    for (const Parameter parameter : kAllParameters) {
        if (text == Label(parameter)) return true;
    }
    for (const Total total : kAllTotals) {
        if (text == Label(total)) return true;
    }
    return false;
}

// A number in ASCII, as a spreadsheet reads it: full-width digits, points,
// signs and exponent letters mapped, blanks dropped; the value stays.
std::string AsciiNumeral(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> kForms[] = {
        {"\uFF10", "0"}, {"\uFF11", "1"}, {"\uFF12", "2"}, {"\uFF13", "3"}, {"\uFF14", "4"},
        {"\uFF15", "5"}, {"\uFF16", "6"}, {"\uFF17", "7"}, {"\uFF18", "8"}, {"\uFF19", "9"},
        {"\uFF0E", "."}, {"\u3002", "."}, {"\uFF0B", "+"}, {"\uFF0D", "-"}, {"\u2212", "-"},
        {"\uFF25", "E"}, {"\uFF45", "e"}, {"\u3000", ""}, {" ", ""}, {"\t", ""},
    };
    return Substituted(text, kForms);
}

// One field of copied text. A name's tabs and line breaks would split the
// line, so they become spaces; a number is written in ASCII; any other text
// that holds a tab or line break is quoted, so that it comes back as it was.
// A leading quote would start a quoted field, so such a field is quoted too.
void AppendField(std::string& out, std::string_view text, bool numeric) {
    // Most fields are plain ASCII numbers or names that need nothing done.
    const bool asIs = std::none_of(text.begin(), text.end(), [numeric](char c) {
        return c == '\t' || c == '\r' || c == '\n' || c == '"' ||
               (numeric && (c == ' ' || static_cast<unsigned char>(c) >= 0x80));
    });
    if (asIs) {
        out += text;
        return;
    }
    std::string field;
    bool quoted = false;
    if (numeric && IsNumber(text)) {
        field = AsciiNumeral(text);  // holds no blank, quote or line break
    } else if (numeric) {
        field = text;
        quoted = field.find_first_of("\t\r\n") != std::string::npos || field.starts_with('"');
    } else {
        field = text;
        std::replace_if(field.begin(), field.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
        quoted = field.starts_with('"');
    }
    if (!quoted) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A labelled line of the totals block.
void AppendLine(std::string& out, std::string_view label, std::string_view value) {
    AppendField(out, label, false);
    out += '\t';
    AppendField(out, value, true);
    out += "\r\n";
}

void AppendRows(std::string& out, const LoadTable& table, std::span<const std::size_t> rows) {
    for (const Column column : kAllColumns) {
        if (column != kAllColumns.front()) out += '\t';
        out += Title(column);
    }
    out += "\r\n";
    for (const std::size_t row : rows) {
        if (row >= table.RowCount()) continue;
        for (const Column column : kAllColumns) {
            if (column != kAllColumns.front()) out += '\t';
            AppendField(out, table.Text(row, column), column != Column::Group);
        }
        out += "\r\n";
    }
}

}  // namespace

PastedRows ParsePastedRows(std::string_view text) {
    PastedRows pasted;
    RecordReader reader(text);
    if (reader.AtEnd()) return pasted;
    pasted.rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);  // about one row a line

    // Where each field goes, by position: the typed columns in their input order, or by the header's titles.
    std::vector<std::optional<Column>> columns = {Column::Group, Column::Ps, Column::Kx,
                                                  Column::CosPhi, Column::TanPhi, Column::Un};
    const Record* record = &reader.Next();
    if (IsHeader(*record)) {
        pasted.header = true;
        columns.clear();
        for (const std::string_view title : *record) {
            std::optional<Column> column = ColumnTitled(title);
            if (column && std::find(columns.begin(), columns.end(), column) != columns.end()) column.reset();
            if (!column && !Normalised(title).empty()) pasted.ignoredColumns.emplace_back(title);
            columns.push_back(column);
        }
        record = reader.AtEnd() ? nullptr : &reader.Next();
    }

    std::vector<bool> reported;  // fields beyond the six positional columns that hold something
    std::size_t blankLines = 0;  // kept back: trailing ones are dropped, and the totals block may follow
    for (; record; record = reader.AtEnd() ? nullptr : &reader.Next()) {
        if (IsEmpty(*record)) {
            ++blankLines;
            continue;
        }
        if (blankLines > 0 && IsTotalsLabel(record->front())) break;
        pasted.rows.insert(pasted.rows.end(), blankLines, GroupInput{});
        blankLines = 0;

        GroupInput input;
        for (std::size_t i = 0; i < record->size(); ++i) {
            const std::string_view field = (*record)[i];
            const Column column = i < columns.size() ? columns[i].value_or(Column::Number) : Column::Number;
            if (std::string* inputText = input.TextOf(column)) {
                *inputText = field;
            } else if (!pasted.header && !field.empty()) {
                if (i >= reported.size()) reported.resize(i + 1);
                reported[i] = true;
            }
        }
        const TypedPowerFactor typed = TypedOf(input.cosPhi, input.tanPhi);
        input.typed = typed.typed;
        if (typed.conflict) ++pasted.cosPhiReplaced;
        pasted.rows.push_back(std::move(input));
    }
    for (std::size_t i = 0; i < reported.size(); ++i) {
        if (reported[i]) pasted.ignoredColumns.push_back(ColumnPlace(i));
    }
    return pasted;
}

std::string CopyRows(const LoadTable& table, std::span<const std::size_t> rows) {
    std::string out;
    AppendRows(out, table, rows);
    return out;
}

std::string CopyTable(const LoadTable& table) {
    std::vector<std::size_t> all(table.RowCount());
    for (std::size_t row = 0; row < all.size(); ++row) all[row] = row;
    std::string out;
    AppendRows(out, table, all);
    out += "\r\n";
    for (const Parameter parameter : kAllParameters) AppendLine(out, Label(parameter), table.ParameterText(parameter));
    for (const Total total : kAllTotals) AppendLine(out, Label(total), table.Value(total).text);
    AppendLine(out, kLeftOutLabel, Counted(table.LeftOutCount()));
    return out;
}

}  // namespace tarquel
