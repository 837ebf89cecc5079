// Cells and values as the grid and the calculation report show them.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "display_text.h"
#include "number_text.h"

namespace tarquel {

namespace {

constexpr int kMostDecimals = 20;
constexpr double kFixedLimit = 1e15;  // from here on FormatNumber itself writes an exponent

// The value in fixed notation with `places` decimals, correctly rounded
// (ties to even, as to_chars does).
std::string Fixed(double value, int places) {
    char buffer[40];  // below 1E+15: 15 digits, a sign, a point and up to 20 decimals
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places).ptr;
    return std::string(buffer, end);
}

}  // namespace

std::string RoundedForDisplay(std::string_view text, int decimals) {
    const ParsedNumber parsed = ParseNumber(text);
    if (parsed.status != ParseStatus::Ok || !(std::fabs(parsed.value) < kFixedLimit)) return std::string(text);
    decimals = std::clamp(decimals, 0, kMostDecimals);
    const double value = parsed.value == 0 ? 0.0 : parsed.value;  // no "-0.00"

    // A value exactly halfway, such as 0.125, goes away from zero as a spreadsheet shows it.
    // Halfway at d places is an odd multiple of 5 × 10^-(d+1): an odd multiple of 2^-(d+1)
    // for a binary value (2.675 is no tie: its double lies below).
    const double scaled = std::ldexp(value, decimals + 1);
    const bool tie = std::floor(scaled) == scaled && std::fmod(scaled, 2) != 0;
    const double toward = value > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    const std::string rounded = Fixed(tie ? std::nextafter(value, toward) : value, decimals);

    // "0.00" for 0.004 would say there is nothing there.
    const bool showsZero = rounded.find_first_of("123456789") == std::string::npos;
    if (showsZero && value != 0) return std::string(text);
    return rounded;
}

std::string PowerFactorForDisplay(std::string_view text) {
    std::string shown = RoundedForDisplay(text, 4);
    if (shown == text || shown.find('.') == std::string::npos) return shown;  // no number, or shown as it is
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    return shown;
}

}  // namespace tarquel
