/*
 * Drives the selection gesture and the redefine tool on small constructions and checks positions,
 * selection, opened dialogs and undo steps. The drag tests hover first, press, move past a small
 * threshold and release, because the press acts on what the hover search found. The redefinition
 * tests pick a point and then a target, and check both the rebuilt list and the cases where the
 * tool must refuse. Elements are mostly looked up by list position after a change, as an edit may
 * replace the list and leave earlier pointers behind; the positions follow the order in which each
 * test adds its elements. `ready()` leaves one undo step, so a count of 2 means that exactly one
 * edit was recorded.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/vector_math.h"
#include "model/elements/circles.h"
#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "model/elements/texts.h"
#include "tools/tool_fixture.h"

namespace kaln {
namespace {

using test::Pixel;
using test::positionOfPoint;

// Mouse coordinates here are window pixels with y growing downwards, while points are given in
// scene coordinates and turned into pixels by `pixel`.
class Drag : public test::ToolFixture {
  protected:
    SelectionGesture& gesture = interaction.gesture();

    // Presses on the element under `from`, drags through `through` to `to` and releases.
    void drag(Vec3 from, std::initializer_list<Pixel> moves) {
        const Pixel p = pixel(from);
        tools.updateHover(p.x, p.y);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
        // checks run on and fail as well.
        ASSERT_TRUE(interaction.hover()) << "nothing to grab";
        ASSERT_TRUE(gesture.press(p.x, p.y));
        tools.onLeftClick(p.x, p.y, false);
        for (Pixel m : moves) {
            EXPECT_TRUE(gesture.move(m.x, m.y));
            // The frames drawn between moves update the 3D cursor too; that must not count twice.
            tools.updateCursorPoint(m.x, m.y);
        }
        // Neither Shift nor a turned view: the release of a plain drag.
        gesture.release(false, false);
    }
    Pixel offset(Pixel p, int dx, int dy) { return {p.x + dx, p.y + dy}; }
    double pixelDistance(Vec3 scene, Pixel p) {
        WindowPoint w;
        EXPECT_TRUE(projectPoint(tools.sceneTransform(), scene, w));
        // The projection counts y from the bottom of the window and the mouse from the top, hence
        // the flip by HEIGHT.
        return std::hypot(w.x - p.x, (HEIGHT - w.y) - p.y);
    }
};

// List positions: the ends are 0 and 1, the segment 2 and the midpoint 3.
TEST_F(Drag, ASegmentMovesBothEndsAlikeAndItsMidpointFollowsInOneUndoStep) {
    PointElement* a = point(-1, 0, 0.5);
    PointElement* b = point(1, 0.5, 0.5);
    Element* s = add(ET_SEGMENT, {a, b});
    add(ET_MIDPOINT, {a, b});
    ready();
    use(TOOL_SELECT);
    // Three quarters along, away from the midpoint, which a point would win.
    const Vec3 grab = {0.5, 0.375, 0.5};
    const Pixel start = pixel(grab);
    const Pixel end = offset(start, 60, -25);
    // The first move of 4 pixels gets the drag going. The later offsets are measured from the
    // start, not from the previous move, so the whole drag is (60, -25).
    drag(grab, {offset(start, 4, 0), offset(start, 30, -10), end});

    // Three moves but one new step: the drag is recorded once, not per move.
    EXPECT_EQ(steps(), 2u);
    const Vec3 moveA = positionOfPoint(at(0)) - Vec3{-1, 0, 0.5};
    const Vec3 moveB = positionOfPoint(at(1)) - Vec3{1, 0.5, 0.5};
    // Both ends must have moved by the same vector. The next check rules out that they agree only
    // because nothing moved.
    EXPECT_NEAR(distance(moveA, moveB), 0.0, 1e-12);
    EXPECT_GT(distance(moveA, {0, 0, 0}), 0.5);
    // Without height mode a drag keeps each point at its height, here 0.5, and exactly so, not
    // just nearly.
    EXPECT_EQ(moveA.z, 0.0);
    // The grabbed spot stayed under the mouse, and the midpoint followed.
    EXPECT_LT(pixelDistance(grab + moveA, end), 1.5);
    const Vec3 mid = positionOfPoint(at(3));
    EXPECT_NEAR(distance(mid, midpoint(positionOfPoint(at(0)), positionOfPoint(at(1)))), 0.0,
                1e-12);
    // The mark that this press has its undo step is down again after the release, so it cannot
    // swallow the step of a later edit.
    EXPECT_FALSE(interaction.pressStepRecorded());

    doc.undo();
    EXPECT_EQ(positionOfPoint(at(0)), (Vec3{-1, 0, 0.5}));
    EXPECT_EQ(positionOfPoint(at(1)), (Vec3{1, 0.5, 0.5}));
    EXPECT_EQ(positionOfPoint(at(3)), (Vec3{0, 0.25, 0.5}));
    (void)s;
}

// The three points of the circle are at 0 to 2, the circle at 3 and the point on it at 4. The
// circle is the unit circle round the origin.
TEST_F(Drag, APointOnACircleSlidesAlongIt) {
    Element* circle = add(ET_CIRCLE_3_POINTS, {point(1, 0), point(0, 1), point(-1, 0)});
    auto* on = add<PointOnElement>(ET_POINT_ON_ELEMENT, {circle});
    on->parameterU = 2.0;
    ready();
    use(TOOL_SELECT);
    const Vec3 start = on->position;
    // Makes sure the point starts well away from the circle's own point at (1, 0, 0), which the
    // hover search could pick instead.
    ASSERT_GT(distance(start, {1, 0, 0}), 0.5);
    const Vec3 target{0, -1, 0};
    drag(start, {offset(pixel(start), 3, 3), pixel({0.7, -0.7, 0}), pixel(target)});
    const Vec3 moved = positionOfPoint(at(4));
    // The radius is checked tightly and the place along the circle loosely: the point must lie on
    // the circle exactly, but which spot it takes depends on the hit test.
    EXPECT_NEAR(distance(moved, {0, 0, 0}), 1.0, 1e-9);
    // The circle's hit test takes the first chord within its pick tolerance (0.06 here).
    EXPECT_NEAR(distance(moved, target), 0.0, 0.07);
    // The circle's own points stay.
    EXPECT_EQ(positionOfPoint(at(0)), (Vec3{1, 0, 0}));
    // The step from `ready()` and the one for this drag.
    EXPECT_EQ(steps(), 2u);
}

// Grabs the circle at (0, -1, 0), where none of its three defining points lies, so the circle
// itself is taken.
TEST_F(Drag, DraggingTheCircleMovesItsPointsAndThePointOnItFollows) {
    Element* circle = add(ET_CIRCLE_3_POINTS, {point(1, 0), point(0, 1), point(-1, 0)});
    auto* on = add<PointOnElement>(ET_POINT_ON_ELEMENT, {circle});
    on->parameterU = 1.0;
    ready();
    use(TOOL_SELECT);
    const Pixel grab = pixel({0, -1, 0});
    drag({0, -1, 0}, {offset(grab, 0, 5), offset(grab, 0, 40)});
    const auto* moved = at<CircleElement>(3);
    const Vec3 shift = positionOfPoint(at(0)) - Vec3{1, 0, 0};
    EXPECT_GT(distance(shift, {0, 0, 0}), 0.3);
    // With all defining points shifted alike the circle keeps its radius of 1, so the point on it
    // must still be 1 away from the new centre.
    EXPECT_NEAR(distance(positionOfPoint(at(1)) - Vec3{0, 1, 0}, shift), 0.0, 1e-12);
    EXPECT_NEAR(distance(positionOfPoint(at(4)), moved->centre), 1.0, 1e-9);
}

TEST_F(Drag, AnIntersectionPointMovesTheFreePointsOfBothLines) {
    PointElement* a = point(-2, 0);
    PointElement* b = point(2, 0);
    PointElement* c = point(0, -2);
    PointElement* d = point(0, 2);
    Element* l1 = add(ET_LINE, {a, b});
    Element* l2 = add(ET_LINE, {c, d});
    add(ET_INTERSECTION_STRAIGHT_STRAIGHT, {l1, l2});
    PointElement* fixed = point(3, 3, 0, ET_FIXED_POINT);
    add(ET_SEGMENT, {fixed, a});
    ready();
    use(TOOL_SELECT);
    const Pixel grab = pixel({0, 0, 0});
    drag({0, 0, 0}, {offset(grab, 5, 0), offset(grab, 40, 20)});
    const Vec3 shift = positionOfPoint(at(0)) - Vec3{-2, 0, 0};
    EXPECT_GT(distance(shift, {0, 0, 0}), 0.3);
    EXPECT_NEAR(distance(positionOfPoint(at(1)) - Vec3{2, 0, 0}, shift), 0.0, 1e-12);
    EXPECT_NEAR(distance(positionOfPoint(at(2)) - Vec3{0, -2, 0}, shift), 0.0, 1e-12);
    EXPECT_NEAR(distance(positionOfPoint(at(3)) - Vec3{0, 2, 0}, shift), 0.0, 1e-12);
    // The intersection started at the origin, so its new position is itself the shift.
    EXPECT_NEAR(distance(positionOfPoint(at(6)), shift), 0.0, 1e-12);
    EXPECT_EQ(positionOfPoint(at(7)), (Vec3{3, 3, 0})); // a fixed point never moves
}

// Moving the mouse up must change only z. Height mode can be entered only once the cursor has a
// position, so the first attempt is expected to do nothing.
TEST_F(Drag, HeightModeMovesAFreePointAlongTheVertical) {
    ViewState v; // a view from the side, so the vertical can be seen
    doc.view = v;
    PointElement* a = point(1, 1, 0);
    ready();
    use(TOOL_SELECT);
    const Pixel grab = pixel({1, 1, 0});
    tools.updateHover(grab.x, grab.y);
    ASSERT_TRUE(gesture.press(grab.x, grab.y));
    tools.setHeightMode(true);
    EXPECT_FALSE(cursor().heightMode); // no position offered yet
    tools.updateCursorPoint(grab.x, grab.y);
    tools.setHeightMode(true);
    ASSERT_TRUE(cursor().heightMode);
    gesture.move(grab.x, grab.y - 5);
    // Window y grows downwards, so 60 pixels less means up, and z must increase.
    gesture.move(grab.x, grab.y - 60);
    gesture.release(false, false);
    const Vec3 moved = positionOfPoint(at(0));
    EXPECT_NEAR(moved.x, 1.0, 1e-9);
    EXPECT_NEAR(moved.y, 1.0, 1e-9);
    EXPECT_GT(moved.z, 0.5);
    (void)a;
}

// The number is at 3 after two points and their segment, the text at 4. The text is not under the
// mouse and moves along only because it is selected.
TEST_F(Drag, NumbersAndSelectedAnnotationsMoveByThePixelDifference) {
    auto* number = add<NumberElement>(ET_LENGTH, {add(ET_SEGMENT, {point(0, 0), point(1, 0)})});
    auto* text = add<TextElement>(ET_TEXT, {});
    ready();
    number->labelRect = {100, 100, 150, 120};
    text->labelRect = {300, 300, 400, 350};
    use(TOOL_SELECT);
    text->selected = 1;
    tools.updateHover(110, 110);
    ASSERT_EQ(hovered(), number);
    gesture.press(110, 110);
    // These 3 pixels count towards the movement too: from 110 to 140 the labels move by 30, not
    // 27, and vertically by 90 - 110 = -20.
    gesture.move(113, 110); // starts the drag
    gesture.move(130, 95);
    gesture.move(140, 90);
    gesture.release(false, false);
    EXPECT_EQ(at<NumberElement>(3)->labelRect.left, 130);
    // From 120 up by 20. Together with the left edge this shows that the whole rectangle moves,
    // not just one corner.
    EXPECT_EQ(at<NumberElement>(3)->labelRect.bottom, 100);
    EXPECT_EQ(at<TextElement>(4)->labelRect.left, 330);
    EXPECT_EQ(at<TextElement>(4)->labelRect.top, 280);
    EXPECT_EQ(positionOfPoint(at(0)), (Vec3{0, 0, 0})); // annotations carry no points along
    EXPECT_EQ(steps(), 2u);
    // One undo takes back the whole drag, whose moves share a single step.
    doc.undo();
    EXPECT_EQ(at<NumberElement>(3)->labelRect.left, 100);
}

// The number is not selected and still moves: unlike a drag, this moves annotations whatever their
// selection.
TEST_F(Drag, MoveViewWithCtrlMovesEveryAnnotationInOneUndoStep) {
    auto* number = add<NumberElement>(ET_LENGTH, {add(ET_SEGMENT, {point(0, 0), point(1, 0)})});
    auto* text = add<TextElement>(ET_TEXT, {});
    ready();
    number->labelRect = {100, 100, 150, 120};
    text->labelRect = {300, 300, 400, 350};
    text->selected = 1;
    // Two calls of (5, -3) add up to (10, -6), so left goes from 100 to 110 and top from 100 to
    // 94, yet only one step is recorded for both.
    moveAnnotations(interaction, 5, -3);
    moveAnnotations(interaction, 5, -3);
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(at<NumberElement>(3)->labelRect.left, 110);
    EXPECT_EQ(at<NumberElement>(3)->labelRect.top, 94);
    EXPECT_EQ(at<TextElement>(4)->labelRect.right, 410);
    // The move must not touch the selection.
    EXPECT_EQ(at(4)->selected, 1);
    doc.undo();
    EXPECT_EQ(at<NumberElement>(3)->labelRect.left, 100);

    list().clear();
    point(1, 1);
    // Cleared so that the unchanged count below comes from the lack of annotations and not from a
    // step already recorded for the press.
    interaction.setPressStepRecorded(false);
    const std::size_t before = steps();
    moveAnnotations(interaction, 5, 5); // nothing to move: no step
    EXPECT_EQ(steps(), before);
}

// The first argument of `release` stands for Shift, the second tells that the view was moved;
// either one keeps the selection when the press hit nothing.
TEST_F(Drag, AClickTogglesTheSelectionAndEmptySpaceClearsItUnlessShift) {
    PointElement* a = point(1, 1);
    PointElement* b = point(-1, -1);
    ready();
    use(TOOL_SELECT);
    const Pixel pa = pixel({1, 1, 0});
    tools.updateHover(pa.x, pa.y);
    gesture.press(pa.x, pa.y);
    // One pixel each way is still a click, so hand tremor must not start a drag.
    EXPECT_FALSE(gesture.move(pa.x + 1, pa.y - 1) && gesture.dragging());
    gesture.release(false, false);
    EXPECT_EQ(a->selected, 1);
    // Selecting is not an edit of the construction and records no undo step.
    EXPECT_EQ(steps(), 1u);

    b->selected = 1;
    const Pixel empty = pixel({3, -2, 0});
    tools.updateHover(empty.x, empty.y);
    // `press` returns false where no element is hovered, but the release is still needed: it
    // decides whether the selection is cleared.
    EXPECT_FALSE(gesture.press(empty.x, empty.y));
    gesture.release(true, false);
    EXPECT_EQ(a->selected + b->selected, 2);
    gesture.press(empty.x, empty.y);
    gesture.release(false, true); // the view was turned: the selection stays
    EXPECT_EQ(a->selected + b->selected, 2);
    gesture.press(empty.x, empty.y);
    gesture.release(false, false);
    EXPECT_EQ(a->selected + b->selected, 0);

    // The selection is empty at this point, so the first click selects the point and the second
    // takes it out again.
    tools.updateHover(pa.x, pa.y);
    gesture.press(pa.x, pa.y);
    gesture.release(false, false);
    gesture.press(pa.x, pa.y);
    gesture.release(false, false);
    EXPECT_EQ(a->selected, 0);
}

// The moves go far past the drag threshold, so only the active tool can be what prevents the drag.
TEST_F(Drag, OnlyTheSelectionToolDrags) {
    point(1, 1);
    ready();
    use(TOOL_SEGMENT);
    const Pixel p = pixel({1, 1, 0});
    tools.updateHover(p.x, p.y);
    ASSERT_TRUE(interaction.hover());
    gesture.press(p.x, p.y);
    gesture.move(p.x + 30, p.y);
    gesture.move(p.x + 60, p.y);
    EXPECT_FALSE(gesture.dragging());
    EXPECT_EQ(positionOfPoint(at(0)), (Vec3{1, 1, 0}));
}

// The label rectangles do not overlap, so each spot hits one editor's element. The second spot is
// the coordinates label, which must open the editor of the point it belongs to.
TEST_F(Drag, DoubleClicksOpenTheEditorOfTheirType) {
    PointElement* a = point(1, 1);
    Element* coordinates = addAll(makeCoordinates(a, {}, {}, 2, 20, 20));
    auto* parameter = add<NumberElement>(ET_PARAMETER, {});
    auto* calculated = add<NumberElement>(ET_CALCULATED_NUMBER, {});
    auto* text = add<TextElement>(ET_TEXT, {});
    ready();
    text->labelRect = {20, 180, 90, 200};
    static_cast<CoordinatesElement*>(coordinates)->labelRect = {20, 20, 90, 80};
    parameter->labelRect = {20, 100, 90, 120};
    calculated->labelRect = {20, 140, 90, 160};
    use(TOOL_SELECT);
    const Pixel pa = pixel({1, 1, 0});
    // In order: the point, its coordinates, the parameter, the text and the calculated number. The
    // last one switches the tool, which is checked after the loop.
    const Pixel spots[] = {pa, {50, 50}, {50, 110}, {50, 190}, {50, 150}};
    for (Pixel p : spots) {
        use(TOOL_SELECT);
        a->selected = 1;
        tools.updateHover(p.x, p.y);
        gesture.doubleClick();
        // A double click clears the selection, which is set again before each one.
        EXPECT_EQ(a->selected, 0);
    }
    // A calculated number opens the calculator on it, in the calculate tool.
    ASSERT_EQ(dialogs.opened.size(), 5u);
    // The first two entries name the same point: once hit directly, once through its coordinates.
    EXPECT_EQ(dialogs.opened[0], std::make_pair(std::string("fixed"), static_cast<Element*>(a)));
    EXPECT_EQ(dialogs.opened[1], std::make_pair(std::string("fixed"), static_cast<Element*>(a)));
    EXPECT_EQ(dialogs.opened[2],
              std::make_pair(std::string("parameter"), static_cast<Element*>(parameter)));
    EXPECT_EQ(dialogs.opened[3], std::make_pair(std::string("text"), static_cast<Element*>(text)));
    EXPECT_EQ(dialogs.opened[4],
              std::make_pair(std::string("calculator"), static_cast<Element*>(calculated)));
    EXPECT_FALSE(dialogs.calculatorParameterMode);
    EXPECT_EQ(tools.tool(), TOOL_CALCULATE);
    // The hover labels are hidden once for each of the five double clicks.
    EXPECT_EQ(frame.hoverLabelsHidden, 5);
}

// The fixed-points dialog on a point it cannot edit would add new fixed points instead.
TEST_F(Drag, TheCoordinatesOfADerivedPointOpenNothingThatAddsElements) {
    PointElement* a = point(1, 1);
    PointElement* b = point(3, 1);
    Element* middle = add(ET_MIDPOINT, {a, b});
    Element* coordinates = addAll(makeCoordinates(middle, {}, {}, 2, 20, 20));
    ready();
    static_cast<CoordinatesElement*>(coordinates)->labelRect = {20, 20, 90, 80};
    // Counted before the double click, since a wrongly opened dialog could add points to the list.
    const std::size_t before = list().size();
    use(TOOL_SELECT);
    tools.updateHover(50, 50);
    ASSERT_EQ(hovered(), coordinates);
    gesture.doubleClick();
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_EQ(list().size(), before);
    EXPECT_EQ(steps(), 1u);
}

TEST_F(Drag, APressWithoutTheLabelShownSelectsNothing) {
    PointElement* a = point(1, 1);
    ready();
    use(TOOL_SELECT);
    const Pixel pa = pixel({1, 1, 0});
    tools.updateHover(pa.x, pa.y);
    ASSERT_TRUE(interaction.hover());
    a->selected = 1;
    // As with Ctrl held: the element stays hovered but its label is hidden.
    gesture.pressAway(pa.x, pa.y);
    // A press away from elements leaves no click waiting, so the hovered element is neither
    // toggled nor dragged although it is still hovered.
    EXPECT_FALSE(gesture.clickPending());
    gesture.move(pa.x + 30, pa.y);
    EXPECT_FALSE(gesture.dragging());
    gesture.release(false, /*viewMoved=*/false);
    EXPECT_EQ(a->selected, 0); // a click in no element's place clears the selection
    a->selected = 1;
    gesture.pressAway(pa.x, pa.y);
    gesture.release(false, /*viewMoved=*/true);
    EXPECT_EQ(a->selected, 1); // a view drag leaves it alone
    EXPECT_EQ(positionOfPoint(at(0)), (Vec3{1, 1, 0}));
}

