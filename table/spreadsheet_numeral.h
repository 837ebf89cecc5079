// Numbers as spreadsheets write them, made numerals the calculation reads.
#pragma once

#include <string>
#include <string_view>

namespace tarquel {

// A number cell's or parameter's text as a spreadsheet writes numbers, made
// the numeral the calculation reads: thousands separators only between groups
// of three digits in a quoted field's text, a percentage as its hundredth.
// Any other text is returned as it is (ParseNumber then says what is wrong).
//   "1,200" -> "1200"   "70%" -> "70E-2" (0.7)   "1,2" -> "1,2"   "0,800" -> "0,800"   "abc" -> "abc"
std::string SpreadsheetNumeral(std::string_view text);

}  // namespace tarquel
