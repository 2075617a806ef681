#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "expr/decimal_text.h"
#include "expr/expression.h"

// The evaluator reads its numbers, and the dump writes them, through expr/decimal_text.h;
// where the standard library cannot (the web build's libc++), the portable forms must give
// the very same doubles and texts.

namespace kaln {
namespace {

#if !defined(_LIBCPP_VERSION) || _LIBCPP_VERSION >= 14000
#define KALN_STANDARD_FLOAT_TEXT 1
#endif

std::string shortest(double v, char* (*write)(char*, double)) {
    char buffer[SHORTEST_TEXT_SIZE];
    return {buffer, write(buffer, v)};
}

uint64_t bitsOf(double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct ReadCase {
    const char* text;
    std::optional<double> value;
};

// Halfway cases, the edges of the normal and subnormal ranges, long fractions and texts past
// the range, with the doubles std::from_chars gives for them.
const ReadCase READ_CASES[] = {
    {"0.1", 0x1.999999999999ap-4},
    {"1.0", 1.0},
    {"1.", 1.0},
    {".5", 0.5},
    {"007.250", 7.25},
    {"0.0", 0.0},
    {"9007199254740993.0", 9007199254740992.0}, // halfway, to the even neighbour below
    {"9007199254740995.0", 9007199254740996.0}, // halfway, to the even neighbour above
    {"9007199254740993.00000000000000000001", 9007199254740994.0}, // just past halfway
    {"0.3000000000000000444089209850062616169452667236328125", 0x1.3333333333334p-2},
    {"123456789012345678901234567890.5", 0x1.8ee90ff6c373ep+96},
    {"100000000000000000000000.0", 0x1.52d02c7e14af6p+76},
    {"1e23", 0x1.52d02c7e14af6p+76},
    {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
    {"2.2250738585072012e-308", 0x1p-1022},
    {"4.9406564584124654e-324", 0x0.0000000000001p-1022},
    {"2.4703282292062328e-324", 0x0.0000000000001p-1022}, // just above half the smallest
    {"2.4703282292062327e-324", std::nullopt},            // below it: 0, out of range
    {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
    {"1.7976931348623159e308", std::nullopt}, // rounds to infinity
    {"1E+2", 100.0},
    {"", std::nullopt},
    {".", std::nullopt},
    {"1.2.3", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"-1", std::nullopt},
    {"inf", std::nullopt},
    {"12a", std::nullopt},
};

TEST(DecimalText, ReadsEachCaseAsTheStandardLibraryDoes) {
    for (const ReadCase& c : READ_CASES) {
        SCOPED_TRACE(c.text);
        for (auto read : {readDecimal, portableReadDecimal}) {
            const std::optional<double> got = read(c.text);
            ASSERT_EQ(got.has_value(), c.value.has_value());
            if (got.has_value()) {
                EXPECT_EQ(bitsOf(*got), bitsOf(*c.value)) << *got;
            }
        }
    }
}

TEST(DecimalText, LongNumbersReadToTheDoubleNearestTheirValue) {
    // 400 digits of 9 before the point are past the largest double; 322 zeros after it
    // before a 5 leave a subnormal.
    EXPECT_FALSE(portableReadDecimal(std::string(400, '9') + ".0"));
    EXPECT_FALSE(portableReadDecimal("0." + std::string(400, '0') + "1"));
    EXPECT_EQ(portableReadDecimal("0." + std::string(322, '0') + "5"), 0x0.000000000000ap-1022);
    EXPECT_EQ(portableReadDecimal("0." + std::string(323, '0') + "25"), 0x0.0000000000001p-1022);
    EXPECT_EQ(portableReadDecimal(std::string(300, '0') + "1." + std::string(300, '0')), 1.0);
}

TEST(DecimalText, TheEvaluatorsNumbersAreReadExactly) {
    double value = 0;
    ASSERT_TRUE(evaluateExpression("0.1+9007199254740993", Radians, value));
    EXPECT_EQ(value, 0.1 + 9007199254740992.0);
    ASSERT_TRUE(evaluateExpression("0.30000000000000004", Radians, value));
    EXPECT_EQ(bitsOf(value), bitsOf(0x1.3333333333334p-2));
}

struct WriteCase {
    double value;
    const char* text;
};

// Fixed or scientific, whichever is shorter (fixed on a tie), whole numbers with all their
// digits, as std::to_chars writes them.
const WriteCase WRITE_CASES[] = {
    {0.1, "0.1"},
    {1.5, "1.5"},
    {100.0, "100"},
    {0.0, "0"},
    {-0.0, "-0"},
    {-2.5, "-2.5"},
    {2.0 / 3.0, "0.6666666666666666"},
    {1e-4, "1e-04"},
    {1e-3, "0.001"},
    {1e-5, "1e-05"},
    {1e16, "1e+16"},
    {1e21, "1e+21"},
    {123456789012345683968.0, "123456789012345683968"},
    {12345678901234567.0, "12345678901234568"},
    {5e-324, "5e-324"},
    {1.7976931348623157e308, "1.7976931348623157e+308"},
    {0x1p-1022, "2.2250738585072014e-308"},
    {9007199254740992.0, "9007199254740992"},
    {1e100, "1e+100"},
    {123.456, "123.456"},
    {0.000123, "0.000123"},
    {1234567.0, "1234567"},
};

TEST(DecimalText, WritesEachCaseAsTheStandardLibraryDoes) {
    for (const WriteCase& c : WRITE_CASES) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortest(c.value, writeShortest), c.text);
        EXPECT_EQ(shortest(c.value, portableWriteShortest), c.text);
    }
}

// Doubles of every magnitude: random bit patterns, whole numbers around 2^53, short decimals.
double randomDouble(std::mt19937_64& random, int round) {
    switch (round % 4) {
    case 0: {
        double v = 0;
        const uint64_t bits = random() & ~(uint64_t{0x7FF} << 52 & (random() & 1 ? ~0ull : 0ull));
        std::memcpy(&v, &bits, sizeof v);
        return std::isfinite(v) ? v : 1.0;
    }
    case 1: return static_cast<double>(random() >> (random() % 64));
    case 2: return static_cast<double>(random() % 100000) / std::pow(10.0, random() % 12);
    default:
        return std::ldexp(static_cast<double>(random() >> 11),
                          static_cast<int>(random() % 200) - 100);
    }
}

TEST(DecimalText, WhatIsWrittenReadsBackToTheSameDouble) {
    std::mt19937_64 random(2024);
    for (int i = 0; i < 20000; ++i) {
        const double v = std::fabs(randomDouble(random, i));
        const std::string text = shortest(v, portableWriteShortest);
        const std::optional<double> back = portableReadDecimal(text);
        ASSERT_TRUE(back) << text;
        ASSERT_EQ(bitsOf(*back), bitsOf(v)) << text;
    }
}

#ifdef KALN_STANDARD_FLOAT_TEXT

TEST(DecimalText, ThePortableFormsMatchTheStandardLibraryOnManyNumbers) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const double v = randomDouble(random, i);
        char buffer[SHORTEST_TEXT_SIZE];
        const std::string expected(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
        ASSERT_EQ(shortest(v, portableWriteShortest), expected) << i;
    }
    // Random digit strings with the point anywhere, as users type them.
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const int digits = 1 + static_cast<int>(random() % 40);
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        double expected = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
        const std::optional<double> got = portableReadDecimal(text);
        ASSERT_EQ(got.has_value(), r.ec == std::errc()) << text;
        if (got.has_value()) {
            ASSERT_EQ(bitsOf(*got), bitsOf(expected)) << text;
        }
    }
}

#endif

} // namespace
} // namespace kaln
