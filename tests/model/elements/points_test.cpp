/*
 * Checks how point elements get their position and `defined` flag from their parents: plain
 * points, images, intersections and points placed on a carrier. Scene builds parents with
 * hand-written geometry, so that compute can run on the tested point alone. Such a point usually
 * starts undefined at SENTINEL and then either reaches the expected place or, when the
 * construction fails, stays put. Intersections add a third outcome: the point moves to the meeting
 * place but is undefined because a bounded parent does not reach it. Where one point is the parent
 * of another, the parent must be computed first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "support/builder.h"
#include "support/geometry_checks.h"

namespace kaln {
namespace {

using namespace test;
constexpr double PI = std::numbers::pi;

// Distances checked against plain formulas, no use of the kernel's vector library.
double distanceToLine(Vec3 p, Vec3 a, Vec3 b) {
    // Measures to the foot of the perpendicular on the infinite line through a and b, so the ends
    // of a segment play no part.
    return distanceOf(p, projectOnLine(p, a, b));
}
// Projects p − p0 onto the unit normal. The three plane points must not be collinear, or there is
// no normal to normalise.
double distanceToPlane(Vec3 p, Vec3 p0, Vec3 p1, Vec3 p2) {
    return std::fabs(dotOf(p - p0, unitOf(crossOf(p1 - p0, p2 - p0))));
}

constexpr double TOL = 1e-9;
// Compared exactly to tell whether compute wrote a position at all, so no expected result may lie
// here.
const Vec3 SENTINEL{123, -456, 789};

// Builds parents with their geometry set by hand and marked defined, so that the points are
// computed against known data and nothing else's computation.
struct Scene {
    // Do not call b.recompute() on a scene: the parents' hand-written geometry does not follow
    // from their own parents, and recomputing them could replace it or mark them undefined.
    Builder b;

    PointElement* point(Vec3 p) { return b.point(p.x, p.y, p.z); }

    NumberElement* number(double value, int32_t valid = 1) { return test::number(b, value, valid); }

    StraightElement* straight(int32_t type, Vec3 from, Vec3 to) {
        return test::straight(b, type, from, to);
    }

    // A circle of the given centre and radius in the plane through the centre normal to `normal`;
    // the axis pair is kept away from the centre, as only its direction counts.
    CircleElement* circle(Vec3 centre, double radius, Vec3 normal, Vec3 start) {
        // The three points at the origin only satisfy the element's need for parents. They
        // determine no circle; the fields written below are what the tested points read.
        auto* c = b.add<CircleElement>(ET_CIRCLE_3_POINTS, {point({}), point({}), point({})});
        c->centre = centre;
        c->radius = radius;
        c->axis = {Vec3{7, 7, 7}, Vec3{7, 7, 7} + normal};
        c->startPoint = start;
        c->defined = 1;
        return c;
    }

    // The arc of the circle (centre, radius, normal) from angle a0 turning by `sweep`, with the
    // angles measured from `e1` towards normal × e1.
    ArcElement* arc(Vec3 centre, double radius, Vec3 normal, Vec3 e1, double a0, double sweep) {
        // `e1` has to be perpendicular to `normal`. Otherwise w is shorter than a unit vector and
        // the points found by `at` do not lie on the circle.
        auto* a = b.add<ArcElement>(ET_ARC_3_POINTS, {point({}), point({}), point({})});
        const Vec3 n = unitOf(normal);
        const Vec3 u = unitOf(e1);
        const Vec3 w = crossOf(n, u);
        // Angle 0 gives centre + radius·u and a quarter turn gives centre + radius·w, so positive
        // angles turn in the right-handed sense about n.
        const auto at = [&](double t) {
            return centre + radius * std::cos(t) * u + radius * std::sin(t) * w;
        };
        a->first = at(a0);
        // Half the sweep, not just some point between the ends; the test of arc carriers expects
        // parameter 0.5 to land exactly here.
        a->through = at(a0 + sweep / 2);
        a->last = at(a0 + sweep);
        a->startPoint = a->first;
        a->centre = centre;
        a->radius = radius;
        a->sweep = sweep;
        // The axis starts at the origin rather than at the centre, since only its direction
        // counts, as with the circle.
        a->axis = {Vec3{}, n};
        a->defined = 1;
        return a;
    }

    // Marks the plane defined without looking at the points, so a test can hand collinear ones to
    // a dependent point and reach that point's own check.
    PlaneElement* plane(Vec3 p0, Vec3 p1, Vec3 p2) {
        auto* f = b.add<PlaneElement>(ET_PLANE_3_POINTS, {point(p0), point(p1), point(p2)});
        f->planePoints = {p0, p1, p2};
        f->defined = 1;
        return f;
    }

    PolygonElement* polygon(std::vector<Vec3> vertices) {
        std::vector<Element*> corners;
        for (Vec3 v : vertices)
            corners.push_back(point(v));
        // The number of corners is known only at run time, so the parents go in as a vector
        // instead of a braced list.
        auto* poly = test::appendElement<PolygonElement>(b, ET_POLYGON, corners);
        for (std::size_t i = 0; i < vertices.size(); ++i)
            poly->vertices[i] = vertices[i];
        // The first three vertices serve as the plane points, so callers must pass at least three
        // and the first three must not be collinear.
        poly->planePoints = {vertices[0], vertices[1], vertices[2]};
        poly->defined = 1;
        return poly;
    }

    SphereElement* sphere(Vec3 centre, double radius) {
        const Vec3 surface = centre + Vec3{0, 0, radius};
        auto* s = b.add<SphereElement>(ET_SPHERE, {point(centre), point(surface)});
        s->centre = centre;
        s->surfacePoint = surface;
        s->radius = radius;
        s->defined = 1;
        return s;
    }

    // Starts the point undefined and at SENTINEL, so that a set flag or a new position must come
    // from compute. T selects a point class that carries extra fields, such as a solution index or
    // parameters.
    template <class T = PointElement>
    T* derived(int32_t type, std::initializer_list<Element*> parents) {
        auto* p = b.add<T>(type, parents);
        p->position = SENTINEL;
        p->defined = 0;
        return p;
    }

    // `solution` picks one of the two meeting points, 0 or 1, of the types that can have two; the
    // other types leave it at 0.
    IntersectionPointElement* intersection(int32_t type, std::initializer_list<Element*> parents,
                                           int32_t solution = 0) {
        auto* p = derived<IntersectionPointElement>(type, parents);
        p->solutionIndex = solution;
        return p;
    }

    // The meaning of u and v depends on the carrier: a fraction on straights and arcs, radians on
    // circles and spheres, lengths on planes and polygons.
    PointOnElement* on(Element* carrier, double u, double v = 0.0) {
        auto* p = derived<PointOnElement>(ET_POINT_ON_ELEMENT, {carrier});
        p->parameterU = u;
        p->parameterV = v;
        return p;
    }

    // Computes this element only and none of its parents, so a test with a chain has to call it in
    // dependency order.
    void compute(Element* e, AngleUnit unit = Degrees) { e->compute(b.list, unit); }

    // A point whose construction fails becomes undefined and stays where it was.
    testing::AssertionResult failsInPlace(PointElement* p, AngleUnit unit = Degrees) {
        // The flag is raised first, so that a compute which returns without touching it is caught
        // as well as one that sets it.
        p->defined = 1;
        compute(p, unit);
        if (p->defined != 0)
            return testing::AssertionFailure() << "still defined";
        if (!(p->position == SENTINEL))
            return testing::AssertionFailure() << "moved to (" << p->position.x << ", "
                                               << p->position.y << ", " << p->position.z << ")";
        return testing::AssertionSuccess();
    }
};

// ---- plain points ------------------------------------------------------------------------------

TEST(PointsPlain, FreeAndFixedPointsKeepTheirPlaceAndAreDefined) {
    for (int32_t type : {ET_FREE_POINT, ET_FIXED_POINT}) {
        SCOPED_TRACE(type);
        Scene s;
        auto* p = s.b.point(1.5, -2, 3, type);
        // Cleared so that the 1 expected below must come from compute.
        p->defined = 0;
        s.compute(p);
        EXPECT_EQ(p->defined, 1);
        EXPECT_EQ(p->position, (Vec3{1.5, -2, 3}));
    }
}

TEST(PointsPlain, VerticesOfCompoundsAreLeftAsTheirOwnerSetThem) {
    for (int32_t type : {ET_REGULAR_POLYGON_VERTEX, ET_POLYHEDRON_VERTEX}) {
        // Both flag values are tried, because a compute that always set or always cleared the flag
        // would pass with one of them.
        for (int32_t defined : {0, 1}) {
            SCOPED_TRACE(type);
            Scene s;
            auto* owner = s.point({});
            auto* v = s.b.add<PointElement>(type, {owner});
            v->position = {4, 5, 6};
            v->defined = defined;
            s.compute(v);
            EXPECT_EQ(v->defined, defined);
            EXPECT_EQ(v->position, (Vec3{4, 5, 6}));
        }
    }
}

TEST(PointsPlain, FromNumbersNeedsAllThreeValid) {
    struct Case {
        int32_t vx, vy, vz;
    };
    // One flag is cleared at a time, so that each number is shown to count on its own; the last
    // case clears all three.
    for (const Case& c :
         {Case{1, 1, 1}, Case{0, 1, 1}, Case{1, 0, 1}, Case{1, 1, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.vx << c.vy << c.vz);
        Scene s;
        auto* p = s.derived(ET_POINT_FROM_NUMBERS,
                            {s.number(2.5, c.vx), s.number(-1, c.vy), s.number(8, c.vz)});
        s.compute(p);
        const bool all = c.vx && c.vy && c.vz;
        EXPECT_EQ(p->defined, all ? 1 : 0);
        EXPECT_EQ(p->position, (all ? Vec3{2.5, -1, 8} : SENTINEL));
    }
}

TEST(PointsPlain, MidpointIsHalfWayAndEquidistant) {
    Scene s;
    const Vec3 a{1, -3, 7};
    const Vec3 c{-5, 2, 0.5};
    auto* m = s.derived(ET_MIDPOINT, {s.point(a), s.point(c)});
    s.compute(m);
    EXPECT_EQ(m->defined, 1);
    // Here the midpoint is (-2, -0.5, 3.75). Equal distances alone would hold for every point of
    // the plane midway between a and c, so the place is checked too.
    EXPECT_VEC_NEAR(m->position, 0.5 * (a + c), TOL);
    EXPECT_NEAR(distanceOf(m->position, a), distanceOf(m->position, c), TOL);
}

TEST(PointsPlain, CentresOfCirclesAndArcsAreTheirCentres) {
    Scene s;
    // The scene's circle has its axis through (7,7,7) and its arc has one from the origin, so a
    // centre taken from the axis instead of the `centre` field would show.
    auto* circle = s.circle({1, 2, 3}, 2, {0, 0, 1}, {3, 2, 3});
    auto* arc = s.arc({-4, 0, 1}, 3, {0, 1, 0}, {1, 0, 0}, 0.2, 1.5);
    auto* cc = s.derived(ET_CIRCLE_CENTRE, {circle});
    auto* ac = s.derived(ET_ARC_CENTRE, {arc});
    s.compute(cc);
    s.compute(ac);
    EXPECT_EQ(cc->defined, 1);
    EXPECT_EQ(cc->position, (Vec3{1, 2, 3}));
    EXPECT_EQ(ac->defined, 1);
    EXPECT_EQ(ac->position, (Vec3{-4, 0, 1}));
}

TEST(PointsPlain, PointByNumberLiesAtSignedDistanceFromA) {
    const Vec3 a{1, 1, 1};
    const Vec3 c{3, 4, 1 + std::sqrt(3.0)}; // |c − a| = 4
    // With |c − a| = 4 the number 4 lands on the second point, 10 goes past it and -2.5 falls
    // behind the first. The number is a length, not a fraction of the distance.
    for (double d : {0.0, 1.0, 4.0, 10.0, -2.5}) {
        SCOPED_TRACE(d);
        Scene s;
        auto* p = s.derived(ET_POINT_BY_NUMBER, {s.point(a), s.point(c), s.number(d)});
        s.compute(p);
        ASSERT_EQ(p->defined, 1);
        EXPECT_NEAR(distanceOf(p->position, a), std::fabs(d), TOL);
        EXPECT_NEAR(distanceToLine(p->position, a, c), 0, TOL);
        // Towards B for a positive number, on the far side of A for a negative one.
        EXPECT_NEAR(dotOf(p->position - a, unitOf(c - a)), d, TOL);
    }
}

TEST(PointsPlain, PointByNumberIsUndefinedWithoutDirectionOrNumber) {
    struct Case {
        Vec3 b;
        int32_t valid;
    };
    // The first two cases have no usable direction: the points coincide or are only 5e-7 apart,
    // which is treated as coinciding. The third has a good direction but an invalid number.
    for (const Case& c : {Case{{1, 1, 1}, 1}, Case{{1, 1, 1 + 5e-7}, 1}, Case{{2, 0, 0}, 0}}) {
        Scene s;
        auto* p =
            s.derived(ET_POINT_BY_NUMBER, {s.point({1, 1, 1}), s.point(c.b), s.number(2, c.valid)});
        EXPECT_TRUE(s.failsInPlace(p));
    }
}

// ---- images of points ---------------------------------------------------------------------------

TEST(PointsImage, CentralSymmetryPutsTheCentreHalfWayAndReturnsWhenRepeated) {
    Scene s;
    auto* p = s.point({2, -1, 5});
    auto* o = s.point({0.5, 3, -2});
    auto* image = s.derived(ET_POINT_CENTRAL_SYMMETRY, {p, o});
    // `back` has `image` as its parent, so it must be computed second. Reflecting (2,-1,5) in o
    // gives (-1,7,-9), and reflecting that gives the start again.
    auto* back = s.derived(ET_POINT_CENTRAL_SYMMETRY, {image, o});
    s.compute(image);
    s.compute(back);
    EXPECT_EQ(image->defined, 1);
    EXPECT_VEC_NEAR(0.5 * (image->position + p->position), o->position, 1e-12);
    EXPECT_VEC_NEAR(back->position, p->position, 1e-12);
}

TEST(PointsImage, AxialSymmetryMirrorsAcrossTheLine) {
    Scene s;
    const Vec3 a{1, 0, 2};
    const Vec3 c{4, 3, -1};
    auto* axis = s.straight(ET_SEGMENT, a, c); // the whole line counts, not just the segment
    // The foot of the perpendicular from this point lies at 33/27 ≈ 1.22 of the way from a to c,
    // beyond the end of the segment, so clamping to the segment would give another image.
    auto* p = s.point({10, 5, 5});
    auto* image = s.derived(ET_POINT_AXIAL_SYMMETRY, {p, axis});
    s.compute(image);
    ASSERT_EQ(image->defined, 1);
    // The foot of the perpendicular is half way between the point and its image, hence image =
    // 2·foot − p.
    EXPECT_VEC_NEAR(image->position, 2.0 * projectOnLine(p->position, a, c) - p->position, 1e-7);
}

TEST(PointsImage, AxialSymmetryInADegenerateLineIsUndefined) {
    Scene s;
    auto* axis = s.straight(ET_LINE, {1, 1, 1}, {1, 1, 1});
    auto* image = s.derived(ET_POINT_AXIAL_SYMMETRY, {s.point({3, 0, 0}), axis});
    EXPECT_TRUE(s.failsInPlace(image));
}

TEST(PointsImage, PlaneSymmetryMirrorsInPlanesAndPolygonsAndReturnsWhenRepeated) {
    Scene s;
    const Vec3 p0{1, 0, 0};
    const Vec3 p1{0, 2, 0};
    const Vec3 p2{0, 0, 3};
    auto* plane = s.plane(p0, p1, p2);
    auto* polygon = s.polygon({p0, p1, p2});
    auto* p = s.point({4, -2, 6});
    // The list type is spelled out because the two pointers have different types, from which no
    // common element type can be deduced.
    for (Element* mirror : std::initializer_list<Element*>{plane, polygon}) {
        SCOPED_TRACE(mirror->kind);
        auto* image = s.derived(ET_POINT_PLANE_SYMMETRY, {p, mirror});
        auto* back = s.derived(ET_POINT_PLANE_SYMMETRY, {image, mirror});
        s.compute(image);
        s.compute(back);
        ASSERT_EQ(image->defined, 1);
        EXPECT_VEC_NEAR(image->position, mirroredInPlane(p->position, p0, p1, p2), 1e-7);
        EXPECT_VEC_NEAR(back->position, p->position, 1e-7);
    }
}

TEST(PointsImage, PlaneSymmetryInCollinearPlanePointsIsUndefined) {
    Scene s;
    // The scene marks this plane defined although its points are collinear, so the failure has to
    // be noticed by the image point itself.
    auto* plane = s.plane({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    auto* image = s.derived(ET_POINT_PLANE_SYMMETRY, {s.point({1, 0, 0}), plane});
    EXPECT_TRUE(s.failsInPlace(image));
}

TEST(PointsImage, TranslationAddsTheVectorWhereverItStarts) {
    Scene s;
    // Only the difference of the ends, (1,-2,4), matters: (1,2,3) goes to (2,0,7) although the
    // vector starts at (5,5,5).
    auto* v = s.straight(ET_VECTOR, {5, 5, 5}, {6, 3, 9});
    auto* image = s.derived(ET_POINT_TRANSLATION, {s.point({1, 2, 3}), v});
    s.compute(image);
    EXPECT_EQ(image->defined, 1);
    EXPECT_VEC_NEAR(image->position, (Vec3{2, 0, 7}), 1e-12);
}

TEST(PointsImage, RotationConvertsTheAngleWithTheDocumentUnit) {
    struct Case {
        double value;
        AngleUnit unit;
        double radians;
    };
    const Vec3 a{1, 2, 0};
    const Vec3 c{2, 2, 3};
    // A point off the axis, as one on it would stay put for every angle and hide a wrong
    // conversion.
    const Vec3 p{4, -1, 1};
    // A right angle is 90 degrees, 100 grads or π/2 radians, so the first three cases must agree.
    // The others add a negative turn and one beyond half a turn, 250 grads being 225 degrees.
    for (const Case k :
         {Case{90, Degrees, PI / 2}, Case{100, Grads, PI / 2}, Case{PI / 2, Radians, PI / 2},
          Case{-37, Degrees, -37 * PI / 180}, Case{250, Grads, 250 * PI / 200}}) {
        SCOPED_TRACE(testing::Message() << k.value << " unit " << k.unit);
        Scene s;
        auto* axis = s.straight(ET_LINE, a, c);
        auto* image = s.derived(ET_POINT_ROTATION, {s.point(p), axis, s.number(k.value)});
        s.compute(image, k.unit);
        ASSERT_EQ(image->defined, 1);
        EXPECT_VEC_NEAR(image->position, rotated(p, a, c, k.radians), 1e-7);
        EXPECT_NEAR(distanceToLine(image->position, a, c), distanceToLine(p, a, c), 1e-7);
    }
}

TEST(PointsImage, RotationIsUndefinedForAnInvalidAngleOrADegenerateAxis) {
    struct Case {
        Vec3 axisEnd;
        int32_t valid;
    };
    // One condition fails at a time: first a good axis with an invalid number, then a valid number
    // with an axis whose ends coincide.
    for (const Case& c : {Case{{0, 0, 1}, 0}, Case{{0, 0, 0}, 1}}) {
        Scene s;
        auto* axis = s.straight(ET_LINE, {0, 0, 0}, c.axisEnd);
        auto* image =
            s.derived(ET_POINT_ROTATION, {s.point({1, 0, 0}), axis, s.number(30, c.valid)});
        EXPECT_TRUE(s.failsInPlace(image));
    }
}

TEST(PointsImage, RecomputationFollowsAChainOfPoints) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(4, 2, 0);
    auto* m = b.add<PointElement>(ET_MIDPOINT, {a, c});
    // Reflecting a in the midpoint of a and c always gives c, so the expected image is simply
    // wherever c is.
    auto* image = b.add<PointElement>(ET_POINT_CENTRAL_SYMMETRY, {a, m});
    b.recompute();
    ASSERT_EQ(image->defined, 1);
    EXPECT_VEC_NEAR(image->position, c->position, 1e-12);
    // Moving c shifts the midpoint from (2,1,0) to (-3,0,1). The image follows only if the
    // midpoint is recomputed before it.
    c->position = {-6, 0, 2};
    b.recompute();
    EXPECT_VEC_NEAR(image->position, c->position, 1e-12);
}

// ---- intersection points ------------------------------------------------------------------------

TEST(PointsIntersection, StraightMeetsFlatOnBothAndIsBoundedByTheStraightKind) {
    // The line through (0,0,-1) and (0,0,1) meets the plane z = 3 at (0,0,3): beyond the end of
    // a segment or vector, ahead on a ray; reversed, the ray points away from it.
    struct Case {
        int32_t type;
        Vec3 from, to;
        int32_t defined;
    };
    for (const Case& c :
         {Case{ET_LINE, {0, 0, -1}, {0, 0, 1}, 1}, Case{ET_SEGMENT, {0, 0, -1}, {0, 0, 1}, 0},
          Case{ET_VECTOR, {0, 0, -1}, {0, 0, 1}, 0}, Case{ET_SEGMENT, {0, 0, -1}, {0, 0, 5}, 1},
          Case{ET_RAY, {0, 0, -1}, {0, 0, 1}, 1}, Case{ET_RAY, {0, 0, 1}, {0, 0, -1}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.type << " to z " << c.to.z);
        Scene s;
        auto* straight = s.straight(c.type, c.from, c.to);
        auto* plane = s.plane({0, 0, 3}, {1, 0, 3}, {0, 1, 3});
        auto* x = s.intersection(ET_INTERSECTION_STRAIGHT_FLAT, {straight, plane});
        s.compute(x);
        EXPECT_EQ(x->defined, c.defined);
        // Rejected or not, the point sits where the line meets the plane.
        EXPECT_VEC_NEAR(x->position, (Vec3{0, 0, 3}), 1e-7);
    }
}

TEST(PointsIntersection, StraightMeetsAnObliquePlaneOnBoth) {
    Scene s;
    // The line meets the plane x + y/2 + z/3 = 1 at (23/3, -12, -2), which is 5/3 of the length of
    // c − a behind a. An infinite line has to accept that.
    const Vec3 a{1, -2, 0.5};
    const Vec3 c{-3, 4, 2};
    const Vec3 p0{1, 0, 0};
    const Vec3 p1{0, 2, 0};
    const Vec3 p2{0, 0, 3};
    auto* x = s.intersection(ET_INTERSECTION_STRAIGHT_FLAT,
                             {s.straight(ET_LINE, a, c), s.plane(p0, p1, p2)});
    s.compute(x);
    ASSERT_EQ(x->defined, 1);
    EXPECT_NEAR(distanceToLine(x->position, a, c), 0, 1e-7);
    EXPECT_NEAR(distanceToPlane(x->position, p0, p1, p2), 0, 1e-7);
}

TEST(PointsIntersection, StraightParallelToTheFlatIsUndefinedAndKeepsItsPosition) {
    Scene s;
    // The line runs along (1,1,0) at height 1 above the plane z = 0. There is no meeting place to
    // write, unlike for a bounded straight that merely stops short.
    auto* x =
        s.intersection(ET_INTERSECTION_STRAIGHT_FLAT, {s.straight(ET_LINE, {0, 0, 1}, {1, 1, 1}),
                                                       s.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0})});
    EXPECT_TRUE(s.failsInPlace(x));
}

TEST(PointsIntersection, PolygonRejectsPointsOutsideButKeepsThePlanePoint) {
    struct Case {
        Vec3 at;
        int32_t defined;
    };
    // The points cover the body of the L, its upper arm, a place well outside, and the notch. The
    // last lies within the bounding box of the L, so testing the box alone would accept it.
    for (const Case& c : {Case{{0.5, 0.5, 0}, 1}, Case{{0.2, 1.9, 0}, 1}, Case{{3, 1, 0}, 0},
                          Case{{1.5, 1.5, 0}, 0} /* outside the notch of the L */}) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        Scene s;
        // An L shape: the square (0,0)-(2,2) without its top right quarter.
        auto* polygon =
            s.polygon({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
        // `at` is the midpoint of the two ends and the direction is oblique to the polygon, so the
        // line meets the plane z = 0 exactly there.
        auto* line = s.straight(ET_LINE, c.at + Vec3{1, 0, 2}, c.at + Vec3{-1, 0, -2});
        auto* x = s.intersection(ET_INTERSECTION_STRAIGHT_FLAT, {line, polygon});
        s.compute(x);
        EXPECT_EQ(x->defined, c.defined);
        EXPECT_VEC_NEAR(x->position, c.at, 1e-7);
    }
}

