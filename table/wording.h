// Pieces of the Chinese sentences the clipboard text, the table file and its
// decoding put together, written one way in all of them. For the sources in
// table/ only: nothing the window needs.
#pragma once

#include <cstddef>
#include <string>

namespace tarquel {

// A count or a place counted from 1, as the sentences write it: "3", "12".
std::string Counted(std::size_t n);

// "第 7 列": a field by its place in a line, for the field at 0-based `index`.
std::string ColumnPlace(std::size_t index);

}  // namespace tarquel
