/*
 * Turns the text of an arithmetic expression into a postfix program and runs it on doubles. Text
 * passes through prepareExpression, buildInfixCodes (which tokenizes it, groups unary minus and
 * balances parentheses), toPostfix and checkPostfix, while fillConstants stores the numbers beside
 * the program. Codes and slots share one numbering: slot 0 takes the result, then come the
 * letters, then the constants in text order, and an operand is the negative of its slot number. A
 * compiled program can be run again with other letter values without reading the text anew.
 * Refused text and failed calculations are reported by a false return, or -1 from countConstants.
 */
#include "expr/expression.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "expr/decimal_text.h"
#include "expr/math_error.h"
#include "expr/number_format.h"
#include "expr/random.h"

namespace kaln {

namespace {

struct OperatorEntry {
    TokenCode code;
    std::string_view name;
    // A higher number binds tighter. "(" has 0, below every operator and function, so the popping
    // loop in toPostfix stops at an open parenthesis without testing for it.
    int priority;
};

// Searched in this order, so "-" is found as the two-operand minus; unary minus is never
// found by name but produced by classification.
constexpr std::array<OperatorEntry, 31> OPERATOR_TABLE{{
    {TOKEN_PLUS, "+", 1},        {TOKEN_MINUS, "-", 1},     {TOKEN_TIMES, "*", 2},
    {TOKEN_DIVIDE, "/", 2},      {TOKEN_POWER, "^", 3},     {TOKEN_NEGATE, "-", 4},
    {TOKEN_OPEN, "(", 0},        {TOKEN_CLOSE, ")", 99},    {TOKEN_SIN, "SIN", 5},
    {TOKEN_COS, "COS", 5},       {TOKEN_TAN, "TAN", 5},     {TOKEN_ASIN, "ASIN", 5},
    {TOKEN_ACOS, "ACOS", 5},     {TOKEN_ATAN, "ATAN", 5},   {TOKEN_LN, "LN", 5},
    {TOKEN_LOG, "LOG", 5},       {TOKEN_ABS, "ABS", 5},     {TOKEN_SQR, "SQR", 5},
    {TOKEN_INT, "INT", 5},       {TOKEN_SGN, "SGN", 5},     {TOKEN_CEIL, "CEIL", 5},
    {TOKEN_FLOOR, "FLOOR", 5},   {TOKEN_ROUND, "ROUND", 5}, {TOKEN_EXP, "EXP", 5},
    {TOKEN_SINH, "SINH", 5},     {TOKEN_COSH, "COSH", 5},   {TOKEN_TANH, "TANH", 5},
    {TOKEN_SEC, "SEC", 5},       {TOKEN_COSEC, "COSEC", 5}, {TOKEN_COTG, "COTG", 5},
    {TOKEN_RANDOM, "RANDOM", 5},
}};

constexpr int FUNCTION_PRIORITY = 5;
// priorityOf gives every code from here up the priority of a function without looking in the
// table.
constexpr TokenCode FIRST_RESERVED_FUNCTION_CODE = 1000;

// In tokenize each of these is a token by itself and ends the run before it; names and numbers are
// whatever lies between them. So "2SIN(A)" yields the token "2SIN", which buildInfixCodes refuses:
// multiplication must be written out.
constexpr std::string_view OPERATOR_CHARACTERS = "+-*/^()";
constexpr std::string_view PI_NAME = "PI";

// Magnitude guards: results beyond 10^99 (or below 10^-99) are refused before they are
// computed, so that values stay printable and products do not overflow.
constexpr double LOG10_LIMIT = 99.0;
// Applied to the absolute value, so EXP(-200) is refused like EXP(200). e^199 is about 10^86,
// still inside the 10^99 guard.
constexpr double EXP_ARGUMENT_LIMIT = 199.0;
constexpr int LARGEST_ODD_ROOT = 99;
// How near q times the exponent must come to a whole number. 1/3 computed in doubles passes with q
// = 3; a typed 0.333 gives 0.999 there and matches no other q, so (-8)^0.333 fails.
constexpr double ROOT_TOLERANCE = 1e-10;
// INT, ROUND, SGN and RANDOM pass their values through a 32-bit signed integer.
constexpr double INTEGER_LIMIT = 2147483648.0;

std::optional<TokenCode> operatorCode(std::string_view name) {
    for (const OperatorEntry& entry : OPERATOR_TABLE)
        if (entry.name == name)
            return entry.code;
    return std::nullopt;
}

bool isTwoOperandCode(TokenCode code) {
    return code == TOKEN_PLUS || code == TOKEN_MINUS || code == TOKEN_TIMES ||
           code == TOKEN_DIVIDE || code == TOKEN_POWER;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDecimalSeparator(char c) {
    return c == '.' || c == ',';
}

// Digits and at most one separator, "," and "." alike; "." alone is 0.
bool isDecimalNumber(std::string_view token) {
    int separators = 0;
    for (char c : token) {
        if (isDecimalSeparator(c))
            ++separators;
        else if (c < '0' || c > '9')
            return false;
    }
    return !token.empty() && separators <= 1;
}

double decimalValue(std::string_view token) {
    std::string text;
    std::size_t separator = 0;
    while (separator < token.size() && !isDecimalSeparator(token[separator]))
        ++separator;
    const std::string_view whole = token.substr(0, separator);
    const std::string_view fraction =
        separator < token.size() ? token.substr(separator + 1) : std::string_view{};
    // Both sides of the separator are filled in and the separator becomes a point, the form
    // readDecimal takes: ",5" becomes "0.5", "5," becomes "5.0" and "." becomes "0.0".
    text.append(whole.empty() ? "0" : whole);
    text.push_back('.');
    text.append(fraction.empty() ? "0" : fraction);
    // A value beyond the doubles reads as 0.
    return readDecimal(text).value_or(0.0);
}

// Constants are recognised in either case, so that the stored lower-case expression of a
// calculated number counts the same constants as the upper-case text it was compiled from.
bool isPiConstant(std::string_view token) {
    return token.size() == PI_NAME.size() && (token[0] == 'P' || token[0] == 'p') &&
           (token[1] == 'I' || token[1] == 'i');
}

bool isConstant(std::string_view token) {
    return isDecimalNumber(token) || isPiConstant(token);
}

// Unary minus binds tighter than *, / and the two-operand +, - but looser than ^ and
// functions: each one not followed by "(" gets a group that ends before the next such
// operator, before the ")" of a group opened earlier, or at the end.
void groupUnaryMinus(std::vector<TokenCode>& codes) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] != TOKEN_NEGATE)
            continue;
        if (i + 1 < codes.size() && codes[i + 1] == TOKEN_OPEN)
            continue;
        // Without the group the minus, with its priority 4 above the 3 of "^", would be applied
        // first and -2^2 would be 4; as -(2^2) it is -4. The outer loop walks on through the
        // inserted codes, so in "--2" the second minus gets a group inside the first. That "("
        // also keeps toPostfix from popping the first minus before its operand.
        codes.insert(codes.begin() + static_cast<std::ptrdiff_t>(i + 1), TOKEN_OPEN);
        std::size_t end = i + 2;
        int depth = 0;
        for (; end < codes.size(); ++end) {
            const TokenCode code = codes[end];
            if (code == TOKEN_OPEN) {
                ++depth;
            } else if (code == TOKEN_CLOSE) {
                // Stopping at an enclosing ")" keeps (-2)^2 the square of -2.
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0) {
                // Operands have priority 0 and functions 5, so neither ends the group. In 2^-3*4
                // it ends before "*", which gives (2^(-3))*4 = 0.5.
                const int priority = priorityOf(code);
                if (priority == 1 || priority == 2)
                    break;
            }
        }
        codes.insert(codes.begin() + static_cast<std::ptrdiff_t>(end), TOKEN_CLOSE);
    }
}