TEST(PointsIntersection, StraightAndSphereGiveBothPointsOrderedAgainstTheLine) {
    Scene s;
    const Vec3 o{1, 2, 3};
    const Vec3 a{-4, 2.5, 3.5};
    const Vec3 c{5, 1.5, 2.5};
    auto* line = s.straight(ET_LINE, a, c);
    auto* sphere = s.sphere(o, 2);
    auto* x0 = s.intersection(ET_INTERSECTION_STRAIGHT_SPHERE, {line, sphere}, 0);
    auto* x1 = s.intersection(ET_INTERSECTION_STRAIGHT_SPHERE, {line, sphere}, 1);
    s.compute(x0);
    s.compute(x1);
    ASSERT_EQ(x0->defined, 1);
    ASSERT_EQ(x1->defined, 1);
    for (const Vec3 p : {x0->position, x1->position}) {
        EXPECT_NEAR(distanceOf(p, o), 2, 1e-7);
        EXPECT_NEAR(distanceToLine(p, a, c), 0, 1e-7);
    }
    // Rules out the same point being returned for both solutions, which would satisfy the checks
    // in the loop.
    EXPECT_GT(distanceOf(x0->position, x1->position), 1);
    // The first solution lies further back along the line's direction.
    EXPECT_LT(dotOf(x0->position - x1->position, c - a), 0);
}

