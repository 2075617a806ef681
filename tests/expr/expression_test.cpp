/*
 * Checks the path from expression text to number, both whole and stage by stage. Text is split
 * into tokens, tokens become infix codes, these become zero-terminated postfix codes, and the
 * postfix codes run over an array of slots. Slot 0 takes the result, the variables follow from
 * slot 1, and the constants of the text come after them. evaluateExpression goes from text to
 * value in one call, while a compiled expression can be run again after its variable slots change.
 * The math error flag and the random sequence are shared by all evaluations, so the tests that
 * need a known random sequence seed it first.
 */
#include "expr/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "expr/math_error.h"
#include "expr/random.h"

namespace kaln {
namespace {

// NaN is unequal to everything, itself included, so a row marked with it has to be recognised by
// std::isnan and not by ==.
constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();

// One row of the tables below. The unit matters only to trigonometric functions and their
// inverses, so most rows simply pass Radians.
struct EvalCase {
    const char* text;
    AngleUnit unit;
    double expected; // NO_VALUE: the evaluation must fail
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EvalCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const EvalCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" unit " << c.unit;
}

class ExprEvaluateTest : public testing::TestWithParam<EvalCase> {};

TEST_P(ExprEvaluateTest, GivesValueOrFails) {
    const EvalCase& c = GetParam();
    // A start value that no row expects: it shows a failed evaluation that wrote something, and
    // also a reported success that wrote nothing.
    double value = -12345.0;
    const bool ok = evaluateExpression(c.text, c.unit, value);
    if (std::isnan(c.expected)) {
        EXPECT_FALSE(ok) << "value " << value;
        EXPECT_EQ(value, -12345.0) << "a failed evaluation must not touch the value";
    } else {
        ASSERT_TRUE(ok);
        // The tolerance is absolute up to 1 and relative above it. An expected 0.125 may be off by
        // 1e-12, an expected 1e98 by 1e86. The absolute part is needed where rounding leaves a
        // tiny rest instead of 0, as in the cosine of 100 grads.
        EXPECT_NEAR(value, c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)));
    }
}

// Powers group from the left: 2^3^2 is (2^3)^2 = 64, not 2^9 = 512. A minus before a number or
// function applies after the power, so -2^2 is -4 and -sqr(4)^2 is -(2^2) = -4, sqr being the
// square root. Before a bracket it applies first, so -(2)^2 is (-2)^2 = 4. There is no unary plus.
INSTANTIATE_TEST_SUITE_P(
    ExprPrecedence, ExprEvaluateTest,
    testing::Values(EvalCase{"2^3^2", Radians, 64}, EvalCase{"-2^2", Radians, -4},
                    EvalCase{"2*-3", Radians, -6}, EvalCase{"2--3", Radians, 5},
                    EvalCase{"-2*3+1", Radians, -5}, EvalCase{"1-2-3", Radians, -4},
                    EvalCase{"12/3/2", Radians, 2}, EvalCase{"2^-3", Radians, 0.125},
                    EvalCase{"2+3*4^2", Radians, 50}, EvalCase{"--2", Radians, 2},
                    EvalCase{"-(2)^2", Radians, 4}, EvalCase{"(-2)^2", Radians, 4},
                    EvalCase{"(-2)^2+1", Radians, 5}, EvalCase{"3*(-2)^3", Radians, -24},
                    EvalCase{"sqr(-4+8)*2", Radians, 4}, EvalCase{"-sqr(4)^2", Radians, -4},
                    EvalCase{"sqr(16)^2", Radians, 16}, EvalCase{"abs(-3)-1", Radians, 2},
                    EvalCase{"+3", Radians, NO_VALUE}, EvalCase{"2*", Radians, NO_VALUE},
                    EvalCase{"2*-", Radians, NO_VALUE}, EvalCase{"sin", Radians, NO_VALUE}));

