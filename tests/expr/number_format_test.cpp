/*
 * Fixes the exact text that formatNumber gives and the factors that angleToRadians applies. Up to
 * a magnitude of ten million a number is written with the requested decimals and rounded; above
 * that it gets an exponent and its digits are cut.
 */
#include "expr/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <ostream>

namespace kaln {
namespace {

struct FormatCase {
    double x;
    int decimals;
    const char* text;
};

// Shows a failing row as number and decimals instead of raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.x << " with " << c.decimals;
}

class ExprFormatNumberTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ExprFormatNumberTest, Text) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatNumber(c.x, c.decimals), c.text) << c.x << " with " << c.decimals;
}

// A negative number keeps its minus even when all its digits round to 0, so -0.4 without decimals
// is "-0". Negative zero is not less than 0 and prints without a sign. Ten million itself still
// belongs to this form.
INSTANTIATE_TEST_SUITE_P(
    ExprFixedPoint, ExprFormatNumberTest,
    testing::Values(FormatCase{0.5, 4, "0.5000"}, FormatCase{0.05, 4, "0.0500"},
                    FormatCase{7, 0, "7"}, FormatCase{0.4, 0, "0"},
                    FormatCase{-0.00001, 4, "-0.0000"}, FormatCase{-0.4, 0, "-0"},
                    FormatCase{-2.5e-9, 8, "-0.00000000"}, FormatCase{2.0 / 3.0, 2, "0.67"},
                    FormatCase{-1234.5678, 3, "-1234.568"}, FormatCase{0.0, 2, "0.00"},
                    FormatCase{-0.0, 2, "0.00"}, FormatCase{10'000'000, 1, "10000000.0"},
                    FormatCase{-10'000'000, 0, "-10000000"}));

// Two decimals appear whatever number is requested. Digits are cut, not rounded: -2.5e8 + 9 is
// -249999991, or -2.4999...E8, and gives -2.49E8. The exponent has no plus sign and no padding.
INSTANTIATE_TEST_SUITE_P(
    ExprExponent, ExprFormatNumberTest,
    testing::Values(FormatCase{2e7, 4, "2.00E7"}, FormatCase{2.5e8 + 9, 2, "2.50E8"},
                    FormatCase{-2.5e8 + 9, 0, "-2.49E8"}, FormatCase{19'999'999, 4, "1.99E7"},
                    FormatCase{10'000'000.6, 2, "1.00E7"}, FormatCase{1e22, 2, "1.00E22"},
                    // 10^99 is stored as 9.99...e98, and the digits are cut
                    FormatCase{1e99, 2, "9.99E98"}, FormatCase{123456789012.0, 8, "1.23E11"}));

TEST(ExprAngleTest, ConvertsDegreesAndGradsToRadians) {
    const double pi = 3.141592653589793;
    EXPECT_DOUBLE_EQ(angleToRadians(180, Degrees), pi);
    EXPECT_DOUBLE_EQ(angleToRadians(-90, Degrees), -pi / 2);
    EXPECT_DOUBLE_EQ(angleToRadians(200, Grads), pi);
    EXPECT_DOUBLE_EQ(angleToRadians(50, Grads), pi / 4);
    // Compared exactly, since radians must come back unchanged and not pass through a factor. The
    // undefined unit value 3 is treated the same way.
    EXPECT_EQ(angleToRadians(1.25, Radians), 1.25);
    EXPECT_EQ(angleToRadians(1.25, static_cast<AngleUnit>(3)), 1.25);
}

} // namespace
} // namespace kaln
