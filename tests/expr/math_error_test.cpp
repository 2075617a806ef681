/*
 * Calls the checked math functions with arguments that have no usable result and with arguments at
 * the edge of what is valid. A failure shows in two ways, a returned 0 and the shared
 * mathErrorFlag. Good calls leave that flag as it is, so whoever wants to learn about one call or
 * a series must clear it beforehand and read it afterwards.
 */
#include "expr/math_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kaln {
namespace {

// Infinity is not an error in itself: the sine of it fails, while the arc tangent has the limit
// pi/2 and passes.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// The lambdas in the table capture nothing, so they convert to plain function pointers.
struct FailingCall {
    const char* name;
    double (*call)();
};

// Each call meets one error class: domain, singularity, overflow or underflow.
const FailingCall FAILING_CALLS[] = {
    {"sqrt(-1e-300)", [] { return checkedSqrt(-1e-300); }},
    {"sqrt(NaN)", [] { return checkedSqrt(NOT_A_NUMBER); }},
    {"log(0)", [] { return checkedLog(0.0); }},
    {"log(-1)", [] { return checkedLog(-1.0); }},
    {"log10(0)", [] { return checkedLog10(0.0); }},
    {"exp(1000)", [] { return checkedExp(1000.0); }},
    {"exp(-1000)", [] { return checkedExp(-1000.0); }},
    {"pow(-8, 0.5)", [] { return checkedPow(-8.0, 0.5); }},
    {"pow(0, -1)", [] { return checkedPow(0.0, -1.0); }},
    {"pow(10, 400)", [] { return checkedPow(10.0, 400.0); }},
    {"pow(10, -400)", [] { return checkedPow(10.0, -400.0); }},
    {"sin(inf)", [] { return checkedSin(INF); }},
    {"cos(-inf)", [] { return checkedCos(-INF); }},
    {"tan(NaN)", [] { return checkedTan(NOT_A_NUMBER); }},
    {"asin(1.0000001)", [] { return checkedAsin(1.0000001); }},
    {"acos(-2)", [] { return checkedAcos(-2.0); }},
    {"atan(NaN)", [] { return checkedAtan(NOT_A_NUMBER); }},
    {"sinh(1000)", [] { return checkedSinh(1000.0); }},
    {"cosh(-1000)", [] { return checkedCosh(-1000.0); }},
    {"tanh(NaN)", [] { return checkedTanh(NOT_A_NUMBER); }},
};

TEST(ExprMathErrorTest, FailingCallSetsFlagAndYieldsZero) {
    for (const FailingCall& c : FAILING_CALLS) {
        // Cleared for each row, or the flag left by one failure would hide a later call that does
        // not set it.
        mathErrorFlag = false;
        // For exp(-1000) and pow(10, -400) the plain library result is 0 as well, so only the flag
        // tells underflow from a real zero.
        EXPECT_EQ(c.call(), 0.0) << c.name;
        EXPECT_TRUE(mathErrorFlag) << c.name;
    }
}

// One check after the whole series is enough, because any call that set the flag would leave it
// set. exp(-700), about 1e-304, is tiny but still a normal double and must not count as underflow.
TEST(ExprMathErrorTest, ValidCallsLeaveFlagAlone) {
    mathErrorFlag = false;
    EXPECT_EQ(checkedSqrt(0.0), 0.0);
    EXPECT_EQ(checkedSqrt(2.25), 1.5);
    EXPECT_DOUBLE_EQ(checkedLog(std::exp(1.0)), 1.0);
    EXPECT_DOUBLE_EQ(checkedLog10(1e-300), -300.0);
    EXPECT_EQ(checkedPow(-2.0, 3.0), -8.0);
    EXPECT_EQ(checkedPow(0.0, 0.0), 1.0);
    EXPECT_EQ(checkedPow(0.0, 2.0), 0.0);
    EXPECT_DOUBLE_EQ(checkedAsin(1.0), std::asin(1.0));
    EXPECT_DOUBLE_EQ(checkedAcos(-1.0), std::acos(-1.0));
    EXPECT_DOUBLE_EQ(checkedExp(-700.0), std::exp(-700.0));
    EXPECT_DOUBLE_EQ(checkedSin(1e10), std::sin(1e10));
    EXPECT_DOUBLE_EQ(checkedAtan(INF), std::atan(INF));
    EXPECT_FALSE(mathErrorFlag);

    // The flag is sticky: a good call does not clear an earlier failure.
    checkedLog(-1.0);
    checkedSqrt(4.0);
    EXPECT_TRUE(mathErrorFlag);
    // The flag outlives the test, so it is put back for whatever runs next in the same process.
    mathErrorFlag = false;
}

} // namespace
} // namespace kaln