// Unbalanced brackets are completed rather than refused: missing closing ones are added at the
// end, and a surplus closing one gets its partner at the front, so (1+2))*3 is read as ((1+2))*3 =
// 9. Brackets side by side do not imply a product.
INSTANTIATE_TEST_SUITE_P(
    ExprParentheses, ExprEvaluateTest,
    testing::Values(EvalCase{"((2", Radians, 2}, EvalCase{"2))", Radians, 2},
                    EvalCase{"(1+2", Radians, 3}, EvalCase{"(1+2))*3", Radians, 9},
                    EvalCase{")2(", Radians, NO_VALUE}, EvalCase{"()", Radians, NO_VALUE},
                    EvalCase{"2(3)", Radians, NO_VALUE}, EvalCase{"(2)(3)", Radians, NO_VALUE}));

// Comma and point both mark decimals, and a lone point reads as 0. Spaces vanish even inside a
// name, so "P i" is Pi, but a tab between tokens is refused. There is no exponent notation, and
// bytes outside ASCII fail.
INSTANTIATE_TEST_SUITE_P(
    ExprTokens, ExprEvaluateTest,
    testing::Values(EvalCase{"3,5+1", Radians, 4.5}, EvalCase{".", Radians, 0},
                    EvalCase{",5", Radians, 0.5}, EvalCase{"7.", Radians, 7},
                    EvalCase{"1.2.3", Radians, NO_VALUE}, EvalCase{"1E5", Radians, NO_VALUE},
                    EvalCase{"  2 * P i  ", Radians, 2 * 3.141592653589793},
                    EvalCase{"Pi", Radians, 3.141592653589793}, EvalCase{"x", Radians, NO_VALUE},
                    EvalCase{"", Radians, NO_VALUE}, EvalCase{"   ", Radians, NO_VALUE},
                    EvalCase{"2\t+1", Radians, NO_VALUE}, EvalCase{"\xc3\xa9", Radians, NO_VALUE}));

// The limits are much tighter than those of double: 10^99 passes and 10^100 fails, exp(199) passes
// and exp(200) fails, and 0.5^400, about 4e-121, is refused as too small. A negative base accepts
// a fractional exponent that is recognised as an odd root, so (-8)^(2/3) is (-2)^2 = 4. The 101st
// root is odd too, yet it is refused.
INSTANTIATE_TEST_SUITE_P(
    ExprGuards, ExprEvaluateTest,
    testing::Values(
        EvalCase{"1/0", Radians, NO_VALUE}, EvalCase{"0/0", Radians, NO_VALUE},
        EvalCase{"0/5", Radians, 0}, EvalCase{"0^0", Radians, 1},
        EvalCase{"0^-1", Radians, NO_VALUE}, EvalCase{"0^2", Radians, 0},
        EvalCase{"10^50*10^50", Radians, NO_VALUE}, EvalCase{"10^49*10^49", Radians, 1e98},
        EvalCase{"10^50/10^-50", Radians, NO_VALUE}, EvalCase{"10^100", Radians, NO_VALUE},
        EvalCase{"10^99", Radians, 1e99}, EvalCase{"0.5^400", Radians, NO_VALUE},
        EvalCase{"(-8)^(1/3)", Radians, -2}, EvalCase{"(-8)^(2/3)", Radians, 4},
        EvalCase{"(-32)^0.2", Radians, -2}, EvalCase{"(-2)^0.5", Radians, NO_VALUE},
        EvalCase{"(-2)^3", Radians, -8}, EvalCase{"(-1)^(1/101)", Radians, NO_VALUE},
        EvalCase{"sqr(-1)", Radians, NO_VALUE}, EvalCase{"ln(0)", Radians, NO_VALUE},
        EvalCase{"log(-1)", Radians, NO_VALUE}, EvalCase{"log(1000)", Radians, 3},
        EvalCase{"ln(exp(2))", Radians, 2}, EvalCase{"acos(2)", Radians, NO_VALUE},
        EvalCase{"asin(-1.5)", Radians, NO_VALUE}, EvalCase{"exp(199)", Radians, std::exp(199.0)},
        EvalCase{"exp(200)", Radians, NO_VALUE}, EvalCase{"sinh(-200)", Radians, NO_VALUE},
        EvalCase{"cosh(200)", Radians, NO_VALUE}, EvalCase{"tanh(1000)", Radians, 1}));

