// ReadTableFile on arbitrary bytes: no crash, no undefined behaviour, a place
// inside the file for whatever cannot be read; and whatever is read, written
// again, reads back as the same rows and parameters, with nothing to notice
// (this program's own file).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "ansi_decoder.h"
#include "load_table.h"
#include "table_file.h"

namespace {

using namespace tarquel;

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = ReadTableFile(bytes, testing_file::Ansi936ToUtf8);
    if (const auto* error = std::get_if<ReadError>(&read)) {
        Require(error->line >= 1 && error->column >= 1 && !error->reason.empty());
        Require(error->line <= size + 1 && error->column <= size + 1);
        return 0;
    }
    const LoadTable& table = std::get<TableFile>(read).table;

    const auto again = ReadTableFile(WriteTableFile(table), AnsiDecoder());
    Require(std::holds_alternative<TableFile>(again));
    const TableFile& back = std::get<TableFile>(again);
    Require(back.encoding == TextEncoding::Utf8WithMark);
    Require(back.notices.empty());
    Require(back.table.Parameters() == table.Parameters());
    Require(back.table.RowCount() == table.RowCount());
    for (std::size_t row = 0; row < table.RowCount(); ++row) Require(back.table.Input(row) == table.Input(row));
    // The supply chain's parameters and the rows' 负荷等级 and 用途 come back with them: so do the totals.
    for (const Total total : kAllTotals) Require(back.table.Value(total) == table.Value(total));
    return 0;
}
