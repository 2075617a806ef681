#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "expr/angle_unit.h"

// The expression evaluator: text is split into tokens, turned into infix token codes,
// converted to postfix and run on a small stack machine over an array of value slots.
// Calculated-number elements store the postfix codes and slots in construction files, so the
// code values below are part of the file format.

namespace kaln {

// A positive code names an operator, parenthesis or function; -k refers to value slot k;
// 0 ends a code sequence.
using TokenCode = std::int32_t;

enum : TokenCode {
    TOKEN_END = 0,
    TOKEN_PLUS = 43,
    TOKEN_MINUS = 45,
    TOKEN_TIMES = 42,
    TOKEN_DIVIDE = 47,
    TOKEN_POWER = 94,
    TOKEN_NEGATE = 110, // unary minus
    TOKEN_OPEN = 40,
    TOKEN_CLOSE = 41,
    TOKEN_SIN = 115,
    TOKEN_COS = 99,
    TOKEN_TAN = 116,
    TOKEN_ASIN = 83,
    TOKEN_ACOS = 67,
    TOKEN_ATAN = 84,
    TOKEN_LN = 108,
    TOKEN_LOG = 76,
    TOKEN_ABS = 97,
    TOKEN_SQR = 113,
    TOKEN_INT = 105,
    TOKEN_SGN = 500,
    TOKEN_CEIL = 501,
    TOKEN_FLOOR = 502,
    TOKEN_ROUND = 503,
    TOKEN_EXP = 504,
    TOKEN_SINH = 505,
    TOKEN_COSH = 506,
    TOKEN_TANH = 507,
    TOKEN_SEC = 508,
    TOKEN_COSEC = 509,
    TOKEN_COTG = 510,
    TOKEN_RANDOM = 511,
};

// Slot 0 receives the result, slots 1..n the variables (in letter order), then the literal
// constants of the expression in order of appearance.
using ValueSlots = std::vector<double>;

// The calculator's compiled form: zero-terminated postfix codes and their value slots with
// the constants filled in; the variable slots are filled before each evaluation.
struct CompiledExpression {
    std::vector<TokenCode> codes;
    ValueSlots slots;
};

struct TokenSpan {
    std::size_t start = 0;
    std::size_t length = 0;
};

// Limits of the expression text.
inline constexpr std::size_t MAX_TRIMMED_LENGTH = 100;    // before removing inner spaces
inline constexpr std::size_t MAX_EXPRESSION_LENGTH = 99;  // after removing them
inline constexpr std::size_t EVALUATION_STACK_SIZE = 100; // values
inline constexpr std::string_view VARIABLE_LETTERS = "ABCDEFGHIJKLMNOPQRSTUVW";

// Priority of a code in the operator-precedence conversion: 0 for operand references and
// "(", 99 for ")", 5 for functions and for any code of 1000 or more.
int priorityOf(TokenCode code);

// Trims blanks at both ends, refuses an empty result or one longer than MAX_TRIMMED_LENGTH,
// then removes every space and upper-cases the letters.
bool prepareExpression(std::string_view text, std::string& prepared);

// Splits at each of "+-*/^()"; every maximal run of other characters is one token.
bool tokenize(std::string_view text, std::vector<TokenSpan>& tokens);

// Prepared text to infix codes, with unary minus grouped and parentheses balanced. `letters`
// are the variable letters in use (empty for a variable-free expression).
bool buildInfixCodes(std::string_view text, std::string_view letters,
                     std::vector<TokenCode>& infix);

// Infix codes to zero-terminated postfix codes.
bool toPostfix(std::span<const TokenCode> infix, std::vector<TokenCode>& postfix);

// Whether the zero-terminated postfix codes leave exactly one value on the stack, each
// operator finding its operands.
bool checkPostfix(const TokenCode* postfix);

// Number of decimal and PI constants, or -1 when the text does not tokenize.
int countConstants(std::string_view text);

// Writes the constants of the text into slots n+1, n+2, ..., growing or shrinking `slots` to
// n + countConstants + 1 entries; the slots before n+1 keep their values.
void fillConstants(std::string_view text, int n, ValueSlots& slots);

// Runs zero-terminated postfix codes. On success slot 0 holds the result; on failure it is
// left as it was. Allocates nothing: calculated numbers run this at every recompute.
bool evaluatePostfix(const TokenCode* codes, double* slots, AngleUnit unit);

// The same for codes and slots of untrusted origin (a construction file): also fails when
// the codes have no terminating 0 or refer to a slot outside `slots`.
bool evaluatePostfix(std::span<const TokenCode> codes, std::span<double> slots, AngleUnit unit);

// The calculator's chain from the raw text up to filling the constants; variable slots are
// left at 0 for the caller.
bool compileExpression(std::string_view text, std::string_view letters, CompiledExpression& out);

// A variable-free expression typed in a numeric field.
bool evaluateExpression(std::string_view text, AngleUnit unit, double& value);

} // namespace kaln
