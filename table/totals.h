// The totals of the load table, worked out from the computed rows' sums and the parameters.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "load_table.h"

namespace tarquel {

// Ps, Pjs and Qjs of the computed rows, each the sum of the values of the row
// texts added in row order.
struct RowSums {
    std::size_t computed = 0;  // how many rows were added
    double ps = 0, pjs = 0, qjs = 0;
    std::string fault;  // why there is no ΣPjs and ΣQjs (the single-phase rule could not be applied)
    // Of those, the class-1 and class-2 rows.
    std::size_t class12 = 0;
    double class12Pjs = 0, class12Qjs = 0;
    // Not among them: standby rows (only counted) and fire-only rows (the fire case).
    std::size_t standby = 0, fire = 0;
    double firePjs = 0, fireQjs = 0;
};

// A parameter's value, or why it has none: "请填写有功同时系数 K∑p。",
// "有功同时系数 K∑p 不是有效的数字。", "… 的数值超出了可以计算的范围。"
struct ParameterValue {
    double value = 0;
    std::string fault;
};
ParameterValue ReadParameter(const ParameterTexts& parameters, Parameter parameter);

// Every total: all TotalState::None when no row is computed.
std::array<TotalValue, kTotalCount> WorkOutTotals(const RowSums& sums, const ParameterTexts& parameters);

}  // namespace tarquel