// Only the totals are evened out: "2+3)*4" becomes "(2+3)*4" and "SIN(A" gets its ")" at the end.
// Text such as ")2(" has equal totals and stays as it is; toPostfix refuses it.
void balanceParentheses(std::vector<TokenCode>& codes) {
    std::ptrdiff_t opening = 0;
    std::ptrdiff_t closing = 0;
    for (TokenCode code : codes) {
        opening += code == TOKEN_OPEN;
        closing += code == TOKEN_CLOSE;
    }
    if (closing > opening)
        codes.insert(codes.begin(), static_cast<std::size_t>(closing - opening), TOKEN_OPEN);
    else if (opening > closing)
        codes.insert(codes.end(), static_cast<std::size_t>(opening - closing), TOKEN_CLOSE);
}

double trigonometricArgument(double x, AngleUnit unit) {
    switch (unit) {
    case Degrees: return x / DEGREES_PER_RADIAN;
    case Grads: return x / GRADS_PER_RADIAN;
    default: return x;
    }
}

double angleInUnit(double radians, AngleUnit unit) {
    switch (unit) {
    case Degrees: return radians * DEGREES_PER_RADIAN;
    case Grads: return radians * GRADS_PER_RADIAN;
    default: return radians;
    }
}

// The strict comparison keeps the casts to a 32-bit integer in applyOneOperand defined. It also
// refuses -2^31 itself, and NaN, for which the comparison is false.
bool fitsInteger(double x) {
    return std::fabs(x) < INTEGER_LIMIT;
}

