// The totals of the load table, worked out from the computed rows' sums and the parameters.
#pragma once

#include <array>
#include <cstddef>

#include "load_table.h"

namespace tarquel {

// Ps, Pjs and Qjs of the computed rows, each the sum of the values of the row
// texts added in row order.
struct RowSums {
    std::size_t computed = 0;  // how many rows were added
    double ps = 0, pjs = 0, qjs = 0;
};

// Every total: all TotalState::None when no row is computed.
std::array<TotalValue, kTotalCount> WorkOutTotals(const RowSums& sums, const ParameterTexts& parameters);

}  // namespace tarquel
