#include "expr/math_error.h"

#include <cmath>

namespace kaln {

bool mathErrorFlag = false;

namespace {

double fail() {
    mathErrorFlag = true;
    return 0.0;
}

// Every argument must be a number; NaN counts as a domain error everywhere.
bool badArgument(double x) {
    return std::isnan(x);
}

// Overflow to infinity, or a NaN produced inside the library.
double finite(double result) {
    return std::isfinite(result) ? result : fail();
}

// A result that left the normal range towards zero although the exact value is not zero.
double notUnderflowed(double result) {
    if (result == 0.0 || std::fpclassify(result) == FP_SUBNORMAL)
        return fail();
    return result;
}

} // namespace

double checkedSqrt(double x) {
    if (badArgument(x) || x < 0.0)
        return fail();
    return std::sqrt(x);
}

double checkedLog(double x) {
    if (badArgument(x) || x <= 0.0)
        return fail();
    return finite(std::log(x));
}

double checkedLog10(double x) {
    if (badArgument(x) || x <= 0.0)
        return fail();
    return finite(std::log10(x));
}

double checkedExp(double x) {
    if (badArgument(x))
        return fail();
    const double result = std::exp(x);
    return std::isfinite(result) ? notUnderflowed(result) : fail();
}

double checkedPow(double base, double exponent) {
    if (badArgument(base) || badArgument(exponent))
        return fail();
    if (base < 0.0 && exponent != std::trunc(exponent))
        return fail(); // a negative base has no real fractional power
    if (base == 0.0 && exponent < 0.0)
        return fail(); // pole at zero
    const double result = std::pow(base, exponent);
    if (!std::isfinite(result))
        return fail();
    return base == 0.0 ? result : notUnderflowed(result);
}

double checkedSin(double x) {
    return std::isfinite(x) ? std::sin(x) : fail();
}

double checkedCos(double x) {
    return std::isfinite(x) ? std::cos(x) : fail();
}

double checkedTan(double x) {
    return std::isfinite(x) ? finite(std::tan(x)) : fail();
}

double checkedAsin(double x) {
    if (badArgument(x) || x < -1.0 || x > 1.0)
        return fail();
    return std::asin(x);
}

double checkedAcos(double x) {
    if (badArgument(x) || x < -1.0 || x > 1.0)
        return fail();
    return std::acos(x);
}

double checkedAtan(double x) {
    return badArgument(x) ? fail() : std::atan(x);
}

double checkedSinh(double x) {
    return badArgument(x) ? fail() : finite(std::sinh(x));
}

double checkedCosh(double x) {
    return badArgument(x) ? fail() : finite(std::cosh(x));
}

double checkedTanh(double x) {
    return badArgument(x) ? fail() : std::tanh(x);
}

} // namespace kaln
