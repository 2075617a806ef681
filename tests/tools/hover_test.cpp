/*
 * Checks which element the tools report under the mouse and when they offer an intersection point
 * there. A test builds its figure in the list, prepares it and only then chooses a tool, because
 * the tool decides which kinds may be hovered. A search at a pixel or at a point in space leaves
 * its answer in hovered() and candidate(), which the test reads back. Tests that loop over several
 * figures clear the list and rebuild it before the next search. The last test has no fixed
 * answers: it runs one search in two modes and compares the results.
 */
#include <gtest/gtest.h>

#include "geometry/vector_math.h"
#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "tools/tool_fixture.h"

#include "../../bench/mixed_construction.h"

namespace kaln {
namespace {

class Hover : public test::ToolFixture {
  protected:
    // The pick ray through a window pixel, and points along it at given distances from its
    // near end.
    Vec3 alongRay(test::Pixel p, double d) {
        // Points made on one pick ray all lie under the same pixel, so their distance from the
        // near end is the only thing that tells them apart in a search there.
        const PickContext pick = tools.pickAt(p.x, p.y);
        const Vec3 n = pick.ray.nearPoint;
        return pointAlong(n, pick.ray.farPoint, d);
    }
    // Takes the pixel itself rather than a point in space, so that the search uses exactly the ray
    // that alongRay() or pickAt() gave the test for that pixel.
    Element* hoverAtPixel(test::Pixel p) {
        tools.updateHover(p.x, p.y);
        return hovered();
    }
};

TEST_F(Hover, APointWinsOverAPlaneAtTheSameDistance) {
    // The point goes into the list once before and once after the plane. The same answer is
    // expected both times, so list order must not decide between a point and a surface.
    for (bool pointFirst : {true, false}) {
        list().clear();
        PointElement* p = pointFirst ? point(0.5, 0.5) : nullptr;
        add(ET_PLANE_3_POINTS, {point(-1, -1), point(2, -1), point(-1, 2)});
        if (!pointFirst)
            p = point(0.5, 0.5);
        ready();
        use(TOOL_SELECT);
        EXPECT_EQ(hoverAt({0.5, 0.5, 0}), p) << pointFirst;
    }
}

TEST_F(Hover, AmongPointsAtAlmostTheSameDistanceTheLaterWins) {
    const test::Pixel px = pixel({0, 0, 0});
    struct Row {
        double first, second;
        int winner;
    };
    // A gap of 5e-7 counts as no gap: the second point wins in row one although it is the farther
    // one. A gap of 0.1 is real, so the nearer point wins whatever its place in the list: index 0
    // in row three, index 1 in row four.
    const Row rows[] = {{2.0, 2.0000005, 1}, {2.0000005, 2.0, 1}, {2.0, 2.1, 0}, {2.1, 2.0, 1}};
    for (const Row& r : rows) {
        list().clear();
        const Vec3 a = alongRay(px, r.first);
        const Vec3 b = alongRay(px, r.second);
        PointElement* points[2] = {point(a.x, a.y, a.z), point(b.x, b.y, b.z)};
        ready();
        use(TOOL_SELECT);
        EXPECT_EQ(hoverAtPixel(px), points[r.winner]) << r.first << " " << r.second;
    }
}

// At (0.5, 0, 0) the line and the plane are hit at the same distance and the line is taken,
// although the plane comes later in the list. (0.5, 0.7, 0) is off the line, which leaves the
// plane.
TEST_F(Hover, CurvesWinOverSurfacesAndPointsOnElementsHoldTheirPlace) {
    PointElement* a = point(-2, 0);
    PointElement* b = point(2, 0);
    Element* line = add(ET_LINE, {a, b});
    Element* plane = add(ET_PLANE_3_POINTS, {point(-1, -1), point(2, -1), point(-1, 2)});
    ready();
    use(TOOL_SELECT);
    EXPECT_EQ(hoverAt({0.5, 0, 0}), line);
    EXPECT_EQ(hoverAt({0.5, 0.7, 0}), plane);

    // A free point a hair nearer the viewer does not displace a point on an element.
    auto* on = add<PointOnElement>(ET_POINT_ON_ELEMENT, {line});
    // Half-way along the line: -2 + 0.5 * 4 = 0, the origin. The parameter is set after the
    // element was added, so the figure is recomputed below before the position is compared.
    on->parameterU = 0.5;
    // Between two free points this close the later one would win. Here the earlier one is a point
    // on an element and has to keep its place.
    PointElement* over = point(0, 0, 1e-7);
    recomputeAsDrawn();
    ASSERT_EQ(on->position, (Vec3{0, 0, 0}));
    EXPECT_EQ(hoverAt({0, 0, 0}), on);
    (void)over;
}

TEST_F(Hover, AnIntersectionCandidateDisplacesAPointOnlyWhenClearlyNearer) {
    const test::Pixel px = pixel({0, 0, 0});
    for (double behind : {0.0, 0.1}) {
        list().clear();
        add(ET_LINE, {point(-2, 0), point(2, 0)});
        add(ET_LINE, {point(0, -2), point(0, 2)});
        const PickContext pick = tools.pickAt(px.x, px.y);
        // Going one unit from the origin along the ray's direction gives a unit vector, so
        // `behind` is a true distance. At 0.0 the point sits on the crossing; at 0.1 it lies
        // beyond it as the viewer sees it, still under the same pixel.
        const Vec3 dir = pointAlong({0, 0, 0}, pick.ray.farPoint - pick.ray.nearPoint, 1.0);
        const Vec3 at = behind * dir;
        PointElement* p = point(at.x, at.y, at.z);
        ready();
        use(TOOL_SEGMENT);
        Element* h = hoverAtPixel(px);
        ASSERT_NE(h, nullptr);
        // At equal distance the existing point is kept and no candidate may remain, or a click
        // could take the crossing instead of the point.
        if (behind == 0.0) {
            EXPECT_EQ(h, p);
            EXPECT_EQ(candidate(), nullptr);
        } else {
            EXPECT_EQ(h, candidate());
            EXPECT_EQ(h->type, ET_INTERSECTION_STRAIGHT_STRAIGHT);
        }
    }
}

TEST_F(Hover, ACrossingIsOfferedOnlyWhereTheToolMakesPoints) {
    add(ET_LINE, {point(-2, 0), point(2, 0)});
    add(ET_LINE, {point(0, -2), point(0, 2)});
    ready();
    use(TOOL_LINE);
    Element* h = hoverAt({0, 0, 0});
    ASSERT_NE(candidate(), nullptr);
    EXPECT_EQ(h, candidate());
    // Asked directly, the search also reports how far the crossing is from the near end of the
    // pick ray, the same measure that alongRay() uses.
    double d = 0.0;
    const test::Pixel px = pixel({0, 0, 0});
    EXPECT_NE(tools.findIntersectionCandidate(px.x, px.y, &d), nullptr);
    EXPECT_NEAR(d, distance(tools.pickAt(px.x, px.y).ray.nearPoint, {0, 0, 0}), 1e-6);

    // Away from the crossing the candidate is gone, and a click there cannot take it.
    hoverAt({1, 0, 0});
    EXPECT_EQ(candidate(), nullptr);

    // The same spot offered a crossing to the line tool. The selection tool makes no points, so it
    // must get none.
    use(TOOL_SELECT);
    hoverAt({0, 0, 0});
    EXPECT_EQ(candidate(), nullptr);
}

TEST_F(Hover, ThreePlanesOfferTheirCommonPoint) {
    // The planes are z = 0, x = 0 and y = 0 and share only the origin. Two planes alone give no
    // point, so all three have to be found together. The search is called directly because a plain
    // hover would also have the point o under the mouse.
    PointElement* o = point(0, 0);
    add(ET_PLANE_3_POINTS, {o, point(1, 0), point(0, 1)});
    add(ET_PLANE_3_POINTS, {o, point(0, 1), point(0, 0, 1)});
    add(ET_PLANE_3_POINTS, {o, point(1, 0), point(0, 0, 1)});
    ready();
    use(TOOL_PLANE);
    const test::Pixel px = pixel({0, 0, 0});
    const std::unique_ptr<Element> corner = tools.findIntersectionCandidate(px.x, px.y);
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->type, ET_INTERSECTION_THREE_FLATS);
}

TEST_F(Hover, TheEditToolReachesVerticesAndFacesButNotTheRegularPolygon) {
    const auto [o, p, axis] = axisAndPoint();
    Element* hexagon = addAll(makeRegularPolygon(p, axis, 6, {-1, -1, 0x10}, {2, 0, 0x10}));
    ready();
    // The compound is followed in the list by its five other vertices, the picked point being the
    // sixth, and then by its face. The face is therefore six places on, and next() is the first
    // vertex made for it.
    Element* face = nth(hexagon, 6);
    Element* vertex = hexagon->next();
    const Vec3 inside{0.3, 0.2, 0};

    use(TOOL_EDIT);
    EXPECT_EQ(hoverAt(inside), face);
    EXPECT_EQ(hoverAt(static_cast<PointElement*>(vertex)->position), vertex);
    use(TOOL_SELECT);
    EXPECT_EQ(hoverAt(inside), hexagon);
}

TEST_F(Hover, TheCalculatorCannotPickNumbersThatDependOnTheNumberUnderEdit) {
    auto* number = add<NumberElement>(ET_LENGTH, {add(ET_SEGMENT, {point(0, 0), point(1, 0)})});
    ready();
    // No frame is drawn here, so the label's rectangle is set by hand. The mouse at (130, 110) is
    // inside it.
    number->labelRect = {100, 100, 160, 120};
    use(TOOL_CALCULATE);
    tools.updateHover(130, 110);
    EXPECT_EQ(hovered(), number);
    number->excludedFromPicking = 1;
    tools.updateHover(130, 110);
    EXPECT_FALSE(interaction.hover());
    use(TOOL_PARAMETER); // only the calculator keeps the exclusion
    tools.updateHover(130, 110);
    EXPECT_EQ(hovered(), number);
}

TEST_F(Hover, HiddenElementsArePickedOnlyWhileShown) {
    PointElement* a = point(1, 1);
    ready();
    a->visible = 0;
    use(TOOL_SELECT);
    EXPECT_EQ(hoverAt({1, 1, 0}), nullptr);
    tools.setShowHidden(true);
    EXPECT_EQ(hoverAt({1, 1, 0}), a);
}

TEST_F(Hover, TheFilterDecidesAndPlaceableElementsCountToo) {
    PointElement* a = point(-2, 0);
    PointElement* b = point(2, 0);
    Element* segment = add(ET_SEGMENT, {a, b});
    ready();
    use(TOOL_CENTRE);
    // The centre tool wants neither segments nor a point placed on one, so the segment under the
    // mouse is not reported.
    EXPECT_EQ(hoverAt({0.5, 0, 0}), nullptr);
    use(TOOL_SEGMENT); // only points wanted: a point can be placed on the segment
    EXPECT_EQ(hoverAt({0.5, 0, 0}), segment);
    EXPECT_EQ(hoverAt({2, 0, 0}), b);
}

TEST_F(Hover, TheSelectionToolPutsTheCursorOnTheGrabbedSpot) {
    add(ET_SEGMENT, {point(-2, 0, 1), point(2, 0, 1)});
    ready();
    use(TOOL_SELECT);
    ASSERT_NE(hoverAt({0.5, 0, 1}), nullptr);
    // x is only close to 0.5 because the hit is found from a window pixel. z is held to 1e-9
    // because the hit lies on the segment, which runs at height 1.
    const Vec3 k = cursor().cursorPoint;
    EXPECT_NEAR(k.x, 0.5, 0.05);
    EXPECT_NEAR(k.z, 1.0, 1e-9);
    EXPECT_EQ(cursor().previousCursorPoint, k);
    EXPECT_EQ(interaction.hover()->hitPoint, k);
}

TEST_F(Hover, RedrawsWhenSomethingIsOrWasHovered) {
    point(1, 1);
    ready();
    use(TOOL_SELECT);
    int redraws = 0;
    // The count goes 0, 1, 2, 2: nothing to nothing needs no redraw, entering the point and
    // leaving it need one each, and staying in empty space needs none.
    doc.observer.redraw = [&] { ++redraws; };
    hoverAt({-1, -1, 0});
    EXPECT_EQ(redraws, 0);
    hoverAt({1, 1, 0});
    EXPECT_EQ(redraws, 1);
    hoverAt({-1, -1, 0});
    EXPECT_EQ(redraws, 2);
    hoverAt({-1, -1, 0});
    EXPECT_EQ(redraws, 2);
}

TEST_F(Hover, CoordinateNumbersArePickedOnlyByToolsThatWalkIntoThem) {
    Element* coordinates = addAll(makeCoordinates(point(1, 2, 3), {}, {}, 2, 100, 100));
    ready();
    static_cast<CoordinatesElement*>(coordinates)->labelRect = {100, 100, 200, 160};
    // Number k gets a row 20 pixels high inside the compound's rectangle. The second row covers
    // 120 to 139, so y = 125 is over number 2 and over the compound as well; the tool decides
    // which of them is reported.
    for (int k = 1; k <= 3; ++k)
        static_cast<NumberElement*>(nth(coordinates, k))->labelRect = {100, 100 + 20 * (k - 1), 200,
                                                                       100 + 20 * k - 1};
    use(TOOL_POINT_FROM_NUMBERS);
    tools.updateHover(150, 125);
    EXPECT_EQ(hovered(), nth(coordinates, 2));
    use(TOOL_SELECT);
    tools.updateHover(150, 125);
    EXPECT_EQ(hovered(), coordinates);
}

// The intersection search leaves out pairs whose points could not be both made and under the
// mouse. Over a crowded figure, seen from two sides, it must offer exactly what trying every
// pair offers.
TEST_F(Hover, TheNarrowedIntersectionSearchFindsWhatTheFullOneFinds) {
    bench::MixedConstruction mixed(260);
    doc.installList(std::move(mixed.list));
    recomputeAsDrawn();
    // What one search found, copied out because the candidate itself is destroyed when the search
    // returns. The comparison is exact, doubles included, and parents are compared as pointers, so
    // the list must not change between the two searches of a pixel.
    struct Found {
        bool any = false;
        int32_t type = 0;
        std::vector<const Element*> parents;
        int32_t solution = 0;
        Vec3 position;
        double distance = 0.0;
        bool operator==(const Found&) const = default;
    };
    auto search = [&](int x, int y, bool narrowed) {
        tools.setIntersectionPruning(narrowed);
        Found f;
        const std::unique_ptr<Element> found = tools.findIntersectionCandidate(x, y, &f.distance);
        f.any = found != nullptr;
        if (f.any) {
            const auto* p = static_cast<const IntersectionPointElement*>(found.get());
            f.type = p->type;
            for (std::size_t k = 0; k < p->parents.size(); ++k)
                f.parents.push_back(p->parent(static_cast<int>(k)));
            f.solution = p->solutionIndex;
            f.position = p->position;
        }
        return f;
    };
    // The usual view, one from a side, a parallel one, and one from close up where the eye
    // sits inside some of the spheres.
    ViewState side;
    setStandardView(side, 32803);
    ViewState parallel;
    parallel.projection = 1;
    parallel.tilt = -75.0f;
    ViewState close;
    close.viewDistance = -3.0f;
    close.turn = -100.0f;
    int offered = 0;
    for (const ViewState& view : {ViewState{}, side, parallel, close}) {
        doc.view = view;
        use(TOOL_SEGMENT);
        for (int y = 20; y < HEIGHT; y += 23)
            for (int x = 15; x < WIDTH; x += 29) {
                SCOPED_TRACE(testing::Message()
                             << "view turned " << view.turn << ", " << view.viewDistance
                             << " away, at " << x << "," << y);
                const Found narrowed = search(x, y, true);
                const Found full = search(x, y, false);
                EXPECT_TRUE(narrowed == full);
                // Two searches that both find nothing also agree, so hits are counted to show that
                // the comparison had something to compare.
                offered += full.any ? 1 : 0;
            }
    }
    tools.setIntersectionPruning(true);
    // The figure is crowded enough that many spots offer a crossing.
    EXPECT_GT(offered, 10);
}

} // namespace
} // namespace kaln
