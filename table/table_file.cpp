#include "table_file.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "number_text.h"
#include "power_factor.h"
#include "wording.h"

namespace tarquel {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

constexpr std::array<Column, 4> kResultColumns = {Column::Pjs, Column::Qjs, Column::Sjs, Column::Ijs};

// ---------------------------------------------------------------------------
// Fields

bool IsPlainAsciiNumber(std::string_view text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
    });
    return ascii && ParseNumber(text).status == ParseStatus::Ok;
}

// Whether a spreadsheet would take the text for a formula, or it starts with
// the apostrophe that keeps a spreadsheet from doing so.
bool NeedsApostrophe(std::string_view text) {
    return !text.empty() && std::string_view("=+-@'").find(text.front()) != std::string_view::npos &&
           !IsPlainAsciiNumber(text);
}

void AppendField(std::string& out, std::string_view text) {
    const bool apostrophe = NeedsApostrophe(text);
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        if (apostrophe) out += '\'';
        out += text;
        return;
    }
    out += '"';
    if (apostrophe) out += '\'';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// The text a field stands for: the apostrophe the writer put in front taken off.
std::string_view FieldText(std::string_view field) {
    if (field.starts_with('\'') && NeedsApostrophe(field.substr(1))) field.remove_prefix(1);
    return field;
}

// ---------------------------------------------------------------------------
// Records

// Fields point into the decoded text, or into Records::unescaped.
struct Record {
    std::size_t line = 1;  // where it starts
    std::vector<std::string_view> fields;

    bool Empty() const {
        return std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return f.empty(); });
    }
    std::string_view Field(std::size_t index) const {
        return index < fields.size() ? FieldText(fields[index]) : std::string_view();
    }
};

std::size_t LineBreaks(std::string_view text) {
    std::size_t breaks = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))) ++breaks;
    }
    return breaks;
}

// Tab when the first line that has either outside quotes has more tabs than
// commas: Excel's "Unicode text" is tab-separated. That line is the header, or
// a title line above it that the spreadsheet padded; names may hold either.
char DelimiterOf(std::string_view text) {
    std::size_t commas = 0, tabs = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if ((c == '\r' || c == '\n') && commas + tabs > 0) break;
        commas += c == ',';
        tabs += c == '\t';
    }
    return tabs > commas ? '\t' : ',';
}

std::string_view CharacterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.substr(at, length);
}

struct Records {
    std::vector<Record> records;
    std::deque<std::string> unescaped;  // quoted fields with their doubled quotes made single
};

// RFC 4180 records, and more leniently a quote inside an unquoted field is a
// quote. Fails on a quote never closed, and on text after a closing quote.
std::variant<Records, ReadError> SplitRecords(std::string_view text, char delimiter) {
    const std::string stops = {delimiter, '\r', '\n'};
    Records split;
    std::size_t line = 1;
    std::size_t at = 0;
    while (at < text.size()) {
        Record record{line, {}};
        for (;;) {
            std::string_view field;
            if (at < text.size() && text[at] == '"') {
                const std::size_t open = at++;
                std::size_t close = at;
                bool doubled = false;
                for (;; close += 2, doubled = true) {
                    close = text.find('"', close);
                    if (close == std::string_view::npos) {
                        return ErrorAt(text, open, "这里开始的引号直到文件末尾都没有结束：缺少配对的右引号。");
                    }
                    if (close + 1 == text.size() || text[close + 1] != '"') break;
                }
                field = text.substr(at, close - at);
                line += LineBreaks(field);
                if (doubled) {
                    std::string& single = split.unescaped.emplace_back();
                    for (std::size_t i = 0; i < field.size(); ++i) {
                        single += field[i];
                        if (field[i] == '"') ++i;
                    }
                    field = single;
                }
                at = close + 1;
                if (at < text.size() && stops.find(text[at]) == std::string::npos) {
                    return ErrorAt(text, at,
                                   std::string("右引号后面应是") + (delimiter == ',' ? "逗号" : "制表符") +
                                       "或换行，这里却是“" + std::string(CharacterAt(text, at)) + "”。");
                }
            } else {
                const std::size_t end = std::min(text.find_first_of(stops, at), text.size());
                field = text.substr(at, end - at);
                at = end;
            }
            record.fields.push_back(field);
            if (at == text.size() || text[at] != delimiter) break;
            ++at;
        }
        if (at < text.size()) {
            at += text.compare(at, 2, kLineEnd) == 0 ? 2 : 1;
            ++line;
        }
        split.records.push_back(std::move(record));
    }
    return split;
}