// Halves round upwards, so 2.5 gives 3 but -2.5 gives -2, whereas int cuts towards zero. The
// accepted range is symmetric: 2147483647.5 is still cut to 2147483647, but -2147483648 is refused
// although a 32-bit integer could hold it.
INSTANTIATE_TEST_SUITE_P(
    ExprIntegerFunctions, ExprEvaluateTest,
    testing::Values(EvalCase{"round(2.5)", Radians, 3}, EvalCase{"round(-2.5)", Radians, -2},
                    EvalCase{"round(-2.6)", Radians, -3}, EvalCase{"round(2.4)", Radians, 2},
                    EvalCase{"int(-2.7)", Radians, -2}, EvalCase{"floor(-2.7)", Radians, -3},
                    EvalCase{"ceil(-2.7)", Radians, -2}, EvalCase{"sgn(-0.5)", Radians, -1},
                    EvalCase{"sgn(0)", Radians, 0}, EvalCase{"sgn(0.5)", Radians, 1},
                    EvalCase{"int(2147483647.5)", Radians, 2147483647},
                    EvalCase{"int(2147483648)", Radians, NO_VALUE},
                    EvalCase{"round(-2147483648)", Radians, NO_VALUE},
                    EvalCase{"random(2147483648)", Radians, NO_VALUE},
                    EvalCase{"random(0)", Radians, 0}));

// The unit converts the argument of sin, cos and their reciprocals, and the result of asin, acos
// and atan. It leaves sinh and exp alone. A unit value outside the enumeration, here 7 and -1,
// behaves as radians.
INSTANTIATE_TEST_SUITE_P(
    ExprAngleUnits, ExprEvaluateTest,
    testing::Values(EvalCase{"sin(30)", Degrees, 0.5}, EvalCase{"sin(30)", Radians, std::sin(30.0)},
                    EvalCase{"cos(100)", Grads, 0}, EvalCase{"asin(1)", Degrees, 90},
                    EvalCase{"asin(1)", Grads, 100}, EvalCase{"atan(1)", Degrees, 45},
                    EvalCase{"acos(-1)", Radians, 3.141592653589793},
                    EvalCase{"sec(60)", Degrees, 2}, EvalCase{"cosec(30)", Degrees, 2},
                    EvalCase{"cotg(45)", Degrees, 1}, EvalCase{"cotg(0)", Degrees, NO_VALUE},
                    EvalCase{"cosec(0)", Grads, NO_VALUE},
                    EvalCase{"sinh(1)", Degrees, std::sinh(1.0)},
                    EvalCase{"exp(1)", Grads, std::exp(1.0)},
                    EvalCase{"sin(1)", static_cast<AngleUnit>(7), std::sin(1.0)},
                    EvalCase{"asin(1)", static_cast<AngleUnit>(-1), 3.141592653589793 / 2}));

// 90 degrees in radians is not exactly pi/2 in a double, so the cosine comes out near 6e-17 rather
// than 0. The quotient is then about 1.6e16, which is finite and passes the guards, unlike
// cotg(0), where the divisor is exactly 0.
TEST(ExprEvaluateTest, TangentAndSecantAtRightAngleAreHugeButDefined) {
    for (const char* text : {"tan(90)", "sec(90)"}) {
        double value = 0;
        ASSERT_TRUE(evaluateExpression(text, Degrees, value)) << text;
        EXPECT_TRUE(std::isfinite(value)) << text;
        EXPECT_GT(std::fabs(value), 1e15) << text;
    }
}

