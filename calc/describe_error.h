// What a failed calculation tells the user, in Chinese: one wording for Form1's
// message boxes and for the rows of the load table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "calculate_load.h"

namespace tarquel {

inline constexpr std::string_view kIncompleteMessage = "数据输入不完整";

// The inputs whose values led to the failure, the one to correct first in front:
// the text that did not convert; Un for a zero divisor; for an overflow, the
// inputs whose magnitudes the overflowing result multiplies (Pjs: Kx, Ps;
// Qjs: Tanφ, Kx, Ps; Sjs: Kx, Ps, Tanφ; Ijs: Un, whose smallness or size does it).
std::span<const Field> InputsBehind(const CalculationError& error);

// The message (UTF-8), naming the quantity by its symbol and, where the value
// is to blame, the inputs to check: "Un 不是有效的数字。\n请输入一个数…",
// "计算 Pjs 时结果超出了可以表示的数值范围。\n请检查 Kx 和 Ps 的数量级。"
std::string DescribeError(const CalculationError& error);

}  // namespace tarquel