// ---------------------------------------------------------------------------
// Titles and labels

// A title as compared: no blanks, ASCII in lower case, full-width brackets as ASCII.
std::string Normalised(std::string_view title) {
    static constexpr std::pair<std::string_view, std::string_view> kForms[] = {
        {" ", ""}, {"\t", ""}, {"\u3000", ""}, {"\u00A0", ""}, {"\uFF08", "("}, {"\uFF09", ")"}};
    // No form stands for a capital letter, so lowering case afterwards lowers only the title's own.
    std::string result = Substituted(title, kForms);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// What a header field names: a column of the table, the typed power factor, or nothing.
struct Heading {
    std::optional<Column> column;
    bool typedPowerFactor = false;
};

class Headings {
public:
    Headings() {
        for (const Column column : kAllColumns) {
            names_.emplace_back(Normalised(Title(column)), Heading{column, false});
            names_.emplace_back(Normalised(Symbol(column)), Heading{column, false});
        }
        names_.emplace_back(Normalised(kTypedPowerFactorTitle), Heading{std::nullopt, true});
    }

    std::optional<Heading> Find(std::string_view title) const {
        const std::string normalised = Normalised(title);
        for (const auto& [name, heading] : names_) {
            if (name == normalised) return heading;
        }
        return std::nullopt;
    }

private:
    std::vector<std::pair<std::string, Heading>> names_;
};

bool IsInputColumn(Column column) {
    return column != Column::Number && std::find(kResultColumns.begin(), kResultColumns.end(), column) ==
                                           kResultColumns.end();
}

char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const std::string_view c = CharacterAt(text, at);
    at += c.size();
    char32_t value = static_cast<unsigned char>(c[0]) & (c.size() == 1 ? 0x7F : 0xFF >> (c.size() + 1));
    for (std::size_t i = 1; i < c.size(); ++i) value = value << 6 | (static_cast<unsigned char>(c[i]) & 0x3F);
    return value;
}

std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Whether `written` is `expected` as a spreadsheet may have saved it in code
// page 936: a character that has no place there becomes "?", and a subscript
// digit (the ₂ of cosφ₂) may become the plain one.
bool SameText(std::string_view written, std::string_view expected) {
    written = TrimmedBlanks(written);
    expected = TrimmedBlanks(expected);
    std::size_t w = 0, e = 0;
    while (w < written.size() && e < expected.size()) {
        const char32_t a = NextCodePoint(written, w), b = NextCodePoint(expected, e);
        const bool subscript = b >= U'\u2080' && b <= U'\u2089' && a == U'0' + (b - U'\u2080');
        if (a != b && a != U'?' && !subscript) return false;
    }
    return w == written.size() && e == expected.size();
}

// What a labelled line stands for.
struct Labelled {
    enum Kind { ParameterLine, TotalLine, LeftOutLine } kind;
    std::size_t index;  // of the parameter or total
};

std::optional<Labelled> LabelOf(const Record& record) {
    for (std::size_t i = 2; i < record.fields.size(); ++i) {
        if (!record.fields[i].empty()) return std::nullopt;
    }
    const std::string_view label = record.Field(0);
    if (label.empty()) return std::nullopt;
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        if (SameText(label, Label(kAllParameters[i]))) return Labelled{Labelled::ParameterLine, i};
    }
    for (std::size_t i = 0; i < kTotalCount; ++i) {
        if (SameText(label, Label(kAllTotals[i]))) return Labelled{Labelled::TotalLine, i};
    }
    if (SameText(label, kLeftOutLabel)) return Labelled{Labelled::LeftOutLine, 0};
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Comparing what the file says with what the inputs give

