// What the harnesses of the two file readers ask alike: a failed check is a
// crash libFuzzer reports with the input, and a file that cannot be read is
// refused at a place inside it, with a reason.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "text_encoding.h"

namespace tarquel {

inline void Require(bool condition) {
    if (!condition) std::abort();
}

inline void RequirePlacedInside(const ReadError& error, std::size_t size) {
    Require(error.line >= 1 && error.column >= 1 && !error.reason.empty());
    Require(error.line <= size + 1 && error.column <= size + 1);
}

}  // namespace tarquel
