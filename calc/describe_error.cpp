#include "describe_error.h"

namespace tarquel {

std::span<const Field> InputsBehind(const CalculationError& error) {
    static constexpr Field kx[] = {Field::Kx}, ps[] = {Field::Ps}, un[] = {Field::Un}, tanPhi[] = {Field::TanPhi};
    static constexpr Field pjs[] = {Field::Kx, Field::Ps};
    static constexpr Field qjs[] = {Field::TanPhi, Field::Kx, Field::Ps};
    static constexpr Field sjs[] = {Field::Kx, Field::Ps, Field::TanPhi};
    switch (error.quantity()) {
        case Field::Kx: return kx;
        case Field::Ps: return ps;
        case Field::TanPhi: return tanPhi;
        case Field::Pjs: return pjs;
        case Field::Qjs: return qjs;
        case Field::Sjs: return sjs;
        case Field::Un:
        case Field::Ijs: return un;
    }
    return {};
}

namespace {

// "Kx 和 Ps", "Tanφ、Kx 和 Ps"
std::string ListOf(std::span<const Field> fields) {
    std::string list;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) list += i + 1 == fields.size() ? " 和 " : "、";
        list += Symbol(fields[i]);
    }
    return list;
}

}  // namespace

std::string DescribeError(const CalculationError& error) {
    const std::string quantity(Symbol(error.quantity()));
    const std::string step(Symbol(error.step()));
    switch (error.failure()) {
        case Failure::NotANumber:
            return quantity + " 不是有效的数字。\n请输入一个数，例如 0.8、380 或 1.5E-3。";
        case Failure::OutOfRange:
            return quantity + " 的数值超出了可以计算的范围。";
        case Failure::DivisionByZero:
            return "计算 " + step + " 时除数为零：Un 不能为 0。";
        case Failure::InvalidOperation:
            return "计算 " + step + " 时出现无效运算（0 除以 0）：Un 不能为 0。";
        case Failure::Overflow:
            return "计算 " + step + " 时结果超出了可以表示的数值范围。\n请检查 " + ListOf(InputsBehind(error)) +
                   " 的数量级。";
    }
    return "计算 " + step + " 时出错。";
}

}  // namespace tarquel