// 0.5 in the last decimal place an ASCII number text is written to ("46.49492206" -> 5E-09),
// or 0 for any other text.
double HalfUnitInLastPlace(std::string_view text) {
    text = TrimmedBlanks(text);
    std::size_t at = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    long decimals = 0;
    bool point = false;
    for (; at < text.size() && ((text[at] >= '0' && text[at] <= '9') || text[at] == '.'); ++at) {
        if (text[at] == '.') {
            point = true;
        } else if (point) {
            ++decimals;
        }
    }
    double exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const ParsedNumber parsed = ParseNumber(text.substr(at + 1));
        if (parsed.status != ParseStatus::Ok || std::abs(parsed.value) > 999) return 0;
        exponent = parsed.value;
        at = text.size();
    }
    if (at != text.size()) return 0;
    const ParsedNumber half = ParseNumber("5E" + FormatNumber(exponent - static_cast<double>(decimals) - 1).str());
    return half.status == ParseStatus::Ok ? half.value : 0;
}

// Whether a stored result still says what the inputs give, allowing for a
// spreadsheet that wrote it to fewer digits. An empty one says nothing.
bool StillHolds(std::string_view stored, std::string_view computed) {
    if (TrimmedBlanks(stored).empty()) return true;
    const ParsedNumber s = ParseNumber(stored), c = ParseNumber(computed);
    if (s.status != ParseStatus::Ok || c.status != ParseStatus::Ok) return SameText(stored, computed);
    return s.value == c.value || std::abs(s.value - c.value) <= HalfUnitInLastPlace(stored);
}

// A notice names this many lines or columns at most, then says how many there are.
constexpr std::size_t kNamed = 10;

// "第 3、8、12 行"
std::string Lines(const std::vector<std::size_t>& lines) {
    std::string text = "第 ";
    for (std::size_t i = 0; i < lines.size() && i < kNamed; ++i) {
        if (i > 0) text += "、";
        text += Counted(lines[i]);
    }
    text += " 行";
    if (lines.size() > kNamed) text += "等 " + Counted(lines.size()) + " 行";
    return text;
}

std::string Quoted(std::string_view text) { return "“" + std::string(text) + "”"; }

// "“备注”、“电缆型号”", the first `named` of them, then how many there are of `what`.
std::string Joined(const std::vector<std::string>& texts, std::size_t named = std::numeric_limits<std::size_t>::max(),
                   std::string_view what = "") {
    std::string list;
    for (std::size_t i = 0; i < texts.size() && i < named; ++i) {
        if (i > 0) list += "、";
        list += texts[i];
    }
    if (texts.size() > named) list += "等 " + Counted(texts.size()) + " " + std::string(what);
    return list;
}

// ---------------------------------------------------------------------------
// Reading

// What a row's line says besides its inputs, to compare with what they give.
struct StoredRow {
    std::size_t line;
    std::array<std::string_view, 4> results;  // Pjs, Qjs, Sjs, Ijs
    std::string_view cosPhi, tanPhi;
};

class Reader {
public:
    explicit Reader(TextEncoding encoding) { file_.encoding = encoding; }

    // Fails only when there is no header. The records must outlive Finish().
    std::optional<ReadError> Read(const std::vector<Record>& records);
    TableFile Finish() &&;

private:
    void ReadHeader(const Record& header);
    void ReadLabelled(const Record& record, Labelled labelled);
    void ReadRow(const Record& record);
    void CompareWithInputs();
    void Notice(std::string text) { file_.notices.push_back(std::move(text)); }

    TableFile file_;
    std::vector<GroupInput> rows_;
    ParameterTexts parameters_ = DefaultParameters();
    Headings headings_;
    std::vector<Heading> columns_;  // by field index, from the header
    std::vector<bool> untitled_;    // by field index: no title, its texts named by place if any
    std::vector<std::string> ignored_;
    std::vector<StoredRow> stored_;
    std::array<std::optional<std::size_t>, kParameterCount> parameterLines_;
    std::array<std::vector<std::size_t>, kParameterCount> repeatedLines_;  // of a parameter given again
    std::vector<std::pair<std::optional<Total>, std::string_view>> storedTotals_;  // none: the rows left out
    std::vector<std::size_t> unknownMarks_;
};

