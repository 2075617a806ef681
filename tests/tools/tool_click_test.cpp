/*
 * Checks what each click does in the construction tools: which picks are kept, which kinds the
 * tool takes next, and which elements and history steps come out at the end. A test builds a
 * figure, prepares it, chooses a tool and clicks on elements or into empty space. Picks gather in
 * the tool state, with points made on the way held as temporaries, and only the click that
 * completes the construction changes the list, in one step. That step replaces the list, so later
 * clicks fetch their elements by position again. A prepared figure stands at one recorded step,
 * which is why one construction brings steps() to 2.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/vector_math.h"
#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "model/elements/polygons.h"
#include "model/elements/regular_polygons.h"
#include "model/elements/texts.h"
#include "tools/tool_fixture.h"

namespace kaln {
namespace {

using test::colourOf;
using test::positionOfPoint;

// Base of the click tests. The defaults differ from one category to the next, so a colour, size or
// font taken from the wrong category shows up as a failed comparison.
class ToolClicks : public test::ToolFixture {
  protected:
    ToolClicks() { tools.setDefaults(test::distinctDefaults()); }

    // The parents of the element at list position i, as list positions.
    std::vector<int32_t> parentsOf(int i) {
        // The index fields are brought up to date before they are read, since elements may have
        // been added since the last numbering. A missing parent is reported as -1.
        list().renumber();
        std::vector<int32_t> slots;
        for (Element* p : at(i)->parents)
            slots.push_back(p ? p->index : -1);
        return slots;
    }
};

// ---- points and lines from two or three points ----------------------------------------------

TEST_F(ToolClicks, SegmentFromTwoClicksInEmptySpaceAddsBothPointsInOneStep) {
    ready();
    use(TOOL_SEGMENT);
    clickEmpty({1, 2, 0});
    // The first point exists only as a temporary of the tool. It enters the list together with the
    // second point and the segment, so one undo removes all three.
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(state.picks.size(), 1u);
    clickEmpty({3, -1, 0.5});

    EXPECT_EQ(types(), (std::vector<int32_t>{ET_FREE_POINT, ET_FREE_POINT, ET_SEGMENT}));
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(positionOfPoint(at(0)), (Vec3{1, 2, 0}));
    EXPECT_EQ(positionOfPoint(at(1)), (Vec3{3, -1, 0.5}));
    EXPECT_EQ(parentsOf(2), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(at(0)->colour, colourOf(EK_POINT));
    EXPECT_EQ(at(0)->size, 3);
    EXPECT_EQ(at(2)->colour, colourOf(EK_SEGMENT));
    EXPECT_TRUE(at(2)->defined);
    // Ready for the next segment, the 3D cursor at its height.
    EXPECT_EQ(state.tool, TOOL_SEGMENT);
    EXPECT_TRUE(state.picks.empty());
    EXPECT_TRUE(state.temporaries.empty());
    EXPECT_EQ(cursor().cursorPoint.z, 0.5);

    doc.undo();
    EXPECT_TRUE(list().empty());
}

// The second click on a point already picked is ignored. Without that the segment would have the
// same point at both ends.
TEST_F(ToolClicks, ClickingTheSamePointTwiceAddsNothing) {
    PointElement* a = point(1, 1);
    ready();
    use(TOOL_SEGMENT);
    clickOn(a);
    clickOn(a);
    EXPECT_EQ(state.picks.size(), 1u);
    EXPECT_EQ(state.pickCount, 1);
    EXPECT_EQ(list().size(), 1);
    EXPECT_EQ(steps(), 1u);
}

// Picks belong to the list they were made in; an edit that installs another list restarts
// the tool, or the same point (now another object) would be taken twice.
TEST_F(ToolClicks, AnEditDuringPickingRestartsTheTool) {
    point(1, 1);
    point(3, 1);
    ready();
    use(TOOL_SEGMENT);
    // This pick is an object of the present list. After the command below, position 0 holds
    // another object for the same point.
    clickOn(at<PointElement>(0));
    ASSERT_EQ(state.pickCount, 1);
    at(1)->selected = 1;
    ASSERT_TRUE(tools.runCommand(5945)); // hide the selection: a new list
    EXPECT_EQ(state.pickCount, 0);
    EXPECT_TRUE(state.picks.empty());
    EXPECT_EQ(tools.tool(), TOOL_SEGMENT);

    clickOn(at<PointElement>(0));
    clickOn(at<PointElement>(0));
    EXPECT_EQ(list().size(), 2);
    EXPECT_EQ(state.pickCount, 1);
}

TEST_F(ToolClicks, AClickWithNothingUnderTheMouseAndNoCursorPointDoesNothing) {
    ready();
    use(TOOL_LINE);
    // With no element hovered and no valid cursor point there is no place to make a point, so the
    // click must leave picks and history alone.
    cursor().cursorPointValid = false;
    tools.onLeftClick(400, 300, false);
    EXPECT_TRUE(state.picks.empty());
    EXPECT_EQ(steps(), 1u);
}

TEST_F(ToolClicks, PointAndLineToolsTakeTheirPointsInPickOrder) {
    struct Row {
        ToolMode tool;
        int32_t type;
        int32_t category;
        int picks;
    };
    const Row rows[] = {
        {TOOL_VECTOR, ET_VECTOR, EK_VECTOR, 2},
        {TOOL_SEGMENT, ET_SEGMENT, EK_SEGMENT, 2},
        {TOOL_LINE, ET_LINE, EK_LINE, 2},
        {TOOL_RAY, ET_RAY, EK_RAY, 2},
        {TOOL_SPHERE, ET_SPHERE, EK_SPHERE, 2},
        {TOOL_MIDPOINT, ET_MIDPOINT, EK_POINT, 2},
        {TOOL_MEDIATOR_PLANE, ET_MEDIATOR_PLANE, EK_PLANE, 2},
        {TOOL_ARC, ET_ARC_3_POINTS, EK_ARC, 3},
        {TOOL_PLANE, ET_PLANE_3_POINTS, EK_PLANE, 3},
        {TOOL_CIRCLE, ET_CIRCLE_3_POINTS, EK_CIRCLE, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tool);
        list().clear();
        // c is made first but clicked last. The clicks a, b, c must give the parents {1, 2, 0};
        // list order would give {0, 1, 2}, so the two orders cannot be confused.
        PointElement* c = point(0, 1.5);
        PointElement* a = point(0, 0);
        PointElement* b = point(2, 0);
        recomputeAsDrawn();
        use(r.tool);
        clickOn(a);
        clickOn(b);
        if (r.picks == 3)
            clickOn(c);
        ASSERT_EQ(list().size(), 4);
        EXPECT_EQ(at(3)->type, r.type);
        EXPECT_EQ(at(3)->colour, colourOf(r.category));
        EXPECT_TRUE(at(3)->defined);
        EXPECT_EQ(parentsOf(3),
                  r.picks == 3 ? (std::vector<int32_t>{1, 2, 0}) : (std::vector<int32_t>{1, 2}));
        EXPECT_TRUE(state.picks.empty());
    }
}

TEST_F(ToolClicks, AnglePlacesItsNumberBelowTheExistingOnes) {
    PointElement* a = point(1, 0);
    PointElement* v = point(0, 0);
    PointElement* b = point(0, 1);
    auto* length = add<NumberElement>(ET_LENGTH, {add(ET_SEGMENT, {a, v})});
    ready();
    // The label ends at 40, and the new number is expected at the same left edge with a gap of 10
    // below it: top 50.
    length->labelRect = {10, 10, 80, 40};
    use(TOOL_ANGLE);
    clickOn(a);
    // The vertex is the second pick. From (1, 0) over the origin to (0, 1) the angle is 90
    // degrees.
    clickOn(v);
    clickOn(b);
    ASSERT_EQ(list().size(), 6);
    auto* angle = at<NumberElement>(5);
    EXPECT_EQ(angle->type, ET_ANGLE);
    EXPECT_EQ(parentsOf(5), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(angle->colour, 0x00ABCDEFu);
    EXPECT_EQ(angle->decimals, 4);
    EXPECT_EQ(angle->font.weight, 700);
    EXPECT_EQ(angle->labelRect.left, 10);
    EXPECT_EQ(angle->labelRect.top, 50);
    EXPECT_NEAR(angle->value, 90.0, 1e-9);
}

// The parameter's label reaches down to 580 but is not counted, so the first number goes to (10,
// 10). Once hidden elements are shown, the length ending at 300 pushes it to 310. With the length
// ending at 591 there is no room left at the edge, and the place of the click, (200, 250), is
// used.
TEST_F(ToolClicks, NumbersGoToTheClickWhenTheLeftEdgeIsFull) {
    auto* shown = add<NumberElement>(ET_PARAMETER, {});
    auto* hidden = add<NumberElement>(ET_LENGTH, {add(ET_SEGMENT, {point(0, 0), point(1, 0)})});
    ready();
    // Parameters stand elsewhere; hidden numbers count only while hidden elements are shown.
    shown->labelRect = {10, 10, 50, 580};
    hidden->labelRect = {10, 10, 50, 300};
    hidden->visible = 0;
    EXPECT_EQ(tools.numberPlacement(200, 250), (LabelPosition{10, 10}));
    tools.setShowHidden(true);
    EXPECT_EQ(tools.numberPlacement(200, 250), (LabelPosition{10, 310}));
    hidden->labelRect.bottom = 591;
    EXPECT_EQ(tools.numberPlacement(200, 250), (LabelPosition{200, 250}));
}

// ---- points made on the fly -------------------------------------------------------------------

TEST_F(ToolClicks, ClickingALineInThePointToolsMakesAPointOnIt) {
    PointElement* a = point(0, 0);
    PointElement* b = point(4, 0);
    Element* line = add(ET_LINE, {a, b});
    ready();
    use(TOOL_SEGMENT);
    clickOn(line, {2.5, 0, 0});
    // The click on the line makes a point on it, owned by the temporaries, and the pick refers to
    // that same object. The line itself does not become an end of the segment.
    ASSERT_EQ(state.temporaries.size(), 1u);
    EXPECT_EQ(state.picks[0], state.temporaries[0].get());
    clickEmpty({1, 3, 0});

    EXPECT_EQ(types(), (std::vector<int32_t>{ET_FREE_POINT, ET_FREE_POINT, ET_LINE,
                                             ET_POINT_ON_ELEMENT, ET_FREE_POINT, ET_SEGMENT}));
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(parentsOf(3), (std::vector<int32_t>{2}));
    EXPECT_EQ(parentsOf(5), (std::vector<int32_t>{3, 4}));
    const Vec3 on = positionOfPoint(at(3));
    // x depends on the pixel that was hit and is only close to 2.5. y is exact because the point
    // is bound to the line.
    EXPECT_NEAR(on.x, 2.5, 0.05);
    EXPECT_NEAR(on.y, 0.0, 1e-9);
    EXPECT_EQ(at(3)->colour, colourOf(EK_POINT));
}

TEST_F(ToolClicks, FreePointToolAddsAPointAtTheCursorOnAnElementOrAtACrossing) {
    PointElement* a = point(-2, 0);
    PointElement* b = point(2, 0);
    PointElement* c = point(0, -2);
    PointElement* d = point(0, 2);
    Element* horizontal = add(ET_LINE, {a, b});
    add(ET_LINE, {c, d});
    // Each of the three clicks below makes one point in a step of its own, which takes steps()
    // from 1 to 4. The last click, with neither hover nor cursor point, must add none.
    ready();
    use(TOOL_FREE_POINT);

    clickEmpty({1, 1, 0});
    EXPECT_EQ(list().size(), 7);
    EXPECT_EQ(at(6)->type, ET_FREE_POINT);
    EXPECT_EQ(positionOfPoint(at(6)), (Vec3{1, 1, 0}));

    clickOn(horizontal, {1.5, 0, 0});
    EXPECT_EQ(at(7)->type, ET_POINT_ON_ELEMENT);
    EXPECT_EQ(parentsOf(7), (std::vector<int32_t>{4}));

    clickAt({0, 0, 0}); // where the two lines cross
    ASSERT_EQ(list().size(), 9);
    EXPECT_EQ(at(8)->type, ET_INTERSECTION_STRAIGHT_STRAIGHT);
    EXPECT_EQ(parentsOf(8), (std::vector<int32_t>{4, 5}));
    EXPECT_NEAR(distance(positionOfPoint(at(8)), {0, 0, 0}), 0.0, 1e-12);
    EXPECT_EQ(steps(), 4u);

    cursor().cursorPointValid = false;
    interaction.clearHover();
    tools.onLeftClick(1, 1, false);
    EXPECT_EQ(steps(), 4u);
}

// ---- circles, polygons, compounds -----------------------------------------------------------

TEST_F(ToolClicks, CircleAroundAnAxisTakesThePointFirstInEitherOrder) {
    const auto [o, p, axis] = axisAndPoint();
    ready();
    use(TOOL_CIRCLE);
    // The axis counts as two picks, so the point completes the three that a circle needs. Only a
    // point is accepted after it.
    clickOn(axis, {0, 0, 0.5});
    EXPECT_EQ(state.pickCount, 2); // an axis counts twice
    EXPECT_EQ(state.kindFilter, KindSet{EK_POINT});
    clickOn(p);
    ASSERT_EQ(list().size(), 5);
    EXPECT_EQ(at(4)->type, ET_CIRCLE_AROUND_AXIS);
    EXPECT_EQ(parentsOf(4), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(at(4)->colour, colourOf(EK_CIRCLE));

    // The other pick order on the same two elements, fetched by position because the first circle
    // replaced the list. The parents must again be the point and then the axis.
    use(TOOL_CIRCLE);
    clickOn(at<PointElement>(2));
    clickOn(at(3), {0, 0, 0.5});
    ASSERT_EQ(list().size(), 6);
    EXPECT_EQ(at(5)->type, ET_CIRCLE_AROUND_AXIS);
    EXPECT_EQ(parentsOf(5), (std::vector<int32_t>{2, 3}));
}

TEST_F(ToolClicks, PolygonClosesOnAPickedVertexOnlyFromThreeVerticesOn) {
    PointElement* a = point(0, 0);
    PointElement* b = point(2, 0);
    PointElement* c = point(2, 2);
    ready();
    use(TOOL_POLYGON);
    clickOn(a);
    clickOn(b);
    clickOn(a); // two vertices: the first again is refused
    EXPECT_EQ(state.picks.size(), 2u);
    EXPECT_EQ(steps(), 1u);
    clickOn(c);
    // With three vertices picked, the first vertex closes the polygon. The closing click adds no
    // parent, so there are three parents and not four.
    clickOn(a);
    ASSERT_EQ(list().size(), 4);
    EXPECT_EQ(at(3)->type, ET_POLYGON);
    EXPECT_EQ(parentsOf(3), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(at(3)->colour, colourOf(EK_POLYGON));
    EXPECT_EQ(steps(), 2u);
}

TEST_F(ToolClicks, PolygonClosesOnAVertexNotYetInTheList) {
    ready();
    use(TOOL_POLYGON);
    // The three corners are temporaries and not yet in the list, so the closing click works only
    // if the hover search looks at the picked temporaries too.
    clickEmpty({0, 0, 0});
    clickEmpty({2, 0, 0});
    clickEmpty({2, 2, 0});
    clickAt({0, 0, 0}); // the hover search finds the picked temporary point
    EXPECT_EQ(types(),
              (std::vector<int32_t>{ET_FREE_POINT, ET_FREE_POINT, ET_FREE_POINT, ET_POLYGON}));
    EXPECT_EQ(parentsOf(3), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(at(3)->defined);
    EXPECT_EQ(steps(), 2u);
}

TEST_F(ToolClicks, PolygonClosesEvenRightAfterACrossingWasOffered) {
    add(ET_LINE, {point(-2, 0), point(2, 0)});
    add(ET_LINE, {point(0, -2), point(0, 2)});
    ready();
    use(TOOL_POLYGON);
    clickEmpty({1, 1, 0});
    clickEmpty({-1, 1, 0});
    clickEmpty({-1, -1, 0});
    hoverAt({0, 0, 0});
    ASSERT_NE(candidate(), nullptr);
    // Over the first vertex no crossing is sought; the one offered before must not be taken.
    clickAt({1, 1, 0});
    // Two lines with two points each make 6, then come the 3 vertices and the polygon. Had the old
    // crossing been taken, it would have become a fourth vertex and the polygon would still be
    // open.
    ASSERT_EQ(list().size(), 6 + 3 + 1);
    EXPECT_EQ(list().tail()->type, ET_POLYGON);
    EXPECT_EQ(list().tail()->parentCount, 3);
}

TEST_F(ToolClicks, PolygonTakesNoVertexBeyondItsCapacity) {
    ready();
    use(TOOL_POLYGON);
    const double step = 2 * std::numbers::pi / 999;
    // The loop includes MAX_PICKS itself and so clicks once more than the polygon can hold. The
    // extra click must leave neither a pick nor a temporary behind.
    for (std::size_t k = 0; k <= MAX_PICKS; ++k)
        clickEmpty({3 * std::cos(step * double(k)), 3 * std::sin(step * double(k)), 0});
    EXPECT_EQ(state.picks.size(), MAX_PICKS);
    EXPECT_EQ(state.temporaries.size(), MAX_PICKS);
    // A full polygon can still be closed on its first vertex, since closing needs no further pick.
    clickOn(state.picks[0], positionOfPoint(state.picks[0]));
    ASSERT_EQ(list().size(), static_cast<int>(MAX_PICKS) + 1);
    EXPECT_EQ(at(static_cast<int>(MAX_PICKS))->parentCount, static_cast<int32_t>(MAX_PICKS));
}

TEST_F(ToolClicks, RegularPolygonAsksForItsSidesAndAddsItsVertices) {
    const auto [o, p, axis] = axisAndPoint();
    ready();
    dialogs.sideCount = 5;
    use(TOOL_REGULAR_POLYGON);
    clickOn(p);
    // After the point only an axis can follow, so points are no longer accepted. The question
    // about the sides comes once both picks are made.
    EXPECT_FALSE(state.kindFilter.has(EK_POINT));
    clickOn(axis, {0, 0, 0.5});
    EXPECT_EQ(dialogs.sideQuestions, 1);
    // The picked point is itself the first of the five vertices. The compound is therefore
    // followed by only four new vertices and then by the face, whose first parent is the picked
    // point.
    EXPECT_EQ(types(), (std::vector<int32_t>{ET_FREE_POINT, ET_FREE_POINT, ET_FREE_POINT, ET_LINE,
                                             ET_REGULAR_POLYGON, ET_REGULAR_POLYGON_VERTEX,
                                             ET_REGULAR_POLYGON_VERTEX, ET_REGULAR_POLYGON_VERTEX,
                                             ET_REGULAR_POLYGON_VERTEX, ET_POLYGON}));
    EXPECT_EQ(parentsOf(4), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(at(4)->colour, colourOf(EK_REGULAR_POLYGON));
    EXPECT_EQ(at(5)->colour, colourOf(EK_REGULAR_POLYGON));
    EXPECT_EQ(at(5)->size, 3);
    EXPECT_EQ(at(5)->shape, 1);
    EXPECT_EQ(parentsOf(9)[0], 2); // the face starts at the picked point
    EXPECT_TRUE(at(9)->defined);
    EXPECT_EQ(steps(), 2u);
}

TEST_F(ToolClicks, CancellingTheSidesDialogLeavesTheListAndRestartsTheTool) {
    const auto [o, p, axis] = axisAndPoint();
    ready();
    // An empty answer stands for a cancelled dialog.
    dialogs.sideCount = std::nullopt;
    use(TOOL_REGULAR_POLYGON);
    clickOn(axis, {0, 0, 0.5});
    EXPECT_EQ(state.kindFilter, KindSet{EK_POINT});
    // The cursor is raised so that the restart can be seen to put it back to height 0.
    cursor().cursorPoint.z = 2.0;
    clickEmpty({1, 0, 2.0}); // the first vertex, a temporary point
    EXPECT_EQ(dialogs.sideQuestions, 1);
    // The four elements are those of the starting figure. The temporary vertex must go with the
    // picks and never reach the list.
    EXPECT_EQ(list().size(), 4);
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(state.picks.empty());
    EXPECT_TRUE(state.temporaries.empty());
    EXPECT_EQ(state.kindFilter, KindSet::range(EK_POINT, EK_RAY));
    EXPECT_EQ(cursor().cursorPoint.z, 0.0);

    // A new first pick works as before.
    dialogs.sideCount = 4;
    clickOn(p);
    clickOn(axis, {0, 0, 0.5});
    // With four sides there are the 4 elements from before, the compound, 3 new vertices and the
    // face: 9 in all.
    EXPECT_EQ(list().size(), 4 + 1 + 3 + 1);
    EXPECT_EQ(steps(), 2u);
}

TEST_F(ToolClicks, PolyhedronAsksForItsSolid) {
    const auto [o, p, axis] = axisAndPoint();
    ready();
    dialogs.solid = ET_CUBE;
    use(TOOL_POLYHEDRON);
    clickOn(axis, {0, 0, 0.5});
    clickOn(p);
    EXPECT_EQ(dialogs.solidQuestions, 1);
    // The cube follows the 4 elements of the figure. It brings 7 vertices, because the picked
    // point is the eighth, and 6 faces. Position 5 is thus the first vertex and position 12, which
    // is 4 + 1 + 7, the first face.
    ASSERT_EQ(list().size(), 4 + 1 + 7 + 6);
    EXPECT_EQ(at(4)->type, ET_CUBE);
    EXPECT_EQ(parentsOf(4), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(at(4)->colour, colourOf(EK_POLYHEDRON));
    EXPECT_EQ(at(5)->type, ET_POLYHEDRON_VERTEX);
    EXPECT_EQ(at(5)->size, 3);
    EXPECT_EQ(at(5)->colour, colourOf(EK_POLYHEDRON));
    EXPECT_EQ(at(12)->type, ET_POLYGON);

    // A cancelled choice of solid leaves the 18 elements as they are and drops the picks.
    dialogs.solid = std::nullopt;
    use(TOOL_POLYHEDRON);
    clickOn(at<PointElement>(2));
    clickOn(at(3), {0, 0, 0.5});
    EXPECT_EQ(list().size(), 18);
    EXPECT_TRUE(state.picks.empty());
}

// ---- intersections ----------------------------------------------------------------------------

class ToolIntersections : public ToolClicks {
  protected:
    // A line along x, the unit circle in z = 0 and the planes z = 0 and x = 0.
    void SetUp() override {
        PointElement* a = point(-2, 0);
        PointElement* b = point(2, 0);
        line = add(ET_LINE, {a, b});
        circle = add(ET_CIRCLE_3_POINTS, {point(1, 0), point(0, 1), point(-1, 0)});
        other = add(ET_LINE, {point(0, -2), point(0, 2)});
        // The three planes and the sphere share this point, raised by 0.001, so the ground plane
        // does not contain the line and the circle, which lie at height 0.
        PointElement* o = point(0, 0, 0.001);
        ground = add(ET_PLANE_3_POINTS, {o, point(1, 0, 0.001), point(0, 1, 0.001)});
        wall = add(ET_PLANE_3_POINTS, {o, point(0, 1, 0.001), point(0, 0, 1)});
        side = add(ET_PLANE_3_POINTS, {o, point(1, 0, 0.001), point(0, 0, 1)});
        sphere = add(ET_SPHERE, {o, point(1, 0, 0.001)});
        ready();
        // The size before the first intersection. What a click creates is appended, so the tests
        // find it at base, base + 1 and so on.
        base = list().size();
        use(TOOL_INTERSECTION_POINT);
    }
    Element* line = nullptr;
    Element* circle = nullptr;
    Element* other = nullptr;
    Element* ground = nullptr;
    Element* wall = nullptr;
    Element* side = nullptr;
    Element* sphere = nullptr;
    int base = 0;
};

TEST_F(ToolIntersections, ALineAndACircleGiveTwoPointsInOneStep) {
    // The line along x meets the unit circle at (1, 0) and (-1, 0). Both solutions come from the
    // one pair of picks, told apart by solution index 0 and 1 and recorded as a single step.
    clickOn(circle, {0, 1, 0});
    clickOn(line, {1.5, 0, 0});
    ASSERT_EQ(list().size(), base + 2);
    EXPECT_EQ(steps(), 2u);
    for (int k : {0, 1}) {
        auto* p = at<IntersectionPointElement>(base + k);
        EXPECT_EQ(p->type, ET_INTERSECTION_STRAIGHT_ROUND);
        EXPECT_EQ(p->solutionIndex, k);
        EXPECT_EQ(p->colour, colourOf(EK_POINT));
        EXPECT_TRUE(p->defined);
        EXPECT_NEAR(std::fabs(p->position.x), 1.0, 1e-9);
    }
    EXPECT_NE(positionOfPoint(at(base)), positionOfPoint(at(base + 1)));
    // Canonical order: the straight element first, whatever the pick order.
    EXPECT_EQ(at(base)->parent(0)->type, ET_LINE);
    EXPECT_EQ(at(base)->parent(1)->type, ET_CIRCLE_3_POINTS);
}

// Two straight elements have one solution at most, so only one point is added, at the origin.
TEST_F(ToolIntersections, TwoLinesGiveOnePoint) {
    clickOn(other, {0, 1, 0});
    clickOn(line, {1, 0, 0});
    ASSERT_EQ(list().size(), base + 1);
    EXPECT_EQ(at(base)->type, ET_INTERSECTION_STRAIGHT_STRAIGHT);
    EXPECT_NEAR(distance(positionOfPoint(at(base)), {0, 0, 0}), 0.0, 1e-12);
}

TEST_F(ToolIntersections, TwoFlatElementsWaitForAThird) {
    clickOn(ground, {0.5, 0.5, 0.001});
    EXPECT_FALSE(state.kindFilter.has(EK_SPHERE));
    // Two planes meet in a line and not in a point, so nothing is created yet and only a plane or
    // a polygon is taken next. The third plane, y = 0, cuts out (0, 0, 0.001).
    clickOn(wall, {0, 0.5, 0.5});
    EXPECT_EQ(state.kindFilter, (KindSet{EK_PLANE, EK_POLYGON}));
    EXPECT_EQ(list().size(), base);
    clickOn(side, {0.5, 0, 0.5});
    ASSERT_EQ(list().size(), base + 1);
    EXPECT_EQ(at(base)->type, ET_INTERSECTION_THREE_FLATS);
    EXPECT_NEAR(distance(positionOfPoint(at(base)), {0, 0, 0.001}), 0.0, 1e-9);
}

TEST_F(ToolIntersections, ASphereFirstLeavesOnlyCurvesAndLines) {
    clickOn(sphere, {0, 0, 1.001});
    // A sphere needs a line or curve to give single points, so flat elements and other spheres are
    // no longer offered. The line passes 0.001 below the centre of the unit sphere and crosses it
    // twice.
    EXPECT_EQ(state.kindFilter, KindSet::range(EK_VECTOR, EK_ARC));
    clickOn(line, {1.5, 0, 0});
    ASSERT_EQ(list().size(), base + 2);
    EXPECT_EQ(at(base)->type, ET_INTERSECTION_STRAIGHT_SPHERE);
    EXPECT_EQ(at(base + 1)->type, ET_INTERSECTION_STRAIGHT_SPHERE);
}

TEST(ToolIntersectionTypes, FollowTheCanonicalOrderOfThePair) {
    struct Row {
        int32_t a, b;
        int32_t solution;
        int32_t type;
        bool swapped;
    };
    // `swapped` tells that the point's parents are stored in the other order than the arguments. A
    // plane and a segment give the segment as parent 0 and the plane as parent 1. Type 0 stands
    // for a pair that gives no point at all.
    const Row rows[] = {
        {ET_PLANE_3_POINTS, ET_SEGMENT, 0, ET_INTERSECTION_STRAIGHT_FLAT, true},
        {ET_SPHERE, ET_RAY, 0, ET_INTERSECTION_STRAIGHT_SPHERE, true},
        {ET_LINE, ET_VECTOR, 0, ET_INTERSECTION_STRAIGHT_STRAIGHT, false},
        {ET_POLYGON, ET_ARC_3_POINTS, 0, ET_INTERSECTION_ROUND_FLAT, true},
        {ET_SPHERE, ET_CIRCLE_3_POINTS, 1, ET_INTERSECTION_ROUND_SPHERE, true},
        {ET_CIRCLE_3_POINTS, ET_ARC_3_POINTS, 1, ET_INTERSECTION_ROUND_ROUND, false},
        {ET_CIRCLE_3_POINTS, ET_LINE, 0, ET_INTERSECTION_STRAIGHT_ROUND, true},
        {ET_PLANE_3_POINTS, ET_SPHERE, 0, 0, false},
        {ET_PLANE_3_POINTS, ET_POLYGON, 0, 0, false},
        {ET_LINE, ET_SEGMENT, 1, 0, false}, // no second solution without a round element
        {ET_FREE_POINT, ET_LINE, 0, 0, false},
    };
    for (const Row& r : rows) {
        auto a = createElement(r.a, 0, 0, 0, 3);
        auto b = createElement(r.b, 0, 0, 0, 3);
        // The style carries size 1 and colour 0x77, which are read back below to show that they
        // reach the new point.
        auto p = makeIntersectionPoint(a.get(), b.get(), nullptr, r.solution, {1, 0, 0x77});
        if (r.type == 0) {
            EXPECT_EQ(p, nullptr) << r.a << " " << r.b;
            continue;
        }
        ASSERT_NE(p, nullptr) << r.a << " " << r.b;
        EXPECT_EQ(p->type, r.type);
        EXPECT_EQ(p->parent(0), r.swapped ? b.get() : a.get());
        EXPECT_EQ(p->parent(1), r.swapped ? a.get() : b.get());
        EXPECT_EQ(static_cast<IntersectionPointElement&>(*p).solutionIndex, r.solution);
        EXPECT_EQ(p->colour, 0x77u);
        EXPECT_EQ(p->size, 1);
    }
    auto plane = createElement(ET_PLANE_3_POINTS, 0, 0, 0);
    auto polygon = createElement(ET_POLYGON, 0, 0, 0, 3);
    auto plane2 = createElement(ET_PLANE_3_POINTS, 0, 0, 0);
    // A third flat element turns a pair that gives nothing into a corner. All of them must be
    // different: repeating the first plane gives no point.
    auto corner = makeIntersectionPoint(plane.get(), polygon.get(), plane2.get(), 0, {});
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->type, ET_INTERSECTION_THREE_FLATS);
    EXPECT_EQ(corner->parent(2), plane2.get());
    EXPECT_EQ(makeIntersectionPoint(plane.get(), polygon.get(), plane.get(), 0, {}), nullptr);
    EXPECT_EQ(makeIntersectionPoint(plane.get(), plane.get(), nullptr, 0, {}), nullptr);
}

// The tools offer an intersection point for exactly the pairs of kinds that the file reader
// takes as its parents, in one order or the other.
TEST(ToolIntersectionTypes, EveryPairOfKindsTheReaderTakesGivesAPointThatFits) {
    // One element of each kind, twice over: a pair of one element gives no point.
    const auto oneOfEachKind = [] {
        std::vector<std::unique_ptr<Element>> samples;
        // The catalogue's first type of each kind that is not a sub-element is taken, and the
        // inner loop then stops.
        for (int32_t kind = EK_POINT; kind <= EK_TEXT; ++kind)
            for (const CatalogueEntry& e : typeCatalogue())
                if (e.kind == kind && !isSubElementType(e.type)) {
                    samples.push_back(createElement(e.type, 0, 0, 0, 3));
                    break;
                }
        return samples;
    };
    const auto firsts = oneOfEachKind();
    const auto seconds = oneOfEachKind();
    // A kind without a sample would make this list shorter, and its pairs would drop out of the
    // test unnoticed.
    ASSERT_EQ(firsts.size(), static_cast<std::size_t>(EK_TEXT));
    // Says whether the reader would take the two elements as parents 0 and 1 of the given type, in
    // exactly this order.
    const auto takes = [](int32_t type, const Element& first, const Element& second) {
        return parentFits(type, 0, first.kind) && parentFits(type, 1, second.kind);
    };
    int pairs = 0;
    for (const auto& a : firsts)
        for (const auto& b : seconds) {
            SCOPED_TRACE(testing::Message() << a->type << " " << b->type);
            // Both orders are tried against every two-parent intersection type, because the tool
            // may swap its arguments while the reader expects them as they are stored.
            bool taken = false;
            for (const CatalogueEntry& e : typeCatalogue())
                if (isIntersectionPoint(e.type) && e.parentCount == 2)
                    taken = taken || takes(e.type, *a, *b) || takes(e.type, *b, *a);
            auto p = makeIntersectionPoint(a.get(), b.get(), nullptr, 0, {});
            EXPECT_EQ(p != nullptr, taken);
            if (!p)
                continue;
            ++pairs;
            EXPECT_TRUE(isIntersectionPoint(p->type));
            EXPECT_TRUE(takes(p->type, *p->parent(0), *p->parent(1)));
        }
    // Ordered pairs: straight with straight 16, with flat 16, with round 16, with sphere 8;
    // round with flat 8, with sphere 4, with round 4.
    EXPECT_EQ(pairs, 72);
    for (const auto& a : firsts) {
        auto plane = createElement(ET_PLANE_3_POINTS, 0, 0, 0);
        auto polygon = createElement(ET_POLYGON, 0, 0, 0, 3);
        auto corner = makeIntersectionPoint(plane.get(), polygon.get(), a.get(), 0, {});
        // The third place takes a flat element and nothing else.
        EXPECT_EQ(corner != nullptr, isFlat(a->kind)) << a->type;
    }
}

TEST_F(ToolClicks, IntersectionLineOrdersThePlaneBeforeTheSphere) {
    PointElement* o = point(0, 0);
    Element* sphere = add(ET_SPHERE, {o, point(1, 0)});
    Element* ground = add(ET_PLANE_3_POINTS, {o, point(1, 0, 0), point(0, 1, 0)});
    Element* wall = add(ET_PLANE_3_POINTS, {o, point(0, 1, 0), point(0, 0, 1)});
    ready();
    use(TOOL_INTERSECTION_LINE);
    // The sphere is picked first, yet the circle must have the plane, at position 5, as parent 0
    // and the sphere, at position 2, as parent 1.
    clickOn(sphere, {0, 0, 1});
    clickOn(ground, {0.5, 0.5, 0});
    const int n = list().size();
    EXPECT_EQ(at(n - 1)->type, ET_PLANE_SPHERE_INTERSECTION_CIRCLE);
    EXPECT_EQ(at(n - 1)->colour, colourOf(EK_CIRCLE));
    EXPECT_EQ(at(n - 1)->parent(0), at(5));
    EXPECT_EQ(at(n - 1)->parent(1), at(2));

    // Fetched by position because the circle before replaced the list. The new line is appended at
    // position n, the size taken after that circle.
    clickOn(at(5), {0.5, 0.5, 0});
    clickOn(at(8), {0, 0.5, 0.5});
    EXPECT_EQ(at(n)->type, ET_PLANES_INTERSECTION_LINE);
    EXPECT_EQ(at(n)->colour, colourOf(EK_VECTOR));
    (void)wall;

    // Two spheres meet in a circle, their parents in pick order. The first sphere is taken
    // from the current list: the one it was built in has been replaced twice since.
    Element* other = add(ET_SPHERE, {point(1, 0), point(1, 1)});
    ready();
    list().renumber();
    const int32_t otherAt = other->index;
    const int32_t sphereAt = 2;
    ASSERT_EQ(at(sphereAt)->type, ET_SPHERE);
    use(TOOL_INTERSECTION_LINE);
    // The spot lies on both spheres: 0.25 + 0.25 + 0.5 = 1 from the origin, and the same from the
    // other centre (1, 0, 0). Picking the later sphere first shows that the parents follow the
    // picks and not the list.
    clickOn(other, {0.5, 0.5, std::sqrt(0.5)});
    clickOn(at(sphereAt), {0.5, 0.5, std::sqrt(0.5)});
    const int m = list().size();
    EXPECT_EQ(at(m - 1)->type, ET_SPHERES_INTERSECTION_CIRCLE);
    EXPECT_EQ(at(m - 1)->colour, colourOf(EK_CIRCLE));
    EXPECT_EQ(parentsOf(m - 1), (std::vector<int32_t>{otherAt, sphereAt}));
    EXPECT_TRUE(at(m - 1)->defined);
}

// ---- centres, parallels, perpendiculars, vector sums ----------------------------------------

TEST_F(ToolClicks, CentreOfACircleOrAnArc) {
    Element* circle = add(ET_CIRCLE_3_POINTS, {point(1, 0), point(0, 1), point(-1, 0)});
    Element* arc = add(ET_ARC_3_POINTS, {point(3, 0), point(2, 1), point(1, 0.2)});
    ready();
    use(TOOL_CENTRE);
    clickOn(circle, {0, 1, 0});
    EXPECT_EQ(list().tail()->type, ET_CIRCLE_CENTRE);
    // The arc is taken by position: three points and the circle, then three more points put it at
    // 7. The centre made before was appended behind it and did not move it.
    clickOn(list().at(7), {2, 1, 0});
    EXPECT_EQ(list().tail()->type, ET_ARC_CENTRE);
    EXPECT_EQ(list().tail()->colour, colourOf(EK_POINT));
    (void)arc;
}

// Ctrl asks for a plane instead of a line, and only on the click that completes the construction.
// The second row holds it on the first click alone and still has to get a line.
TEST_F(ToolClicks, PerpendicularToALineIsAPlaneWithCtrlAndALineWithout) {
    struct Row {
        ToolMode tool;
        bool directionFirst;
        bool ctrl;
        int32_t type;
        int32_t category;
        bool toPlane;
        bool ctrlOnFirstClick = false; // only the creating click counts
    };
    const Row rows[] = {
        {TOOL_PERPENDICULAR, true, false, ET_PERPENDICULAR_LINE, EK_LINE, false},
        {TOOL_PERPENDICULAR, true, false, ET_PERPENDICULAR_LINE, EK_LINE, false, true},
        {TOOL_PERPENDICULAR, true, true, ET_PERPENDICULAR_PLANE, EK_PLANE, false},
        {TOOL_PERPENDICULAR, false, true, ET_PERPENDICULAR_PLANE, EK_PLANE, false},
        {TOOL_PERPENDICULAR, false, false, ET_NORMAL_LINE, EK_LINE, true},
        {TOOL_PARALLEL, false, false, ET_PARALLEL_LINE, EK_LINE, false},
        {TOOL_PARALLEL, true, true, ET_PARALLEL_PLANE, EK_PLANE, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.tool << " " << r.directionFirst << " " << r.ctrl << " "
                                        << r.ctrlOnFirstClick);
        list().clear();
        PointElement* a = point(0, 0);
        PointElement* b = point(2, 0);
        PointElement* c = point(0, 2);
        PointElement* p = point(1, 1, 1);
        // The three points and p take positions 0 to 3, so the direction is element 4 and p
        // element 3. The parents must be {4, 3} whichever was clicked first.
        Element* direction = r.toPlane ? add(ET_PLANE_3_POINTS, {a, b, c}) : add(ET_LINE, {a, b});
        recomputeAsDrawn();
        use(r.tool);
        // A spot that lies on the line from (0, 0) to (2, 0) and on the plane z = 0 too, so it
        // serves both kinds of direction.
        const Vec3 onDirection{1, 0, 0};
        if (r.directionFirst) {
            clickOn(direction, onDirection, r.ctrlOnFirstClick);
            EXPECT_EQ(state.kindFilter, KindSet{EK_POINT});
            clickOn(p, r.ctrl);
        } else {
            clickOn(p);
            EXPECT_FALSE(state.kindFilter.has(EK_POINT));
            clickOn(direction, onDirection, r.ctrl);
        }
        ASSERT_EQ(list().size(), 6);
        EXPECT_EQ(at(5)->type, r.type);
        EXPECT_EQ(at(5)->colour, colourOf(r.category));
        EXPECT_EQ(parentsOf(5), (std::vector<int32_t>{4, 3}));
    }
}

TEST_F(ToolClicks, VectorSumAsksForAPointAfterTheTwoVectors) {
    Element* u = add(ET_VECTOR, {point(0, 0), point(1, 0)});
    Element* v = add(ET_VECTOR, {point(0, 0), point(0, 1)});
    ready();
    use(TOOL_VECTOR_SUM);
    clickOn(u, {0.5, 0, 0});
    EXPECT_EQ(state.kindFilter, KindSet{EK_VECTOR}); // the sum would take any straight element
    clickOn(v, {0, 0.5, 0});
    EXPECT_EQ(state.kindFilter, KindSet{EK_POINT});
    // Clicked into empty space, the starting point is made on the fly and enters the list at
    // position 6, just before the sum at 7.
    clickEmpty({3, 3, 0});
    EXPECT_EQ(types().back(), ET_VECTOR_SUM);
    EXPECT_EQ(parentsOf(7), (std::vector<int32_t>{2, 5, 6}));
    EXPECT_EQ(at(6)->type, ET_FREE_POINT);
    EXPECT_EQ(at(7)->colour, colourOf(EK_VECTOR));
}

TEST_F(ToolClicks, PointsFromNumbersAndPointsMovedByANumber) {
    PointElement* a = point(0, 0);
    PointElement* b = point(3, 0);
    Element* ab = add(ET_SEGMENT, {a, b});
    Element* x = add(ET_LENGTH, {ab});
    Element* y = add(ET_LENGTH, {add(ET_SEGMENT, {a, point(0, 4)})});
    Element* z = add(ET_LENGTH, {ab});
    ready();
    use(TOOL_POINT_FROM_NUMBERS);
    // y is clicked before x, so the coordinates must follow the picks and not the list: the
    // lengths 4, 3 and 3 give the point (4, 3, 3).
    clickOn(y, {0, 0, 0});
    EXPECT_EQ(state.kindFilter, KindSet{EK_NUMBER});
    clickOn(x, {0, 0, 0});
    // The repeated number is ignored and the third place stays open until z is clicked. z has the
    // same value as x but is another element, so it is accepted.
    clickOn(y, {0, 0, 0}); // each number once only
    EXPECT_EQ(state.picks.size(), 2u);
    clickOn(z, {0, 0, 0});
    ASSERT_EQ(list().size(), 9);
    EXPECT_EQ(at(8)->type, ET_POINT_FROM_NUMBERS);
    EXPECT_EQ(at(8)->colour, colourOf(EK_POINT));
    EXPECT_EQ(parentsOf(8), (std::vector<int32_t>{6, 3, 7}));
    EXPECT_EQ(positionOfPoint(at(8)), (Vec3{4, 3, 3}));

    // This tool takes two points and then a number. The parents keep that order.
    use(TOOL_POINT_BY_NUMBER);
    clickOn(at<PointElement>(0));
    clickOn(at<PointElement>(1));
    EXPECT_EQ(state.kindFilter, KindSet{EK_NUMBER});
    clickOn(at(3), {0, 0, 0});
    ASSERT_EQ(list().size(), 10);
    EXPECT_EQ(at(9)->type, ET_POINT_BY_NUMBER);
    EXPECT_EQ(parentsOf(9), (std::vector<int32_t>{0, 1, 3}));
}

// ---- images -----------------------------------------------------------------------------------

TEST_F(ToolClicks, ImagesTakeTheirTypeFromTheObjectAndTheTransformation) {
    struct Row {
        ToolMode tool;
        int32_t objectType;
        KindSet filterAfterObject;
        int32_t imageType;
    };
    // The object is picked first, and it fixes the type and colour of the image. The filter after
    // it shows what the transformation wants next: a centre, an axis, a mirror or a vector.
    const Row rows[] = {
        {TOOL_CENTRAL_SYMMETRY, ET_FREE_POINT, {EK_POINT}, ET_POINT_CENTRAL_SYMMETRY},
        {TOOL_AXIAL_SYMMETRY, ET_SEGMENT, KindSet::range(EK_VECTOR, EK_RAY),
         ET_SEGMENT_AXIAL_SYMMETRY},
        {TOOL_PLANE_SYMMETRY, ET_CIRCLE_3_POINTS, {EK_PLANE, EK_POLYGON}, ET_CIRCLE_PLANE_SYMMETRY},
        {TOOL_TRANSLATION, ET_POLYGON, {EK_VECTOR}, ET_POLYGON_TRANSLATION},
        {TOOL_ROTATION, ET_LINE, KindSet::range(EK_VECTOR, EK_RAY), ET_LINE_ROTATION},
        {TOOL_TRANSLATION, ET_ARC_3_POINTS, {EK_VECTOR}, ET_ARC_TRANSLATION},
        {TOOL_CENTRAL_SYMMETRY, ET_SPHERE, {EK_POINT}, ET_SPHERE_CENTRAL_SYMMETRY},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.imageType);
        list().clear();
        PointElement* a = point(0, 0);
        PointElement* b = point(2, 0.5);
        PointElement* c = point(1, 2);
        PointElement* centre = point(-3, -3);
        Element* axis = add(ET_LINE, {point(-4, 0), point(-4, 1)});
        Element* mirror = add(ET_PLANE_3_POINTS, {point(5, 0), point(5, 1), point(5, 0, 1)});
        Element* vector = add(ET_VECTOR, {point(0, -4), point(1, -4)});
        Element* angle = add(ET_LENGTH, {vector});
        Element* object = r.objectType == ET_FREE_POINT ? a
                          : r.objectType == ET_SEGMENT || r.objectType == ET_LINE
                              ? add(r.objectType, {a, b})
                          : r.objectType == ET_SPHERE ? add(ET_SPHERE, {a, b})
                                                      : add(r.objectType, {a, b, c});
        recomputeAsDrawn();
        const int n = list().size();
        list().renumber();
        const int32_t objectKind = object->kind;
        // Kept as a position because the list is replaced when the image is made. The image's
        // parent is compared with whatever stands there afterwards.
        const int objectIndex = object->index;
        use(r.tool);
        clickOn(object, positionOfPoint(a));
        EXPECT_EQ(state.kindFilter, r.filterAfterObject);
        Element* second = r.tool == TOOL_CENTRAL_SYMMETRY ? static_cast<Element*>(centre)
                          : r.tool == TOOL_PLANE_SYMMETRY ? mirror
                          : r.tool == TOOL_TRANSLATION    ? vector
                                                          : axis;
        // The spot lies on none of these second elements; it is the element handed to clickOn that
        // counts.
        clickOn(second, {0, 0, 0});
        // A rotation needs a third pick, the number for its angle. Any number will do, here the
        // length of the vector.
        if (r.tool == TOOL_ROTATION) {
            EXPECT_EQ(state.kindFilter, KindSet{EK_NUMBER});
            clickOn(angle, {0, 0, 0});
        }
        ASSERT_EQ(list().size(), n + 1);
        Element* image = at(n);
        EXPECT_EQ(image->type, r.imageType);
        EXPECT_EQ(image->colour, colourOf(objectKind));
        EXPECT_EQ(image->parent(0), at(objectIndex));
        if (r.objectType == ET_POLYGON) {
            // The image of a polygon has to take over the number of vertices, which its type alone
            // does not tell.
            EXPECT_EQ(static_cast<PolygonElement*>(image)->vertexCount, 3);
        }
        EXPECT_TRUE(image->defined);
    }
}

// ---- loci -------------------------------------------------------------------------------------

class ToolLoci : public ToolClicks {
  protected:
    // The midpoint of a fixed point and a point on an element.
    Element* tracedOn(Element* carrier, double u, double v = 0.0) {
        // The midpoint depends on the driver through its second parent, so it moves when the
        // driver does. The driver is kept in the member so that pickPair() can click it.
        auto* driver = add<PointOnElement>(ET_POINT_ON_ELEMENT, {carrier});
        driver->parameterU = u;
        driver->parameterV = v;
        this->driver = driver;
        return add(ET_MIDPOINT, {anchor, driver});
    }
    // Prepares the figure, then picks the traced element first and the driver second. `driver`
    // must be set before the call. A raised cursor lets a test see whether the tool started
    // afresh.
    void pickPair(Element* traced, double cursorHeight = 0.0) {
        ready();
        use(TOOL_LOCUS);
        cursor().cursorPoint.z = cursorHeight;
        clickOn(traced, {0, 0, 0});
        EXPECT_EQ(state.kindFilter, (KindSet{EK_POINT, EK_NUMBER}));
        clickOn(driver, {0, 0, 0});
    }
    // Created with the fixture, so it is the first element of the list in the locus tests.
    PointElement* anchor = point(0, 0, 3);
    Element* driver = nullptr;
};

TEST_F(ToolLoci, APointDrivenAlongALineTracesACurve) {
    Element* line = add(ET_LINE, {point(0, 0), point(1, 0)});
    Element* traced = tracedOn(line, 0.5);
    const int n = list().size();
    pickPair(traced);
    ASSERT_EQ(list().size(), n + 1);
    EXPECT_EQ(at(n)->type, ET_LOCUS_OF_POINT);
    EXPECT_EQ(at(n)->colour, colourOf(EK_LOCUS_CURVE));
    EXPECT_EQ(parentsOf(n), (std::vector<int32_t>{traced->index, driver->index}));
}

TEST_F(ToolLoci, AParameterDrivesAPointLocus) {
    auto* t = add<ParameterElement>(ET_PARAMETER, {});
    t->value = 1.0;
    Element* moved = add(ET_POINT_BY_NUMBER, {point(0, 0), point(1, 0), t});
    // The parameter takes the part of the driver. The traced point depends on it as its third
    // parent, just as a midpoint does on a point on an element.
    driver = t;
    const int n = list().size();
    pickPair(moved);
    ASSERT_EQ(list().size(), n + 1);
    EXPECT_EQ(at(n)->type, ET_LOCUS_OF_POINT);
    EXPECT_EQ(parentsOf(n), (std::vector<int32_t>{moved->index, t->index}));
}

TEST_F(ToolLoci, APointOnASphereIsRefusedAndTheToolRestarts) {
    Element* sphere = add(ET_SPHERE, {point(0, 0), point(1, 0)});
    Element* traced = tracedOn(sphere, 0.3, 0.2);
    const int n = list().size();
    // A sphere is not accepted as a carrier for the driver. The refusal must leave list and
    // history alone, bring back the filter for a first pick and lower the cursor from 1 to 0.
    pickPair(traced, 1.0);
    EXPECT_EQ(list().size(), n);
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(state.picks.empty());
    EXPECT_EQ(state.tool, TOOL_LOCUS);
    EXPECT_EQ(state.kindFilter, (KindSet{EK_POINT, EK_VECTOR, EK_SEGMENT, EK_CIRCLE}));
    EXPECT_EQ(cursor().cursorPoint.z, 0.0);
}

TEST_F(ToolLoci, APointOnAParallelogramTracesASurface) {
    // Opposite sides are equal: (0, 0) to (2, 0) and (0.5, 1) to (2.5, 1) are both (2, 0). Within
    // such a polygon the driver moves in two parameters, so the locus is a surface.
    Element* square = add(ET_POLYGON, {point(0, 0), point(2, 0), point(2.5, 1), point(0.5, 1)});
    Element* traced = tracedOn(square, 0.5, 0.5);
    const int n = list().size();
    pickPair(traced);
    ASSERT_EQ(list().size(), n + 1);
    EXPECT_EQ(at(n)->type, ET_LOCUS_OF_POINT_ON_SURFACE);
    EXPECT_EQ(at(n)->colour, colourOf(EK_LOCUS_SURFACE));
}

TEST_F(ToolLoci, OtherPolygonsAndIndependentPointsAreRefused) {
    // The sides from (0, 0) to (2, 0) and from (0.5, 1) to (2.5, 2) are (2, 0) and (2, 1). They
    // differ, so this is no parallelogram and the driver on it is refused.
    Element* kite = add(ET_POLYGON, {point(0, 0), point(2, 0), point(2.5, 2), point(0.5, 1)});
    Element* traced = tracedOn(kite, 0.5, 0.5);
    const int n = list().size();
    pickPair(traced);
    EXPECT_EQ(list().size(), n);

    Element* line = add(ET_LINE, {point(0, 0), point(1, 0)});
    auto* onLine = add<PointOnElement>(ET_POINT_ON_ELEMENT, {line});
    driver = onLine;
    pickPair(anchor); // the anchor does not depend on the driver
    // The four new elements are the line, its two points and the point on it, all added by the
    // test itself. No locus may follow them.
    EXPECT_EQ(list().size(), n + 4);
    EXPECT_EQ(list().tail()->type, ET_POINT_ON_ELEMENT);
}

TEST_F(ToolLoci, SegmentsAndCirclesSweepSurfaces) {
    Element* line = add(ET_LINE, {point(0, 0), point(1, 0)});
    auto* onLine = add<PointOnElement>(ET_POINT_ON_ELEMENT, {line});
    onLine->parameterU = 0.5;
    driver = onLine;
    // Both elements have the driver among their points and so move with it. The line they sweep
    // out makes a surface, with the surface colour, although the driver runs along a curve.
    Element* segment = add(ET_SEGMENT, {anchor, onLine});
    Element* circle = add(ET_CIRCLE_3_POINTS, {anchor, onLine, point(0, 1)});
    const int n = list().size();
    list().renumber();
    // Positions, not elements: the pick replaces the list, and the history packs old ones.
    const int32_t circleAt = circle->index;
    const int32_t onLineAt = onLine->index;
    pickPair(segment);
    ASSERT_EQ(list().size(), n + 1);
    EXPECT_EQ(at(n)->type, ET_LOCUS_OF_SEGMENT);
    EXPECT_EQ(at(n)->colour, colourOf(EK_LOCUS_SURFACE));

    // The first locus replaced the list, so the driver and the circle are fetched again by
    // position. Both kept their places because the locus was appended.
    driver = at(onLineAt);
    pickPair(at(circleAt));
    ASSERT_EQ(list().size(), n + 2);
    EXPECT_EQ(at(n + 1)->type, ET_LOCUS_OF_CIRCLE);
    EXPECT_EQ(parentsOf(n + 1), (std::vector<int32_t>{circleAt, onLineAt}));
}

// ---- measurements -----------------------------------------------------------------------------

TEST_F(ToolClicks, DistanceOfASegmentIsItsLengthAtOnce) {
    PointElement* a = point(0, 0);
    PointElement* b = point(3, 4);
    Element* s = add(ET_SEGMENT, {a, b});
    ready();
    use(TOOL_DISTANCE);
    // One click is enough for a segment: its two ends already give the length, here 5 from sides
    // of 3 and 4. With no other label on the left edge the number goes to (10, 10).
    clickOn(s, {1.5, 2, 0});
    ASSERT_EQ(list().size(), 4);
    auto* length = at<NumberElement>(3);
    EXPECT_EQ(length->type, ET_LENGTH);
    EXPECT_NEAR(length->value, 5.0, 1e-12);
    EXPECT_EQ(length->colour, 0x00ABCDEFu);
    EXPECT_EQ(length->labelRect.left, 10);
    EXPECT_EQ(length->labelRect.top, 10);
}

TEST_F(ToolClicks, DistanceOfAPlaneAndAPointPutsThePointFirst) {
    PointElement* a = point(0, 0);
    Element* plane = add(ET_PLANE_3_POINTS, {a, point(1, 0), point(0, 1)});
    PointElement* p = point(1, 1, 2);
    ready();
    use(TOOL_DISTANCE);
    // The plane is picked first, but the number must hold the point as parent 0 and the plane as
    // parent 1: {4, 3}. The point is at height 2 over the plane z = 0.
    clickOn(plane, {0.5, 0.5, 0});
    EXPECT_EQ(state.kindFilter, KindSet{EK_POINT});
    clickOn(p);
    ASSERT_EQ(list().size(), 6);
    EXPECT_EQ(at(5)->type, ET_DISTANCE_POINT_PLANE);
    EXPECT_EQ(parentsOf(5), (std::vector<int32_t>{4, 3}));
    EXPECT_NEAR(at<NumberElement>(5)->value, 2.0, 1e-12);
}

TEST_F(ToolClicks, DistanceFromAPointDependsOnTheSecondPick) {
    struct Row {
        int32_t second;
        int32_t type;
    };
    for (const Row& r :
         {Row{ET_FREE_POINT, ET_DISTANCE_POINT_POINT}, Row{ET_LINE, ET_DISTANCE_POINT_LINE},
          Row{ET_PLANE_3_POINTS, ET_DISTANCE_POINT_PLANE}}) {
        list().clear();
        PointElement* a = point(0, 0, 1);
        PointElement* b = point(2, 0);
        Element* second = r.second == ET_FREE_POINT ? b
                          : r.second == ET_LINE
                              ? add(ET_LINE, {b, point(3, 0)})
                              : add(ET_PLANE_3_POINTS, {b, point(3, 0), point(2, 1)});
        recomputeAsDrawn();
        use(TOOL_DISTANCE);
        clickOn(a);
        EXPECT_EQ(state.kindFilter, (KindSet{EK_POINT, EK_LINE, EK_PLANE}));
        clickOn(second, {2, 0, 0});
        EXPECT_EQ(list().tail()->type, r.type);
        // The first pick is always the point a, at position 0, and it has to be parent 0 whatever
        // the second pick is.
        EXPECT_EQ(list().tail()->parent(0), list().at(0));
    }
}

TEST_F(ToolClicks, DistanceOfTwoLines) {
    Element* l1 = add(ET_LINE, {point(0, 0), point(1, 0)});
    // This line runs along y at height 1 and the other along x at height 0. They never meet, and
    // their shortest distance is 1.
    Element* l2 = add(ET_LINE, {point(0, 0, 1), point(0, 1, 1)});
    ready();
    use(TOOL_DISTANCE);
    clickOn(l1, {0.5, 0, 0});
    EXPECT_EQ(state.kindFilter, (KindSet{EK_POINT, EK_LINE}));
    clickOn(l2, {0, 0.5, 1});
    EXPECT_EQ(list().tail()->type, ET_DISTANCE_LINE_LINE);
    EXPECT_NEAR(static_cast<NumberElement*>(list().tail())->value, 1.0, 1e-12);
}

TEST_F(ToolClicks, AreasAndVolumesOfSurfacesAndSolids) {
    const auto [o, p, axis] = axisAndPoint();
    Element* hexagon = addAll(makeRegularPolygon(p, axis, 6, {}, {}));
    Element* cube = addAll(makePolyhedron(ET_CUBE, p, axis, {}, {}));
    Element* sphere = add(ET_SPHERE, {o, p});
    ready();
    list().renumber();
    // A hexagon is followed by five new vertices and then its face, hence index + 6. The area is
    // measured on that face and not on the compound that was clicked.
    const int face = hexagon->index + 6;
    // Positions, not elements: each step replaces the list, and the history packs old ones.
    const int cubeAt = cube->index;
    const int sphereAt = sphere->index;

    use(TOOL_AREA);
    clickOn(hexagon, {0, 0, 0});
    EXPECT_EQ(list().tail()->type, ET_POLYGON_AREA);
    list().renumber();
    EXPECT_EQ(list().tail()->parent(0)->index, face);
    // Six equilateral triangles of side 1, each with an area of sqrt(3) / 4, add up to 3 * sqrt(3)
    // / 2.
    EXPECT_NEAR(static_cast<NumberElement*>(list().tail())->value, 3 * std::sqrt(3.0) / 2, 1e-9);

    clickOn(at(cubeAt), {0, 0, 0});
    EXPECT_EQ(list().tail()->type, ET_CUBE_AREA);
    clickOn(at(sphereAt), {0, 0, 0});
    EXPECT_EQ(list().tail()->type, ET_SPHERE_AREA);

    use(TOOL_VOLUME);
    clickOn(at(cubeAt), {0, 0, 0});
    EXPECT_EQ(list().tail()->type, ET_CUBE_VOLUME);
    clickOn(at(sphereAt), {0, 0, 0});
    EXPECT_EQ(list().tail()->type, ET_SPHERE_VOLUME);
    EXPECT_NEAR(static_cast<NumberElement*>(list().tail())->value, 4.0 / 3.0 * std::numbers::pi,
                1e-9);
}

TEST_F(ToolClicks, CoordinatesOfAPointComeWithTheirThreeNumbers) {
    PointElement* a = point(1, 2, 3);
    ready();
    use(TOOL_COORDINATES);
    clickOn(a);
    // One click adds four elements in a single step: the compound and its x, y and z numbers right
    // behind it. Position 4 is thus the z coordinate, 3.
    EXPECT_EQ(types(), (std::vector<int32_t>{ET_FREE_POINT, ET_COORDINATES, ET_COORDINATE_X,
                                             ET_COORDINATE_Y, ET_COORDINATE_Z}));
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(at(1)->colour, 0x00ABCDEFu);
    EXPECT_EQ(at<CoordinatesElement>(1)->labelRect.top, 10);
    EXPECT_EQ(at<NumberElement>(3)->decimals, 4);
    EXPECT_NEAR(at<NumberElement>(4)->value, 3.0, 1e-12);
    EXPECT_TRUE(state.picks.empty());
}

// ---- editing tools ----------------------------------------------------------------------------

TEST_F(ToolClicks, DeleteToolRemovesTheElementWithItsDependents) {
    PointElement* a = point(0, 0);
    PointElement* b = point(1, 0);
    add(ET_SEGMENT, {a, b});
    point(5, 5);
    ready();
    use(TOOL_DELETE);
    clickOn(a);
    // The segment hangs on the deleted point and goes with it, while its other end stays. What is
    // left moves up, so the point at (1, 0) is now at position 0.
    EXPECT_EQ(types(), (std::vector<int32_t>{ET_FREE_POINT, ET_FREE_POINT}));
    EXPECT_EQ(positionOfPoint(at(0)), (Vec3{1, 0, 0}));
    EXPECT_EQ(positionOfPoint(at(1)), (Vec3{5, 5, 0}));
    EXPECT_EQ(steps(), 2u);
    doc.undo();
    EXPECT_EQ(list().size(), 4);
    // Undo must bring back all four elements without any of them being left selected.
    EXPECT_EQ(list().countSelected(), 0);
}

TEST_F(ToolClicks, HideShowToolInvertsTheVisibilityOfTheElement) {
    PointElement* a = point(0, 0);
    point(1, 0);
    ready();
    use(TOOL_HIDE_SHOW);
    clickOn(a);
    EXPECT_EQ(at(0)->visible, 0);
    EXPECT_EQ(at(1)->visible, 1);
    // The element is fetched again because the first click replaced the list. Each click is a step
    // of its own, which with the first one makes three.
    clickOn(at<PointElement>(0));
    EXPECT_EQ(at(0)->visible, 1);
    EXPECT_EQ(steps(), 3u);
}

TEST_F(ToolClicks, EditToolOpensTheEditorThatFits) {
    PointElement* a = point(0, 0);
    Element* text = add(ET_TEXT, {});
    ready();
    use(TOOL_EDIT);
    // Opening an editor changes nothing in the list, so `a` and `text` stay comparable with what
    // the dialogs were given, and no step is recorded.
    clickOn(a);
    clickOn(text, {0, 0, 0});
    ASSERT_EQ(dialogs.opened.size(), 2u);
    EXPECT_EQ(dialogs.opened[0],
              std::make_pair(std::string("properties"), static_cast<Element*>(a)));
    EXPECT_EQ(dialogs.opened[1], std::make_pair(std::string("text"), text));
    EXPECT_EQ(dialogs.underEditWhileOpen, a);
    EXPECT_EQ(frame.hoverLabelsHidden, 2);
    EXPECT_EQ(steps(), 1u);
}

TEST_F(ToolClicks, CalculatorAndParameterClicksHandTheNumberToTheCalculator) {
    Element* length = add(ET_LENGTH, {add(ET_SEGMENT, {point(0, 0), point(1, 0)})});
    ready();
    for (ToolMode t : {TOOL_CALCULATE, TOOL_PARAMETER}) {
        use(t);
        clickOn(length, {0, 0, 0});
        // A click beside any number gives the calculator nothing. Two calls in all, one for each
        // tool, show that this one was ignored.
        clickEmpty({1, 1, 0});
        EXPECT_EQ(steps(), 1u) << t;
        EXPECT_TRUE(state.picks.empty()) << t;
    }
    ASSERT_EQ(dialogs.opened.size(), 2u);
    for (const auto& [what, element] : dialogs.opened) {
        EXPECT_EQ(what, "pick");
        EXPECT_EQ(element, length);
    }
}

TEST_F(ToolClicks, TheTextToolOpensTheEditorForANewTextAtTheClick) {
    Element* length = add(ET_LENGTH, {add(ET_SEGMENT, {point(0, 0), point(1, 0)})});
    ready();
    use(TOOL_TEXT);
    // The click lands on a number, yet the tool does not pick it. It only passes on the pixel
    // where the new text is to stand.
    clickOn(length, {0, 0, 0});
    const test::Pixel p = pixel({0, 0, 0});
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].first, "new text");
    EXPECT_EQ(dialogs.newTextAt, std::make_pair(p.x, p.y));
    EXPECT_EQ(steps(), 1u);
}

TEST_F(ToolClicks, SelectionAndNavigationClicksDoNothingHere) {
    Element* length = add(ET_LENGTH, {add(ET_SEGMENT, {point(0, 0), point(1, 0)})});
    ready();
    // These tools act on presses and drags elsewhere. Here a click must make no pick, no step and
    // no dialog, whether it is on an element or beside it.
    for (ToolMode t : {TOOL_SELECT, TOOL_PAN, TOOL_ZOOM, TOOL_ROTATE_VIEW}) {
        use(t);
        clickOn(length, {0, 0, 0});
        clickEmpty({1, 1, 0});
        EXPECT_EQ(steps(), 1u) << t;
        EXPECT_TRUE(state.picks.empty()) << t;
    }
    EXPECT_TRUE(dialogs.opened.empty());
}

} // namespace
} // namespace kaln
