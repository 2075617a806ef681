/*
 * Checks how a typed formula becomes a number in the construction. calculate() turns the text and
 * a list of variables into a status and, when there is a value, slots whose first entry holds it;
 * applyCalculation() then writes that result into an existing number of the list. The first test
 * looks at statuses only, the second edits a number that another one depends on, so list order and
 * parent links matter there.
 */
#include <gtest/gtest.h>

#include "expr/expression.h"
#include "model/elements/numbers.h"
#include "support/builder.h"
#include "tools/calculation.h"

namespace kaln {
namespace {

using test::Builder;

ParameterElement* parameter(Builder& b, double value) {
    auto* p = b.add<ParameterElement>(ET_PARAMETER, {});
    p->value = value;
    return p;
}

TEST(Calculation, StatusFollowsTheTextAndTheVariables) {
    Builder b;
    ParameterElement* a = parameter(b, 4.0);
    ParameterElement* c = parameter(b, -1.0);
    b.recompute();
    struct Case {
        const char* text;
        Calculation::Status status;
        double value;
    };
    using S = Calculation::Status;
    // Letters follow the position in the variable list, not the C++ names: `a` is 4 and `b` is the
    // element c, -1. So a+b gives 3, while a+c names a third variable that was not passed. sqr is
    // the square root: sqr(4) * 2 = 4, and sqr(b) compiles but has no value.
    const Case cases[] = {
        {"  sqr(a) * 2 ", S::Value, 4.0},
        {"a+b", S::Value, 3.0},
        {"a+c", S::NotCompiled, 0},
        {"1/0", S::Undefined, 0},
        {"sqr(b)", S::Undefined, 0},
        {"a*", S::NotCompiled, 0},
        {"   ", S::Empty, 0},
        {"foo(a)", S::NotCompiled, 0},
    };
    for (const Case& k : cases) {
        const Calculation r = calculate(k.text, {a, c}, Degrees);
        EXPECT_EQ(r.status, k.status) << k.text;
        if (k.status == S::Value) {
            EXPECT_DOUBLE_EQ(r.slots[0], k.value) << k.text;
        }
    }
    EXPECT_EQ(calculate(std::string(101, '1'), {}, Degrees).status, S::TooLong);
    // This text has 101 characters as well, but the outer spaces do not count, which leaves 99.
    EXPECT_EQ(calculate(" " + std::string(99, '1') + " ", {}, Degrees).status, S::Value);
    // 100 characters pass the length check but not the evaluator's 99 without spaces.
    EXPECT_EQ(calculate(std::string(100, '1'), {}, Degrees).status, S::NotCompiled);
    // A variable without a valid value makes the result undefined, not an error.
    a->valueValid = 0;
    EXPECT_EQ(calculate("a+1", {a}, Degrees).status, S::Undefined);
}

TEST(Calculation, EditingKeepsDependentsAndMovesBehindALaterVariable) {
    Builder b;
    ParameterElement* a = parameter(b, 2.0);
    auto* n = b.add<CalculatedNumberElement>(ET_CALCULATED_NUMBER, {a});
    CompiledExpression compiled;
    ASSERT_TRUE(compileExpression("3*a", "A", compiled));
    n->expression = "3*a";
    n->codes = compiled.codes;
    n->slots = compiled.slots;
    n->labelRect = {5, 6, 50, 20};
    auto* dependent = b.add<CalculatedNumberElement>(ET_CALCULATED_NUMBER, {n});
    ASSERT_TRUE(compileExpression("a+1", "A", compiled));
    dependent->expression = "a+1";
    dependent->codes = compiled.codes;
    dependent->slots = compiled.slots;
    parameter(b, 10.0); // position 3: after the number
    b.recompute();
    ASSERT_DOUBLE_EQ(dependent->value, 7.0);

    const NumberElement* vars[] = {a, static_cast<NumberElement*>(b.list.at(3))};
    const Calculation c = calculate("a*b", {vars[0], vars[1]}, Degrees);
    ASSERT_EQ(c.status, Calculation::Status::Value);
    // Edits position 1 with the variables at 0 and 3 and returns the number's new position.
    // Parents stand before their children, so the order becomes a, parameter, number, dependent.
    const int at = applyCalculation(b.list, 1, c, {0, 3}, Degrees);
    // The variable at 3 must come first: the number and its dependent go to the end.
    ASSERT_EQ(at, 2);
    auto* edited = static_cast<CalculatedNumberElement*>(b.list.at(2));
    EXPECT_EQ(edited->expression, "a*b");
    EXPECT_EQ(edited->parentCount, 2);
    EXPECT_EQ(edited->parent(0), b.list.at(0));
    EXPECT_EQ(edited->parent(1), b.list.at(1));
    EXPECT_EQ(edited->labelRect.left, 5);
    EXPECT_DOUBLE_EQ(edited->value, 20.0);
    auto* after = static_cast<CalculatedNumberElement*>(b.list.at(3));
    // The parent link survives the move, and the dependent is recomputed from 2 * 10 = 20 to 21.
    EXPECT_EQ(after->parent(0), edited);
    EXPECT_DOUBLE_EQ(after->value, 21.0);

    // A variable built on the number is refused.
    const Calculation loop = calculate("a", {after}, Degrees);
    EXPECT_EQ(applyCalculation(b.list, 2, loop, {3}, Degrees), -1);
}

} // namespace
} // namespace kaln