TEST_F(Drag, ARightClickOnTheHoveredElementOpensItsProperties) {
    PointElement* a = point(1, 1);
    ready();
    use(TOOL_SELECT);
    // Nothing has been hovered yet, so there is nothing to open.
    gesture.rightRelease();
    EXPECT_TRUE(dialogs.opened.empty());
    const Pixel pa = pixel({1, 1, 0});
    tools.updateHover(pa.x, pa.y);
    gesture.rightRelease();
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].second, a);
    // While the dialog is open, the element must be marked as the one under edit.
    EXPECT_EQ(dialogs.underEditWhileOpen, a);
}

// ---- redefinition -----------------------------------------------------------------------------

class Redefine : public test::ToolFixture {
  protected:
    // Picks the point to redefine, then clicks on `target` (null: empty space) at `where`.
    void redefine(Element* p, Element* target, Vec3 where) {
        use(TOOL_REDEFINE_POINT);
        clickOn(p, {0, 0, 0});
        // Picking the point to redefine opens compounds to the search for the second click; a
        // refused redefinition closes them again.
        EXPECT_TRUE(state.intoCompounds);
        if (target)
            clickOn(target, where);
        else
            clickEmpty(where);
    }
};

// Six elements become five, because the old point disappears and the target takes over its name,
// colour and children. The target was at 1 and moves up to 0 with the old point gone.
TEST_F(Redefine, APointBecomesAnotherPointInEveryElementThatUsedIt) {
    PointElement* a = point(0, 0);
    PointElement* b = point(5, 5);
    PointElement* c = point(1, 0);
    PointElement* d = point(0, 1);
    a->name = "A";
    a->colour = 0x00ABCDEF;
    b->name = "B";
    add(ET_SEGMENT, {a, c});
    add(ET_LINE, {d, a});
    ready();
    redefine(a, b, {5, 5, 0});
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(types(), (std::vector<int32_t>{ET_FREE_POINT, ET_FREE_POINT, ET_FREE_POINT,
                                             ET_SEGMENT, ET_LINE}));
    Element* replacement = at(0);
    // The place comes from the target, the name and colour below from the redefined point.
    EXPECT_EQ(positionOfPoint(replacement), (Vec3{5, 5, 0}));
    EXPECT_EQ(replacement->name, "A");
    EXPECT_EQ(replacement->colour, 0x00ABCDEFu);
    EXPECT_EQ(at(3)->parent(0), replacement);
    EXPECT_EQ(at(4)->parent(1), replacement);
    EXPECT_EQ(steps(), 2u);
    // The tool stays active with no picks, ready for the next point.
    EXPECT_EQ(state.tool, TOOL_REDEFINE_POINT);
    EXPECT_TRUE(state.picks.empty());

    doc.undo();
    EXPECT_EQ(list().size(), 6);
}

