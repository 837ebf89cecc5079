#include "wording.h"

#include "number_text.h"

namespace tarquel {

std::string Counted(std::size_t n) { return FormatNumber(static_cast<double>(n)).str(); }

std::string ColumnPlace(std::size_t index) { return "第 " + Counted(index + 1) + " 列"; }

}  // namespace tarquel
