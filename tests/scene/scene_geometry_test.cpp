/*
 * Builds small constructions with the test builder, runs them through buildSceneGeometry and
 * checks the points, lines, triangles and labels it fills in. The polygon test instead calls
 * triangulatePolygon directly and compares areas. Element numbers in the expectations are
 * positions in the builder's list, counted from 0 in the order of adding, so inserting an element
 * shifts those after it. Fields set after recompute are there to be seen by the build that
 * follows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/vector_math.h"
#include "model/elements/circles.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/polygons.h"
#include "model/elements/spheres.h"
#include "scene/drawn_geometry.h"
#include "scene/projection.h"
#include "scene/scene_geometry.h"
#include "support/builder.h"

namespace kaln {
namespace {

constexpr uint32_t HIDDEN = 0x00BEBE00;
constexpr uint32_t SELECTED = 0x00FFAA00;

SceneStyle style() {
    SceneStyle s;
    s.hiddenColour = HIDDEN;
    s.selectionColour = SELECTED;
    s.labelColour = 0x0000FF00;
    s.invalidValueText = "undefined";
    return s;
}

// The scene is built and the expected label depth projected with this same transform, so the
// depths can be compared.
SceneTransform camera() {
    ViewState view;
    return sceneTransform(view, 800, 600);
}

// Half the length of the cross product of two edges. It has no sign, so either winding gives a
// positive area: (0,0,0), (2,0,0), (2,1,0) gives 1.
double area(const std::array<Vec3, 3>& t) {
    return 0.5 * std::sqrt(dot(cross(t[1] - t[0], t[2] - t[0]), cross(t[1] - t[0], t[2] - t[0])));
}

// Each element number once, in order of first appearance. Comparing the result therefore checks
// the order too, but not how many items an element has.
template <class T> std::vector<int32_t> elementsOf(const std::vector<T>& items) {
    std::vector<int32_t> out;
    for (const T& i : items)
        if (std::find(out.begin(), out.end(), i.element) == out.end())
            out.push_back(i.element);
    return out;
}

TEST(SceneGeometry, ConcavePolygonsAreCoveredExactlyOnce) {
    // An L and an arrow head, clockwise and anticlockwise, with a doubled vertex and the
    // first vertex repeated at the end.
    const std::vector<std::vector<Vec3>> polygons = {
        {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}},
        {{0, 0, 1}, {0, 2, 1}, {1, 1.2, 1}, {2, 2, 1}, {2, 0, 1}},
    };
    // The L is a 2 x 1 bar plus a unit square. The arrow head is a 2 x 2 square less a notch of
    // base 2 and depth 0.8, so 3.2.
    const double areas[] = {3.0, 4.0 - 0.8 * 1.0};
    for (std::size_t k = 0; k < polygons.size(); ++k) {
        std::vector<Vec3> kept;
        // The indices refer to `kept`, not to the polygon passed in, whose repeated vertices would
        // shift them.
        const auto triangles = triangulatePolygon(polygons[k], {0, 0, 1}, kept);
        EXPECT_EQ(triangles.size(), kept.size() - 2) << k;
        double sum = 0;
        for (const auto& t : triangles) {
            const double a = area({kept[t[0]], kept[t[1]], kept[t[2]]});
            EXPECT_GT(a, 0.0);
            sum += a;
        }
        // A triangle reaching across a notch would push the sum above the polygon's area.
        EXPECT_NEAR(sum, areas[k], 1e-12) << k;
    }
}

TEST(SceneGeometry, ShownElementsInTheirColoursHiddenOnesOnlyWhenAsked) {
    test::Builder b;
    PointElement* a = b.point(0, 0, 0);
    PointElement* c = b.point(1, 0, 0);
    PointElement* hidden = b.point(0, 1, 0);
    hidden->visible = 0;
    Element* segment = b.add(ET_SEGMENT, {a, c});
    segment->selected = 1;
    segment->shape = 1;
    a->name = "A";
    b.recompute();

    SceneGeometry g;
    buildSceneGeometry(b.list, camera(), style(), g);
    EXPECT_EQ(elementsOf(g.points), (std::vector<int32_t>{0, 1}));
    ASSERT_EQ(elementsOf(g.lines), (std::vector<int32_t>{3}));
    EXPECT_EQ(g.lines[0].colour, SELECTED);
    EXPECT_TRUE(g.lines[0].flat);
    EXPECT_EQ(g.lines[0].width, flatLineWidth(segment->size));
    EXPECT_EQ(g.points[0].size, solidPointRadius(a->size));
    ASSERT_EQ(g.labels.size(), 1u);
    EXPECT_EQ(g.labels[0].text, "A");
    // The label is pulled from the point towards the viewer: nearer, about where it shows.
    WindowPoint at;
    ASSERT_TRUE(projectPoint(camera(), a->position, at));
    EXPECT_LT(g.labels[0].depth, at.depth);

    SceneStyle all = style();
    all.showHidden = true;
    buildSceneGeometry(b.list, camera(), all, g);
    ASSERT_EQ(elementsOf(g.points), (std::vector<int32_t>{0, 1, 2}));
    // Index 2 is the hidden point only if the second build replaced the contents of `g`; with
    // appended points it would be element 0 again.
    EXPECT_EQ(g.points[2].colour, HIDDEN);
}

TEST(SceneGeometry, SurfacesComeAfterTheRestAndPlanesKeepTheirDrawnSquare) {
    test::Builder b;
    PointElement* a = b.point(0, 0, 0);
    PointElement* c = b.point(1, 0, 0);
    PointElement* d = b.point(0, 1, 0);
    auto* plane = b.add<PlaneElement>(ET_PLANE_3_POINTS, {a, c, d});
    auto* sphere = b.add<SphereElement>(ET_SPHERE, {a, c});
    b.add(ET_CIRCLE_3_POINTS, {a, c, d});
    b.recompute();
    // Cleared after recompute, so the corners compared below must come from buildSceneGeometry.
    plane->corners = {};

    SceneGeometry g;
    buildSceneGeometry(b.list, camera(), style(), g);
    EXPECT_EQ(plane->corners, planeSquareCorners(*plane));
    // The circle's chords, as many as picking tests, before the plane and sphere triangles.
    const auto* circle = static_cast<CircleElement*>(b.list.at(5));
    EXPECT_EQ(static_cast<int>(std::count_if(g.lines.begin(), g.lines.end(),
                                             [](const DrawnLine& l) { return l.element == 5; })),
              circleChordCount(circle->radius));
    ASSERT_EQ(elementsOf(g.triangles), (std::vector<int32_t>{3, 4}));
    // Element 3 comes first in the list, so this triangle belongs to the plane.
    EXPECT_EQ(g.triangles[0].alpha, SURFACE_COLOUR_ALPHA);
    EXPECT_FALSE(g.triangles[0].lit);
    // Every sphere vertex lies on the sphere.
    for (const DrawnTriangle& t : g.triangles) {
        if (t.element != 4)
            continue;
        for (const Vec3& p : t.corners)
            EXPECT_NEAR(distance(p, sphere->centre), sphere->radius, 1e-12);
    }
}

TEST(SceneGeometry, NumbersShowTheirTextAtTheirPlace) {
    test::Builder b;
    auto* parameter = b.add<ParameterElement>(ET_PARAMETER, {});
    parameter->value = 2.5;
    parameter->decimals = 3;
    parameter->labelRect = {10, 20, 10, 20};
    parameter->name = "t";
    b.recompute();
    // Set after recompute, so the flag holds whatever the recompute did to it.
    parameter->valueValid = 1;
    SceneGeometry g;
    buildSceneGeometry(b.list, camera(), style(), g);
    ASSERT_EQ(g.labels.size(), 1u);
    EXPECT_EQ(g.labels[0].kind, DrawnLabel::Kind::Number);
    // Name and value are joined without a separator, and 2.5 with three decimals reads 2.500.
    EXPECT_EQ(g.labels[0].text, "t2.500");
    EXPECT_EQ(g.labels[0].x, 10);
    EXPECT_EQ(g.labels[0].y, 20);
    EXPECT_EQ(g.labels[0].depth, OVERLAY_DEPTH_NUMBER);
}

} // namespace
} // namespace kaln
