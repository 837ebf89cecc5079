#include "wording.h"

#include <algorithm>

#include "number_text.h"

namespace tarquel {

std::string Counted(std::size_t n) { return FormatNumber(static_cast<double>(n)).str(); }

std::string ColumnPlace(std::size_t index) { return "第 " + Counted(index + 1) + " 列"; }

std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string_view CharacterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.substr(at, length);
}

std::string Substituted(std::string_view text, Substitutions substitutions) {
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        const auto match = std::find_if(substitutions.begin(), substitutions.end(),
                                        [&](const auto& s) { return text.substr(at).starts_with(s.first); });
        if (match == substitutions.end()) {
            result += text[at++];
        } else {
            result += match->second;
            at += match->first.size();
        }
    }
    return result;
}

}  // namespace tarquel
