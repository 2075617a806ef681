/*
 * Checks straight elements: segments, vectors, lines and rays given by two points, those
 * constructed from other elements, and their images under transformations. Most tests append
 * parents first, recompute the list and then compare first and second with values worked out
 * separately. Some move a parent and recompute again, to see whether an element recovers or keeps
 * its earlier points. Two failure tests call compute on the image alone, so that it meets a bad
 * parent directly. The last group checks the parameter that locates a point along an element.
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

// The order of the parents matters: the source line or plane comes before the point, and the two
// vectors of a sum come before its origin.
StraightElement* straight(Builder& b, int32_t type, std::initializer_list<Element*> parents) {
    return b.add<StraightElement>(type, parents);
}

// ---- the plain two-point types ----------------------------------------------------------------

TEST(StraightBasic, TwoPointTypesTakeTheirPointsAndKeepTheirKind) {
    struct Case {
        int32_t type;
        int32_t kind;
    };
    for (const Case c : {Case{ET_VECTOR, EK_VECTOR}, Case{ET_SEGMENT, EK_SEGMENT},
                         Case{ET_LINE, EK_LINE}, Case{ET_RAY, EK_RAY}}) {
        SCOPED_TRACE(c.type);
        Builder b;
        auto* a = b.point(1, 2, 3);
        auto* q = b.point(-4, 0.5, 7);
        auto* s = straight(b, c.type, {a, q});
        b.recompute();
        EXPECT_EQ(s->kind, c.kind);
        EXPECT_EQ(s->defined, 1);
        EXPECT_EQ(s->first, a->position);
        EXPECT_EQ(s->second, q->position);
        // line repeats first and second, so both pairs have to be updated together.
        EXPECT_EQ(s->line.start, a->position);
        EXPECT_EQ(s->line.end, q->position);
    }
}

TEST(StraightBasic, DefinedOnlyWhenThePointsAreMoreThanAMicronApart) {
    struct Case {
        double gap;
        int32_t defined;
    };
    // The limit itself counts as coinciding: a gap of 1e-6 leaves the segment undefined and 1.1e-6
    // defines it. Keeping one point at the origin avoids rounding from the subtraction.
    for (const Case c : {Case{0.0, 0}, Case{1e-6, 0}, Case{1.1e-6, 1}, Case{1.0, 1}}) {
        SCOPED_TRACE(c.gap);
        Builder b;
        auto* a = b.point(0, 0, 0);
        auto* q = b.point(c.gap, 0, 0);
        auto* s = straight(b, ET_SEGMENT, {a, q});
        b.recompute();
        EXPECT_EQ(s->defined, c.defined);
        // The line is copied whether or not the element is defined.
        EXPECT_EQ(s->line.end, q->position);
    }
}

TEST(StraightBasic, FollowsItsPointsAndBecomesDefinedAgain) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    // Both points start at the origin, so the line has no direction until q moves.
    auto* q = b.point(0, 0, 0);
    auto* s = straight(b, ET_LINE, {a, q});
    b.recompute();
    EXPECT_EQ(s->defined, 0);
    q->position = {0, 3, 0};
    b.recompute();
    // The flag is worked out afresh on each recompute, so an earlier failure does not stick.
    EXPECT_EQ(s->defined, 1);
    EXPECT_EQ(s->line.end, (Vec3{0, 3, 0}));
}

// ---- parallels, perpendiculars, normals, sums -------------------------------------------------

TEST(StraightConstructed, ParallelLineKeepsTheDirectionOfItsSource) {
    Builder b;
    auto* a = b.point(1, 1, 0);
    auto* q = b.point(3, 2, 5);
    auto* s = straight(b, ET_SEGMENT, {a, q});
    auto* p = b.point(-2, 4, 1);
    auto* par = straight(b, ET_PARALLEL_LINE, {s, p});
    b.recompute();
    ASSERT_EQ(par->defined, 1);
    EXPECT_EQ(par->kind, EK_LINE);
    EXPECT_EQ(par->first, p->position);
    // The length is kept as well as the direction. The source runs along (2, 1, 5), so from p =
    // (-2, 4, 1) the second point is (0, 5, 6).
    EXPECT_VEC_NEAR(par->second - par->first, q->position - a->position, TOL);
}

TEST(StraightConstructed, ParallelThroughAPointOfTheLineCoincidesWithIt) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* q = b.point(1, 1, 1);
    auto* s = straight(b, ET_LINE, {a, q});
    auto* p = b.point(2, 2, 2);
    auto* par = straight(b, ET_PARALLEL_LINE, {s, p});
    b.recompute();
    ASSERT_EQ(par->defined, 1);
    // A zero cross product with the source direction means that the point lies on the source line.
    // Both ends are tested, since one alone would not fix the direction.
    EXPECT_NEAR(lengthOf(crossOf(par->first - a->position, q->position - a->position)), 0, TOL);
    EXPECT_NEAR(lengthOf(crossOf(par->second - a->position, q->position - a->position)), 0, TOL);
}

TEST(StraightConstructed, PerpendicularLineEndsAtTheFootOnTheLine) {
    Builder b;
    auto* a = b.point(1, 0, 2);
    auto* q = b.point(4, 3, -1);
    auto* s = straight(b, ET_SEGMENT, {a, q});
    auto* p = b.point(0, 5, 5);
    auto* perp = straight(b, ET_PERPENDICULAR_LINE, {s, p});
    b.recompute();
    ASSERT_EQ(perp->defined, 1);
    EXPECT_EQ(perp->first, p->position);
    // The source direction is (3, 3, -3) and p - a is (-1, 5, 3), so the foot lies at 3/27 = 1/9
    // of the way from a to q, about (1.333, 0.333, 1.667).
    EXPECT_VEC_NEAR(perp->second, projectOnLine(p->position, a->position, q->position), 1e-7);
    EXPECT_NEAR(dotOf(perp->second - perp->first, q->position - a->position), 0, 1e-6);
}

TEST(StraightConstructed, PerpendicularFromAPointOnTheLineIsUndefined) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* q = b.point(2, 0, 0);
    auto* s = straight(b, ET_SEGMENT, {a, q});
    auto* p = b.point(7, 0, 0); // on the line, beyond the segment
    auto* perp = straight(b, ET_PERPENDICULAR_LINE, {s, p});
    b.recompute();
    // The foot is taken on the whole line and so falls on p itself, which leaves the result
    // without a length. A foot limited to the segment would be (2, 0, 0) and would give a defined
    // line.
    EXPECT_EQ(perp->defined, 0);
}

TEST(StraightConstructed, NormalLineIsAUnitStepAlongTheNormalOfAPlane) {
    Builder b;
    auto* p0 = b.point(1, 0, 0);
    auto* p1 = b.point(0, 2, 0);
    auto* p2 = b.point(0, 0, 3);
    auto* plane = b.add<PlaneElement>(ET_PLANE_3_POINTS, {p0, p1, p2});
    auto* x = b.point(5, 5, 5);
    auto* normal = straight(b, ET_NORMAL_LINE, {plane, x});
    b.recompute();
    ASSERT_EQ(normal->defined, 1);
    EXPECT_EQ(normal->first, x->position);
    const Vec3 d = normal->second - normal->first;
    // The cross product is (6, 3, 2) with length 7, so the step is (6/7, 3/7, 2/7). Taking the
    // plane's points in another turning order would reverse it.
    const Vec3 expected = unitOf(crossOf(p1->position - p0->position, p2->position - p0->position));
    EXPECT_VEC_NEAR(d, expected, TOL);
}

TEST(StraightConstructed, NormalLineOfAPolygonFollowsItsTurningSense) {
    Builder b;
    // Clockwise seen from +z, so the normal points down.
    auto* v0 = b.point(0, 0, 0);
    auto* v1 = b.point(0, 1, 0);
    auto* v2 = b.point(1, 1, 0);
    auto* v3 = b.point(1, 0, 0);
    auto* poly = b.add<PolygonElement>(ET_POLYGON, {v0, v1, v2, v3});
    auto* x = b.point(0.5, 0.5, 2);
    auto* normal = straight(b, ET_NORMAL_LINE, {poly, x});
    b.recompute();
    ASSERT_EQ(normal->defined, 1);
    // One unit below x, from z = 2 to z = 1. Listing the vertices the other way round would put
    // the second point at z = 3.
    EXPECT_VEC_NEAR(normal->second, (Vec3{0.5, 0.5, 1}), TOL);
}

TEST(StraightConstructed, VectorSumAddsTheTwoDirectionsAtTheOrigin) {
    Builder b;
    auto* v = straight(b, ET_VECTOR, {b.point(1, 1, 1), b.point(2, 3, 1)});
    auto* w = straight(b, ET_VECTOR, {b.point(-1, 0, 4), b.point(-1, 2, 2)});
    auto* o = b.point(10, 0, 0);
    auto* sum = straight(b, ET_VECTOR_SUM, {v, w, o});
    b.recompute();
    ASSERT_EQ(sum->defined, 1);
    EXPECT_EQ(sum->kind, EK_VECTOR);
    EXPECT_EQ(sum->first, o->position);
    // The directions are (1, 2, 0) and (0, 2, -2). Their sum (1, 4, -2) is added to the origin
    // (10, 0, 0), and where the two vectors start plays no part.
    EXPECT_VEC_NEAR(sum->second, (Vec3{11, 4, -2}), TOL);
}

TEST(StraightConstructed, SumOfOppositeVectorsIsUndefinedButStartsAtTheOrigin) {
    Builder b;
    auto* v = straight(b, ET_VECTOR, {b.point(0, 0, 0), b.point(1, 2, 3)});
    // This vector runs along (-1, -2, -3), exactly opposite to v, so the sum has no length.
    auto* w = straight(b, ET_VECTOR, {b.point(5, 5, 5), b.point(4, 3, 2)});
    auto* o = b.point(-3, 1, 2);
    auto* sum = straight(b, ET_VECTOR_SUM, {v, w, o});
    b.recompute();
    EXPECT_EQ(sum->defined, 0);
    // An undefined sum still takes its new starting point. The line of two planes behaves
    // differently and keeps both of its earlier points.
    EXPECT_EQ(sum->first, o->position);
}

// ---- the line of two planes --------------------------------------------------------------------

TEST(StraightPlanesLine, HorizontalAndSidePlanesMeetAlongTheYAxis) {
    Builder b;
    auto* e = planeThrough(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto* g = planeThrough(b, {0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    auto* line = straight(b, ET_PLANES_INTERSECTION_LINE, {e, g});
    b.recompute();
    ASSERT_EQ(line->defined, 1);
    EXPECT_EQ(line->kind, EK_LINE);
    EXPECT_VEC_NEAR(line->first, (Vec3{0, 0, 0}), TOL);
    const Vec3 d = line->second - line->first;
    // The sign is left open here. The next test fixes it through the order of the two planes.
    EXPECT_NEAR(std::abs(d.y), 1, TOL);
    EXPECT_NEAR(d.x, 0, TOL);
    EXPECT_NEAR(d.z, 0, TOL);
}

TEST(StraightPlanesLine, LiesInBothPlanesStartingNearestToTheOrigin) {
    Builder b;
    const Vec3 e0{1, 2, 3}, e1{4, 0, 1}, e2{-2, 5, 0};
    const Vec3 g0{0, 0, 7}, g1{3, 3, 3}, g2{1, -4, 2};
    auto* e = planeThrough(b, e0, e1, e2);
    auto* g = planeThrough(b, g0, g1, g2);
    auto* line = straight(b, ET_PLANES_INTERSECTION_LINE, {e, g});
    b.recompute();
    ASSERT_EQ(line->defined, 1);
    const Vec3 ne = unitOf(crossOf(e1 - e0, e2 - e0));
    const Vec3 ng = unitOf(crossOf(g1 - g0, g2 - g0));
    // With unit normals each product is the distance of the point from a plane, so both points
    // have to lie in both planes.
    for (Vec3 p : {line->first, line->second}) {
        EXPECT_NEAR(dotOf(p - e0, ne), 0, 1e-7);
        EXPECT_NEAR(dotOf(p - g0, ng), 0, 1e-7);
    }
    const Vec3 d = line->second - line->first;
    // Unit direction n̂E × n̂G, in that order.
    EXPECT_VEC_NEAR(d, unitOf(crossOf(ne, ng)), 1e-9);
    // The vector from the origin to first is perpendicular to the line, which makes first the
    // point of the line nearest to the origin.
    EXPECT_NEAR(dotOf(line->first, d), 0, 1e-7);
}

TEST(StraightPlanesLine, ParallelPlanesLeaveTheLineUndefinedWithItsPreviousPoints) {
    Builder b;
    auto* e = planeThrough(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto* g0 = b.point(0, 0, 2);
    auto* g1 = b.point(1, 0, 2);
    // Height 5 against 2 for the other two points tilts this plane, so it meets the horizontal one
    // at first.
    auto* g2 = b.point(0, 1, 5);
    auto* g = b.add<PlaneElement>(ET_PLANE_3_POINTS, {g0, g1, g2});
    auto* line = straight(b, ET_PLANES_INTERSECTION_LINE, {e, g});
    b.recompute();
    ASSERT_EQ(line->defined, 1);
    const Vec3 first = line->first;
    const Vec3 second = line->second;
    // All three points now have z = 2, which makes the plane parallel to z = 0.
    g2->position = {0, 1, 2};
    b.recompute();
    // The plane is still valid, so the undefined line below comes from the planes being parallel
    // and not from an undefined parent.
    ASSERT_EQ(g->defined, 1);
    EXPECT_EQ(line->defined, 0);
    EXPECT_EQ(line->first, first);
    EXPECT_EQ(line->second, second);
}

// ---- images -------------------------------------------------------------------------------------

// Image type codes: 10810 + 10·object + transformation, object 0 segment, 1 vector, 2 line, 3 ray.
struct SourceType {
    int32_t type;
    // The type code of the image under transformation 0. Adding a transformation index gives the
    // codes of the other images of the same source.
    int32_t imageBase;
    int32_t kind;
};
constexpr SourceType SOURCES[] = {{ET_SEGMENT, ET_SEGMENT_CENTRAL_SYMMETRY, EK_SEGMENT},
                                  {ET_VECTOR, ET_VECTOR_CENTRAL_SYMMETRY, EK_VECTOR},
                                  {ET_LINE, ET_LINE_CENTRAL_SYMMETRY, EK_LINE},
                                  {ET_RAY, ET_RAY_CENTRAL_SYMMETRY, EK_RAY}};

// Builds the source, the transformation's parents and the image; `expected` gives the image of a
// point.
struct ImageScene : TransformationScene {
    StraightElement* source = nullptr;
    StraightElement* image = nullptr;

    ImageScene(SourceType s, int transformation) : TransformationScene(50) {
        source = b.add<StraightElement>(s.type, {b.point(1, 2, 3), b.point(-2, 0, 4)});
        // The transformation is used twice: added to imageBase it selects the image type, and as
        // the last argument it selects the matching parents. The two have to agree.
        image = imageUnder<StraightElement>(s.imageBase + transformation, source, transformation);
    }
};

TEST(StraightImages, EveryImageTransformsBothPointsAndKeepsTheKind) {
    for (const SourceType s : SOURCES) {
        // The loop relies on the rotation having the highest index. A transformation numbered
        // after it would not be covered.
        for (int t = 0; t <= TRANSFORM_ROTATION; ++t) {
            SCOPED_TRACE(s.imageBase + t);
            ImageScene scene(s, t);
            scene.b.recompute(Degrees);
            const StraightElement& img = *scene.image;
            ASSERT_EQ(img.defined, 1);
            EXPECT_EQ(img.kind, s.kind);
            // The source points are read after the recompute, because they are filled in from
            // their parents there.
            EXPECT_VEC_NEAR(img.first, scene.expected(scene.source->first, t), 1e-7);
            EXPECT_VEC_NEAR(img.second, scene.expected(scene.source->second, t), 1e-7);
            EXPECT_EQ(img.line.start, img.first);
            EXPECT_EQ(img.line.end, img.second);
        }
    }
}

TEST(StraightImages, RotationReadsTheAngleInTheDocumentUnit) {
    struct Case {
        AngleUnit unit;
        double value;
    };
    // The same quarter turn about the z axis in three units, so each case takes (1, 0, 0) to (0,
    // 1, 0) and (2, 0, 0) to (0, 2, 0).
    for (const Case c :
         {Case{Radians, std::numbers::pi / 2}, Case{Degrees, 90.0}, Case{Grads, 100.0}}) {
        SCOPED_TRACE(c.unit);
        Builder b;
        auto* ray = b.add<StraightElement>(ET_RAY, {b.point(1, 0, 0), b.point(2, 0, 0)});
        auto* axis = b.add(ET_LINE, {b.point(0, 0, 0), b.point(0, 0, 1)});
        auto* angle = b.add<NumberElement>(ET_PARAMETER, {});
        angle->value = c.value;
        auto* image = b.add<StraightElement>(ET_RAY_ROTATION, {ray, axis, angle});
        b.recompute(c.unit);
        ASSERT_EQ(image->defined, 1);
        EXPECT_VEC_NEAR(image->first, (Vec3{0, 1, 0}), 1e-9);
        EXPECT_VEC_NEAR(image->second, (Vec3{0, 2, 0}), 1e-9);
    }
}

TEST(StraightImages, RotationByAnInvalidNumberIsUndefinedAndMovesNothing) {
    ImageScene scene(SOURCES[3], TRANSFORM_ROTATION);
    scene.b.recompute(Degrees);
    ASSERT_EQ(scene.image->defined, 1);
    const Vec3 first = scene.image->first;
    const Vec3 second = scene.image->second;
    // The value changes along with the flag, so that points left in place show that the flag was
    // checked, not that the same angle was applied again.
    scene.angle->value = 10;
    scene.angle->valueValid = 0; // as an expression that cannot be evaluated leaves it
    // Only the image is computed, so no other element runs first and touches the flag set by hand.
    scene.image->compute(scene.b.list, Degrees);
    EXPECT_EQ(scene.image->defined, 0);
    EXPECT_EQ(scene.image->first, first);
    EXPECT_EQ(scene.image->second, second);
}

TEST(StraightImages, FailingTransformationMakesTheImageUndefined) {
    Builder b;
    auto* segment = b.add<StraightElement>(ET_SEGMENT, {b.point(1, 2, 3), b.point(4, 5, 6)});
    auto* axis = b.add<StraightElement>(ET_LINE, {b.point(1, 1, 1), b.point(1, 1, 1)});
    auto* image = b.add<StraightElement>(ET_SEGMENT_AXIAL_SYMMETRY, {segment, axis});
    b.recompute();
    ASSERT_EQ(axis->defined, 0);
    // Computed on its own, past the list's guard, the image meets a degenerate axis.
    image->compute(b.list, Degrees);
    EXPECT_EQ(image->defined, 0);
}

// ---- pointParameters ----------------------------------------------------------------------------

TEST(StraightParameters, ClampedByKind) {
    struct Case {
        int32_t type;
        double x;
        double u;
    };
    // The element runs from x = 0 to x = 2, so the free parameter is x / 2. Segments and vectors
    // limit it to 0..1, rays only from below, and lines not at all: x = 3 gives 1 on a segment but
    // 1.5 on a ray, and x = -1 gives -0.5 on a line.
    const Case cases[] = {{ET_SEGMENT, 0.5, 0.25}, {ET_SEGMENT, -1, 0}, {ET_SEGMENT, 3, 1},
                          {ET_VECTOR, -1, 0},      {ET_VECTOR, 3, 1},   {ET_RAY, 3, 1.5},
                          {ET_RAY, -1, 0},         {ET_LINE, -1, -0.5}, {ET_LINE, 5, 2.5}};
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.x);
        Builder b;
        auto* s = straight(b, c.type, {b.point(0, 0, 0), b.point(2, 0, 0)});
        b.recompute();
        // No case expects -99, so a parameter that is never written fails the check.
        double u = -99;
        double v = 42;
        EXPECT_TRUE(s->pointParameters({c.x, 0, 0}, u, v));
        EXPECT_DOUBLE_EQ(u, c.u);
        EXPECT_EQ(v, 42); // v is not a straight element's business
    }
}

TEST(StraightParameters, PointOnElementFormulaGivesThePointBack) {
    Builder b;
    const Vec3 a{1, -2, 3};
    const Vec3 q{4, 2, -1};
    // It has to be a line, because the values -2.5 and 3.25 below would be limited on the other
    // kinds.
    auto* s = straight(b, ET_LINE, {b.point(a.x, a.y, a.z), b.point(q.x, q.y, q.z)});
    b.recompute();
    for (double t : {-2.5, -0.3, 0.0, 0.7, 1.0, 3.25}) {
        SCOPED_TRACE(t);
        // For t = 0.7 this is (3.1, 0.8, 0.2).
        const Vec3 x = a + t * (q - a);
        double u = 0;
        double v = 0;
        ASSERT_TRUE(s->pointParameters(x, u, v));
        EXPECT_NEAR(u, t, 1e-12);
        // The parameter is measured in lengths of the element, not in units of distance: 0 is
        // first and 1 is second.
        EXPECT_VEC_NEAR(s->first + u * (s->second - s->first), x, 1e-9);
    }
}

} // namespace
} // namespace kaln
