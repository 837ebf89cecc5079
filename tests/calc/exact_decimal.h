// A slow, plainly correct reader of decimal numerals for the tests, independent
// of the C and C++ libraries and of the x87: the numeral's exact value as a
// ratio of big integers, rounded once to the nearest double, ties to even.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace exact {

// A non-negative integer of any size, in 32-bit limbs, least significant first.
class Big {
public:
    explicit Big(std::uint32_t value = 0) { if (value) limbs_.push_back(value); }

    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    Big ShiftedLeft(std::size_t bits) const {
        Big result;
        result.limbs_.assign(bits / 32, 0);
        std::uint32_t carry = 0;
        const unsigned shift = bits % 32;
        for (const std::uint32_t limb : limbs_) {
            result.limbs_.push_back(shift ? (limb << shift) | carry : limb);
            carry = shift ? limb >> (32 - shift) : 0;
        }
        if (carry) result.limbs_.push_back(carry);
        result.Trim();
        return result;
    }

    // Requires *this >= other.
    void Subtract(const Big& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t difference = std::int64_t{limbs_[i]} - borrow - (i < other.limbs_.size() ? other.limbs_[i] : 0);
            borrow = difference < 0;
            if (borrow) difference += std::int64_t{1} << 32;
            limbs_[i] = static_cast<std::uint32_t>(difference);
        }
        Trim();
    }

    friend int Compare(const Big& a, const Big& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

    std::size_t BitLength() const {
        if (limbs_.empty()) return 0;
        std::size_t bits = 32 * (limbs_.size() - 1);
        for (std::uint32_t top = limbs_.back(); top; top >>= 1) ++bits;
        return bits;
    }
    bool IsZero() const { return limbs_.empty(); }

private:
    void Trim() { while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back(); }
    std::vector<std::uint32_t> limbs_;
};

// An optionally signed ASCII numeral: digits, an optional point, an optional
// exponent ("4234104288743805e7", "-1.5E-05"). Beyond the largest double: infinity.
inline double Read(std::string_view text) {
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    Big numerator;
    long long exponent = 0;
    bool point = false;
    for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
        if (text[at] == '.') { point = true; continue; }
        numerator.MultiplyAdd(10, static_cast<std::uint32_t>(text[at] - '0'));
        if (point) --exponent;
    }
    if (at < text.size()) {
        ++at;
        const bool negativeExponent = text[at] == '-';
        if (text[at] == '-' || text[at] == '+') ++at;
        long long written = 0;
        for (; at < text.size(); ++at) written = written * 10 + (text[at] - '0');
        exponent += negativeExponent ? -written : written;
    }
    const double sign = negative ? -1.0 : 1.0;
    if (numerator.IsZero() || exponent < -800) return sign * 0.0;
    if (exponent > 400) return sign * HUGE_VAL;

    Big denominator(1);
    for (long long i = 0; i < exponent; ++i) numerator.MultiplyAdd(10, 0);
    for (long long i = 0; i > exponent; --i) denominator.MultiplyAdd(10, 0);

    // The binary exponent of the leading bit: value in [2^e2, 2^(e2+1)).
    long long e2 = static_cast<long long>(numerator.BitLength()) - static_cast<long long>(denominator.BitLength());
    const auto below = [&](long long e) {  // value < 2^e ?
        return e >= 0 ? Compare(numerator, denominator.ShiftedLeft(static_cast<std::size_t>(e))) < 0
                      : Compare(numerator.ShiftedLeft(static_cast<std::size_t>(-e)), denominator) < 0;
    };
    if (below(e2)) --e2;
    if (e2 > 1023) return sign * HUGE_VAL;

    // q = value × 2^scale, with 53 significant bits (fewer for subnormals), rounded once.
    const long long scale = 52 - (e2 > -1022 ? e2 : -1022);
    Big remainder = scale >= 0 ? numerator.ShiftedLeft(static_cast<std::size_t>(scale)) : numerator;
    const Big divisor = scale >= 0 ? denominator : denominator.ShiftedLeft(static_cast<std::size_t>(-scale));
    std::uint64_t q = 0;
    for (int bit = 54; bit >= 0; --bit) {
        const Big shifted = divisor.ShiftedLeft(static_cast<std::size_t>(bit));
        if (Compare(remainder, shifted) >= 0) {
            remainder.Subtract(shifted);
            q |= std::uint64_t{1} << bit;
        }
    }
    const int half = Compare(remainder.ShiftedLeft(1), divisor);
    if (half > 0 || (half == 0 && (q & 1))) ++q;
    return sign * std::ldexp(static_cast<double>(q), static_cast<int>(-scale));
}

}  // namespace exact