std::optional<ReadError> Reader::Read(const std::vector<Record>& records) {
    const auto namesAnInput = [&](const Record& r) {
        return std::any_of(r.fields.begin(), r.fields.end(), [&](std::string_view f) {
            const auto heading = headings_.Find(f);
            return heading && heading->column && IsInputColumn(*heading->column);
        });
    };
    const auto header = std::find_if(records.begin(), records.end(), namesAnInput);
    if (header == records.end()) {
        return ReadError{1, 1,
                         "找不到表头：没有一行是列标题（如“用电设备组”“Ps (kW)”“Kx”“cosφ”“Tanφ”“Un (V)”），"
                         "这不像是负荷计算表。"};
    }
    if (std::any_of(records.begin(), header, [](const Record& r) { return !r.Empty(); })) {
        Notice("表头之前的第 1 至 " + Counted(header->line - 1) + " 行不是表格的内容，已跳过。");
    }
    ReadHeader(*header);
    for (auto record = header + 1; record != records.end(); ++record) {
        if (record->Empty()) continue;
        if (const auto labelled = LabelOf(*record)) {
            ReadLabelled(*record, *labelled);
        } else {
            ReadRow(*record);
        }
    }
    return std::nullopt;
}

void Reader::ReadHeader(const Record& header) {
    std::vector<Column> found;
    bool markFound = false;
    for (const std::string_view title : header.fields) {
        Heading heading = headings_.Find(title).value_or(Heading{});
        const bool repeated = heading.column ? std::find(found.begin(), found.end(), *heading.column) != found.end()
                                             : heading.typedPowerFactor && markFound;
        if (repeated) {
            ignored_.push_back(Quoted(title) + "（重复）");
            heading = {};
        } else if (heading.column) {
            found.push_back(*heading.column);
        } else if (heading.typedPowerFactor) {
            markFound = true;
        } else if (!TrimmedBlanks(title).empty()) {
            ignored_.push_back(Quoted(title));
        }
        columns_.push_back(heading);
        untitled_.push_back(TrimmedBlanks(title).empty());
    }

    const auto has = [&](Column column) { return std::find(found.begin(), found.end(), column) != found.end(); };
    std::vector<std::string> missing;
    for (const Column column : {Column::Group, Column::Ps, Column::Kx, Column::Un}) {
        if (!has(column)) missing.push_back(Quoted(Title(column)));
    }
    if (!has(Column::CosPhi) && !has(Column::TanPhi)) {
        missing.push_back(Quoted(Title(Column::CosPhi)) + "或" + Quoted(Title(Column::TanPhi)));
    }
    if (!missing.empty()) Notice("文件中没有" + Joined(missing) + "列，各行的这一项都是空的。");
}

void Reader::ReadLabelled(const Record& record, Labelled labelled) {
    const std::string_view value = record.Field(1);
    switch (labelled.kind) {
        case Labelled::ParameterLine:
            if (parameterLines_[labelled.index]) {
                repeatedLines_[labelled.index].push_back(record.line);
            } else {
                parameterLines_[labelled.index] = record.line;
                parameters_[labelled.index] = value;
            }
            return;
        case Labelled::TotalLine:
            storedTotals_.emplace_back(kAllTotals[labelled.index], value);
            return;
        case Labelled::LeftOutLine:
            storedTotals_.emplace_back(std::nullopt, value);
            return;
    }
}