TEST(ExprEvaluateTest, LengthLimits) {
    // An odd length gives a plain sum: 99 characters hold 50 ones and 49 plus signs, hence the 50
    // below. For an even length the final plus becomes a digit and the text ends in "11", so it
    // stays well formed and can fail only for its length.
    auto sumOf = [](std::size_t length) { // "1+1+...+1", or a trailing "1" when even
        std::string text;
        while (text.size() < length)
            text += text.size() % 2 == 0 ? "1" : "+";
        if (text.back() == '+')
            text.back() = '1';
        return text;
    };
    double value = 0;
    EXPECT_TRUE(evaluateExpression(sumOf(99), Radians, value));
    EXPECT_DOUBLE_EQ(value, 50);
    EXPECT_FALSE(evaluateExpression(sumOf(100), Radians, value));

    // Outer blanks do not count, inner spaces count only towards the trimmed limit.
    EXPECT_TRUE(evaluateExpression("   " + sumOf(99) + "\t\n ", Radians, value));
    const std::string spaced = "1 + 1"; // 100 characters trimmed, 98 without spaces
    // Two limits apply: 100 characters after trimming and 99 once the spaces are gone. This text
    // has 100 and 98 and passes. One more space makes it 101 trimmed characters and it fails,
    // though the count without spaces is still 98.
    EXPECT_TRUE(evaluateExpression(sumOf(95) + spaced, Radians, value));
    EXPECT_FALSE(evaluateExpression(sumOf(95) + " " + spaced, Radians, value));
}

// Negative codes name slots: -1 is the first letter in use, and constants are numbered after all
// letters, used or not. In A+2*PI with letters AB the 2 is therefore -3, because B keeps -2.
// Operators and brackets carry their ASCII codes, such as 43 for plus, while 110 is the unary
// minus as opposed to 45. The added pair 40 and 41 after 110 encloses a following power, which is
// how -2^2 becomes -(2^2).
TEST(ExprCodesTest, InfixCodesGroupUnaryMinusAndNumberConstantsAfterLetters) {
    struct Case {
        const char* text;
        const char* letters;
        std::vector<TokenCode> infix;
    };
    const Case cases[] = {
        {"-2^2", "", {110, 40, -1, 94, -2, 41}},
        {"A+2*PI", "AB", {-1, 43, -3, 42, -4}},
        {"B-(-A)", "AB", {-2, 45, 40, 110, 40, -1, 41, 41}},
        {"2*-3+1", "", {-1, 42, 110, 40, -2, 41, 43, -3}},
        {"-(2", "", {110, 40, -1, 41}},
        {"SIN(A))", "A", {40, 115, 40, -1, 41, 41}},
        {"SGN(1)+CEIL(1)+RANDOM(1)",
         "",
         {500, 40, -1, 41, 43, 501, 40, -2, 41, 43, 511, 40, -3, 41}},
    };
    for (const Case& c : cases) {
        std::vector<TokenCode> infix;
        ASSERT_TRUE(buildInfixCodes(c.text, c.letters, infix)) << c.text;
        EXPECT_EQ(infix, c.infix) << c.text;
    }
    std::vector<TokenCode> infix;
    EXPECT_FALSE(buildInfixCodes("C", "AB", infix)) << "a letter not in use";
    // Both letters are in use, but side by side they form one unknown name and not a product.
    EXPECT_FALSE(buildInfixCodes("AB", "AB", infix)) << "letters are single tokens";
}

