/*
 * Checks regular polygons generated by turning a first vertex about an axis. An owner element is
 * followed in the list by its n - 1 generated vertices and one polygon face, and computing the
 * owner updates all of them. The geometry tests do that on a hand-set axis with no list recompute,
 * so they can move or collapse the inputs between two computes. The last test adds a hexagon
 * through the editing path and measures its area on the face.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "model/elements/polygons.h"
#include "model/elements/regular_polygons.h"
#include "model/elements/straight.h"
#include "model/list_edits.h"
#include "support/builder.h"
#include "support/geometry_checks.h"

namespace kaln {
namespace {

using namespace test;

constexpr double EPS = 1e-9;

// A regular polygon on a hand-set axis, computed on its own.
struct Regular {
    test::Builder b;
    PointElement* first = nullptr;
    StraightElement* axis = nullptr;
    RegularPolygonElement* owner = nullptr;

    // Here n must be a side count that makeRegularPolygon accepts. For any other it returns
    // nothing, and the element after the axis would not be an owner.
    Regular(int n, Vec3 v0, Vec3 axisStart, Vec3 axisEnd) {
        first = b.point(v0.x, v0.y, v0.z);
        first->defined = 1;
        axis = fixedAxis(b, axisStart, axisEnd);
        for (auto& e : makeRegularPolygon(first, axis, n, {0, 0, 0x00C08000}, {1, 1, 0xFF}))
            b.list.append(std::move(e));
        // The owner was the first element appended after the axis, so it is the axis's direct
        // successor.
        owner = static_cast<RegularPolygonElement*>(axis->next());
    }
    void compute() { owner->compute(b.list, Degrees); }
    // Vertex 0 is the given point and not a sub-element, so the positions after the owner start at
    // vertex 1.
    Vec3 vertex(int k) const {
        return k == 0 ? first->position
                      : static_cast<PointElement*>(nth(static_cast<Element*>(owner), k))->position;
    }
    PolygonElement* face() const {
        // With n - 1 generated vertices ahead of it, the face is the n-th element after the owner:
        // the fourth for a square.
        return static_cast<PolygonElement*>(nth(static_cast<Element*>(owner), owner->sideCount));
    }
};

TEST(RegularPolygonsGeometry, SquareAboutTheZAxis) {
    Regular r(4, {1, 0, 0}, {0, 0, 0}, {0, 0, 1});
    r.compute();
    ASSERT_EQ(r.owner->defined, 1);
    const Vec3 expected[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(r.vertex(k).x, expected[k].x, EPS) << k;
        EXPECT_NEAR(r.vertex(k).y, expected[k].y, EPS) << k;
        EXPECT_NEAR(r.vertex(k).z, expected[k].z, EPS) << k;
    }
    // Only the owner was computed, so a defined face shows that the owner computes its face as
    // well, after the vertices whose positions the face copies exactly.
    ASSERT_EQ(r.face()->defined, 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(r.face()->vertices[static_cast<std::size_t>(k)], r.vertex(k));
}

struct Case {
    int n;
    Vec3 first;
    Vec3 axisStart;
    Vec3 axisEnd;
};

// The vertices lie in the plane through the first vertex perpendicular to the axis, at equal
// distance from the axis foot, each the previous one turned by 2π/n right-handed about A→B.
TEST(RegularPolygonsGeometry, VerticesEquallySpacedOnTheCircleAboutTheAxis) {
    // The side counts include 3 and 20, the ends of the accepted range. The axes differ in length
    // and direction, and the first vertex need not be level with the axis start.
    const Case cases[] = {
        {3, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {5, {2, 1, -1}, {0.3, -0.2, 0.5}, {1, 2, 3}},
        {6, {-4, 7, 2.5}, {1, 1, 1}, {1.1, 0.9, -3}},
        {20, {0, 3, 0}, {1, 0, 0}, {-2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Regular r(c.n, c.first, c.axisStart, c.axisEnd);
        r.compute();
        ASSERT_EQ(r.owner->defined, 1);
        const Vec3 u = unitOf(c.axisEnd - c.axisStart);
        // The foot is the first vertex projected onto the axis. In the last case u = (-1, 0, 0)
        // and the dot product is 1, so the foot is the origin, ρ = 3 and the chord is 6 sin 9° ≈
        // 0.939.
        const Vec3 foot = c.axisStart + dotOf(c.first - c.axisStart, u) * u;
        const double rho = lengthOf(c.first - foot);
        const double chord = 2 * rho * std::sin(3.141592653589793 / c.n);
        for (int k = 0; k < c.n; ++k) {
            const Vec3 v = r.vertex(k);
            // The index wraps to vertex 0 after the last one, so the closing side is checked like
            // the others.
            const Vec3 next = r.vertex((k + 1) % c.n);
            EXPECT_NEAR(lengthOf(v - foot), rho, EPS) << k;
            EXPECT_NEAR(dotOf(v - foot, u), 0.0, EPS) << k;
            EXPECT_NEAR(lengthOf(next - v), chord, EPS) << k;
            // Right-handed: (v − foot) × (next − foot) points along the axis.
            EXPECT_GT(dotOf(crossOf(v - foot, next - foot), u), 0.0) << k;
            if (k > 0) {
                EXPECT_EQ(nth(static_cast<Element*>(r.owner), k)->defined, 1);
            }
        }
        EXPECT_EQ(r.face()->defined, 1);
    }
}

TEST(RegularPolygonsGeometry, ReversedAxisReversesTheOrder) {
    Regular forward(5, {2, 1, 0}, {0, 0, 0}, {0, 0, 1});
    Regular backward(5, {2, 1, 0}, {0, 0, 1}, {0, 0, 0});
    forward.compute();
    backward.compute();
    // Turning k steps one way ends where 5 - k steps the other way do: for k = 1, 72 degrees
    // forward equals 288 degrees backward. Vertex 0 is the same point in both.
    for (int k = 1; k < 5; ++k) {
        const Vec3 a = forward.vertex(k);
        const Vec3 b = backward.vertex(5 - k);
        EXPECT_NEAR(lengthOf(a - b), 0.0, EPS) << k;
    }
}

TEST(RegularPolygonsGeometry, MovingTheFirstVertexAlongTheAxisTranslatesAwayEnlarges) {
    Regular r(6, {1, 0, 0}, {0, 0, 0}, {0, 0, 1});
    r.compute();
    const Vec3 before = r.vertex(2);
    r.first->position = {1, 0, 5};
    r.compute();
    // The move runs along the axis, so the radius stays 1 and each vertex shifts by the same (0,
    // 0, 5).
    EXPECT_NEAR(lengthOf(r.vertex(2) - (before + Vec3{0, 0, 5})), 0.0, EPS);
    r.first->position = {3, 0, 0};
    r.compute();
    // The first vertex is back at z = 0 but at radius 3, so the figure grows about the origin:
    // vertex 2 goes from (-0.5, 0.866, 0) to (-1.5, 2.598, 0).
    EXPECT_NEAR(lengthOf(r.vertex(2) - 3.0 * before), 0.0, EPS);
}

TEST(RegularPolygonsDegenerate, AxisWithCoincidentPointsLeavesNothingDefined) {
    Regular r(6, {1, 0, 0}, {0, 0, 0}, {0, 0, 1});
    r.compute();
    ASSERT_EQ(r.face()->defined, 1);
    // The points and the line are both collapsed by hand, since the axis itself is not recomputed.
    r.axis->second = r.axis->first;
    r.axis->line = {r.axis->first, r.axis->first};
    r.compute();
    EXPECT_EQ(r.owner->defined, 0);
    // Positions 1 to 5 are the generated vertices and position 6 is the face.
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(nth(static_cast<Element*>(r.owner), k)->defined, 0) << k;
}

// The vertices all fall on the axis foot: the points exist, the face cannot span a plane.
TEST(RegularPolygonsDegenerate, FirstVertexOnTheAxisCollapsesTheFace) {
    Regular r(4, {0, 0, 2}, {0, 0, 0}, {0, 0, 1});
    // Set beforehand, so that the final check proves compute clears the flag. Unlike a polyhedron
    // in the same position, the owner and its vertices stay defined: turning a point that lies on
    // the axis still gives a point.
    r.face()->defined = 1;
    r.compute();
    EXPECT_EQ(r.owner->defined, 1);
    for (int k = 1; k < 4; ++k) {
        EXPECT_EQ(nth(static_cast<Element*>(r.owner), k)->defined, 1);
        EXPECT_NEAR(lengthOf(r.vertex(k) - Vec3{0, 0, 2}), 0.0, EPS);
    }
    EXPECT_EQ(r.face()->defined, 0);
}

TEST(RegularPolygonsCreation, VerticesThenFaceWithTheirParentsAndStyles) {
    for (int n : {3, 6, 20}) {
        test::Builder b;
        Element* v0 = b.point(1, 0, 0);
        Element* axis = fixedAxis(b, {0, 0, 0}, {0, 0, 1});
        const ElementStyle ownerStyle{0, 0, 0x00C08000};
        const ElementStyle pointStyle{2, 1, 0x00112233};
        NewElements made = makeRegularPolygon(v0, axis, n, ownerStyle, pointStyle);
        // One owner, n - 1 vertices and one face make n + 1 elements, with vertex k at index k and
        // the face last.
        ASSERT_EQ(made.size(), static_cast<std::size_t>(n + 1));
        Element* owner = made[0].get();
        EXPECT_EQ(owner->type, ET_REGULAR_POLYGON);
        EXPECT_EQ(static_cast<RegularPolygonElement*>(owner)->sideCount, n);
        EXPECT_EQ(subElementCount(*owner), n);
        EXPECT_EQ(owner->parent(0), v0);
        EXPECT_EQ(owner->parent(1), axis);
        EXPECT_EQ(owner->colour, ownerStyle.colour);
        for (int k = 1; k < n; ++k) {
            const Element* v = made[static_cast<std::size_t>(k)].get();
            EXPECT_EQ(v->type, ET_REGULAR_POLYGON_VERTEX);
            EXPECT_EQ(v->parent(0), owner);
            EXPECT_EQ(v->colour, pointStyle.colour);
            EXPECT_EQ(v->size, pointStyle.size);
            EXPECT_EQ(v->shape, pointStyle.shape);
        }
        const auto* face = static_cast<const PolygonElement*>(made.back().get());
        EXPECT_EQ(face->type, ET_POLYGON);
        EXPECT_EQ(face->colour, ownerStyle.colour);
        ASSERT_EQ(face->parentCount, n);
        // The count is already set at creation, before any compute has run.
        EXPECT_EQ(face->vertexCount, n);
        EXPECT_EQ(face->parent(0), v0);
        for (int k = 1; k < n; ++k)
            EXPECT_EQ(face->parent(k), made[static_cast<std::size_t>(k)].get());
    }
    // The values 2 and 21 lie just outside the accepted range. The parents are null, so the count
    // has to be checked before they are used.
    for (int n : {-1, 0, 2, 21})
        EXPECT_TRUE(makeRegularPolygon(nullptr, nullptr, n, {}, {}).empty()) << n;
}

// Through the editing path, with the area measured on the face sub-element.
TEST(RegularPolygonsList, HexagonAreaIsMeasuredOnItsFace) {
    test::Builder b;
    Element* v0 = b.point(2, 0, 1);
    Element* a = b.point(0, 0, 0);
    Element* c = b.point(0, 0, 1);
    Element* axis = b.add(ET_LINE, {a, c});
    b.recompute();
    Element* added = nullptr;
    ElementList list =
        addNewElements(b.list, {}, makeRegularPolygon(v0, axis, 6, {}, {}), Degrees, &added);
    ASSERT_NE(added, nullptr);
    // Three points and the line, then the owner, five generated vertices and the face: 11
    // elements.
    EXPECT_EQ(list.countAll(), 4 + 1 + 6);
    Element* face = nth(added, 6);
    ASSERT_EQ(face->type, ET_POLYGON);
    EXPECT_EQ(face->defined, 1);

    auto area = createElement(ET_POLYGON_AREA, 0, 0, 0);
    area->parents[0] = face;
    // The area is appended after the face it measures and has no value until the recompute that
    // follows.
    auto* measured = static_cast<NumberElement*>(list.append(std::move(area)));
    list.recompute(Degrees);
    // A regular hexagon of circumradius r has area (3√3 / 2) r². The first vertex is 2 from the
    // axis, so r² = 4 and the area is about 10.39; its height z = 1 plays no part.
    EXPECT_NEAR(measured->value, 3 * std::sqrt(3.0) / 2 * 4, 1e-9);
    // The step from the owner passes over its six sub-elements and lands on the element appended
    // after them.
    EXPECT_EQ(nextSkipping(added), measured);
}

} // namespace
} // namespace kaln
