#include "totals.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "calculate_load.h"
#include "number_text.h"
#include "power_factor.h"

namespace tarquel {

namespace {

constexpr std::size_t Index(Total total) { return static_cast<std::size_t>(total); }
constexpr std::size_t Index(Parameter parameter) { return static_cast<std::size_t>(parameter); }

constexpr std::array<std::string_view, kParameterCount> kParameterDefaults = {"380", "0.9", "0.95", "0.92", "0.85"};

constexpr std::array<std::string_view, kParameterCount> kParameterLabels = {
    "母线电压 Un (V)", "有功同时系数 K∑p", "无功同时系数 K∑q", "目标功率因数 cosφ₂", "变压器负荷率上限"};

// How the reasons name a parameter: its label without the unit.
constexpr std::array<std::string_view, kParameterCount> kParameterNames = {
    "母线电压 Un", "有功同时系数 K∑p", "无功同时系数 K∑q", "目标功率因数 cosφ₂", "变压器负荷率上限"};

constexpr std::array<std::string_view, kTotalCount> kTotalLabels = {
    "设备功率 ΣPs (kW)",       "计算有功功率 ΣPjs (kW)",   "计算无功功率 ΣQjs (kvar)",
    "有功功率 P (kW)",         "无功功率 Q (kvar)",        "视在功率 S (kVA)",
    "计算电流 I (A)",          "功率因数 cosφ",            "补偿前 tanφ₁",
    "补偿目标 tanφ₂",          "补偿容量 Qc (kvar)",       "补偿后无功功率 Q′ (kvar)",
    "补偿后视在功率 S′ (kVA)", "补偿后计算电流 I′ (A)",    "补偿后功率因数 cosφ′",
    "变压器容量",              "变压器负荷率"};

// How the reasons name a total.
constexpr std::array<std::string_view, kTotalCount> kTotalSymbols = {
    "ΣPs", "ΣPjs", "ΣQjs", "P", "Q", "S", "I", "cosφ", "tanφ₁", "tanφ₂", "Qc", "Q′", "S′", "I′", "cosφ′",
    "变压器容量", "变压器负荷率"};

// A value on its way through the totals: what its text reads back as, or the
// reason it has none, which everything worked out from it inherits.
struct Quantity {
    Quantity() = default;
    Quantity(double v) : value(v) {}  // a plain value is a quantity without fault
    static Quantity Fault(std::string reason) {
        Quantity q(0);
        q.fault = std::move(reason);
        return q;
    }
    bool ok() const { return fault.empty(); }

    double value = 0;
    std::string fault;
};

// The formula applied to the operands' values, or the first operand's fault.
template <typename Formula, typename... Operands>
Quantity Compute(Formula formula, const Operands&... operands) {
    for (const Quantity* operand : {&operands...}) {
        if (!operand->ok()) return *operand;
    }
    return formula(operands.value...);
}

std::string Overflow(Total total) {
    return "计算 " + std::string(kTotalSymbols[Index(total)]) + " 时结果超出了可以表示的数值范围。";
}

// S ÷ (Un × 1.732) × 1000, by the steps of the rows' Ijs.
Quantity Current(double s, double un) {
    const double divisor = CurrentDivisor(un);
    if (!std::isfinite(divisor)) return Quantity::Fault("母线电压 Un 超出了可以计算的范围。");
    if (divisor == 0) return Quantity::Fault("母线电压 Un 不能为 0。");
    return CurrentOf(s, divisor);
}

// a ÷ b as a formula for Compute, with the reason to give when b is 0.
auto Quotient(std::string_view whenZero) {
    return [whenZero](double a, double b) { return b == 0 ? Quantity::Fault(std::string(whenZero)) : Quantity(a / b); };
}

Quantity Root(double a, double b) { return Apparent(a, b); }

// The smallest rating, or the fewest equal units of the smallest rating, that
// carry S′ within the load-rate limit.
struct TransformerChoice {
    double units = 1;
    double rating = 0;
};

constexpr double kMostUnits = 999'999'999'999'999;  // counted exactly, written without an exponent

std::optional<TransformerChoice> ChooseTransformer(double s, double limit) {
    const double largest = kTransformerRatings.back();
    double units = 1;
    if (!(s <= units * largest * limit)) {
        units = std::ceil(s / (largest * limit));
        if (!(units <= kMostUnits)) return std::nullopt;
        // The estimate may be one off either way after rounding: settle it by the test itself.
        while (units > 2 && s <= (units - 1) * largest * limit) --units;
        while (!(s <= units * largest * limit)) ++units;
        if (units > kMostUnits) return std::nullopt;
    }
    for (const int rating : kTransformerRatings) {
        if (s <= units * rating * limit) return TransformerChoice{units, static_cast<double>(rating)};
    }
    return TransformerChoice{units, largest};  // not reached: the largest rating carries it
}

// The totals as they are worked out: each written as text, and read back by
// the formulas after it.
class Worksheet {
public:
    explicit Worksheet(const ParameterTexts& parameters) : parameters_(parameters) {}

