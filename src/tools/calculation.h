#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr/angle_unit.h"
#include "expr/expression.h"

// The calculator's arithmetic without its window: evaluating a typed expression over the
// picked numbers, and what the result becomes in the construction (a new calculated number or
// parameter, or the new form of a calculated number under edit).

namespace kaln {

class Element;
class ElementList;
class NumberElement;
struct FontRecord;

inline constexpr std::size_t MAX_CALCULATOR_VARIABLES = 23;

struct Calculation {
    enum class Status {
        Empty,       // nothing to evaluate
        TooLong,     // more than 100 characters after trimming
        NotCompiled, // syntax error, unknown name or unassigned letter
        Undefined,   // compiled, but the evaluation failed or a variable has no value
        Value,       // slots[0] holds the result
    };
    Status status = Status::Empty;
    std::string trimmed;          // the text without blanks at its ends
    std::string expressionText;   // without spaces, upper case
    std::vector<TokenCode> codes; // zero-terminated postfix codes
    ValueSlots slots;             // result, variables, constants
    bool compiled() const { return status == Status::Undefined || status == Status::Value; }
};

// Evaluates `text` over the numbers `variables` (letter A first) with `unit`.
Calculation calculate(std::string_view text, const std::vector<const NumberElement*>& variables,
                      AngleUnit unit);

// A new calculated number over `variables` from a compiled calculation, taking the number
// font, colour and decimals given.
std::unique_ptr<Element> makeCalculatedNumber(const Calculation& c,
                                              const std::vector<Element*>& variables,
                                              const FontRecord& font, uint32_t colour,
                                              int32_t decimals);

// A new parameter with the calculation's value, its slider running 10 either side.
std::unique_ptr<Element> makeParameter(const Calculation& c, const FontRecord& font,
                                       uint32_t colour, int32_t decimals);

// Gives the calculated number at position `edited` of `list` the calculation's expression,
// codes and slots and the numbers at `variablePositions` as parents, keeping its appearance
// and its place for its dependents. When a variable stands after it, the number and its
// dependents move to the end so that parents still come first. Returns the number's new
// position, or -1 when `edited` is no calculated number or a variable depends on it.
int applyCalculation(ElementList& list, int edited, const Calculation& c,
                     const std::vector<int>& variablePositions, AngleUnit unit);

} // namespace kaln