void Reader::ReadRow(const Record& record) {
    GroupInput input;
    StoredRow stored{record.line, {}, {}, {}};
    std::string_view mark;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const std::string_view text = record.Field(i);
        const Heading heading = i < columns_.size() ? columns_[i] : Heading{};
        if (heading.typedPowerFactor) {
            mark = text;
        } else if (heading.column) {
            if (std::string* inputText = input.TextOf(*heading.column)) *inputText = text;
            if (*heading.column == Column::CosPhi) stored.cosPhi = text;
            if (*heading.column == Column::TanPhi) stored.tanPhi = text;
            const auto result = std::find(kResultColumns.begin(), kResultColumns.end(), *heading.column);
            if (result != kResultColumns.end()) stored.results[static_cast<std::size_t>(result - kResultColumns.begin())] = text;
        } else if (!text.empty() && (i >= untitled_.size() || untitled_[i])) {
            if (i >= untitled_.size()) untitled_.resize(i + 1, true);
            ignored_.push_back(ColumnPlace(i));
            untitled_[i] = false;  // named once
        }
    }

    std::optional<PowerFactor> marked;
    const std::optional<Heading> named = headings_.Find(mark);
    if (named && named->column == Column::CosPhi) {
        marked = PowerFactor::CosPhi;
    } else if (named && named->column == Column::TanPhi) {
        marked = PowerFactor::TanPhi;
    } else if (!TrimmedBlanks(mark).empty()) {
        unknownMarks_.push_back(record.line);
    }

    // The mark decides only where both texts are given, or neither; one text alone is the typed one.
    const bool oneGiven = input.cosPhi.empty() != input.tanPhi.empty();
    input.typed = marked && !oneGiven ? *marked : TypedOf(input.cosPhi, input.tanPhi).typed;
    rows_.push_back(std::move(input));
    stored_.push_back(stored);
}

// Notes where the file's results, derived power factors and totals no longer
// say what its inputs give: someone edited them by hand, or the inputs.
void Reader::CompareWithInputs() {
    const LoadTable& table = file_.table;
    std::vector<std::size_t> results;
    std::array<std::vector<std::size_t>, 2> powerFactors;  // by the typed one
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        const StoredRow& stored = stored_[row];
        for (std::size_t i = 0; i < kResultColumns.size(); ++i) {
            if (!StillHolds(stored.results[i], table.Text(row, kResultColumns[i]))) {
                results.push_back(stored.line);
                break;
            }
        }
        const GroupInput& worked = table.Input(row);
        const bool cosPhiTyped = worked.typed == PowerFactor::CosPhi;
        if (!StillHolds(cosPhiTyped ? stored.tanPhi : stored.cosPhi, cosPhiTyped ? worked.tanPhi : worked.cosPhi)) {
            powerFactors[cosPhiTyped].push_back(stored.line);
        }
    }
    if (!results.empty()) Notice(Lines(results) + "保存的计算结果与按输入算出的不同，已按输入重新计算。");
    for (const bool cosPhiTyped : {true, false}) {
        const auto& lines = powerFactors[cosPhiTyped];
        const std::string_view typed = Symbol(cosPhiTyped ? Column::CosPhi : Column::TanPhi);
        const std::string_view derived = Symbol(cosPhiTyped ? Column::TanPhi : Column::CosPhi);
        if (!lines.empty()) {
            Notice(Lines(lines) + "的 cosφ 与 Tanφ 不相符：按 " + std::string(typed) + " 计算，" + std::string(derived) +
                   " 已重新算出。");
        }
    }

    std::vector<std::string> totals;
    for (const auto& [total, text] : storedTotals_) {
        const std::string computed = total ? table.Value(*total).text : Counted(table.LeftOutCount());
        if (!StillHolds(text, computed)) totals.push_back(Quoted(total ? Label(*total) : kLeftOutLabel));
    }
    if (!totals.empty()) Notice("文件中的" + Joined(totals) + "与按各行算出的不同，已重新计算。");
}

