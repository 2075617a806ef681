/*
 * Checks how plane elements get their three spanning points, and when they count as undefined.
 * Parents are wired up through a Builder and recomputed, then `defined` and `planePoints` are
 * compared with worked values or with geometric properties. The order of the three points matters,
 * since it sets both in-plane directions and the sense of the normal. Two tests call compute
 * directly on a single element whose points are already known, to see that a failed construction
 * clears the flag and leaves the points alone. The last tests go from a point of a plane back to
 * its u and v.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/polygons.h"
#include "model/elements/straight.h"
#include "support/builder.h"
#include "support/geometry_checks.h"

namespace kaln {
namespace {

using namespace test;

constexpr double TOL = 1e-9;

// ---- plane through three points -----------------------------------------------------------------

TEST(PlanesThreePoints, SpannedByItsPointsInOrder) {
    Builder b;
    const Vec3 p0{1, 2, 3}, p1{-1, 0, 4}, p2{2, 2, -5};
    auto* plane = planeThrough(b, p0, p1, p2);
    b.recompute();
    ASSERT_EQ(plane->defined, 1);
    EXPECT_EQ(plane->kind, EK_PLANE);
    // Compared exactly, because the points are expected to be taken over from the parents without
    // arithmetic. Swapping p1 and p2 would also reverse the normal.
    EXPECT_EQ(plane->planePoints, (PlanePoints{p0, p1, p2}));
    EXPECT_EQ(plane->supportingPlane(), plane->planePoints);
}

TEST(PlanesThreePoints, UndefinedUnlessThePointsSpanAPlane) {
    struct Case {
        const char* what;
        Vec3 p0, p1, p2;
    };
    // The points span a plane only if (p1 − p0) × (p2 − p0) is not zero. The first case has edges
    // (1,1,1) and (3,3,3), so the product vanishes although all three points differ.
    const Case cases[] = {
        {"collinear", {0, 0, 0}, {1, 1, 1}, {3, 3, 3}},
        {"first two coincide", {1, 2, 3}, {1, 2, 3}, {0, 0, 0}},
        {"last two coincide", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {"all coincide", {4, 4, 4}, {4, 4, 4}, {4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Builder b;
        auto* plane = planeThrough(b, c.p0, c.p1, c.p2);
        b.recompute();
        EXPECT_EQ(plane->defined, 0);
    }
}

// ---- mediator plane ---------------------------------------------------------------------------

TEST(PlanesMediator, OfTwoPointsOnTheXAxis) {
    Builder b;
    auto* plane = b.add<PlaneElement>(ET_MEDIATOR_PLANE, {b.point(0, 0, 0), b.point(2, 0, 0)});
    b.recompute();
    ASSERT_EQ(plane->defined, 1);
    // p0 is the midpoint, and the others lie one unit away along +z and −y. As z × (−y) = +x, this
    // order gives a normal pointing from the first parent to the second.
    EXPECT_VEC_NEAR(plane->planePoints.p0, (Vec3{1, 0, 0}), TOL);
    EXPECT_VEC_NEAR(plane->planePoints.p1, (Vec3{1, 0, 1}), TOL);
    EXPECT_VEC_NEAR(plane->planePoints.p2, (Vec3{1, -1, 0}), TOL);
    EXPECT_VEC_NEAR(normalOf(plane->planePoints), (Vec3{1, 0, 0}), TOL);
}

TEST(PlanesMediator, EveryPointIsEquidistantAndTheNormalPointsFromAToB) {
    // Besides a general pair there are pairs parallel to z, perpendicular to x and parallel to y,
    // where a cross product with a coordinate axis can vanish or degenerate.
    const Vec3 pairs[][2] = {{{1, 2, 3}, {4, -1, 0.5}},
                             {{0, 0, 0}, {0, 0, 5}},
                             {{0, 1, 1}, {0, 3, -2}},
                             {{-2, 7, 1}, {-2, 7.5, 1}}};
    for (const auto& ab : pairs) {
        const Vec3 a = ab[0];
        const Vec3 q = ab[1];
        SCOPED_TRACE(testing::Message() << q.x << "," << q.y << "," << q.z);
        Builder b;
        auto* plane = b.add<PlaneElement>(ET_MEDIATOR_PLANE, {pointAt(b, a), pointAt(b, q)});
        b.recompute();
        ASSERT_EQ(plane->defined, 1);
        const PlanePoints& pp = plane->planePoints;
        // Being equidistant from two points is a linear condition, so three points that are not
        // collinear prove it for the whole plane.
        for (Vec3 p : {pp.p0, pp.p1, pp.p2})
            EXPECT_NEAR(distanceOf(p, a), distanceOf(p, q), 1e-9);
        // Equidistance would hold for either sense of the normal; this comparison is what ties the
        // sense to the order of the parents.
        EXPECT_VEC_NEAR(normalOf(pp), unitOf(q - a), 1e-9);
        // Unit in-plane directions, perpendicular to each other.
        EXPECT_NEAR(lengthOf(pp.p1 - pp.p0), 1, 1e-12);
        EXPECT_NEAR(lengthOf(pp.p2 - pp.p0), 1, 1e-12);
        EXPECT_NEAR(dotOf(pp.p1 - pp.p0, pp.p2 - pp.p0), 0, 1e-12);
    }
}

TEST(PlanesMediator, OfCoincidingPointsIsUndefined) {
    Builder b;
    auto* plane = b.add<PlaneElement>(ET_MEDIATOR_PLANE, {b.point(1, 1, 1), b.point(1, 1, 1)});
    b.recompute();
    EXPECT_EQ(plane->defined, 0);
}

// ---- parallel and perpendicular planes ----------------------------------------------------------

TEST(PlanesParallel, KeepsTheDirectionsOfAPlane) {
    Builder b;
    const Vec3 q0{0, 0, 1}, q1{2, 1, 1}, q2{1, 3, 2};
    auto* source = planeThrough(b, q0, q1, q2);
    auto* p = b.point(5, -1, 0);
    auto* plane = b.add<PlaneElement>(ET_PARALLEL_PLANE, {source, p});
    b.recompute();
    ASSERT_EQ(plane->defined, 1);
    EXPECT_EQ(plane->planePoints.p0, p->position);
    // The edges keep their length as well as their direction: (2,1,0) added to (5,-1,0) puts p1 at
    // (7,0,0).
    EXPECT_VEC_NEAR(plane->planePoints.p1 - p->position, q1 - q0, TOL);
    EXPECT_VEC_NEAR(plane->planePoints.p2 - p->position, q2 - q0, TOL);
    EXPECT_VEC_NEAR(normalOf(plane->planePoints), normalOf(source->planePoints), TOL);
}

TEST(PlanesParallel, ToAPolygonUsesItsSpanningVertices) {
    Builder b;
    // The first two corners coincide, so the first three vertices span nothing. The expected edges
    // (1,0,1) and (0,1,1) come from the first, third and fourth corners, carried over to (0,0,10).
    auto* poly = b.add<PolygonElement>(
        ET_POLYGON, {b.point(0, 0, 0), b.point(0, 0, 0), b.point(1, 0, 1), b.point(0, 1, 1)});
    auto* p = b.point(0, 0, 10);
    auto* plane = b.add<PlaneElement>(ET_PARALLEL_PLANE, {poly, p});
    b.recompute();
    ASSERT_EQ(plane->defined, 1);
    EXPECT_VEC_NEAR(plane->planePoints.p1, (Vec3{1, 0, 11}), TOL);
    EXPECT_VEC_NEAR(plane->planePoints.p2, (Vec3{0, 1, 11}), TOL);
}

TEST(PlanesPerpendicular, ToTheZAxisThroughAPoint) {
    Builder b;
    auto* axis = b.add(ET_LINE, {b.point(0, 0, 0), b.point(0, 0, 1)});
    auto* plane = b.add<PlaneElement>(ET_PERPENDICULAR_PLANE, {axis, b.point(5, 5, 5)});
    b.recompute();
    ASSERT_EQ(plane->defined, 1);
    // The offsets from the point are +y and −x, and y × (−x) = +z, the direction of the axis.
    EXPECT_VEC_NEAR(plane->planePoints.p0, (Vec3{5, 5, 5}), TOL);
    EXPECT_VEC_NEAR(plane->planePoints.p1, (Vec3{5, 6, 5}), TOL);
    EXPECT_VEC_NEAR(plane->planePoints.p2, (Vec3{4, 5, 5}), TOL);
}

TEST(PlanesPerpendicular, HasTheDirectionOfTheStraightElementAsNormal) {
    Builder b;
    const Vec3 a{1, -1, 2}, q{3, 4, -2};
    auto* segment = b.add(ET_SEGMENT, {pointAt(b, a), pointAt(b, q)});
    auto* p = b.point(7, 0, 1);
    auto* plane = b.add<PlaneElement>(ET_PERPENDICULAR_PLANE, {segment, p});
    b.recompute();
    ASSERT_EQ(plane->defined, 1);
    EXPECT_EQ(plane->planePoints.p0, p->position);
    EXPECT_VEC_NEAR(normalOf(plane->planePoints), unitOf(q - a), 1e-9);
}

TEST(PlanesPerpendicular, DegenerateStraightElementWritesNothing) {
    Builder b;
    auto* segment = b.add(ET_SEGMENT, {b.point(1, 1, 1), b.point(1, 1, 1)});
    auto* plane = b.add<PlaneElement>(ET_PERPENDICULAR_PLANE, {segment, b.point(0, 0, 0)});
    b.recompute();
    ASSERT_EQ(segment->defined, 0);
    const PlanePoints before{{9, 9, 9}, {8, 8, 8}, {7, 7, 7}};
    // Planted after the recomputation, so that a change seen below can only come from the direct
    // call to compute.
    plane->planePoints = before;
    // Computed on its own, past the list's guard.
    plane->compute(b.list, Degrees);
    EXPECT_EQ(plane->defined, 0);
    EXPECT_EQ(plane->planePoints, before);
}

// ---- images -------------------------------------------------------------------------------------

struct PlaneImageScene : TransformationScene {
    PlaneElement* source = nullptr;
    PlaneElement* image = nullptr;

    // Adding the transformation number to the first image type relies on both sets of constants
    // running in the same order. `polygonMirror` only chooses what kind of element serves as the
    // mirror.
    PlaneImageScene(int transformation, bool polygonMirror = false) : TransformationScene(35) {
        source = planeThrough(b, {1, 2, 3}, {-2, 0, 4}, {0, 5, -1});
        image = imageUnder<PlaneElement>(ET_PLANE_CENTRAL_SYMMETRY + transformation, source,
                                         transformation,
                                         polygonMirror ? ET_POLYGON : ET_PLANE_3_POINTS);
    }
};

TEST(PlanesImages, EveryTransformationMovesTheThreePoints) {
    for (int t = 0; t <= TRANSFORM_ROTATION; ++t) {
        for (bool polygonMirror : {false, true}) {
            // A polygon can stand in for the plane only as a mirror, so the other transformations
            // run once, without it.
            if (polygonMirror && t != TRANSFORM_PLANE_SYMMETRY)
                continue;
            SCOPED_TRACE(testing::Message()
                         << "transformation " << t << (polygonMirror ? " (polygon)" : ""));
            PlaneImageScene scene(t, polygonMirror);
            scene.b.recompute(Degrees);
            const PlaneElement& img = *scene.image;
            ASSERT_EQ(img.defined, 1);
            EXPECT_EQ(img.kind, EK_PLANE);
            const PlanePoints& src = scene.source->planePoints;
            EXPECT_VEC_NEAR(img.planePoints.p0, scene.expected(src.p0, t), 1e-7);
            EXPECT_VEC_NEAR(img.planePoints.p1, scene.expected(src.p1, t), 1e-7);
            EXPECT_VEC_NEAR(img.planePoints.p2, scene.expected(src.p2, t), 1e-7);
        }
    }
}

TEST(PlanesImages, RotationByAnInvalidNumberIsUndefinedAndMovesNothing) {
    PlaneImageScene scene(TRANSFORM_ROTATION);
    scene.b.recompute(Degrees);
    ASSERT_EQ(scene.image->defined, 1);
    const PlanePoints before = scene.image->planePoints;
    // The value changes together with the flag: rotating by the old angle would reproduce `before`
    // and hide a computation that ignored the flag.
    scene.angle->value = 80;
    scene.angle->valueValid = 0;
    scene.image->compute(scene.b.list, Degrees);
    EXPECT_EQ(scene.image->defined, 0);
    EXPECT_EQ(scene.image->planePoints, before);
}

TEST(PlanesImages, CentralSymmetryKeepsTheNormal) {
    PlaneImageScene scene(TRANSFORM_CENTRAL_SYMMETRY);
    scene.b.recompute();
    ASSERT_EQ(scene.image->defined, 1);
    // A central symmetry negates both edges, and (−u) × (−v) = u × v, so the normal keeps its
    // sense.
    EXPECT_VEC_NEAR(normalOf(scene.image->planePoints), normalOf(scene.source->planePoints), 1e-9);
}

// ---- pointParameters ----------------------------------------------------------------------------

TEST(PlanesParameters, ObliqueCoordinatesOfAnAxisAlignedPlane) {
    struct Case {
        Vec3 x;
        double u, v;
    };
    const Case cases[] = {{{1, 1, 0}, 1, 1},
                          {{-1, 0, 0}, -1, 0},
                          {{0, -2, 0}, 0, -2},
                          {{0, 0, 0}, 0, 0},
                          {{3, -4, 0}, 3, -4}};
    Builder b;
    // The edges have lengths 2 and 3, yet the coordinates count along unit directions: (1,1,0) has
    // to give 1 and 1, not 1/2 and 1/3.
    auto* plane = planeThrough(b, {0, 0, 0}, {2, 0, 0}, {0, 3, 0});
    b.recompute();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x.x << "," << c.x.y);
        // Starting at 99 shows that both outputs are written, also where the expected coordinate
        // is 0.
        double u = 99, v = 99;
        EXPECT_TRUE(plane->pointParameters(c.x, u, v));
        EXPECT_NEAR(u, c.u, 1e-9);
        EXPECT_NEAR(v, c.v, 1e-9);
    }
}

TEST(PlanesParameters, RebuildThePointAlongSkewDirections) {
    Builder b;
    // The two directions make 60 degrees; a parallel plane copies that angle.
    const Vec3 p0{1, 1, 1};
    auto* source = planeThrough(b, p0, p0 + Vec3{2, 0, 0}, p0 + Vec3{0.5, std::sqrt(0.75), 0.7});
    auto* parallel = b.add<PlaneElement>(ET_PARALLEL_PLANE, {source, b.point(-3, 2, 0)});
    b.recompute();
    for (const PlaneElement* plane : {source, parallel}) {
        ASSERT_EQ(plane->defined, 1);
        const PlanePoints& pp = plane->planePoints;
        const Vec3 e1 = unitOf(pp.p1 - pp.p0);
        const Vec3 e2 = unitOf(pp.p2 - pp.p0);
        for (const auto& [su, sv] : {std::pair{0.3, 0.4}, std::pair{-1.5, 2.0},
                                     std::pair{4.0, -0.25}, std::pair{-2.0, -3.0}}) {
            SCOPED_TRACE(testing::Message() << su << "," << sv);
            // The directions are not perpendicular, so projecting x − p0 onto e1 would give su +
            // sv·(e1·e2) instead of su. Only solving for both coordinates together returns the
            // pair used here.
            const Vec3 x = pp.p0 + su * e1 + sv * e2;
            double u = 0, v = 0;
            ASSERT_TRUE(plane->pointParameters(x, u, v));
            EXPECT_NEAR(u, su, 1e-7);
            EXPECT_NEAR(v, sv, 1e-7);
            EXPECT_VEC_NEAR(pp.p0 + u * e1 + v * e2, x, 1e-7);
        }
    }
}

} // namespace
} // namespace kaln
