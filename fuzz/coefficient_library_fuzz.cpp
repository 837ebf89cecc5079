// ReadUserEntries on arbitrary bytes: no crash, no undefined behaviour, a place
// inside the file for whatever cannot be read; and whatever is read, written
// again, reads back as the same entries, which the library takes as they are.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ansi_decoder.h"
#include "coefficient_library.h"
#include "file_reader_checks.h"

using namespace tarquel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = ReadUserEntries(bytes, testing_file::Ansi936ToUtf8);
    if (const auto* error = std::get_if<ReadError>(&read)) {
        RequirePlacedInside(*error, size);
        return 0;
    }
    const auto& entries = std::get<std::vector<CoefficientEntry>>(read);
    const auto again = ReadUserEntries(WriteUserEntries(entries), AnsiDecoder());
    Require(std::holds_alternative<std::vector<CoefficientEntry>>(again));
    const auto& back = std::get<std::vector<CoefficientEntry>>(again);
    Require(back.size() == entries.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        Require(TextsOf(back[i]).texts == TextsOf(entries[i]).texts);
        Require(back[i].condition == entries[i].condition);
        Require(back[i].kx.low == entries[i].kx.low && back[i].kx.high == entries[i].kx.high);
        Require(!back[i].Citation().empty());
    }
    CoefficientLibrary library;
    Require(!library.SetUserEntries(back));
    for (const CoefficientEntry& entry : back) Require(library.Find(entry.Name()) != nullptr);
    return 0;
}