// 1/f for the secant, cosecant and cotangent; a zero or vanishing denominator fails.
bool reciprocal(double f, double& result) {
    if (f == 0.0 || std::log10(std::fabs(f)) < -LOG10_LIMIT)
        return false;
    result = 1.0 / f;
    return true;
}

// A negative base with a fractional exponent: an odd root of a power when the exponent is a
// fraction with a small odd denominator, so that (-8)^(1/3) is -2.
bool negativeBasePower(double base, double exponent, double& result) {
    // Odd denominators are tried from the smallest, and the first that makes q * exponent whole
    // decides. For (-8)^(2/3), q = 3 gives m = 2, an even numerator, so the result is +4; for
    // (-8)^(1/3), m = 1 is odd and the result is -2. An exponent of 0.5 gives 1.5, 2.5 and so on,
    // never a whole number, and fails.
    for (int q = 3; q <= LARGEST_ODD_ROOT; q += 2) {
        const double scaled = q * exponent;
        const double below = std::floor(scaled);
        const double above = scaled - below;
        double m = 0.0;
        if (above < ROOT_TOLERANCE)
            m = below;
        else if (1.0 - above < ROOT_TOLERANCE)
            m = below + 1.0;
        else
            continue;
        const double magnitude = checkedPow(-base, exponent);
        result = std::fmod(m, 2.0) == 0.0 ? magnitude : -magnitude;
        return true;
    }
    return false;
}

bool power(double base, double exponent, double& result) {
    // Tested first, so 0^0 is 1 and the logarithm below is not needed.
    if (exponent == 0.0) {
        result = 1.0;
        return true;
    }
    // The absolute value guards both ends: 10^100 and 0.1^100 are both refused, each having a
    // logarithm of size 100.
    if (base != 0.0 && std::fabs(std::log10(std::fabs(base)) * exponent) > LOG10_LIMIT)
        return false;
    if (exponent < 0.0 && base == 0.0)
        return false;
    // A whole exponent needs no root, so a negative base goes straight to checkedPow here; only
    // fractional exponents of negative bases are left for negativeBasePower.
    if (base >= 0.0 || exponent == std::trunc(exponent)) {
        result = checkedPow(base, exponent);
        return true;
    }
    return negativeBasePower(base, exponent, result);
}

// b is the left operand and a the right one, in the order they were pushed. The guards for "*" and
// "/" compare sums and differences of logarithms, so 1e60 * 1e40 is refused before it is computed.
// They look only at the large end: a very small product or quotient passes.
bool applyTwoOperand(TokenCode code, double b, double a, double& result) {
    switch (code) {
    case TOKEN_PLUS: result = b + a; return true;
    case TOKEN_MINUS: result = b - a; return true;
    case TOKEN_TIMES:
        if (a != 0.0 && b != 0.0 &&
            std::log10(std::fabs(b)) + std::log10(std::fabs(a)) > LOG10_LIMIT)
            return false;
        result = b * a;
        return true;
    case TOKEN_DIVIDE:
        if (a == 0.0)
            return false;
        if (b != 0.0 && std::log10(std::fabs(b)) - std::log10(std::fabs(a)) > LOG10_LIMIT)
            return false;
        result = b / a;
        return true;
    case TOKEN_POWER: return power(b, a, result);
    default: return false;
    }
}

