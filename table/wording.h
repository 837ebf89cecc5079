// Text work that the clipboard text, the table file and its decoding share,
// so that each piece is done one way: the numbers in their Chinese sentences,
// and the forms of a text read in. For the sources in table/ only: nothing
// the window needs.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tarquel {

// A count or a place counted from 1, as the sentences write it: "3", "12".
std::string Counted(std::size_t n);

// "第 7 列": a field by its place in a line, for the field at 0-based `index`.
std::string ColumnPlace(std::size_t index);

// The text without blanks and tabs at either end.
std::string_view TrimmedBlanks(std::string_view text);

// The UTF-8 character starting at byte `at`.
std::string_view CharacterAt(std::string_view text, std::size_t at);

// Forms of a text and what each stands for: {"\uFF08", "("}, {" ", ""}.
using Substitutions = std::span<const std::pair<std::string_view, std::string_view>>;

// The text with every occurrence of a listed form replaced, scanning from the
// left; where two forms start at one place, the first listed wins.
std::string Substituted(std::string_view text, Substitutions substitutions);

}  // namespace tarquel