TEST(PointsIntersection, TangentLineTouchesTheSphereOnlyOnce) {
    Scene s;
    auto* line = s.straight(ET_LINE, {2, 0, 0}, {2, 1, 0});
    auto* sphere = s.sphere({0, 0, 0}, 2);
    auto* x0 = s.intersection(ET_INTERSECTION_STRAIGHT_SPHERE, {line, sphere}, 0);
    auto* x1 = s.intersection(ET_INTERSECTION_STRAIGHT_SPHERE, {line, sphere}, 1);
    s.compute(x0);
    s.compute(x1);
    EXPECT_EQ(x0->defined, 1);
    EXPECT_VEC_NEAR(x0->position, (Vec3{2, 0, 0}), 1e-9);
    // A single touching point counts as solution 0 only. Solution 1 fails like a miss and keeps
    // its place, whereas a tangent in a circle's own plane yields both.
    EXPECT_EQ(x1->defined, 0);
    EXPECT_EQ(x1->position, SENTINEL);
}

TEST(PointsIntersection, TwoSolutionTypesThatMissAreUndefinedAndKeepTheirPosition) {
    Scene s;
    auto* line = s.straight(ET_LINE, {3, 0, 0}, {3, 1, 0});
    auto* sphere = s.sphere({0, 0, 0}, 2);
    auto* circle = s.circle({0, 0, 0}, 2, {0, 0, 1}, {2, 0, 0});
    auto* far = s.circle({10, 0, 0}, 1, {0, 0, 1}, {11, 0, 0});
    auto* plane = s.plane({0, 0, 5}, {1, 0, 5}, {0, 1, 5});
    struct Case {
        int32_t type;
        Element* p0;
        Element* p1;
    };
    // Each pair misses by a clear margin: the line passes at distance 3 from a radius of 2, the
    // plane lies 5 above the circle, and the far circle's centre is 10 away against radii adding
    // up to 3.
    for (const Case& c : {Case{ET_INTERSECTION_STRAIGHT_SPHERE, line, sphere},
                          Case{ET_INTERSECTION_STRAIGHT_ROUND, line, circle},
                          Case{ET_INTERSECTION_ROUND_FLAT, circle, plane},
                          Case{ET_INTERSECTION_ROUND_ROUND, circle, far},
                          Case{ET_INTERSECTION_ROUND_SPHERE, far, sphere}}) {
        for (int32_t solution : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.type << " solution " << solution);
            auto* x = s.intersection(c.type, {c.p0, c.p1}, solution);
            EXPECT_TRUE(s.failsInPlace(x));
        }
    }
}