// The line depends on the point, so a point on that line in its place would make the two depend on
// each other.
TEST_F(Redefine, OntoALineBuiltFromThePointFailsAndChangesNothing) {
    PointElement* a = point(0, 0);
    PointElement* b = point(2, 0);
    Element* line = add(ET_LINE, {a, b});
    add(ET_SEGMENT, {a, point(0, 2)});
    ready();
    const std::vector<int32_t> before = types();
    redefine(a, line, {1, 0, 0});
    EXPECT_EQ(dialogs.errors, (std::vector<int32_t>{20410}));
    EXPECT_EQ(types(), before);
    EXPECT_EQ(steps(), 1u);
    // The same pointer as before, so the refusal has not even swapped the list for an equal copy.
    EXPECT_EQ(list().at(2), line);
    EXPECT_EQ(state.tool, TOOL_REDEFINE_POINT);
    EXPECT_TRUE(state.picks.empty());
    EXPECT_FALSE(state.intoCompounds);
}

TEST_F(Redefine, AsItselfOrAsAPointBuiltOnItFails) {
    PointElement* a = point(0, 0);
    PointElement* b = point(2, 0);
    Element* mid = add(ET_MIDPOINT, {a, b});
    ready();
    redefine(a, a, {0, 0, 0});
    redefine(a, mid, {1, 0, 0});
    // One error for each of the two attempts; the first did not keep the tool from starting
    // afresh.
    EXPECT_EQ(dialogs.errors, (std::vector<int32_t>{20410, 20410}));
    EXPECT_EQ(steps(), 1u);
}

