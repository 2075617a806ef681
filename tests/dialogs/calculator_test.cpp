/*
 * Drives the calculator through the real main window, with clicks on its buttons and on number
 * labels in the document view, and checks the expression line, the messages, the document and its
 * count of undo steps. All tests but the last call openNumbers, which saves a small construction
 * and opens it, so they work on loaded elements whose labels have been drawn. Widgets are found by
 * object names that are numbers, and texts are compared through textOf. The last test opens two
 * examples and checks which dialogs the mouse brings up.
 */
#include "support/shell_fixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>

#include "dialogs/calculator.h"
#include "dialogs/tool_dialogs.h"
#include "expr/expression.h"
#include "expr/number_format.h"
#include "frame/commands.h"
#include "model/elements/points.h"
#include "model/elements/texts.h"

namespace kaln::test {
namespace {

// Free points A (0,0,0) and B (2,0,0), a fixed point C (0,3,0), the distances AB = 2 (label at
// 40,40) and AC = 3 (label at 40,90), and a calculated number "2*a" over AB (label at 40,140).
class CalculatorTest : public ShellWindowTest {
  protected:
    // The tests rely on the order of creation: index 0 to 2 are A, B and C, 3 is AB, 4 is AC and 5
    // is the calculated number.
    void openNumbers() {
        Construction c;
        Builder b;
        auto* a = b.point(0, 0, 0);
        auto* pb = b.point(2, 0, 0);
        auto* pc = b.point(0, 3, 0, ET_FIXED_POINT);
        auto* ab = b.add<NumberElement>(ET_DISTANCE_POINT_POINT, {a, pb});
        // Left equals right and top equals bottom, so the label has a place but no size. Drawing
        // fills in the size, which is why the last check here wants right to be greater than 40.
        ab->labelRect = {40, 40, 40, 40};
        auto* ac = b.add<NumberElement>(ET_DISTANCE_POINT_POINT, {a, pc});
        ac->labelRect = {40, 90, 40, 90};
        auto* twice = b.add<CalculatedNumberElement>(ET_CALCULATED_NUMBER, {ab});
        CompiledExpression compiled;
        ASSERT_TRUE(compileExpression("2*a", "A", compiled));
        twice->expression = "2*a";
        // The codes and slots belong with the parents given above: AB is the only parent and the
        // only variable, a.
        twice->codes = compiled.codes;
        twice->slots = compiled.slots;
        twice->labelRect = {40, 140, 40, 140};
        // Gives the distances and the calculated number their values before the list is saved.
        b.recompute();
        // The list moves away here and the document is loaded from the file, so the tests must not
        // use the pointers above but look elements up through number().
        c.installList(std::move(b.list));
        const std::string path = tempPath("numbers.k3d");
        ASSERT_TRUE(writeConstruction(c, path, 0));
        ASSERT_TRUE(frame->openPath(path));
        ASSERT_TRUE(waitFor([&] { return view().isVisible() && view().width() > 100; }));
        processFor(50);
        // The labels have been drawn: their rectangles are known.
        ASSERT_GT(number(3).labelRect.right, 40);
    }