// In A^B^C the first 94 comes before C, so A^B is finished before C is raised onto it. Brackets
// leave no trace in postfix; order alone carries the grouping. The closing 0 matters because
// checkPostfix and the pointer form of evaluatePostfix receive no length.
TEST(ExprCodesTest, PostfixIsLeftAssociativeAndZeroTerminated) {
    struct Case {
        const char* text;
        std::vector<TokenCode> postfix;
    };
    const Case cases[] = {
        {"A+B*C", {-1, -2, -3, 42, 43, 0}}, {"A^B^C", {-1, -2, 94, -3, 94, 0}},
        {"SIN(A)^B", {-1, 115, -2, 94, 0}}, {"-A*B", {-1, 110, -2, 42, 0}},
        {"A-B-C", {-1, -2, 45, -3, 45, 0}},
    };
    for (const Case& c : cases) {
        std::vector<TokenCode> infix, postfix;
        ASSERT_TRUE(buildInfixCodes(c.text, "ABC", infix)) << c.text;
        ASSERT_TRUE(toPostfix(infix, postfix)) << c.text;
        EXPECT_EQ(postfix, c.postfix) << c.text;
        EXPECT_TRUE(checkPostfix(postfix.data())) << c.text;
    }
}

// An operand adds one value, a binary operator turns two into one, and a function or unary minus
// replaces the top one. A list is valid when no step lacks operands and exactly one value is left:
// -1, -2, 94, 97 goes 1, 2, 1, 1.
TEST(ExprCodesTest, CheckPostfixCountsOperands) {
    struct Case {
        std::vector<TokenCode> postfix;
        bool valid;
    };
    const Case cases[] = {
        {{-1, 0}, true},
        {{-1, -2, 43, 0}, true},
        {{-1, -2, 0}, false},
        {{-1, 43, 0}, false},
        {{115, 0}, false},
        {{-1, 115, 110, 0}, true},
        {{-1, -2, 94, 97, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkPostfix(c.postfix.data()), c.valid) << testing::PrintToString(c.postfix);
}

// Tokens are positions in the text, not copies, so the text is needed to read them. A run of
// letters stays one token even if it names nothing, as AB does here, and each of two adjacent
// minus signs gets its own.
TEST(ExprCodesTest, TokenizeSplitsAtOperatorCharacters) {
    std::vector<TokenSpan> tokens;
    ASSERT_TRUE(tokenize("SIN(AB)--2", tokens));
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {
        {0, 3}, {3, 1}, {4, 2}, {6, 1}, {7, 1}, {8, 1}, {9, 1}};
    // Must stop the test on a mismatch, since the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(tokens.size(), expected.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].start, expected[i].first) << i;
        EXPECT_EQ(tokens[i].length, expected[i].second) << i;
    }
    EXPECT_FALSE(tokenize("", tokens));
    EXPECT_FALSE(tokenize(std::string(100, '1'), tokens));
    EXPECT_TRUE(tokenize(std::string(99, '1'), tokens));
    EXPECT_FALSE(tokenize("1+\x80", tokens));
}

TEST(ExprConstantsTest, CountAndFillInOrderOfAppearance) {
    EXPECT_EQ(countConstants("A*2+PI-3,5/B"), 3);
    // The stored expression of a calculated number is lower case; its constants must count
    // the same, or its slot array would be too short.
    EXPECT_EQ(countConstants("a*2+pi-3,5/b"), 3);
    EXPECT_EQ(countConstants("SIN(A)"), 0);
    // -1 reports text that cannot be split into tokens, which keeps it apart from 0 for a sound
    // expression without constants.
    EXPECT_EQ(countConstants(""), -1);
    EXPECT_EQ(countConstants("1\xff"), -1);

    // With two variables the constants start at slot 3; the result and variable slots before it
    // stay as they are. The array is also cut to 1 + 2 + 3 = 6 entries, so the seventh 77
    // disappears.
    ValueSlots slots = {9, 1, 2, 77, 77, 77, 77};
    fillConstants("A*2+PI-3,5/B", 2, slots);
    const ValueSlots expected = {9, 1, 2, 2, 3.141592653589793, 3.5};
    EXPECT_EQ(slots, expected);
}

TEST(ExprCompileTest, CalculatorChainWithVariables) {
    CompiledExpression compiled;
    ASSERT_TRUE(compileExpression("  a^2 + b*pi - 1  ", "AB", compiled));
    ASSERT_EQ(compiled.slots.size(), 2u + 3u + 1u);
    EXPECT_EQ(compiled.slots[3], 2);
    EXPECT_EQ(compiled.slots[4], 3.141592653589793);
    EXPECT_EQ(compiled.slots[5], 1);
    EXPECT_EQ(compiled.codes.back(), 0);

    // Variables are written straight into their slots after compiling. The codes refer to slots
    // and not to values, so a new value needs only another evaluation.
    compiled.slots[1] = 3;
    compiled.slots[2] = 2;
    ASSERT_TRUE(evaluatePostfix(compiled.codes.data(), compiled.slots.data(), Radians));
    EXPECT_DOUBLE_EQ(compiled.slots[0], 9 + 2 * 3.141592653589793 - 1);

    // A failing evaluation keeps the previous result.
    CompiledExpression root;
    ASSERT_TRUE(compileExpression("sqr(a)", "A", root));
    root.slots[0] = 42;
    root.slots[1] = -1;
    EXPECT_FALSE(evaluatePostfix(root.codes.data(), root.slots.data(), Radians));
    EXPECT_EQ(root.slots[0], 42);
    root.slots[1] = 16;
    ASSERT_TRUE(evaluatePostfix(root.codes.data(), root.slots.data(), Radians));
    EXPECT_EQ(root.slots[0], 4);

    EXPECT_FALSE(compileExpression("a+c", "AB", compiled));
    EXPECT_FALSE(compileExpression("a b", "AB", compiled)) << "spaces removed: one token AB";
    EXPECT_FALSE(compileExpression(std::string(101, '1'), "", compiled));
}

TEST(ExprStackTest, FailsCleanlyBeyondOneHundredValues) {
    // All operands come before the first plus, so the stack grows as deep as the number of
    // operands. Each reads slot 1, which holds 1, and the sum therefore equals that number.
    auto sumOfSlots = [](int operands) {
        std::vector<TokenCode> codes(static_cast<std::size_t>(operands), -1);
        codes.insert(codes.end(), static_cast<std::size_t>(operands - 1), TOKEN_PLUS);
        codes.push_back(TOKEN_END);
        return codes;
    };
    double slots[2] = {-7, 1};
    const std::vector<TokenCode> full = sumOfSlots(100);
    ASSERT_TRUE(evaluatePostfix(full.data(), slots, Radians));
    EXPECT_EQ(slots[0], 100);

    slots[0] = -7;
    const std::vector<TokenCode> over = sumOfSlots(101);
    EXPECT_FALSE(evaluatePostfix(over.data(), slots, Radians));
    EXPECT_EQ(slots[0], -7);
}

TEST(ExprStackTest, MalformedCodesFailWithoutReadingPastTheStack) {
    // Covers an empty list, operators and functions short of operands, a bracket, which has no
    // place in postfix, and codes that stand for no operation.
    const std::vector<std::vector<TokenCode>> malformed = {
        {0},          {TOKEN_PLUS, 0}, {-1, TOKEN_TIMES, 0}, {TOKEN_SIN, 0}, {-1, TOKEN_OPEN, 0},
        {-1, 999, 0}, {-1, 1000, 0},
    };
    for (const std::vector<TokenCode>& codes : malformed) {
        double slots[2] = {-7, 3};
        EXPECT_FALSE(evaluatePostfix(codes.data(), slots, Radians))
            << testing::PrintToString(codes);
        EXPECT_EQ(slots[0], -7);
    }
}

// The span form knows both lengths. With three slots, -2 is the last usable operand and -3 would
// read index 3, past the end. A list without its closing 0 is refused too, as is the smallest
// code, whose negation does not fit its own type. None of the refusals disturbs the 10 in slot 0.
TEST(ExprStackTest, BoundedFormRefusesCodesOfUntrustedOrigin) {
    double slots[3] = {0, 2, 5};
    const TokenCode good[] = {-1, -2, TOKEN_TIMES, 0};
    EXPECT_TRUE(
        evaluatePostfix(std::span<const TokenCode>(good), std::span<double>(slots), Radians));
    EXPECT_EQ(slots[0], 10);

    const TokenCode outside[] = {-1, -3, TOKEN_TIMES, 0};
    EXPECT_FALSE(
        evaluatePostfix(std::span<const TokenCode>(outside), std::span<double>(slots), Radians));
    const TokenCode unterminated[] = {-1, -2, TOKEN_TIMES};
    EXPECT_FALSE(evaluatePostfix(std::span<const TokenCode>(unterminated), std::span<double>(slots),
                                 Radians));
    const TokenCode smallest[] = {std::numeric_limits<TokenCode>::min(), 0};
    EXPECT_FALSE(
        evaluatePostfix(std::span<const TokenCode>(smallest), std::span<double>(slots), Radians));
    EXPECT_EQ(slots[0], 10);
}

// The sine fails before the addition runs, and the error still has to reach the end and block the
// result. The flag stays set afterwards, and the second evaluation succeeds without the test
// resetting it, so evaluatePostfix must clear it itself.
TEST(ExprMathErrorTest, LibraryErrorFailsTheEvaluationAndFlagIsClearedEachTime) {
    CompiledExpression compiled;
    ASSERT_TRUE(compileExpression("sin(a)+1", "A", compiled));
    compiled.slots[0] = 5;
    compiled.slots[1] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(evaluatePostfix(compiled.codes.data(), compiled.slots.data(), Radians));
    EXPECT_TRUE(mathErrorFlag);
    EXPECT_EQ(compiled.slots[0], 5);

    compiled.slots[1] = 0;
    EXPECT_TRUE(evaluatePostfix(compiled.codes.data(), compiled.slots.data(), Radians));
    EXPECT_FALSE(mathErrorFlag);
    EXPECT_EQ(compiled.slots[0], 1);
}

TEST(ExprRandomTest, RandomGivesWholeNumbersFromZeroToN) {
    seedRandom(12345);
    CompiledExpression compiled;
    ASSERT_TRUE(compileExpression("random(a)", "A", compiled));
    // The sign of n is ignored and its fraction cut: -10 draws from 0 to 10, and 3.9 from 0 to 3.
    for (double n : {10.0, -10.0, 3.9}) {
        std::set<double> seen;
        compiled.slots[1] = n;
        for (int i = 0; i < 2000; ++i) {
            ASSERT_TRUE(evaluatePostfix(compiled.codes.data(), compiled.slots.data(), Radians));
            const double r = compiled.slots[0];
            ASSERT_EQ(r, std::trunc(r));
            ASSERT_GE(r, 0);
            ASSERT_LE(r, std::trunc(std::fabs(n)));
            seen.insert(r);
        }
        // Every value but the top one (reached only by the largest raw value) shows up.
        EXPECT_GE(seen.size(), static_cast<std::size_t>(std::trunc(std::fabs(n)))) << n;
    }
}

TEST(ExprRandomTest, SeedRestartsTheSequenceWithinRange) {
    seedRandom(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(nextRandom());
    seedRandom(7);
    // Guards against a generator stuck on one number, which would pass both the repeat check and
    // the range check.
    bool varied = false;
    for (int i = 0; i < 50; ++i) {
        const int r = nextRandom();
        EXPECT_EQ(r, first[static_cast<std::size_t>(i)]);
        EXPECT_GE(r, 0);
        EXPECT_LE(r, RANDOM_MAX);
        varied = varied || r != first[0];
    }
    EXPECT_TRUE(varied);
}

} // namespace
} // namespace kaln
