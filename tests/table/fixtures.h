// Small helpers shared by the load table's tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "load_table.h"
#include "number_text.h"

namespace tarquel::testing_table {

// A group as typed: the power factor given is the typed one (Tanφ when both are).
inline GroupInput Group(std::string group, std::string ps, std::string kx, std::string cosPhi, std::string tanPhi,
                        std::string un) {
    GroupInput input;
    input.group = std::move(group);
    input.ps = std::move(ps);
    input.kx = std::move(kx);
    input.cosPhi = std::move(cosPhi);
    input.tanPhi = std::move(tanPhi);
    input.un = std::move(un);
    input.typed = input.tanPhi.empty() && !input.cosPhi.empty() ? PowerFactor::CosPhi : PowerFactor::TanPhi;
    return input;
}

// The worked example: three groups at 380 V, the first by cosφ.
inline std::vector<GroupInput> WorkedExample() {
    return {Group("", "120", "0.8", "0.9", "", "380"), Group("", "300", "0.75", "", "0.75", "380"),
            Group("", "80", "0.7", "", "1.02", "380")};
}

inline ParameterTexts Parameters(std::string un, std::string kSumP, std::string kSumQ, std::string targetCosPhi,
                                 std::string loadRateLimit) {
    return {std::move(un), std::move(kSumP), std::move(kSumQ), std::move(targetCosPhi), std::move(loadRateLimit)};
}

inline std::vector<std::string> RowTexts(const LoadTable& table, std::size_t row) {
    std::vector<std::string> texts;
    for (const Column column : kAllColumns) texts.push_back(table.Text(row, column));
    return texts;
}

// Equal texts must also read as equal bits: compares the numbers a text stands for.
inline bool SameBits(std::string_view a, std::string_view b) {
    const double x = ParseNumber(a).value, y = ParseNumber(b).value;
    return ParseNumber(a).status == ParseNumber(b).status && std::memcmp(&x, &y, sizeof x) == 0;
}

}  // namespace tarquel::testing_table
