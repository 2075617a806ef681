/*
 * Turns typed text into postfix codes and a value, and turns that outcome into elements of the
 * construction. calculate trims, compiles and evaluates, recording in the status how far it got;
 * the makers and applyCalculation accept or refuse the outcome by that status. Codes and slots
 * travel together: slot 0 is the result, the variables follow in order, and the constants come
 * after them. applyCalculation swaps a calculated number inside a list, then has to bring parents,
 * order and values back in line.
 */
#include "tools/calculation.h"

#include <algorithm>
#include <cctype>

#include "model/element_list.h"
#include "model/elements/element.h"
#include "model/elements/numbers.h"
#include "model/font_record.h"

namespace kaln {

namespace {

std::string lowerCase(std::string s) {
    for (char& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

bool blank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

} // namespace

Calculation calculate(std::string_view text, const std::vector<const NumberElement*>& variables,
                      AngleUnit unit) {
    Calculation c;
    std::size_t first = 0;
    std::size_t last = text.size();
    // The second loop stops at `first`, so text made of blanks alone ends with length 0 and keeps
    // the initial status Empty.
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    c.trimmed = std::string(text.substr(first, last - first));
    if (c.trimmed.size() > MAX_TRIMMED_LENGTH) {
        c.status = Calculation::Status::TooLong;
        return c;
    }
    if (c.trimmed.empty())
        return c;
    if (!prepareExpression(c.trimmed, c.expressionText)) {
        c.status = Calculation::Status::NotCompiled;
        return c;
    }
    // Variables past the limit get no letter: of 30 picked numbers the first 23 are used.
    const std::size_t n = std::min(variables.size(), MAX_CALCULATOR_VARIABLES);
    const std::string_view letters = VARIABLE_LETTERS.substr(0, n);
    std::vector<TokenCode> infix;
    // Each stage reads what the one before it wrote, so the order matters. checkPostfix gets a
    // bare pointer and relies on the terminating zero, hence the test for empty codes before it.
    // Partial codes are dropped on failure.
    if (!buildInfixCodes(c.expressionText, letters, infix) || !toPostfix(infix, c.codes) ||
        c.codes.empty() || !checkPostfix(c.codes.data())) {
        c.codes.clear();
        c.status = Calculation::Status::NotCompiled;
        return c;
    }
    fillConstants(c.expressionText, static_cast<int>(n), c.slots);
    // One slot for the result plus one per variable: two variables need at least 3 slots, and
    // variable 0 goes to slot 1.
    bool valid = c.slots.size() >= n + 1;
    for (std::size_t i = 0; valid && i < n; ++i) {
        const NumberElement* v = variables[i];
        // A variable without a value leads to Undefined, not NotCompiled, so the expression can
        // still become a calculated number.
        if (!v || !v->defined || !v->valueValid)
            valid = false;
        else
            c.slots[i + 1] = v->value;
    }
    if (valid &&
        evaluatePostfix(std::span<const TokenCode>(c.codes), std::span<double>(c.slots), unit))
        c.status = Calculation::Status::Value;
    else
        c.status = Calculation::Status::Undefined;
    return c;
}

namespace {

void giveNumberLook(NumberElement& n, const FontRecord& font, uint32_t colour, int32_t decimals) {
    n.font = font;
    n.colour = colour;
    n.decimals = decimals;
}

} // namespace

std::unique_ptr<Element> makeCalculatedNumber(const Calculation& c,
                                              const std::vector<Element*>& variables,
                                              const FontRecord& font, uint32_t colour,
                                              int32_t decimals) {
    if (!c.compiled())
        return nullptr;
    std::unique_ptr<Element> e =
        createElement(ET_CALCULATED_NUMBER, 0, 0, colour, static_cast<int32_t>(variables.size()));
    if (!e)
        return nullptr;
    auto& number = static_cast<CalculatedNumberElement&>(*e);
    giveNumberLook(number, font, colour, decimals);
    number.expression = lowerCase(c.expressionText);
    number.codes = c.codes;
    number.slots = c.slots;
    for (std::size_t i = 0; i < variables.size(); ++i)
        number.parents[i] = variables[i];
    return e;
}

std::unique_ptr<Element> makeParameter(const Calculation& c, const FontRecord& font,
                                       uint32_t colour, int32_t decimals) {
    // Unlike a calculated number, a parameter is given no expression or codes, so a result must
    // exist now.
    if (c.status != Calculation::Status::Value)
        return nullptr;
    std::unique_ptr<Element> e = createElement(ET_PARAMETER, 0, 0, colour);
    if (!e)
        return nullptr;
    auto& parameter = static_cast<ParameterElement&>(*e);
    giveNumberLook(parameter, font, colour, decimals);
    parameter.value = c.slots[0];
    // A result of 3 gives the range -7 to 13.
    parameter.min = parameter.value - 10.0;
    parameter.max = parameter.value + 10.0;
    parameter.valueValid = 1;
    return e;
}

int applyCalculation(ElementList& list, int edited, const Calculation& c,
                     const std::vector<int>& variablePositions, AngleUnit unit) {
    Element* old = list.at(edited);
    if (!old || old->type != ET_CALCULATED_NUMBER || !c.compiled())
        return -1;
    std::vector<Element*> variables;
    for (int p : variablePositions) {
        Element* v = list.at(p);
        if (!v || v->kind != EK_NUMBER || p == edited)
            return -1;
        variables.push_back(v);
    }
    // A variable built on the number itself would make it its own ancestor.
    list.markDependents(old, true);
    const bool circular = std::any_of(variables.begin(), variables.end(),
                                      [](const Element* v) { return v->mark != 0; });
    // The answer is already held in `circular`, so the marks are cleared for both outcomes and
    // none linger for the marking further down.
    list.clearMarks();
    if (circular)
        return -1;

    // `before` refers to the element still in the list, so its appearance is copied before
    // replaceAt puts the new number in its place.
    const auto& before = static_cast<const CalculatedNumberElement&>(*old);
    std::unique_ptr<Element> fresh =
        makeCalculatedNumber(c, variables, before.font, before.colour, before.decimals);
    auto& number = static_cast<CalculatedNumberElement&>(*fresh);
    number.labelRect = before.labelRect;
    number.size = before.size;
    number.shape = before.shape;
    number.visible = before.visible;
    number.name = before.name;
    number.showLabel = before.showLabel;
    number.value = before.value;

    list.prepareIndices();
    for (std::size_t i = 0; i < variables.size(); ++i)
        number.parentIndices[i] = variables[i]->index;
    // Keeps hold of the new number, since `fresh` is empty once moved from.
    Element* placed = fresh.get();
    list.replaceAt(edited, std::move(fresh));
    list.rebindParents();

    // With `edited` 3 and variables at 1 and 5, the 5 triggers the move. A position equal to
    // `edited` was refused above.
    const bool laterVariable = std::any_of(variablePositions.begin(), variablePositions.end(),
                                           [edited](int p) { return p > edited; });
    if (laterVariable) {
        list.markDependents(placed, true);
        list.moveMarkedToEnd();
    }
    list.recompute(unit);
    // The move may have changed the number's position, so it is counted from the head.
    int position = 0;
    for (const Element* e = list.head(); e; e = e->next(), ++position)
        if (e == placed)
            return position;
    return -1;
}

} // namespace kaln