// Without the old point at 0 the line moves from 3 to 2. The new point comes after the line it
// lies on and before the segment that uses it, as parents must precede their children.
TEST_F(Redefine, OntoAnIndependentLineMakesAPointOnIt) {
    PointElement* a = point(0, 3);
    Element* line = add(ET_LINE, {point(-2, 0), point(2, 0)});
    PointElement* c = point(1, 3);
    add(ET_SEGMENT, {a, c});
    ready();
    redefine(a, line, {1.5, 0, 0});
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(types(), (std::vector<int32_t>{ET_FREE_POINT, ET_FREE_POINT, ET_LINE, ET_FREE_POINT,
                                             ET_POINT_ON_ELEMENT, ET_SEGMENT}));
    EXPECT_EQ(at(4)->parent(0), at(2));
    // The click works in pixels, so the place along the line is only near 1.5.
    EXPECT_NEAR(positionOfPoint(at(4)).x, 1.5, 0.05);
    EXPECT_EQ(at(5)->parent(0), at(4));
    EXPECT_TRUE(at(5)->defined);
}

// The replacement is at 1, directly before the segment it now begins.
TEST_F(Redefine, InEmptySpaceMakesAFreePointAtTheCursor) {
    PointElement* a = point(0, 3);
    add(ET_SEGMENT, {a, point(1, 3)});
    ready();
    redefine(a, nullptr, {-2, 1, 0.5});
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(types(), (std::vector<int32_t>{ET_FREE_POINT, ET_FREE_POINT, ET_SEGMENT}));
    EXPECT_EQ(positionOfPoint(at(1)), (Vec3{-2, 1, 0.5}));
    EXPECT_EQ(at(2)->parent(0), at(1));
}