// False means an argument outside the range tested here. True is not yet success: evaluatePostfix
// also reads mathErrorFlag after the call.
bool applyOneOperand(TokenCode code, double a, AngleUnit unit, double& result) {
    switch (code) {
    case TOKEN_NEGATE: result = -a; return true;
    case TOKEN_SIN: result = checkedSin(trigonometricArgument(a, unit)); return true;
    case TOKEN_COS: result = checkedCos(trigonometricArgument(a, unit)); return true;
    case TOKEN_TAN: result = checkedTan(trigonometricArgument(a, unit)); return true;
    case TOKEN_ASIN:
        if (a < -1.0 || a > 1.0)
            return false;
        result = angleInUnit(checkedAsin(a), unit);
        return true;
    case TOKEN_ACOS:
        if (a < -1.0 || a > 1.0)
            return false;
        result = angleInUnit(checkedAcos(a), unit);
        return true;
    case TOKEN_ATAN: result = angleInUnit(checkedAtan(a), unit); return true;
    case TOKEN_SEC: return reciprocal(checkedCos(trigonometricArgument(a, unit)), result);
    case TOKEN_COSEC: return reciprocal(checkedSin(trigonometricArgument(a, unit)), result);
    case TOKEN_COTG: return reciprocal(checkedTan(trigonometricArgument(a, unit)), result);
    case TOKEN_LN:
        if (a <= 0.0)
            return false;
        result = checkedLog(a);
        return true;
    case TOKEN_LOG:
        if (a <= 0.0)
            return false;
        result = checkedLog10(a);
        return true;
    case TOKEN_ABS: result = std::fabs(a); return true;
    case TOKEN_SQR:
        if (a < 0.0)
            return false;
        result = checkedSqrt(a);
        return true;
    case TOKEN_INT:
        if (!fitsInteger(a))
            return false;
        // The cast drops the fraction towards zero, so INT(-2.7) is -2 where FLOOR(-2.7) is -3.
        result = static_cast<std::int32_t>(a);
        return true;
    case TOKEN_SGN:
        if (!fitsInteger(a))
            return false;
        result = a > 0.0 ? 1.0 : (a < 0.0 ? -1.0 : 0.0);
        return true;
    case TOKEN_CEIL: result = std::ceil(a); return true;
    case TOKEN_FLOOR: result = std::floor(a); return true;
    case TOKEN_ROUND: {
        // Halves go up: 2.5 gives 3, -2.5 gives -2.
        if (!fitsInteger(a))
            return false;
        // t is a cut towards zero and d keeps the sign of a: -2.6 gives t = -2 and d = -0.6, hence
        // -3, while -2.5 gives d = -0.5, which is not below -0.5, and stays at -2.
        const std::int32_t t = static_cast<std::int32_t>(a);
        const double d = a - t;
        result = d < -0.5 ? t - 1.0 : (d < 0.5 ? double(t) : t + 1.0);
        return true;
    }
    case TOKEN_EXP:
        if (std::fabs(a) > EXP_ARGUMENT_LIMIT)
            return false;
        result = checkedExp(a);
        return true;
    case TOKEN_SINH:
        if (std::fabs(a) > EXP_ARGUMENT_LIMIT)
            return false;
        result = checkedSinh(a);
        return true;
    case TOKEN_COSH:
        if (std::fabs(a) > EXP_ARGUMENT_LIMIT)
            return false;
        result = checkedCosh(a);
        return true;
    case TOKEN_TANH: result = checkedTanh(a); return true;
    case TOKEN_RANDOM: {
        if (!fitsInteger(a))
            return false;
        // The sign and the fraction of the argument are dropped, so RANDOM(-6) and RANDOM(6.9)
        // both scale by 6. A new number is drawn at each evaluation, so running the same program
        // twice can give different results.
        const std::int32_t n = static_cast<std::int32_t>(std::fabs(a));
        const double r = nextRandom();
        result = static_cast<std::int32_t>(r / RANDOM_MAX * n);
        return true;
    }
    default: return false;
    }
}

} // namespace

// Codes not in the table, operands among them, get 0; groupUnaryMinus relies on this when it scans
// past operands.
int priorityOf(TokenCode code) {
    if (code >= FIRST_RESERVED_FUNCTION_CODE)
        return FUNCTION_PRIORITY;
    for (const OperatorEntry& entry : OPERATOR_TABLE)
        if (entry.code == code)
            return entry.priority;
    return 0;
}

bool prepareExpression(std::string_view text, std::string& prepared) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    const std::string_view trimmed = text.substr(first, last - first);
    if (trimmed.empty() || trimmed.size() > MAX_TRIMMED_LENGTH)
        return false;
    // Cleared before the characters of the text are copied, so the text must not be a view of this
    // same string. When the length test above fails, the string keeps its old content.
    prepared.clear();
    for (char c : trimmed) {
        // Inner spaces vanish, so "1 2" reads as 12. Other blanks are removed only at the ends: a
        // tab between "1" and "+" stays in the token, and buildInfixCodes then refuses it.
        if (c == ' ')
            continue;
        prepared.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return true;
}

