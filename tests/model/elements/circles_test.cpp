/*
 * Exercises circles through three points, circles around an axis, circles where spheres or planes
 * meet spheres, and the images of all these under five transformations. Each test builds its
 * parents in a Builder list and mostly calls compute on the circle directly; one goes through the
 * list to show a circle following its points. Angles are checked both ways, pointAt turning the
 * start point by an angle and parameterOf finding that angle again. Failing cases begin with
 * recognisable values in the fields, so that anything written in spite of the failure would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>

#include "geometry/vector_math.h"
#include "model/elements/circles.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "support/builder.h"
#include "support/geometry_checks.h"

namespace kaln {
namespace {

using namespace test;

constexpr double PI = std::numbers::pi;
constexpr double TOL = 1e-9;

// Straight and plane parents (test::straight, test::plane) are filled in by hand, so these
// tests only exercise the circle's own computation.

SphereElement* sphere(Builder& b, Vec3 centre, double radius) {
    // The second point lies straight above the centre at the wanted distance, which is how a
    // sphere given by centre and point gets its radius.
    return test::sphere(b, centre, {centre.x, centre.y, centre.z + radius});
}

// The circle is computed at once, but may be undefined for a bad triple, so a caller that needs it
// has to check defined.
CircleElement* circleThrough(Builder& b, Vec3 p1, Vec3 p2, Vec3 p3) {
    auto* c = b.add<CircleElement>(
        ET_CIRCLE_3_POINTS,
        {b.point(p1.x, p1.y, p1.z), b.point(p2.x, p2.y, p2.z), b.point(p3.x, p3.y, p3.z)});
    c->compute(b.list, Radians);
    return c;
}

// The point of the circle at angle t from its start point, as a point on the circle is placed.
Vec3 pointAt(const CircleElement& c, double t) {
    // For a circle the parameter is an angle in radians, not a fraction of a sweep as for an arc.
    return turnedFromStart(c, t);
}

// ---- Circle through three points -----------------------------------------------------------

TEST(CirclesThreePoints, UnitCircleInTheHorizontalPlane) {
    Builder b;
    CircleElement* c = circleThrough(b, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    ASSERT_EQ(c->defined, 1);
    expectNear(c->centre, {0, 0, 0});
    EXPECT_NEAR(c->radius, 1.0, TOL);
    EXPECT_EQ(c->startPoint, (Vec3{1, 0, 0}));
    expectNear(c->axis.start, {0, 0, 0});
    expectNear(c->axis.end, {0, 0, 1});
    EXPECT_NEAR(parameterOf(*c, {0, 1, 0}), PI / 2, TOL);
    // The angle runs one way round from the start point, so the point opposite (0, 1, 0) gives
    // 3π/2 and neither -π/2 nor π/2.
    EXPECT_NEAR(parameterOf(*c, {0, -1, 0}), 3 * PI / 2, TOL);
    EXPECT_NEAR(parameterOf(*c, {1, 0, 0}), 0.0, TOL);
}

// The order matters: p1 becomes the start point, and going on to p2 and p3 fixes the turning
// sense.
struct Triple {
    Vec3 p1, p2, p3;
};

// GoogleTest picks this up by name and argument types, so a failing triple is printed with its
// coordinates.
void PrintTo(const Triple& t, std::ostream* os) {
    *os << "(" << t.p1.x << "," << t.p1.y << "," << t.p1.z << ")-(" << t.p2.x << "," << t.p2.y
        << "," << t.p2.z << ")-(" << t.p3.x << "," << t.p3.y << "," << t.p3.z << ")";
}

class CirclesThreePointsGeneral : public ::testing::TestWithParam<Triple> {};

TEST_P(CirclesThreePointsGeneral, EquidistantWithUnitNormalAxisAtTheCentre) {
    const Triple t = GetParam();
    Builder b;
    CircleElement* c = circleThrough(b, t.p1, t.p2, t.p3);
    ASSERT_EQ(c->defined, 1);
    // The nearly collinear triple has a radius of about 125, so a fixed bound of 1e-9 would be too
    // strict for its rounding errors.
    const double scale = std::max(1.0, c->radius);
    for (Vec3 p : {t.p1, t.p2, t.p3})
        EXPECT_NEAR(lengthOf(p - c->centre), c->radius, 1e-9 * scale);
    EXPECT_EQ(c->startPoint, t.p1);
    expectNear(c->axis.start, c->centre);
    const Vec3 n = direction(c->axis);
    EXPECT_NEAR(lengthOf(n), 1.0, TOL);
    // Normal to the points' plane, oriented so that P1 -> P2 -> P3 turns positively.
    const Vec3 expected = crossOf(t.p2 - t.p1, t.p3 - t.p1);
    // The axis has length 1, so the product equals the full length of the cross product when both
    // point the same way; a flipped axis would give the negative.
    EXPECT_NEAR(dotOf(n, expected), lengthOf(expected), 1e-9 * lengthOf(expected));
    // The centre lies in the plane of the points.
    EXPECT_NEAR(dotOf(c->centre - t.p1, n), 0.0, 1e-9 * scale);
    // Positive angles run from P1 to P2 and on to P3.
    const double u2 = parameterOf(*c, t.p2);
    const double u3 = parameterOf(*c, t.p3);
    EXPECT_GT(u2, 0.0);
    // With the opposite turning sense P3 would be met before P2, so this order pins down the axis
    // direction once more.
    EXPECT_LT(u2, u3);
    EXPECT_LT(u3, 2 * PI);
}

// Seen from P1, the last triple opens an angle of about 0.002 and still counts as a circle. In the
// last case of the next test that angle is about 0.001, and the circle is refused.
INSTANTIATE_TEST_SUITE_P(
    Circles, CirclesThreePointsGeneral,
    ::testing::Values(Triple{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
                      Triple{{1, 2, 3}, {-2, 0.5, 4}, {3, -1, -2}},
                      Triple{{0, 0, 5}, {0, 3, 1}, {0, -2, -1}}, // in a vertical plane
                      Triple{{10, 10, 10}, {10.001, 10, 10}, {10, 10.002, 10.001}},
                      Triple{{-100, 40, 7}, {250, -30, 1}, {12, 300, -80}},
                      Triple{{0, 0, 0}, {1, 0, 0}, {0.5, 1e-3, 0}})); // nearly collinear

TEST(CirclesThreePoints, DegenerateTriplesAreUndefinedAndKeepTheirData) {
    const Triple cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}},    // collinear
        {{0, 0, 0}, {3, 0, 0}, {-2, 0, 0}},   // collinear, outer points
        {{1, 2, 3}, {1, 2, 3}, {4, 0, 0}},    // P1 = P2
        {{1, 2, 3}, {4, 0, 0}, {4, 0, 5e-7}}, // P2 and P3 within the point tolerance
        {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}},    // all three the same
        {{0, 0, 0}, {1, 1e-3, 0}, {2, 0, 0}}, // within the parallel tolerance
    };
    for (const Triple& t : cases) {
        Builder b;
        auto* c = b.add<CircleElement>(ET_CIRCLE_3_POINTS, {b.point(t.p1.x, t.p1.y, t.p1.z),
                                                            b.point(t.p2.x, t.p2.y, t.p2.z),
                                                            b.point(t.p3.x, t.p3.y, t.p3.z)});
        // The fields are filled with values that no triple above would produce, and defined starts
        // at 1, so the checks below show that compute cleared the flag and left the rest alone.
        c->defined = 1;
        c->centre = {7, 8, 9};
        c->startPoint = {6, 8, 9};
        c->radius = 1;
        c->axis = {{7, 8, 9}, {7, 8, 10}};
        c->compute(b.list, Radians);
        EXPECT_EQ(c->defined, 0);
        EXPECT_EQ(c->centre, (Vec3{7, 8, 9}));
        EXPECT_EQ(c->startPoint, (Vec3{6, 8, 9}));
        EXPECT_EQ(c->radius, 1.0);
        EXPECT_EQ(c->axis, (PointPair{{7, 8, 9}, {7, 8, 10}}));
    }
}

TEST(CirclesThreePoints, FollowsItsPointsThroughListRecomputation) {
    Builder b;
    PointElement* p1 = b.point(1, 0, 0);
    PointElement* p2 = b.point(0, 1, 0);
    PointElement* p3 = b.point(-1, 0, 0);
    auto* c = b.add<CircleElement>(ET_CIRCLE_3_POINTS, {p1, p2, p3});
    b.recompute();
    ASSERT_EQ(c->defined, 1);
    // Together with the unmoved (1, 0, 0) these points all lie at distance 1 from (1, 1, 0), the
    // centre expected below.
    p2->position = {1, 2, 0};
    p3->position = {2, 1, 0};
    b.recompute();
    ASSERT_EQ(c->defined, 1);
    expectNear(c->centre, {1, 1, 0});
    p3->position = {1, 5, 0}; // on the line P1P2
    b.recompute();
    EXPECT_EQ(c->defined, 0);
    // Being undefined is not permanent: once the points admit a circle again, the next pass
    // restores it.
    p3->position = {3, 3, 0};
    b.recompute();
    EXPECT_EQ(c->defined, 1);
}

// ---- pointParameters -----------------------------------------------------------------------

TEST(CirclesPointParameters, InvertsTheTurnOfTheStartPoint) {
    Builder b;
    CircleElement* c = circleThrough(b, {1, 2, 3}, {-2, 0.5, 4}, {3, -1, -2});
    ASSERT_EQ(c->defined, 1);
    // Angles beyond π matter here because an arccosine alone yields 0 to π. Without the side given
    // by the axis, 4.0 would be read as 2π - 4.0, about 2.28.
    for (double t : {0.0, 1e-3, 0.5, 1.0, PI / 2, 3.0, PI, 3.2, 4.0, 3 * PI / 2, 6.0, 6.28}) {
        const Vec3 x = pointAt(*c, t);
        const double u = parameterOf(*c, x);
        // An arccosine is only good to about 1e-8 next to 0 and π.
        EXPECT_NEAR(u, t, 1e-7) << "t = " << t;
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 2 * PI);
        // The bound is wider than for the angle, since an error in the angle is multiplied by the
        // radius.
        expectNear(pointAt(*c, u), x, 1e-6);
    }
}

TEST(CirclesPointParameters, PointAtTheCentreGivesZero) {
    Builder b;
    CircleElement* c = circleThrough(b, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    EXPECT_EQ(parameterOf(*c, {0, 0, 0}), 0.0);
    // A point within the tolerance of the centre is treated like the centre itself, where no
    // direction exists from which an angle could be measured.
    EXPECT_EQ(parameterOf(*c, {0, 0, 5e-7}), 0.0);
}

// ---- Circle around an axis -----------------------------------------------------------------

TEST(CirclesAroundAxis, PointTurningAboutALine) {
    // The point p is turned about the line through a and b.
    struct Case {
        Vec3 p, a, b;
    };
    const Case cases[] = {
        {{3, 0, 2}, {0, 0, 0}, {0, 0, 1}},
        {{1, 2, 3}, {-1, 0, 4}, {2, 5, -1}},
        {{0, 0, 0}, {10, 0, 0}, {10, 0.5, 0.5}},
    };
    for (const Case& k : cases) {
        Builder b;
        Element* s = straight(b, ET_LINE, k.a, k.b);
        auto* c = b.add<CircleElement>(ET_CIRCLE_AROUND_AXIS, {b.point(k.p.x, k.p.y, k.p.z), s});
        c->compute(b.list, Radians);
        ASSERT_EQ(c->defined, 1);
        // The axis is the line element's own pair, neither moved nor normalised.
        EXPECT_EQ(c->axis, (PointPair{k.a, k.b}));
        EXPECT_EQ(c->startPoint, k.p);
        // The centre is on the axis and the radius vector is perpendicular to it.
        const Vec3 d = k.b - k.a;
        EXPECT_NEAR(lengthOf(crossOf(c->centre - k.a, d)), 0.0, 1e-9);
        EXPECT_NEAR(dotOf(k.p - c->centre, d), 0.0, 1e-9);
        EXPECT_NEAR(c->radius, lengthOf(k.p - c->centre), 1e-9);
        // The distance of a point from a line, worked out without the centre. In the first case
        // the cross product is (0, -3, 0) and the direction has length 1, which gives 3.
        EXPECT_NEAR(c->radius, lengthOf(crossOf(k.p - k.a, d)) / lengthOf(d), 1e-9);
        // Turning P about the line stays on the circle; pointParameters finds the angle again.
        Vec3 turned;
        ASSERT_TRUE(rotateAboutAxis(k.a, k.b, k.p, 2.0, turned));
        // The angle comes back as 2.0 and not as 2π - 2.0, so the circle turns about its axis in
        // the same sense as rotateAboutAxis.
        EXPECT_NEAR(parameterOf(*c, turned), 2.0, 1e-9);
    }
}

TEST(CirclesAroundAxis, PointOnTheAxisIsUndefined) {
    Builder b;
    Element* s = straight(b, ET_SEGMENT, {0, 0, 0}, {1, 1, 1});
    // Lies on the line beyond the end of the segment, so the segment acts as an unbounded axis.
    PointElement* p = b.point(2, 2, 2);
    auto* c = b.add<CircleElement>(ET_CIRCLE_AROUND_AXIS, {p, s});
    c->compute(b.list, Radians);
    EXPECT_EQ(c->defined, 0);
    // The offset is slanted against the axis, so the distance from it is about 0.8e-6.
    p->position = {2, 2, 2 + 1e-6}; // within the tolerance of the axis
    c->compute(b.list, Radians);
    EXPECT_EQ(c->defined, 0);
    // This puts the point about 0.008 away from the axis, enough for a circle.
    p->position = {2, 2, 2.01};
    c->compute(b.list, Radians);
    EXPECT_EQ(c->defined, 1);
}

// ---- Intersection circles ------------------------------------------------------------------

void expectOnSphere(Vec3 x, const SphereElement& s, double tol = 1e-9) {
    EXPECT_NEAR(lengthOf(x - s.centre), s.radius, tol);
}

TEST(CirclesSpheresIntersection, UnitSpheresOneApart) {
    Builder b;
    SphereElement* s1 = sphere(b, {0, 0, 0}, 1);
    SphereElement* s2 = sphere(b, {1, 0, 0}, 1);
    auto* c = b.add<CircleElement>(ET_SPHERES_INTERSECTION_CIRCLE, {s1, s2});
    c->compute(b.list, Radians);
    ASSERT_EQ(c->defined, 1);
    // Equal spheres one apart meet halfway between their centres, and the radius is the root of 1
    // - 0.5 * 0.5, which is √3 / 2.
    EXPECT_NEAR(c->radius, std::sqrt(3.0) / 2, TOL);
    expectNear(c->centre, {0.5, 0, 0});
    // The axis is the pair of sphere centres, so it starts at the first sphere's centre and not at
    // the centre of the circle.
    EXPECT_EQ(c->axis, (PointPair{{0, 0, 0}, {1, 0, 0}}));
    expectOnSphere(c->startPoint, *s1);
    expectOnSphere(c->startPoint, *s2);
}

TEST(CirclesSpheresIntersection, CircleLiesOnBothSpheres) {
    struct Case {
        Vec3 o1;
        double r1;
        Vec3 o2;
        double r2;
    };
    // In the second case the circle lies (9 + 25 - 16) / 6 = 3 above the first centre, level with
    // the second sphere's own centre, and has radius 4.
    const Case cases[] = {
        {{1, 2, 3}, 2.0, {2, 0, 4}, 1.5},
        {{0, 0, 0}, 5.0, {0, 0, 3}, 4.0},     // along z
        {{0, 0, 0}, 3.0, {0.5, 0.5, 0}, 2.5}, // small sphere inside cutting the big one
    };
    for (const Case& k : cases) {
        Builder b;
        SphereElement* s1 = sphere(b, k.o1, k.r1);
        SphereElement* s2 = sphere(b, k.o2, k.r2);
        auto* c = b.add<CircleElement>(ET_SPHERES_INTERSECTION_CIRCLE, {s1, s2});
        c->compute(b.list, Radians);
        ASSERT_EQ(c->defined, 1);
        EXPECT_EQ(c->axis, (PointPair{k.o1, k.o2}));
        // The start point and the centre have to fit the stored radius, since pointAt builds every
        // further point by turning the start point.
        EXPECT_NEAR(c->radius, lengthOf(c->startPoint - c->centre), TOL);
        // Every point of the circle is on both spheres.
        for (double t : {0.0, 1.0, 2.5, 4.0, 5.5}) {
            const Vec3 x = pointAt(*c, t);
            expectOnSphere(x, *s1);
            expectOnSphere(x, *s2);
        }
    }
}

TEST(CirclesSpheresIntersection, NoCircleWhenSpheresTouchMissOrShareACentre) {
    struct Case {
        Vec3 o2;
        double r2;
    };
    // Spheres that touch share a single point, and this counts as no circle. A plane touching a
    // sphere is treated differently further down and gives a circle of radius 0.
    const Case cases[] = {
        {{2, 0, 0}, 1.0},   // touching outside
        {{0.5, 0, 0}, 0.5}, // touching inside
        {{3, 0, 0}, 1.0},   // apart
        {{0, 0, 0}, 2.0},   // concentric
        {{0.1, 0, 0}, 0.2}, // one inside the other
    };
    for (const Case& k : cases) {
        Builder b;
        SphereElement* s1 = sphere(b, {0, 0, 0}, 1);
        SphereElement* s2 = sphere(b, k.o2, k.r2);
        auto* c = b.add<CircleElement>(ET_SPHERES_INTERSECTION_CIRCLE, {s1, s2});
        // Starting as defined with an odd centre and radius makes visible that the failure clears
        // the flag but leaves both values alone.
        c->defined = 1;
        c->centre = {9, 9, 9};
        c->radius = 4;
        c->compute(b.list, Radians);
        EXPECT_EQ(c->defined, 0) << k.o2.x << " " << k.r2;
        EXPECT_EQ(c->centre, (Vec3{9, 9, 9}));
        EXPECT_EQ(c->radius, 4.0);
        // The axis is written all the same.
        EXPECT_EQ(c->axis, (PointPair{{0, 0, 0}, k.o2}));
    }
}

TEST(CirclesPlaneSphereIntersection, PlaneThroughTheCentreGivesAGreatCircle) {
    Builder b;
    SphereElement* s = sphere(b, {1, 2, 3}, 2);
    Element* p = plane(b, {{1, 2, 3}, {2, 2, 4}, {1, 3, 3}});
    auto* c = b.add<CircleElement>(ET_PLANE_SPHERE_INTERSECTION_CIRCLE, {p, s});
    c->compute(b.list, Radians);
    ASSERT_EQ(c->defined, 1);
    EXPECT_NEAR(c->radius, 2.0, TOL);
    expectNear(c->centre, {1, 2, 3});
    // The axis starts at the origin here, away from the circle's centre; its direction is what
    // fixes the turning sense.
    EXPECT_EQ(c->axis.start, (Vec3{}));
    // Gives (-1, 0, 1), the cross product of the two directions spanned by the plane's points.
    // Taking them in the other order would flip the axis.
    const Vec3 n = crossOf(Vec3{1, 0, 1}, Vec3{0, 1, 0});
    expectNear(c->axis.end, (1 / lengthOf(n)) * n);
}

TEST(CirclesPlaneSphereIntersection, TiltedPlaneCutsASmallCircle) {
    Builder b;
    SphereElement* s = sphere(b, {0, 0, 0}, 3);
    const PlanePoints pts{{0, 0, 1}, {1, 0, 1.5}, {0, 1, 0.7}};
    Element* p = plane(b, pts);
    auto* c = b.add<CircleElement>(ET_PLANE_SPHERE_INTERSECTION_CIRCLE, {p, s});
    c->compute(b.list, Radians);
    ASSERT_EQ(c->defined, 1);
    const Vec3 n = direction(c->axis);
    EXPECT_NEAR(lengthOf(n), 1.0, TOL);
    // The sphere is centred on the origin and n has length 1, so the product of any point of the
    // plane with n is its signed distance from the centre.
    const double d = std::fabs(dotOf(pts.p0, n)); // distance of the centre from the plane
    // The radius follows from Pythagoras with 9 as the squared sphere radius. The normal before
    // scaling is (-0.5, 0.3, 1), so d * d is 1 / 1.34 and the circle's radius about 2.87.
    EXPECT_NEAR(c->radius, std::sqrt(9 - d * d), 1e-9);
    for (double t : {0.0, 1.5, 3.0, 4.5}) {
        const Vec3 x = pointAt(*c, t);
        expectOnSphere(x, *s);
        EXPECT_NEAR(dotOf(x - pts.p0, n), 0.0, 1e-9); // in the plane
    }
}

TEST(CirclesPlaneSphereIntersection, DistanceFromTheCentreDecides) {
    struct Case {
        double height;
        int defined;
        double radius;
    };
    // A plane 5e-7 above the top of the sphere still counts as touching, while one 2e-6 above it
    // misses. The height -1 lies below the centre and gives √(4 - 1), so the side does not matter.
    const Case cases[] = {
        {2.0 + 5e-7, 1, 0.0}, // touching within the tolerance: a point circle
        {2.0, 1, 0.0},        // tangent
        {2.0 + 2e-6, 0, 0.0}, // beyond the tolerance
        {5.0, 0, 0.0},        {-1.0, 1, std::sqrt(3.0)},
    };
    for (const Case& k : cases) {
        Builder b;
        SphereElement* s = sphere(b, {0, 0, 0}, 2);
        Element* p = plane(b, {{0, 0, k.height}, {1, 0, k.height}, {0, 1, k.height}});
        auto* c = b.add<CircleElement>(ET_PLANE_SPHERE_INTERSECTION_CIRCLE, {p, s});
        // A radius that no case expects, so the undefined cases can show that it was not
        // overwritten.
        c->radius = 99;
        c->compute(b.list, Radians);
        EXPECT_EQ(c->defined, k.defined) << k.height;
        if (k.defined)
            EXPECT_NEAR(c->radius, k.radius, 1e-6) << k.height;
        else
            EXPECT_EQ(c->radius, 99.0);
    }
}

// ---- Images --------------------------------------------------------------------------------

struct ImageCase {
    // Shown in the trace of a failing check, since the cases share one loop.
    const char* name;
    int32_t type;
    // Adds the parents after the source circle.
    std::function<void(Builder&, std::vector<Element*>&)> parents;
    // The same transformation written out independently.
    std::function<Vec3(Vec3)> map;
    bool keepsSense; // proper motions keep the turning sense; reflections reverse it
};

std::vector<ImageCase> imageCases() {
    return {
        {"central", ET_CIRCLE_CENTRAL_SYMMETRY,
         [](Builder& b, std::vector<Element*>& ps) { ps.push_back(b.point(1, -1, 2)); },
         [](Vec3 p) {
             // Each point p goes to 2c - p, where c is the mirror point (1, -1, 2).
             return Vec3{2 - p.x, -2 - p.y, 4 - p.z};
         },
         false},
        {"axial", ET_CIRCLE_AXIAL_SYMMETRY,
         [](Builder& b, std::vector<Element*>& ps) {
             ps.push_back(straight(b, ET_LINE, {1, 0, 0}, {1, 0, 3}));
         },
         [](Vec3 p) {
             // A half turn about the vertical line through x = 1 and y = 0, so the height stays.
             return Vec3{2 - p.x, -p.y, p.z};
         },
         true},
        {"plane", ET_CIRCLE_PLANE_SYMMETRY,
         [](Builder& b, std::vector<Element*>& ps) {
             ps.push_back(plane(b, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}));
         },
         [](Vec3 p) {
             // The three points of the plane lie at height 1, so z becomes 2 - z.
             return Vec3{p.x, p.y, 2 - p.z};
         },
         false},
        {"translation", ET_CIRCLE_TRANSLATION,
         [](Builder& b, std::vector<Element*>& ps) {
             ps.push_back(straight(b, ET_VECTOR, {1, 1, 1}, {2, 3, 4}));
         },
         [](Vec3 p) {
             // What counts is the difference between the vector's end and start, (2, 3, 4) - (1,
             // 1, 1) = (1, 2, 3), not where the vector lies.
             return p + Vec3{1, 2, 3};
         },
         true},
        {"rotation", ET_CIRCLE_ROTATION,
         [](Builder& b, std::vector<Element*>& ps) {
             ps.push_back(straight(b, ET_LINE, {0, 0, 0}, {0, 0, 2}));
             ps.push_back(number(b, 90)); // degrees
         },
         [](Vec3 p) {
             // A quarter turn about the z axis, which takes the x direction to the y direction.
             return Vec3{-p.y, p.x, p.z};
         },
         true},
    };
}

// Not computed here, so a test can fill fields beforehand and pick the angle unit itself.
CircleElement* addImage(Builder& b, int32_t type, const std::vector<Element*>& parents) {
    return appendElement<CircleElement>(b, type, parents);
}

TEST(CirclesImages, EachTransformationMovesTheCircle) {
    for (const ImageCase& k : imageCases()) {
        SCOPED_TRACE(k.name);
        Builder b;
        CircleElement* src = circleThrough(b, {1, 2, 3}, {-2, 0.5, 4}, {3, -1, -2});
        ASSERT_EQ(src->defined, 1);
        std::vector<Element*> ps{src};
        k.parents(b, ps);
        CircleElement* img = addImage(b, k.type, ps);
        // Degrees suit the 90 of the rotation case; the other cases carry no number.
        img->compute(b.list, Degrees);
        ASSERT_EQ(img->defined, 1);
        // Compared exactly: these transformations keep lengths, and the image is expected to take
        // the source's radius over unchanged.
        EXPECT_EQ(img->radius, src->radius);
        expectNear(img->centre, k.map(src->centre));
        expectNear(img->startPoint, k.map(src->startPoint));
        // Mapping both ends and subtracting cancels any shift, which leaves the direction the
        // image's axis should have.
        expectNear(direction(img->axis), k.map(src->axis.end) - k.map(src->axis.start));
        // Every point of the source lands on the image; reflections run it the other way.
        for (double t : {0.3, 1.7, 4.0}) {
            const Vec3 x = k.map(pointAt(*src, t));
            EXPECT_NEAR(lengthOf(x - img->centre), img->radius, 1e-9);
            // The axis is moved as a pair of points, so under a reflection the image turns the
            // other way relative to the source: a point at 0.3 is found at 2π - 0.3, about 5.98.
            EXPECT_NEAR(parameterOf(*img, x), k.keepsSense ? t : 2 * PI - t, 1e-9);
        }
    }
}

TEST(CirclesImages, CentralSymmetryReversesTheAxis) {
    Builder b;
    CircleElement* src = circleThrough(b, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    CircleElement* img = addImage(b, ET_CIRCLE_CENTRAL_SYMMETRY, {src, b.point(0, 0, 3)});
    img->compute(b.list, Radians);
    ASSERT_EQ(img->defined, 1);
    expectNear(img->centre, {0, 0, 6});
    // Both ends of the axis are reflected as points, which reverses the direction between them. An
    // arc, rebuilt from its three points, keeps its axis direction under the same reflection.
    expectNear(direction(img->axis), {0, 0, -1});
    expectNear(img->startPoint, {-1, 0, 6});
}

TEST(CirclesImages, RotationAngleFollowsTheAngleUnit) {
    Builder b;
    CircleElement* src = circleThrough(b, {3, 0, 0}, {2, 1, 0}, {1, 0, 0}); // centre (2, 0, 0)
    Element* axis = straight(b, ET_LINE, {0, 0, 0}, {0, 0, 1});
    CircleElement* img = addImage(b, ET_CIRCLE_ROTATION, {src, axis, number(b, 100)});
    img->compute(b.list, Grads); // 100 grads = a quarter turn
    ASSERT_EQ(img->defined, 1);
    expectNear(img->centre, {0, 2, 0});
    // The same stored number is now read as 100 radians. The unit belongs to the call and not to
    // the number, so a change of unit takes effect when compute runs again.
    img->compute(b.list, Radians);
    ASSERT_EQ(img->defined, 1);
    // The source centre lies at distance 2 along x from the rotation axis, hence the factor 2 on
    // both coordinates.
    expectNear(img->centre, {2 * std::cos(100.0), 2 * std::sin(100.0), 0});
}

TEST(CirclesImages, InvalidRotationNumberLeavesEverythingUnchanged) {
    Builder b;
    CircleElement* src = circleThrough(b, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    Element* axis = straight(b, ET_LINE, {5, 0, 0}, {5, 0, 1});
    // The number holds a usable 30 but is flagged as invalid, so the flag alone has to stop the
    // rotation.
    CircleElement* img = addImage(b, ET_CIRCLE_ROTATION, {src, axis, number(b, 30, false)});
    img->defined = 1;
    img->centre = {1, 1, 1};
    img->startPoint = {2, 1, 1};
    img->radius = 7;
    img->axis = {{1, 1, 1}, {1, 1, 2}};
    // The invalid number must stop the work before any field is written, so that a half-moved
    // circle cannot remain.
    img->compute(b.list, Degrees);
    EXPECT_EQ(img->defined, 0);
    EXPECT_EQ(img->centre, (Vec3{1, 1, 1}));
    EXPECT_EQ(img->startPoint, (Vec3{2, 1, 1}));
    EXPECT_EQ(img->radius, 7.0);
    EXPECT_EQ(img->axis, (PointPair{{1, 1, 1}, {1, 1, 2}}));
}

TEST(CirclesImages, DegenerateMirrorIsUndefined) {
    Builder b;
    CircleElement* src = circleThrough(b, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    Element* axis = straight(b, ET_LINE, {1, 1, 1}, {1, 1, 1}); // an axis without direction
    CircleElement* img = addImage(b, ET_CIRCLE_AXIAL_SYMMETRY, {src, axis});
    // The image has not been computed yet, so a centre is set by hand to see that the failed
    // reflection leaves it alone.
    img->centre = {4, 4, 4};
    img->compute(b.list, Degrees);
    EXPECT_EQ(img->defined, 0);
    EXPECT_EQ(img->centre, (Vec3{4, 4, 4}));

    // Without three independent points the plane has no normal to reflect along, so this image
    // fails for the same reason as the one above.
    Element* flat = plane(b, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}); // collinear plane points
    CircleElement* mirrored = addImage(b, ET_CIRCLE_PLANE_SYMMETRY, {src, flat});
    mirrored->compute(b.list, Degrees);
    EXPECT_EQ(mirrored->defined, 0);
}

TEST(CirclesImages, ImageOfACircleAroundAnAxis) {
    Builder b;
    Element* s = straight(b, ET_LINE, {0, 0, 0}, {0, 0, 1});
    auto* src = b.add<CircleElement>(ET_CIRCLE_AROUND_AXIS, {b.point(2, 0, 5), s});
    src->compute(b.list, Radians);
    ASSERT_EQ(src->defined, 1);
    CircleElement* img =
        addImage(b, ET_CIRCLE_TRANSLATION, {src, straight(b, ET_VECTOR, {0, 0, 0}, {1, 0, 0})});
    img->compute(b.list, Radians);
    ASSERT_EQ(img->defined, 1);
    // The source centre is (0, 0, 5), the foot of (2, 0, 5) on the axis, and the vector moves it
    // by 1 along x.
    expectNear(img->centre, {1, 0, 5});
    expectNear(img->startPoint, {3, 0, 5});
    EXPECT_EQ(img->radius, 2.0);
    // Not centred on the image's centre, yet angles are measured about the centre.
    expectNear(img->axis.start, {1, 0, 0});
    // From the centre (1, 0, 5) the start point lies along x and this point along y, both at
    // distance 2, which makes a quarter turn.
    EXPECT_NEAR(parameterOf(*img, {1, 2, 5}), PI / 2, TOL);
}

} // namespace
} // namespace kaln