TEST(PointsIntersection, SegmentBoundsEachSolutionSeparately) {
    Scene s;
    // The line x-axis crosses the sphere of radius 2 at x = ±2; the segment reaches only +2.
    auto* segment = s.straight(ET_SEGMENT, {0, 0, 0}, {5, 0, 0});
    auto* sphere = s.sphere({0, 0, 0}, 2);
    auto* x0 = s.intersection(ET_INTERSECTION_STRAIGHT_SPHERE, {segment, sphere}, 0);
    auto* x1 = s.intersection(ET_INTERSECTION_STRAIGHT_SPHERE, {segment, sphere}, 1);
    s.compute(x0);
    s.compute(x1);
    // x = -2 lies before the segment's start, so solution 0 is undefined yet still placed. The
    // solutions are not renumbered when one is rejected: +2 remains solution 1.
    EXPECT_EQ(x0->defined, 0);
    EXPECT_VEC_NEAR(x0->position, (Vec3{-2, 0, 0}), 1e-7);
    EXPECT_EQ(x1->defined, 1);
    EXPECT_VEC_NEAR(x1->position, (Vec3{2, 0, 0}), 1e-7);
}

TEST(PointsIntersection, CrossingLinesMeetOnBoth) {
    Scene s;
    const Vec3 m{1, 2, 3};
    const Vec3 a = m + Vec3{2, 1, -1};
    const Vec3 c = m + Vec3{-1, 3, 2};
    // m lies outside both pairs of defining points, one step before a on the first line and half a
    // step before c on the second, so the lines must be treated as infinite.
    auto* l0 = s.straight(ET_LINE, a, m + Vec3{4, 2, -2});
    auto* l1 = s.straight(ET_LINE, c, m + Vec3{-3, 9, 6});
    auto* x = s.intersection(ET_INTERSECTION_STRAIGHT_STRAIGHT, {l0, l1});
    s.compute(x);
    ASSERT_EQ(x->defined, 1);
    EXPECT_VEC_NEAR(x->position, m, 1e-7);
}