bool tokenize(std::string_view text, std::vector<TokenSpan>& tokens) {
    tokens.clear();
    if (text.empty() || text.size() > MAX_EXPRESSION_LENGTH)
        return false;
    // Start of the run of characters not yet put in a token. "2+SIN(A)" gives the spans (0,1),
    // (1,1), (2,3), (5,1), (6,1) and (7,1) as start and length.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 128)
            return false;
        if (OPERATOR_CHARACTERS.find(text[i]) == std::string_view::npos)
            continue;
        if (i > runStart)
            tokens.push_back({runStart, i - runStart});
        tokens.push_back({i, 1});
        runStart = i + 1;
    }
    if (text.size() > runStart)
        tokens.push_back({runStart, text.size() - runStart});
    return true;
}

bool buildInfixCodes(std::string_view text, std::string_view letters,
                     std::vector<TokenCode>& infix) {
    infix.clear();
    std::vector<TokenSpan> tokens;
    if (!tokenize(text, tokens))
        return false;
    const TokenCode letterCount = static_cast<TokenCode>(letters.size());
    TokenCode constants = 0;
    for (const TokenSpan& span : tokens) {
        const std::string_view token = text.substr(span.start, span.length);
        if (const std::optional<TokenCode> code = operatorCode(token)) {
            TokenCode c = *code;
            // A minus is unary at the start and after any operator, function or "(", all positive
            // codes; after an operand, which is negative, or a ")" it subtracts. There is no unary
            // plus: "+2" passes here, but checkPostfix finds one operand where two are needed.
            if (c == TOKEN_MINUS &&
                (infix.empty() || (infix.back() > 0 && infix.back() != TOKEN_CLOSE)))
                c = TOKEN_NEGATE;
            infix.push_back(c);
        } else if (isDecimalNumber(token) || token == PI_NAME) {
            ++constants;
            // Each occurrence gets its own slot, even for equal numbers, in the order in which
            // fillConstants appends the values. With the letters "AB", "A+2*PI" uses -1 for A, -3
            // for 2 and -4 for PI; -2 stays reserved for B.
            infix.push_back(-(letterCount + constants));
        } else if (token.size() == 1 && letters.find(token[0]) != std::string_view::npos) {
            infix.push_back(-static_cast<TokenCode>(letters.find(token[0]) + 1));
        } else {
            return false;
        }
    }
    groupUnaryMinus(infix);
    balanceParentheses(infix);
    return true;
}

bool toPostfix(std::span<const TokenCode> infix, std::vector<TokenCode>& postfix) {
    postfix.clear();
    std::vector<TokenCode> stack;
    for (TokenCode code : infix) {
        if (code < 0) {
            postfix.push_back(code);
        } else if (code == TOKEN_OPEN) {
            stack.push_back(code);
        } else if (code == TOKEN_CLOSE) {
            while (!stack.empty() && stack.back() != TOKEN_OPEN) {
                postfix.push_back(stack.back());
                stack.pop_back();
            }
            if (stack.empty())
                return false;
            stack.pop_back();
        } else {
            // Ties pop, so every two-operand operator, "^" included, associates to the left.
            const int priority = priorityOf(code);
            // For 2^3^2 the second "^" pops the first, giving 2 3 ^ 2 ^, which is 64 and not 512.
            while (!stack.empty() && priorityOf(stack.back()) >= priority) {
                postfix.push_back(stack.back());
                stack.pop_back();
            }
            stack.push_back(code);
        }
    }
    // With parentheses evened out by balanceParentheses and each ")" matched above, no "(" is left
    // here, only operators and functions.
    while (!stack.empty()) {
        postfix.push_back(stack.back());
        stack.pop_back();
    }
    if (postfix.empty())
        return false;
    postfix.push_back(TOKEN_END);
    return true;
}

// Follows the stack depth without calculating. Two operands with no operator between them, as in
// "2(3)", leave a depth of 2 and are refused. The codes must end with TOKEN_END, and the size of
// the evaluation stack is not tested here but in evaluatePostfix.
bool checkPostfix(const TokenCode* postfix) {
    int depth = 0;
    for (const TokenCode* code = postfix; *code != TOKEN_END; ++code) {
        if (*code < 0) {
            ++depth;
        } else if (isTwoOperandCode(*code)) {
            if (depth < 2)
                return false;
            --depth;
        } else if (depth < 1) {
            return false;
        }
    }
    return depth < 2;
}

