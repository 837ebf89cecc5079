// ParseNumber on arbitrary bytes: no crash, no undefined behaviour, and every
// number it accepts formats to a text that reads back to the same text.
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "number_text.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The text with U+FF01..U+FF5E replaced by U+0021..U+007E and U+3000 by a space.
std::string FoldFullWidth(std::string_view text) {
    std::string folded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (i + 2 < text.size()) {
            const auto c1 = static_cast<unsigned char>(text[i + 1]), c2 = static_cast<unsigned char>(text[i + 2]);
            // UTF-8 of U+FF01..U+FF3F is EF BC 81..BF, of U+FF40..U+FF5E is EF BD 80..9E.
            if (c == 0xEF && c1 == 0xBC && c2 >= 0x81 && c2 <= 0xBF) {
                folded += static_cast<char>(0x21 + (c2 - 0x81));
                i += 2;
                continue;
            }
            if (c == 0xEF && c1 == 0xBD && c2 >= 0x80 && c2 <= 0x9E) {
                folded += static_cast<char>(0x60 + (c2 - 0x80));
                i += 2;
                continue;
            }
            if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) {
                folded += ' ';
                i += 2;
                continue;
            }
        }
        folded += static_cast<char>(c);
    }
    return folded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarquel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParsedNumber parsed = ParseNumber(text);
    if (parsed.status == ParseStatus::Ok) {
        if (!std::isfinite(parsed.value)) std::abort();
        const std::string shown = FormatNumber(parsed.value).str();
        const ParsedNumber back = ParseNumber(shown);
        if (back.status != ParseStatus::Ok || FormatNumber(back.value) != shown) std::abort();
    }

    // Full-width forms may be mixed freely: a text that reads as a number once
    // every full-width character (U+FF01..U+FF5E, and the ideographic space) is
    // folded to ASCII reads the same as it stands.
    const std::string folded = FoldFullWidth(text);
    const ParsedNumber plain = ParseNumber(folded);
    if (plain.status == ParseStatus::Ok &&
        (parsed.status != ParseStatus::Ok || !SameBits(parsed.value, plain.value))) {
        std::abort();
    }
    if (parsed.status != ParseStatus::Ok) return 0;

    // For plain ASCII the C library (C locale, correctly rounded in glibc) is a
    // second opinion on the value, except where FormatNumber's largest text is
    // deliberately read as the largest double.
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80 && c != '\0';
    if (ascii) {
        const std::string copy(text);
        const double reference = std::strtod(copy.c_str(), nullptr);
        if (std::isfinite(reference) && reference != parsed.value) std::abort();
    }
    return 0;
}
