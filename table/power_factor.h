// cosφ and Tanφ of one angle, each derived from the other's text.
#pragma once

#include <string>
#include <string_view>

#include "vocabulary.h"

namespace tarquel {

// What a typed cosφ text derives: the Tanφ text, or the reason it derives none.
struct DerivedTanPhi {
    std::string text;
    std::string fault;  // empty when text holds the Tanφ
};

// Tanφ = √(1 − cos²φ) ÷ cosφ, for a cosφ in (0, 1]:
//   "0.9" -> "0.484322104837853", "1" -> "0", "0" -> a fault, "abc" -> a fault.
DerivedTanPhi TanPhiFromCosPhi(std::string_view cosPhi);

// cosφ = 1 ÷ √(1 + Tan²φ): "0.75" -> "0.8"; "" for a text that is no number
// (the calculation reports it, in its turn).
std::string CosPhiFromTanPhi(std::string_view tanPhi);

// Tanφ of a cosφ value, each operation rounded to double: also the totals' tanφ₂.
double TanPhiOf(double cosPhi);

// Which of a cosφ and a Tanφ given together (pasted, or read from a file
// without its mark) was typed. Tanφ, what the calculation reads, unless the
// cosφ derives exactly the Tanφ and not the other way round: then cosφ was the
// typed one and both texts stay. With one text given, that one; with none, Tanφ.
struct TypedPowerFactor {
    PowerFactor typed = PowerFactor::TanPhi;
    bool conflict = false;  // neither derives the other: Tanφ counts and the cosφ is replaced
};
TypedPowerFactor TypedOf(std::string_view cosPhi, std::string_view tanPhi);

}  // namespace tarquel