TEST(PointsIntersection, SkewLinesMeetOnlyWithinTheTolerance) {
    struct Case {
        double gap;
        int32_t defined;
    };
    // The lines pass each other at distance `gap`. A gap of 1e-7 still counts as meeting and 1e-5
    // does not, so the tolerance lies between the two.
    for (const Case& c : {Case{1e-7, 1}, Case{1e-5, 0}}) {
        SCOPED_TRACE(c.gap);
        Scene s;
        auto* l0 = s.straight(ET_LINE, {-1, 0, 0}, {1, 0, 0});
        auto* l1 = s.straight(ET_LINE, {0, -1, c.gap}, {0, 1, c.gap});
        auto* x = s.intersection(ET_INTERSECTION_STRAIGHT_STRAIGHT, {l0, l1});
        s.compute(x);
        EXPECT_EQ(x->defined, c.defined);
        if (c.defined) {
            // The result lies on the first line, not midway across the gap; that would be z =
            // 5e-8, far more than the 1e-12 allowed.
            EXPECT_NEAR(x->position.z, 0, 1e-12); // on parent 0's line
            EXPECT_NEAR(x->position.x, 0, 1e-7);
        } else {
            EXPECT_EQ(x->position, SENTINEL);
        }
    }
}

TEST(PointsIntersection, ParallelLinesDoNotMeet) {
    Scene s;
    auto* l0 = s.straight(ET_LINE, {0, 0, 0}, {1, 1, 0});
    auto* l1 = s.straight(ET_LINE, {0, 1, 0}, {1, 2, 0});
    auto* x = s.intersection(ET_INTERSECTION_STRAIGHT_STRAIGHT, {l0, l1});
    EXPECT_TRUE(s.failsInPlace(x));
}