int countConstants(std::string_view text) {
    std::vector<TokenSpan> tokens;
    if (!tokenize(text, tokens))
        return -1;
    int count = 0;
    for (const TokenSpan& span : tokens)
        count += isConstant(text.substr(span.start, span.length));
    return count;
}

void fillConstants(std::string_view text, int n, ValueSlots& slots) {
    std::vector<TokenSpan> tokens;
    tokenize(text, tokens);
    std::size_t slot = static_cast<std::size_t>(n > 0 ? n : 0) + 1;
    // Keeps slot 0 and the n letter values but drops constants from an earlier call, so filling
    // again does not append them twice. A negative n counts as no letters.
    slots.resize(slot);
    for (const TokenSpan& span : tokens) {
        const std::string_view token = text.substr(span.start, span.length);
        if (isDecimalNumber(token))
            slots.push_back(decimalValue(token));
        else if (isPiConstant(token))
            slots.push_back(PI_CONSTANT);
    }
}

// This form trusts its caller: the codes must end with TOKEN_END and every operand must have its
// slot. The result goes to slot 0 only on success; after a failure the slots are unchanged.
bool evaluatePostfix(const TokenCode* codes, double* slots, AngleUnit unit) {
    std::array<double, EVALUATION_STACK_SIZE> stack;
    std::size_t depth = 0;
    mathErrorFlag = false;
    for (const TokenCode* code = codes; *code != TOKEN_END; ++code) {
        if (*code < 0) {
            if (depth == stack.size())
                return false;
            // Widened before negating, since the lowest value of a signed type has no positive
            // counterpart in that type.
            stack[depth++] = slots[-static_cast<std::int64_t>(*code)];
        } else if (isTwoOperandCode(*code)) {
            if (depth < 2)
                return false;
            const double a = stack[depth - 1];
            const double b = stack[depth - 2];
            // The operands are passed by value, so the result can overwrite the lower one, which
            // becomes the new top once the depth drops.
            if (!applyTwoOperand(*code, b, a, stack[depth - 2]))
                return false;
            --depth;
        } else {
            if (depth < 1)
                return false;
            if (!applyOneOperand(*code, stack[depth - 1], unit, stack[depth - 1]))
                return false;
        }
        if (mathErrorFlag)
            return false;
    }
    if (depth == 0)
        return false;
    slots[0] = stack[depth - 1];
    return true;
}

// Checks what the pointer form takes for granted: a slot for the result, a terminator within the
// span and, for each operand before it, a slot that exists.
bool evaluatePostfix(std::span<const TokenCode> codes, std::span<double> slots, AngleUnit unit) {
    if (slots.empty())
        return false;
    bool terminated = false;
    for (TokenCode code : codes) {
        if (code == TOKEN_END) {
            terminated = true;
            break;
        }
        if (code < 0 && -static_cast<std::int64_t>(code) >= static_cast<std::int64_t>(slots.size()))
            return false;
    }
    return terminated && evaluatePostfix(codes.data(), slots.data(), unit);
}

bool compileExpression(std::string_view text, std::string_view letters, CompiledExpression& out) {
    std::string prepared;
    std::vector<TokenCode> infix;
    std::vector<TokenCode> postfix;
    // The text is upper case from here on, so the letters must be given in upper case to be found.
    if (!prepareExpression(text, prepared) || !buildInfixCodes(prepared, letters, infix) ||
        !toPostfix(infix, postfix) || !checkPostfix(postfix.data()))
        return false;
    // Letters start at 0; the caller puts their values in slots 1 to n before evaluating. The
    // output is assigned only after every step has passed, so a refused text leaves the earlier
    // program in place.
    ValueSlots slots(letters.size() + 1, 0.0);
    fillConstants(prepared, static_cast<int>(letters.size()), slots);
    out.codes = std::move(postfix);
    out.slots = std::move(slots);
    return true;
}

bool evaluateExpression(std::string_view text, AngleUnit unit, double& value) {
    CompiledExpression compiled;
    // Without letters the constants start at slot 1: "2+3*4" becomes -1 -2 -3 * + over the slots
    // 0, 2, 3, 4 and leaves 14 in slot 0. On failure the value is not touched.
    if (!compileExpression(text, {}, compiled))
        return false;
    if (!evaluatePostfix(compiled.codes.data(), compiled.slots.data(), unit))
        return false;
    value = compiled.slots[0];
    return true;
}

} // namespace kaln