    CalculatorWindow& calc() const { return frame->calculator(); }
    // Looks the element up in the current list on each call; a reference kept across a committed
    // step or an undo may belong to an older list. The cast is unchecked, so i must be the index
    // of a number.
    NumberElement& number(int i) const {
        return static_cast<NumberElement&>(*doc()->currentList().at(i));
    }
    QLineEdit* edit() const { return calc().findChild<QLineEdit*>(QStringLiteral("1081")); }
    // A failed assertion returns from here only, not from the test. click() does nothing on a
    // disabled button.
    void press(int id) const {
        auto* b = calc().findChild<QPushButton*>(QString::number(id));
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    // A click in the document window on the label of number i.
    void clickLabel(int i) {
        // Copied first, because the events may redraw the label. The click goes to the middle: a
        // label from (40,40) to (80,56) is hit at (60,48).
        const LabelRect r = number(i).labelRect;
        const QPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // The move comes first so that the view knows what lies under the mouse when the press
        // arrives.
        mouse(&view(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        processFor(10);
        mouse(&view(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        mouse(&view(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        processFor(10);
    }
    // Text of the latest message shown, or empty when there was none.
    std::string lastMessage() const {
        return answers.shown.empty() ? std::string() : answers.shown.back().text;
    }
};

TEST_F(CalculatorTest, CreatedHiddenShownByItsToolAndHiddenByOk) {
    EXPECT_FALSE(calc().isVisible());
    openNumbers();
    frame->runCommand(5200);
    ASSERT_TRUE(waitFor([&] { return calc().isVisible(); }));
    EXPECT_EQ(frame->currentTool(), TOOL_CALCULATE);
    EXPECT_EQ(calc().windowTitle(), QString::fromStdString(textOf(20580)));
    press(1096);
    EXPECT_FALSE(calc().isVisible());
    EXPECT_EQ(frame->currentTool(), TOOL_SELECT);
    // The same window serves both commands: 5200 calculates, 5205 makes a parameter, with a title
    // of its own.
    frame->runCommand(5205);
    EXPECT_EQ(calc().windowTitle(), QString::fromStdString(textOf(20590)));
    EXPECT_TRUE(calc().parameterMode());
}

TEST_F(CalculatorTest, PickingTheSameNumberTwiceTypesTheSameLetter) {
    openNumbers();
    frame->runCommand(5200);
    clickLabel(3);
    // 1097 types the plus sign and 1099 the multiplication sign.
    press(1097);
    clickLabel(3);
    press(1099);
    clickLabel(4);
    EXPECT_EQ(edit()->text(), QStringLiteral("a+a*b"));
    // Three clicks give two variables, in the order of their first picking: AB is a, AC is b.
    ASSERT_EQ(calc().variableElements().size(), 2u);
    EXPECT_EQ(calc().variableElements()[0], &number(3));
    // The window draws the letters beside these numbers while the calculator is open.
    EXPECT_EQ(frame->calculatorVariables(*doc()).size(), 2u);
    press(1085);
    EXPECT_TRUE(calc().hasResult());
    // With a = 2 and b = 3 the product comes first, so the result is 8 and not 12.
    EXPECT_EQ(calc().resultText(), QString::fromStdString(formatNumber(2.0 + 2.0 * 3.0, 4)));
    EXPECT_TRUE(answers.shown.empty());
    // "C" forgets the letters as well.
    press(1084);
    EXPECT_TRUE(calc().variableElements().empty());
    EXPECT_TRUE(edit()->text().isEmpty());
}

TEST_F(CalculatorTest, BadExpressionsGiveTheirMessagesAndChangeNothing) {
    openNumbers();
    const std::size_t before = steps();
    frame->runCommand(5200);
    clickLabel(3);
    clickLabel(4);
    // A null shown stands for the text of an undefined value, 20620; an empty one means that the
    // result line is blank.
    struct Case {
        std::string text;
        int message; // 0: none
        bool result;
        const char* shown;
    };
    // The picks above make a = 2 and b = 3. An undefined value such as 1/0 still counts as a
    // result here, while an expression that does not compile gives a message and no result.
    const Case cases[] = {
        {"a+b+c", 20610, false, ""},               // c is no picked number
        {std::string(101, '1'), 20600, false, ""}, // over-long
        {"  a*b  ", 0, true, "6.0000"},            // blanks at the ends are trimmed
        {"1/0", 0, true, nullptr},                 // undefined: shown as such
        {"sqr(-a)", 0, true, nullptr},
        {"sin(", 20610, false, ""},
        {"", 0, false, ""},
    };
    for (const Case& c : cases) {
        // Without this a message from the case before would be taken for one of this case.
        answers.shown.clear();
        edit()->setText(QString::fromStdString(c.text));
        press(1085);
        EXPECT_EQ(lastMessage(), c.message ? textOf(c.message) : std::string()) << c.text;
        EXPECT_EQ(calc().hasResult(), c.result) << c.text;
        const std::string shown = c.shown ? c.shown : textOf(20620);
        EXPECT_EQ(calc().resultText().toStdString(), shown) << c.text;
    }
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(calc().isVisible());
}

TEST_F(CalculatorTest, ParameterModeRefusesAnUndefinedValueAndPlacesAParameter) {
    openNumbers();
    frame->runCommand(5205);
    edit()->setText(QStringLiteral("1/0"));
    press(1085);
    // Calculating accepts 1/0 as an undefined result, but a parameter needs a value, so here it
    // gives a message and nothing can be placed.
    EXPECT_EQ(lastMessage(), textOf(20610));
    EXPECT_FALSE(calc().hasResult());
    EXPECT_FALSE(calc().placeResultAt(100, 100));
    edit()->setText(QStringLiteral("2*pi"));
    press(1085);
    const std::size_t before = steps();
    ASSERT_TRUE(calc().placeResultAt(100, 120));
    EXPECT_FALSE(calc().isVisible());
    EXPECT_EQ(frame->currentTool(), TOOL_SELECT);
    EXPECT_EQ(steps(), before + 1);
    // A placed element goes to the end of the list. Its range reaches 10 to either side of its
    // value, and its label starts 10 pixels left of and above the given point: (100,120) gives
    // (90,110).
    const auto& p = static_cast<const ParameterElement&>(*doc()->currentList().tail());
    EXPECT_EQ(p.type, ET_PARAMETER);
    EXPECT_EQ(p.value, 2.0 * PI_CONSTANT);
    EXPECT_EQ(p.min, p.value - 10.0);
    EXPECT_EQ(p.max, p.value + 10.0);
    EXPECT_EQ(p.labelRect.left, 90);
    EXPECT_EQ(p.labelRect.top, 110);
}

TEST_F(CalculatorTest, ArcThenSinInsertsTheInverseAndReleasesArc) {
    openNumbers();
    frame->runCommand(5200);
    auto* arc = calc().findChild<QPushButton*>(QStringLiteral("1083"));
    ASSERT_TRUE(arc);
    press(1083);
    EXPECT_TRUE(arc->isChecked());
    press(1086);
    EXPECT_FALSE(arc->isChecked());
    EXPECT_EQ(edit()->text(), QStringLiteral("asin()"));
    // Position 5 is just behind "asin(", so whatever is typed next lands between the brackets, as
    // the nested calls below show.
    EXPECT_EQ(edit()->cursorPosition(), 5);
    press(1086);
    EXPECT_EQ(edit()->text(), QStringLiteral("asin(sin())"));
    press(1083);
    press(1088);
    press(1103);
    EXPECT_EQ(edit()->text(), QStringLiteral("asin(sin(atan(pi)))"));
    // A selection is replaced.
    edit()->setText(QStringLiteral("1+2"));
    edit()->setSelection(0, 1);
    // Only the "1" is selected, so "sqr()" takes its place and "+2" stays.
    press(1092);
    EXPECT_EQ(edit()->text(), QStringLiteral("sqr()+2"));
}

TEST_F(CalculatorTest, AnUndefinedVariableIsPlacedAndBecomesAValueWithIt) {
    openNumbers();
    frame->runCommand(5200);
    clickLabel(3);
    // sqr(a - 3) of AB = 2: no value until AB grows to 3.
    edit()->setText(QStringLiteral("sqr(a-3)"));
    press(1085);
    EXPECT_EQ(calc().resultText().toStdString(), textOf(20620));
    // Unlike a parameter, a calculated number may be placed without a value, since its variables
    // can give it one later.
    ASSERT_TRUE(calc().placeResultAt(150, 200));
    const int placed = doc()->currentList().size() - 1;
    EXPECT_EQ(number(placed).valueValid, 0);
    // Its variable changes: B moves to (7,0,0).
    ElementList copy = ElementList::copyList(doc()->currentList());
    // The change is made on a copy, recomputed there and then committed. Index 1 is B, so AB
    // becomes 7 and sqr(7-3), a square root, gives 2. The copy keeps the order, so placed still
    // names the same number.
    static_cast<PointElement*>(copy.at(1))->position = {7, 0, 0};
    copy.recompute(doc()->angleUnit);
    doc()->commitList(std::move(copy));
    EXPECT_EQ(number(placed).valueValid, 1);
    EXPECT_DOUBLE_EQ(number(placed).value, 2.0);
}

TEST_F(CalculatorTest, EditingACalculatedNumberIsOneStepThatUndoRestores) {
    openNumbers();
    // A double click on the calculated number opens the calculator on it.
    const LabelRect r = number(5).labelRect;
    const QPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    mouse(&view(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
    processFor(10);
    // The double click acts on what is hovered, so a miss is reported here and not as a window
    // that never opens.
    ASSERT_EQ(view().interaction().hovered(), &number(5));
    mouse(&view(), QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    mouse(&view(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(waitFor([&] { return calc().isVisible(); }));
    EXPECT_EQ(frame->currentTool(), TOOL_CALCULATE);
    EXPECT_EQ(calc().editedElement(), &number(5));
    EXPECT_EQ(edit()->text(), QStringLiteral("2*a"));
    EXPECT_EQ(edit()->cursorPosition(), 3);
    ASSERT_EQ(calc().variableElements().size(), 1u);
    // The number itself cannot be picked into its own expression.
    EXPECT_EQ(number(5).excludedFromPicking, 1);
    // A click on its own label must leave the expression as it is, or the number would depend on
    // itself.
    clickLabel(5);
    EXPECT_EQ(edit()->text(), QStringLiteral("2*a"));

    const std::size_t before = steps();
    edit()->setText(QStringLiteral("a+"));
    // A picked letter goes in at the cursor, which therefore has to stand behind the plus sign.
    edit()->end(false);
    clickLabel(4);
    EXPECT_EQ(edit()->text(), QStringLiteral("a+b"));
    // While a number is being edited, calculating also commits the new expression to it: a+b gives
    // 2 + 3 = 5, and AC joins AB as a parent.
    press(1085);
    EXPECT_EQ(steps(), before + 1);
    const auto& edited = static_cast<const CalculatedNumberElement&>(number(5));
    EXPECT_EQ(edited.expression, "a+b");
    ASSERT_EQ(edited.parentCount, 2);
    EXPECT_EQ(edited.parent(0), &number(3));
    EXPECT_EQ(edited.parent(1), &number(4));
    EXPECT_DOUBLE_EQ(edited.value, 5.0);
    EXPECT_EQ(edited.labelRect.left, 40);

    press(1096);
    frame->runCommand(cmd::UNDO);
    // Fetched again, because undo brings back other contents. The parents must be restored along
    // with the text: one again, and the AB of the current list.
    const auto& back = static_cast<const CalculatedNumberElement&>(number(5));
    EXPECT_EQ(back.expression, "2*a");
    ASSERT_EQ(back.parentCount, 1);
    EXPECT_EQ(back.parent(0), &number(3));
    EXPECT_DOUBLE_EQ(back.value, 4.0);
}

// Showing hidden elements and help leave the calculator open; the axes command closes it, returns
// to the select tool and drops the variable letters from the view.
TEST_F(CalculatorTest, AnyCommandButHelpHidesTheCalculatorFirst) {
    openNumbers();
    frame->runCommand(5200);
    ASSERT_TRUE(calc().isVisible());
    frame->runCommand(cmd::SHOW_HIDDEN);
    EXPECT_TRUE(calc().isVisible());
    frame->runCommand(cmd::HELP);
    EXPECT_TRUE(calc().isVisible());
    frame->runCommand(cmd::AXES);
    EXPECT_FALSE(calc().isVisible());
    EXPECT_EQ(frame->currentTool(), TOOL_SELECT);
    EXPECT_TRUE(frame->calculatorVariables(*doc()).empty());
}

TEST_F(CalculatorTest, PlacedNumberFollowsTheMouseThenFollowsADraggedPoint) {
    openNumbers();
    frame->runCommand(5200);
    clickLabel(3);
    press(1099);
    clickLabel(4);
    press(1085);
    EXPECT_EQ(calc().resultText(), QStringLiteral("6.0000"));
    const std::size_t before = steps();
    // Placing is the one undo step. Moving the label with the mouse and putting it down afterwards
    // adds none, as the second count below checks.
    ASSERT_TRUE(calc().placeResultAt(200, 220));
    EXPECT_EQ(steps(), before + 1);
    const int placed = doc()->currentList().size() - 1;
    ASSERT_EQ(number(placed).type, ET_CALCULATED_NUMBER);
    EXPECT_DOUBLE_EQ(number(placed).value, 6.0);
    // The label rides on the mouse until a press puts it down.
    mouse(&view(), QEvent::MouseMove, QPoint(230, 250), Qt::NoButton, Qt::NoButton);
    // The label keeps its offset of 10 pixels from the mouse: (230,250) gives (220,240).
    EXPECT_EQ(number(placed).labelRect.left, 220);
    EXPECT_EQ(number(placed).labelRect.top, 240);
    mouse(&view(), QEvent::MouseButtonPress, QPoint(230, 250), Qt::LeftButton, Qt::LeftButton);
    mouse(&view(), QEvent::MouseButtonRelease, QPoint(230, 250), Qt::LeftButton, Qt::NoButton);
    mouse(&view(), QEvent::MouseMove, QPoint(300, 300), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(number(placed).labelRect.left, 220);
    EXPECT_EQ(steps(), before + 1);

    // Dragging a free point recomputes the new number from its variables.
    QPoint at;
    std::size_t position = 0;
    ASSERT_TRUE(findDraggablePoint(*frame, view(), at, position));
    const double start = number(placed).value;
    drag(&view(), Qt::LeftButton, at, at + QPoint(40, 25), 5);
    processFor(20);
    // Where the point ends up depends on the view, so the result is compared with the product of
    // the two distances as they are now, not with a fixed number.
    const double ab = number(3).value;
    const double ac = number(4).value;
    EXPECT_NE(number(placed).value, start);
    EXPECT_DOUBLE_EQ(number(placed).value, ab * ac);
}

// The examples' parameter and text open their editors from the window: a double click on the
// parameter, a right click on the text.
TEST_F(CalculatorTest, ExampleParameterAndTextOpenTheirEditorsFromTheWindow) {
    std::vector<QString> opened;
    // Takes the place of running a dialog: it notes the object name and rejects, so no dialog
    // waits for a user and nothing is accepted.
    frame->toolDialogs().setRunner([&](QDialog& d) {
        opened.push_back(d.objectName());
        d.reject();
    });
    auto centreOf = [](const LabelRect& r) {
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // Returns the first element of the type in list order, or null when there is none.
    auto find = [&](int32_t type) -> Element* {
        for (Element* e = doc()->currentList().head(); e; e = e->next())
            if (e->type == type)
                return e;
        return nullptr;
    };
    ASSERT_TRUE(frame->openPath(KALN_SOURCE_DIR "/examples/loci.k3d"));
    ASSERT_TRUE(waitFor([&] { return view().isVisible() && view().width() > 100; }));
    processFor(50);
    auto* t = static_cast<NumberElement*>(find(ET_PARAMETER));
    ASSERT_TRUE(t);
    const QPoint at = centreOf(t->labelRect);
    mouse(&view(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    processFor(10);
    ASSERT_EQ(view().interaction().hovered(), t);
    mouse(&view(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    mouse(&view(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QStringLiteral("166"));

    // Opening the second example changes the document, so t must not be used from here on.
    ASSERT_TRUE(frame->openPath(KALN_SOURCE_DIR "/examples/calculated_number.k3d"));
    ASSERT_TRUE(waitFor([&] { return view().isVisible() && view().width() > 100; }));
    processFor(50);
    Element* text = find(ET_TEXT);
    ASSERT_TRUE(text);
    const QPoint on = centreOf(static_cast<TextElement*>(text)->labelRect);
    mouse(&view(), QEvent::MouseMove, on, Qt::NoButton, Qt::NoButton);
    processFor(10);
    ASSERT_EQ(view().interaction().hovered(), text);
    // A single right click is enough for a text, while the parameter above took a double click
    // with the left button.
    mouse(&view(), QEvent::MouseButtonPress, on, Qt::RightButton, Qt::RightButton);
    mouse(&view(), QEvent::MouseButtonRelease, on, Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], QStringLiteral("149"));
}

} // namespace
} // namespace kaln::test