TEST(PointsIntersection, EveryParentBoundsTheMeetingOfTwoStraights) {
    // Lines along x and y through the origin; the bounded variants stop short of it in turn.
    struct Case {
        int32_t type0;
        Vec3 from0;
        int32_t type1;
        Vec3 from1;
        int32_t defined;
    };
    // The second case starts the first parent at x = 1, beyond the origin; the third and fourth do
    // the same to the second parent with a segment and a ray. Checking only one parent would let
    // one of these through.
    for (const Case& c : {Case{ET_SEGMENT, {-1, 0, 0}, ET_SEGMENT, {0, -1, 0}, 1},
                          Case{ET_SEGMENT, {1, 0, 0}, ET_LINE, {0, -1, 0}, 0},
                          Case{ET_LINE, {-1, 0, 0}, ET_SEGMENT, {0, 1, 0}, 0},
                          Case{ET_LINE, {-1, 0, 0}, ET_RAY, {0, 1, 0}, 0},
                          Case{ET_RAY, {-1, 0, 0}, ET_VECTOR, {0, -1, 0}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.type0 << " " << c.type1);
        Scene s;
        auto* l0 = s.straight(c.type0, c.from0, {3, 0, 0});
        auto* l1 = s.straight(c.type1, c.from1, {0, 3, 0});
        auto* x = s.intersection(ET_INTERSECTION_STRAIGHT_STRAIGHT, {l0, l1});
        s.compute(x);
        EXPECT_EQ(x->defined, c.defined);
        // A rejected meeting is still written to the position; only the flag differs.
        EXPECT_VEC_NEAR(x->position, (Vec3{0, 0, 0}), 1e-7);
    }
}

TEST(PointsIntersection, CircleCutsAPlaneInTwoPointsOnBoth) {
    Scene s;
    const Vec3 o{1, 1, 1};
    auto* circle = s.circle(o, 3, {0, 1, 1}, o + Vec3{3, 0, 0});
    // This plane is z = 1.5 + y/2 and the circle lies in y + z = 2, so they share the line y =
    // 1/3, z = 5/3. It passes about 0.94 from the centre, well inside the radius of 3.
    const Vec3 p0{0, 0, 1.5};
    const Vec3 p1{1, 0, 1.5};
    const Vec3 p2{0, 1, 2};
    auto* plane = s.plane(p0, p1, p2);
    auto* x0 = s.intersection(ET_INTERSECTION_ROUND_FLAT, {circle, plane}, 0);
    auto* x1 = s.intersection(ET_INTERSECTION_ROUND_FLAT, {circle, plane}, 1);
    s.compute(x0);
    s.compute(x1);
    ASSERT_EQ(x0->defined, 1);
    ASSERT_EQ(x1->defined, 1);
    const Vec3 n = unitOf({0, 1, 1});
    for (const Vec3 p : {x0->position, x1->position}) {
        EXPECT_NEAR(distanceOf(p, o), 3, 1e-7);
        EXPECT_NEAR(dotOf(p - o, n), 0, 1e-7);
        EXPECT_NEAR(distanceToPlane(p, p0, p1, p2), 0, 1e-7);
    }
    EXPECT_GT(distanceOf(x0->position, x1->position), 1);
}

TEST(PointsIntersection, CircleLyingInThePlaneHasNoIntersection) {
    for (int32_t solution : {0, 1}) {
        Scene s;
        auto* circle = s.circle({0, 0, 0}, 1, {0, 0, 1}, {1, 0, 0});
        auto* plane = s.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        auto* x = s.intersection(ET_INTERSECTION_ROUND_FLAT, {circle, plane}, solution);
        s.compute(x);
        // Every point of the circle lies in the plane, so no two can be singled out and both
        // solutions count as missing.
        EXPECT_EQ(x->defined, 0);
    }
}

TEST(PointsIntersection, ArcIsIntersectedAsItsWholeCircleThenBounded) {
    // The unit circle in the plane z = 0 meets the plane x = 0 at (0, ±1, 0); angles count from
    // +x towards +y.
    struct Case {
        double a0, sweep;
        int32_t upper, lower;
    };
    // The points sit at angles π/2 and −π/2. The arcs cover 0 to π, π to 2π, −π/4 to π/4 and −π to
    // 0.9π, hence the upper point, the lower one, neither and both.
    for (const Case& c : {Case{0, PI, 1, 0}, Case{PI, PI, 0, 1}, Case{-PI / 4, PI / 2, 0, 0},
                          Case{-PI, 1.9 * PI, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.a0 << " sweep " << c.sweep);
        Scene s;
        auto* arc = s.arc({0, 0, 0}, 1, {0, 0, 1}, {1, 0, 0}, c.a0, c.sweep);
        auto* plane = s.plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
        for (int32_t solution : {0, 1}) {
            auto* x = s.intersection(ET_INTERSECTION_ROUND_FLAT, {arc, plane}, solution);
            s.compute(x);
            EXPECT_NEAR(std::fabs(x->position.y), 1, 1e-7);
            EXPECT_NEAR(x->position.x, 0, 1e-7);
            // The sign of y tells which point this is, so the test does not depend on the order of
            // the solutions. The place is checked for rejected points too.
            EXPECT_EQ(x->defined, x->position.y > 0 ? c.upper : c.lower);
        }
    }
}

TEST(PointsIntersection, CircleAndSphereMeetOnBoth) {
    Scene s;
    const Vec3 o1{0, 0, 0};
    const Vec3 o2{1, 0.5, 1};
    auto* circle = s.circle(o1, 2, {0, 0, 1}, {2, 0, 0});
    // The sphere cuts the plane z = 0 in a circle of radius √3 about (1, 0.5, 0). Its centre is
    // about 1.12 from o1, between 2 − √3 and 2 + √3, so the two circles cross.
    auto* sphere = s.sphere(o2, 2);
    for (int32_t solution : {0, 1}) {
        auto* x = s.intersection(ET_INTERSECTION_ROUND_SPHERE, {circle, sphere}, solution);
        s.compute(x);
        ASSERT_EQ(x->defined, 1);
        EXPECT_NEAR(distanceOf(x->position, o1), 2, 1e-7);
        EXPECT_NEAR(x->position.z, 0, 1e-7);
        EXPECT_NEAR(distanceOf(x->position, o2), 2, 1e-7);
    }
}

TEST(PointsIntersection, TwoCirclesMeetWhereTheSecondWasDrawnThroughTheFirst) {
    // The second circle is built through two chosen points P, Q of the first one, in a plane
    // containing PQ and tilted by `k`; its centre is moved off the chord by `offset`.
    struct Case {
        double a, b;
        Vec3 k;
        double offset;
    };
    const Vec3 o1{0, 0, 0};
    const double r1 = 2;
    for (const Case& c : {Case{0.3, 2.0, {0, 0, 0}, 0.7}, Case{-1.0, 2.5, {0, 0, 0}, -1.5},
                          Case{0.3, 2.0, {0.2, 0.5, 1}, 0.7}, Case{1.2, 4.0, {1, 0, 0.3}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
        const Vec3 p{r1 * std::cos(c.a), r1 * std::sin(c.a), 0};
        const Vec3 q{r1 * std::cos(c.b), r1 * std::sin(c.b), 0};
        const Vec3 d = q - p;
        // k = 0 keeps the second circle in the first one's plane.
        const Vec3 n2 = c.k == Vec3{} ? Vec3{0, 0, 1} : unitOf(crossOf(d, c.k));
        // Moving from the middle of the chord at right angles to it keeps the centre equally far
        // from p and q, so the distance to p serves as the radius for both. Offset 0 makes the
        // chord a diameter.
        const Vec3 o2 = 0.5 * (p + q) + c.offset * unitOf(crossOf(n2, d));
        const double r2 = distanceOf(o2, p);
        Scene s;
        auto* c1 = s.circle(o1, r1, {0, 0, 1}, {r1, 0, 0});
        auto* c2 = s.circle(o2, r2, n2, p);
        auto* x0 = s.intersection(ET_INTERSECTION_ROUND_ROUND, {c1, c2}, 0);
        auto* x1 = s.intersection(ET_INTERSECTION_ROUND_ROUND, {c1, c2}, 1);
        s.compute(x0);
        s.compute(x1);
        ASSERT_EQ(x0->defined, 1);
        ASSERT_EQ(x1->defined, 1);
        // Either order of the solutions is accepted: whichever point the first is nearer to, the
        // second must be the other one. Getting the same point twice fails.
        const bool straight = distanceOf(x0->position, p) < distanceOf(x0->position, q);
        EXPECT_VEC_NEAR(x0->position, straight ? p : q, 1e-6);
        EXPECT_VEC_NEAR(x1->position, straight ? q : p, 1e-6);
    }
}

TEST(PointsIntersection, StraightAndCircleInItsPlaneGiveTwoPointsAlongTheLine) {
    Scene s;
    const Vec3 o{1, 1, 0};
    auto* circle = s.circle(o, 2, {0, 0, 1}, o + Vec3{2, 0, 0});
    const Vec3 a{-3, 0, 0};
    const Vec3 c{4, 2, 0};
    auto* line = s.straight(ET_LINE, a, c);
    auto* x0 = s.intersection(ET_INTERSECTION_STRAIGHT_ROUND, {line, circle}, 0);
    auto* x1 = s.intersection(ET_INTERSECTION_STRAIGHT_ROUND, {line, circle}, 1);
    s.compute(x0);
    s.compute(x1);
    ASSERT_EQ(x0->defined, 1);
    ASSERT_EQ(x1->defined, 1);
    for (const Vec3 p : {x0->position, x1->position}) {
        EXPECT_NEAR(distanceOf(p, o), 2, 1e-7);
        EXPECT_NEAR(distanceToLine(p, a, c), 0, 1e-7);
    }
    // The first solution lies further ahead along the line's direction.
    EXPECT_GT(dotOf(x0->position - x1->position, c - a), 1);
}

TEST(PointsIntersection, TangentLineInTheCirclesPlaneGivesTheSamePointTwice) {
    Scene s;
    auto* circle = s.circle({0, 0, 0}, 1, {0, 0, 1}, {1, 0, 0});
    auto* line = s.straight(ET_LINE, {-2, 1, 0}, {3, 1, 0});
    auto* x0 = s.intersection(ET_INTERSECTION_STRAIGHT_ROUND, {line, circle}, 0);
    auto* x1 = s.intersection(ET_INTERSECTION_STRAIGHT_ROUND, {line, circle}, 1);
    s.compute(x0);
    s.compute(x1);
    ASSERT_EQ(x0->defined, 1);
    // Both solutions are defined here, unlike for a line touching a sphere, where the second one
    // is undefined.
    ASSERT_EQ(x1->defined, 1);
    EXPECT_VEC_NEAR(x0->position, (Vec3{0, 1, 0}), 1e-7);
    EXPECT_VEC_NEAR(x1->position, (Vec3{0, 1, 0}), 1e-7);
}

TEST(PointsIntersection, LinePiercingTheCircleHasOnlyAFirstSolution) {
    Scene s;
    auto* circle = s.circle({0, 0, 0}, 1, {0, 0, 1}, {1, 0, 0});
    const Vec3 on = {std::cos(0.7), std::sin(0.7), 0};
    // The two ends lie opposite each other about `on`, so the line leaves the circle's plane and
    // crosses it exactly at a point of the circle.
    auto* line = s.straight(ET_LINE, on + Vec3{0.3, -0.2, 1}, on - Vec3{0.3, -0.2, 1});
    auto* x0 = s.intersection(ET_INTERSECTION_STRAIGHT_ROUND, {line, circle}, 0);
    auto* x1 = s.intersection(ET_INTERSECTION_STRAIGHT_ROUND, {line, circle}, 1);
    s.compute(x0);
    s.compute(x1);
    EXPECT_EQ(x0->defined, 1);
    EXPECT_VEC_NEAR(x0->position, on, 1e-7);
    // A line that is not in the circle's plane meets it at most once, so there is nothing for
    // index 1 to stand for.
    EXPECT_EQ(x1->defined, 0);
    EXPECT_EQ(x1->position, SENTINEL);
}

TEST(PointsIntersection, ThreeFlatsMeetAtAPointOnEach) {
    Scene s;
    // The planes are x + y/2 + z/3 = 1, y = 0 and 3x + y − z = 1.5, which meet at (0.75, 0, 0.75).
    // The distances below check this without solving the system again.
    const Vec3 a0{1, 0, 0}, a1{0, 2, 0}, a2{0, 0, 3};
    const Vec3 b0{0, 0, 0}, b1{1, 0, 0}, b2{0, 0, 1};
    const Vec3 c0{0.5, 0.5, 0.5}, c1{1, 0.5, 2}, c2{0, 2, 0.5};
    auto* x = s.intersection(ET_INTERSECTION_THREE_FLATS,
                             {s.plane(a0, a1, a2), s.plane(b0, b1, b2), s.plane(c0, c1, c2)});
    s.compute(x);
    ASSERT_EQ(x->defined, 1);
    EXPECT_NEAR(distanceToPlane(x->position, a0, a1, a2), 0, 1e-7);
    EXPECT_NEAR(distanceToPlane(x->position, b0, b1, b2), 0, 1e-7);
    EXPECT_NEAR(distanceToPlane(x->position, c0, c1, c2), 0, 1e-7);
}

TEST(PointsIntersection, ThreeFlatsBoundedByAPolygonParent) {
    // Planes x = 0.5 and y = 0.5 meet the polygon's plane z = 0 at (0.5, 0.5, 0).
    struct Case {
        double size;
        int32_t defined;
    };
    for (const Case& c : {Case{1, 1}, Case{0.4, 0}}) {
        SCOPED_TRACE(c.size);
        Scene s;
        auto* px = s.plane({0.5, 0, 0}, {0.5, 1, 0}, {0.5, 0, 1});
        auto* py = s.plane({0, 0.5, 0}, {0, 0.5, 1}, {1, 0.5, 0});
        // With side 1 the square contains (0.5, 0.5); with side 0.4 it does not, and the point is
        // undefined but still placed.
        auto* square = s.polygon({{0, 0, 0}, {c.size, 0, 0}, {c.size, c.size, 0}, {0, c.size, 0}});
        // The polygon is passed as the middle parent, so its bounds must count there and not only
        // in the first place.
        auto* x = s.intersection(ET_INTERSECTION_THREE_FLATS, {px, square, py});
        s.compute(x);
        EXPECT_EQ(x->defined, c.defined);
        EXPECT_VEC_NEAR(x->position, (Vec3{0.5, 0.5, 0}), 1e-7);
    }
}

TEST(PointsIntersection, ThreeFlatsWithTwoParallelIsUndefined) {
    Scene s;
    auto* x =
        s.intersection(ET_INTERSECTION_THREE_FLATS, {s.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
                                                     s.plane({0, 0, 1}, {1, 0, 1}, {0, 1, 1}),
                                                     s.plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1})});
    EXPECT_TRUE(s.failsInPlace(x));
}

// ---- points on elements -------------------------------------------------------------------------

TEST(PointsOnElement, StraightCarriersPlaceTheFractionOfTheWay) {
    const Vec3 a{1, 2, -1};
    const Vec3 c{5, -2, 3};
    for (int32_t type : {ET_VECTOR, ET_SEGMENT, ET_LINE, ET_RAY}) {
        // Values outside 0 to 1 are not clamped, not even on a segment: u = 2.5 gives (11,-8,9),
        // beyond the end (5,-2,3), and the point stays defined.
        for (double u : {0.0, 0.5, 1.0, 0.3, -0.75, 2.5}) {
            SCOPED_TRACE(testing::Message() << type << " u " << u);
            Scene s;
            auto* p = s.on(s.straight(type, a, c), u);
            s.compute(p);
            EXPECT_EQ(p->defined, 1);
            EXPECT_VEC_NEAR(p->position, a + u * (c - a), 1e-12);
        }
    }
}

TEST(PointsOnElement, CircleCarrierTurnsTheStartPointInTheSenseOfTheAxis) {
    Scene s;
    auto* flat = s.circle({0, 0, 0}, 1, {0, 0, 1}, {1, 0, 0});
    // The parameter of a circle is an angle in radians. A quarter turn takes (1,0,0) to (0,1,0),
    // which is right-handed about +z.
    auto* quarter = s.on(flat, PI / 2);
    s.compute(quarter);
    EXPECT_VEC_NEAR(quarter->position, (Vec3{0, 1, 0}), 1e-12);

    const Vec3 o{1, -2, 3};
    const Vec3 normal{1, 2, 2};
    // A cross product with the normal lies in the circle's plane, and the factor 3 matches the
    // radius, so the start point really is on the circle.
    const Vec3 start = o + 3.0 * unitOf(crossOf(normal, {0, 0, 1}));
    auto* tilted = s.circle(o, 3, normal, start);
    for (double u : {0.0, 1.0, PI, 5.5}) {
        SCOPED_TRACE(u);
        auto* p = s.on(tilted, u);
        s.compute(p);
        EXPECT_EQ(p->defined, 1);
        EXPECT_VEC_NEAR(p->position, rotated(start, o, o + normal, u), 1e-9);
        EXPECT_NEAR(distanceOf(p->position, o), 3, 1e-9);
    }
}

TEST(PointsOnElement, ArcCarrierTakesTheFractionOfItsSweep) {
    Scene s;
    const Vec3 o{2, 1, 0};
    // From angle 0.3 with sweep 2.0 the arc ends at 2.3 and has its middle at 1.3. The parameter
    // is a fraction of that sweep, not an angle as on a circle.
    auto* arc = s.arc(o, 2, {0, 1, 1}, {1, 0, 0}, 0.3, 2.0);
    struct Case {
        double u;
        Vec3 expected;
    };
    for (const Case& c : {Case{0, arc->first}, Case{0.5, arc->through}, Case{1, arc->last}}) {
        SCOPED_TRACE(c.u);
        auto* p = s.on(arc, c.u);
        s.compute(p);
        EXPECT_EQ(p->defined, 1);
        EXPECT_VEC_NEAR(p->position, c.expected, 1e-9);
    }
}

TEST(PointsOnElement, PlaneCarrierUsesObliqueUnitDirections) {
    Scene s;
    const Vec3 p0{1, 1, 1};
    const Vec3 p1{4, 1, 1}; // 3 along x
    const Vec3 p2{2, 3, 1}; // not perpendicular to p1 − p0
    auto* plane = s.plane(p0, p1, p2);
    for (const auto& [u, v] : {std::pair{0.0, 0.0}, std::pair{2.0, 0.0}, std::pair{-1.5, 4.0}}) {
        SCOPED_TRACE(testing::Message() << u << "," << v);
        auto* p = s.on(plane, u, v);
        s.compute(p);
        EXPECT_EQ(p->defined, 1);
        // The parameters are lengths along unit directions: u = 2 moves 2 along x to (3,1,1),
        // although p1 lies 3 away. The second direction is (1,2,0)/√5.
        EXPECT_VEC_NEAR(p->position, p0 + u * unitOf(p1 - p0) + v * unitOf(p2 - p0), 1e-12);
    }
}

TEST(PointsOnElement, PolygonCarrierFallsBackToItsFirstEdgeOutside) {
    struct Case {
        double u, v;
        bool inside;
    };
    // For u = v = 1 the point is about (1.89, 0.45), inside the L. For u = v = 1.5 it is about
    // (2.84, 0.67), past the right edge, and the last case lies just left of x = 0.
    for (const Case& c : {Case{1, 1, true}, Case{0.1, 1.8, true}, Case{3, 1, false},
                          Case{1.5, 1.5, false}, Case{-0.5, 0.5, false}}) {
        SCOPED_TRACE(testing::Message() << c.u << "," << c.v);
        Scene s;
        // An L shape lifted to z = 2, its first edge from (0,0) to (2,0).
        auto* polygon =
            s.polygon({{0, 0, 2}, {2, 0, 2}, {2, 1, 2}, {1, 1, 2}, {1, 2, 2}, {0, 2, 2}});
        auto* p = s.on(polygon, c.u, c.v);
        s.compute(p);
        EXPECT_EQ(p->defined, 1);
        // p1 − p0 is along x; p2 − p0 is along (2, 1).
        const Vec3 oblique = Vec3{0, 0, 2} + c.u * Vec3{1, 0, 0} + c.v * unitOf({2, 1, 0});
        // A point outside is not rejected as an intersection would be: it stays defined and moves
        // to the middle of the first edge, (1,0,2).
        EXPECT_VEC_NEAR(p->position, (c.inside ? oblique : Vec3{1, 0, 2}), 1e-12);
    }
}

TEST(PointsOnElement, SphereCarrierTurnsAboutTheTwoFixedAxes) {
    const Vec3 o{1, 2, 3};
    const double r = 2.5;
    struct Case {
        double u, v;
        Vec3 offset;
    };
    // From the point at +x, u raises it towards +z and v then turns it about the z axis. At u =
    // π/2 it is at the pole, where v = 1.2 changes nothing; in the last case v = π carries the
    // raised point to the −x side.
    for (const Case& c : {Case{0, 0, {r, 0, 0}}, Case{PI / 2, 0, {0, 0, r}},
                          Case{0, PI / 2, {0, r, 0}}, Case{PI / 2, 1.2, {0, 0, r}},
                          Case{PI / 4, PI, {-r / std::sqrt(2.0), 0, r / std::sqrt(2.0)}}}) {
        SCOPED_TRACE(testing::Message() << c.u << "," << c.v);
        Scene s;
        auto* p = s.on(s.sphere(o, r), c.u, c.v);
        s.compute(p);
        EXPECT_EQ(p->defined, 1);
        EXPECT_VEC_NEAR(p->position, o + c.offset, 1e-9);
    }
}

TEST(PointsOnElement, SphereCarrierAgreesWithTwoIndependentRotations) {
    const Vec3 o{-1, 0.5, 2};
    const double r = 1.7;
    for (const auto& [u, v] : {std::pair{0.4, 2.2}, std::pair{-1.1, 0.3}, std::pair{3.0, -2.5}}) {
        SCOPED_TRACE(testing::Message() << u << "," << v);
        Scene s;
        auto* p = s.on(s.sphere(o, r), u, v);
        s.compute(p);
        // The order of the turns matters: first u about −y, then v about z. The axis is −y because
        // a positive u has to lift the point towards +z.
        const Vec3 first = rotated(o + Vec3{r, 0, 0}, o, o + Vec3{0, -1, 0}, u);
        EXPECT_VEC_NEAR(p->position, rotated(first, o, o + Vec3{0, 0, 1}, v), 1e-9);
        EXPECT_NEAR(distanceOf(p->position, o), r, 1e-9);
    }
}

// A point put on a carrier where the user clicked stays there: placing it from the carrier's
// parameters of a point on it gives that point back.
TEST(PointsOnElement, PlacedFromItsParametersAPointStaysWhereItWasPut) {
    Scene s;
    const Vec3 o{1, -2, 0.5};
    std::vector<std::pair<Element*, std::vector<Vec3>>> carriers;
    auto* sphere = s.sphere(o, 2);
    // These points include both poles, where any v gives the same place. That is why the test
    // compares positions and not parameters.
    carriers.push_back(
        {sphere,
         {o + Vec3{0, 2, 0}, o + Vec3{0, 0, 2}, o + Vec3{0, 0, -2}, o + 2.0 * unitOf({1, 1, 1}),
          o + 2.0 * unitOf({-3, 1, -2}), o + 2.0 * unitOf({0.2, -1, 0.4})}});
    auto* circle = s.circle(o, 3, {1, 2, 2}, o + 3.0 * unitOf(crossOf({1, 2, 2}, {0, 0, 1})));
    carriers.push_back({circle, {rotated(circle->startPoint, o, o + Vec3{1, 2, 2}, 2.0)}});
    auto* plane = s.plane({1, 1, 1}, {4, 1, 1}, {2, 3, 1});
    // For (7,3,1) the offset from the first plane point is (6,2,0), that is 5 along x plus the
    // whole edge (1,2,0), so u = 5 and v = √5.
    carriers.push_back({plane, {{0.5, -2, 1}, {7, 3, 1}}});
    carriers.push_back({s.straight(ET_SEGMENT, {1, 2, -1}, {5, -2, 3}), {{2, 1, 0}}});
    for (const auto& [carrier, points] : carriers) {
        for (const Vec3& x : points) {
            SCOPED_TRACE(testing::Message()
                         << carrier->type << " at " << x.x << "," << x.y << "," << x.z);
            double u = 0, v = 0;
            // Both directions must agree on the meaning of u and v for each kind of carrier.
            // Changing units or axes in one of them alone would make points jump when they are
            // placed.
            ASSERT_TRUE(carrier->pointParameters(x, u, v));
            auto* p = s.on(carrier, u, v);
            s.compute(p);
            EXPECT_EQ(p->defined, 1);
            EXPECT_VEC_NEAR(p->position, x, 1e-9);
        }
    }
}

TEST(PointsOnElement, OtherCarriersLeaveThePositionButDefineThePoint) {
    Scene s;
    // A point serves as a carrier that has no placement rule. The tested point becomes defined
    // even so, and keeps the position it had.
    auto* p = s.on(s.point({1, 1, 1}), 0.5, 0.5);
    s.compute(p);
    EXPECT_EQ(p->defined, 1);
    EXPECT_EQ(p->position, SENTINEL);
}

} // namespace
} // namespace kaln