// Nine elements before and after: the old point at 0 goes and the intersection comes in at 7, just
// before the segment. The lines move from 3 and 6 to 2 and 5.
TEST_F(Redefine, OntoACrossingOfOtherLinesUsesTheIntersectionCandidate) {
    PointElement* a = point(3, 3);
    add(ET_LINE, {point(-2, 0), point(2, 0)});
    add(ET_LINE, {point(0, -2), point(0, 2)});
    add(ET_SEGMENT, {a, point(3, 4)});
    ready();
    use(TOOL_REDEFINE_POINT);
    clickOn(a);
    // No element is named here: the click falls where the lines cross, and the tool has to make
    // the intersection itself.
    clickAt({0, 0, 0});
    EXPECT_TRUE(dialogs.errors.empty());
    ASSERT_EQ(list().size(), 9);
    Element* replacement = list().at(7);
    EXPECT_EQ(replacement->type, ET_INTERSECTION_STRAIGHT_STRAIGHT);
    EXPECT_EQ(replacement->parent(0), at(2));
    EXPECT_EQ(replacement->parent(1), at(5));
    EXPECT_EQ(list().tail()->parent(0), replacement);
    EXPECT_NEAR(distance(positionOfPoint(replacement), {0, 0, 0}), 0.0, 1e-12);
}

// Only the first line uses the point, but one dependent parent is enough to refuse the crossing.
// All six elements stay.
TEST_F(Redefine, OntoACrossingThatRestsOnThePointFails) {
    PointElement* a = point(-2, 0);
    add(ET_LINE, {a, point(2, 0)});
    add(ET_LINE, {point(0, -2), point(0, 2)});
    ready();
    use(TOOL_REDEFINE_POINT);
    clickOn(a);
    clickAt({0, 0, 0});
    EXPECT_EQ(dialogs.errors, (std::vector<int32_t>{20410}));
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(list().size(), 6);
}

} // namespace
} // namespace kaln