    const Quantity& operator[](Total total) const { return quantities_[Index(total)]; }

    // The parameter's value, or the fault CheckParameter finds in its text.
    Quantity Read(Parameter parameter) const {
        const std::string& text = parameters_[Index(parameter)];
        if (const auto note = CheckParameter(parameter, text); note && note->fault) return Quantity::Fault(note->reason);
        return ParseNumber(SpreadsheetNumeral(text)).value;  // "90%" too
    }

    void Write(Total total, Quantity quantity) {
        if (quantity.ok() && !std::isfinite(quantity.value)) quantity = Quantity::Fault(Overflow(total));
        if (!quantity.ok()) {
            WriteFault(total, quantity.fault);
            return;
        }
        const NumberText text = FormatNumber(quantity.value);
        values_[Index(total)] = {TotalState::Value, text.str()};
        quantities_[Index(total)] = ParseNumber(text).value;
    }

    void WriteText(Total total, std::string text) { values_[Index(total)] = {TotalState::Value, std::move(text)}; }

    void WriteFault(Total total, const std::string& reason) {
        values_[Index(total)] = {TotalState::Fault, reason};
        quantities_[Index(total)] = Quantity::Fault(reason);
    }

    std::array<TotalValue, kTotalCount> values() && { return std::move(values_); }

private:
    const ParameterTexts& parameters_;
    std::array<TotalValue, kTotalCount> values_;
    std::array<Quantity, kTotalCount> quantities_;
};

}  // namespace

std::string_view DefaultText(Parameter parameter) { return kParameterDefaults[Index(parameter)]; }

ParameterTexts DefaultParameters() {
    ParameterTexts texts;
    for (const Parameter parameter : kAllParameters) texts[Index(parameter)] = DefaultText(parameter);
    return texts;
}

std::string_view Label(Parameter parameter) { return kParameterLabels[Index(parameter)]; }

std::optional<ParameterNote> CheckParameter(Parameter parameter, std::string_view text) {
    const std::string name(kParameterNames[Index(parameter)]);
    const auto fault = [](std::string reason) { return ParameterNote{true, std::move(reason)}; };
    const auto warning = [](std::string reason) { return ParameterNote{false, std::move(reason)}; };
    if (text.empty()) return fault("请填写" + name + "。");
    const ParsedNumber parsed = ParseNumber(SpreadsheetNumeral(text));
    if (parsed.status == ParseStatus::NotANumber) return fault(name + " 不是有效的数字。");
    if (parsed.status == ParseStatus::OutOfRange) return fault(name + " 的数值超出了可以计算的范围。");
    const double value = parsed.value;
    switch (parameter) {
        case Parameter::BusVoltage:
            if (value == 0) return fault(name + " 不能为 0。");
            if (value < 100) return warning(name + " 小于 100 V：Un 以 V 计，像 0.38 这样以 kV 计的电压请写作 380。");
            break;
        case Parameter::KSumP:
        case Parameter::KSumQ:
            if (value > 1) return warning(name + " 大于 1：同时系数一般不大于 1，请核对。");
            break;
        case Parameter::TargetCosPhi:
            if (!(value > 0 && value <= 1)) return fault(name + " 必须大于 0 且不大于 1。");
            break;
        case Parameter::LoadRateLimit:
            if (!(value > 0)) return fault(name + "必须大于 0。");
            if (value > 1) return warning(name + "大于 1：变压器将按超过其额定容量选择，请核对。");
            break;
    }
    return std::nullopt;
}
std::string_view Label(Total total) { return kTotalLabels[Index(total)]; }

std::array<TotalValue, kTotalCount> WorkOutTotals(const RowSums& sums, const ParameterTexts& parameters) {
    if (sums.computed == 0) return {};  // nothing to total: every value empty, no fault to alarm anyone

    Worksheet sheet(parameters);
    using T = Total;
    sheet.Write(T::SumPs, sums.ps);
    sheet.Write(T::SumPjs, sums.pjs);
    sheet.Write(T::SumQjs, sums.qjs);

    const auto product = [](double a, double b) -> Quantity { return a * b; };
    sheet.Write(T::P, Compute(product, sheet.Read(Parameter::KSumP), sheet[T::SumPjs]));
    sheet.Write(T::Q, Compute(product, sheet.Read(Parameter::KSumQ), sheet[T::SumQjs]));
    sheet.Write(T::S, Compute(Root, sheet[T::P], sheet[T::Q]));
    const Quantity busVoltage = sheet.Read(Parameter::BusVoltage);
    sheet.Write(T::I, Compute(Current, sheet[T::S], busVoltage));
    sheet.Write(T::CosPhi, Compute(Quotient("S 为 0，无法计算 cosφ。"), sheet[T::P], sheet[T::S]));

    // Compensation to the target power factor.
    sheet.Write(T::TanPhi1, Compute(Quotient("P 为 0，无法计算 tanφ₁ 和补偿容量。"), sheet[T::Q], sheet[T::P]));
    sheet.Write(T::TanPhi2, Compute([](double cosPhi) -> Quantity { return TanPhiOf(cosPhi); },
                                    sheet.Read(Parameter::TargetCosPhi)));
    sheet.Write(T::Qc, Compute([](double p, double tanPhi1, double tanPhi2) {
        const double excess = tanPhi1 - tanPhi2;
        return excess > 0 ? Quantity(p * excess) : Quantity(0);  // the load already reaches the target
    }, sheet[T::P], sheet[T::TanPhi1], sheet[T::TanPhi2]));
    sheet.Write(T::QAfter, Compute([](double q, double qc) -> Quantity { return q - qc; }, sheet[T::Q], sheet[T::Qc]));
    sheet.Write(T::SAfter, Compute(Root, sheet[T::P], sheet[T::QAfter]));
    sheet.Write(T::IAfter, Compute(Current, sheet[T::SAfter], busVoltage));
    sheet.Write(T::CosPhiAfter, Compute(Quotient("S′ 为 0，无法计算 cosφ′。"), sheet[T::P], sheet[T::SAfter]));

    // The transformer for S′.
    const Quantity limit = sheet.Read(Parameter::LoadRateLimit);
    const Quantity& sAfter = sheet[T::SAfter];
    const std::optional<TransformerChoice> choice =
        sAfter.ok() && limit.ok() ? ChooseTransformer(sAfter.value, limit.value) : std::nullopt;
    if (!choice) {
        const std::string reason = !sAfter.ok() ? sAfter.fault
                                   : !limit.ok() ? limit.fault
                                                 : "所需变压器台数超出了可以表示的范围：请检查负荷和变压器负荷率上限。";
        sheet.WriteFault(T::Transformer, reason);
        sheet.WriteFault(T::LoadRate, reason);
        return std::move(sheet).values();
    }
    const std::string rating = FormatNumber(choice->rating).str() + " kVA";
    sheet.WriteText(T::Transformer,
                    choice->units == 1 ? rating : FormatNumber(choice->units).str() + " × " + rating);
    const double capacity = choice->units * choice->rating;
    sheet.Write(T::LoadRate, sAfter.value / capacity);
    return std::move(sheet).values();
}

}  // namespace tarquel