TableFile Reader::Finish() && {
    if (!ignored_.empty()) Notice("以下各列不是负荷计算表的列，已忽略：" + Joined(ignored_, kNamed, "列") + "。");
    if (!unknownMarks_.empty()) {
        Notice(Lines(unknownMarks_) + "的" + Quoted(kTypedPowerFactorTitle) + "既不是 cosφ 也不是 Tanφ，已忽略。");
    }
    // The parameters the file lacks, in one sentence: a plain list of groups lacks them all.
    std::vector<std::string> missing, defaults;
    for (std::size_t i = 0; i < kParameterCount; ++i) {
        const Parameter parameter = kAllParameters[i];
        if (!parameterLines_[i]) {
            missing.push_back(Quoted(Label(parameter)));
            defaults.emplace_back(DefaultText(parameter));
        } else if (!repeatedLines_[i].empty()) {
            Notice(Quoted(Label(parameter)) + "出现了不止一次，用的是第 " + Counted(*parameterLines_[i]) + " 行的值，" +
                   Lines(repeatedLines_[i]) + "的已忽略。");
        }
    }
    if (missing.size() == kParameterCount) {
        Notice("文件中没有参数，各参数都用默认值。");
    } else if (!missing.empty()) {
        Notice("文件中没有" + Joined(missing) + "，已用默认值 " + Joined(defaults) + "。");
    }
    file_.table.Load(std::move(rows_), std::move(parameters_));
    CompareWithInputs();
    return std::move(file_);
}

}  // namespace

std::string WriteTableFile(const LoadTable& table) {
    std::string out(kUtf8Mark);
    out.reserve(160 * (table.RowCount() + 30));
    const auto endLine = [&] {
        out.pop_back();  // the comma after the last field
        out += kLineEnd;
    };

    for (const Column column : kAllColumns) {
        AppendField(out, Title(column));
        out += ',';
    }
    AppendField(out, kTypedPowerFactorTitle);
    out += kLineEnd;

    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        const GroupInput& input = table.Input(row);
        for (const Column column : kAllColumns) {
            const std::string* text = input.TextOf(column);
            AppendField(out, text ? *text : table.Text(row, column));
            out += ',';
        }
        // Only a row that gives a power factor, or whose typed one is not the default, says which.
        if (!input.cosPhi.empty() || !input.tanPhi.empty() || input.typed == PowerFactor::CosPhi) {
            out += Symbol(input.typed == PowerFactor::CosPhi ? Column::CosPhi : Column::TanPhi);
            out += ',';
        }
        endLine();
    }

    out += kLineEnd;
    const auto labelled = [&](std::string_view label, std::string_view value) {
        AppendField(out, label);
        out += ',';
        AppendField(out, value);
        out += kLineEnd;
    };
    for (const Parameter parameter : kAllParameters) labelled(Label(parameter), table.ParameterText(parameter));
    for (const Total total : kAllTotals) labelled(Label(total), table.Value(total).text);
    labelled(kLeftOutLabel, Counted(table.LeftOutCount()));
    return out;
}

std::variant<TableFile, ReadError> ReadTableFile(std::string_view bytes, const AnsiDecoder& ansi) {
    auto decoded = DecodeText(bytes, ansi);
    if (auto* error = std::get_if<ReadError>(&decoded)) return std::move(*error);
    const DecodedText& text = std::get<DecodedText>(decoded);

    auto records = SplitRecords(text.text, DelimiterOf(text.text));
    if (auto* error = std::get_if<ReadError>(&records)) return std::move(*error);

    Reader reader(text.encoding);
    if (auto error = reader.Read(std::get<Records>(records).records)) return std::move(*error);
    return std::move(reader).Finish();
}

void AppendCsvField(std::string& out, std::string_view text) { AppendField(out, text); }

std::variant<std::vector<CsvRecord>, ReadError> SplitCsvRecords(std::string_view text) {
    auto split = SplitRecords(text, ',');
    if (auto* error = std::get_if<ReadError>(&split)) return std::move(*error);
    std::vector<CsvRecord> records;
    for (const Record& record : std::get<Records>(split).records) {
        CsvRecord& out = records.emplace_back();
        out.line = record.line;
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            const std::string_view field = record.fields[i];
            const bool inText = std::less_equal<const char*>()(text.data(), field.data()) &&
                                std::less_equal<const char*>()(field.data(), text.data() + text.size());
            out.fields.emplace_back(record.Field(i));
            out.offsets.push_back(inText ? static_cast<std::size_t>(field.data() - text.data()) : std::string_view::npos);
        }
    }
    return records;
}

}  // namespace tarquel
