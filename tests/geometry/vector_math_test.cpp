/*
 * Checks the geometry functions against hand-worked tables and against properties that must hold
 * for pseudo-random input. Many of these functions return a status or a count and write their
 * results through reference parameters, so failure cases often fill those outputs with a marker
 * first and then require it to be unchanged. Expected values come from literal numbers, from the
 * small helpers below or, for three planes, from the general linear solver. Tables run in loops
 * under SCOPED_TRACE, so a failure names its row. The circle and sphere tests share a global error
 * flag, which their fixture clears before and after each test.
 */
#include "geometry/vector_math.h"

#include "expr/math_error.h"
#include "support/geometry_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace kaln {
namespace {

using namespace test;

constexpr double PI = std::numbers::pi;
constexpr Vec3 ORIGIN{};
constexpr Vec3 X_AXIS{1, 0, 0};
constexpr Vec3 Y_AXIS{0, 1, 0};
constexpr Vec3 Z_AXIS{0, 0, 1};
// What an output holds when a function must not write it.
constexpr Vec3 SENTINEL{-777, 888, -999};

// Used for failure messages and trace labels. std::to_string prints six decimals, so two vectors
// that differ by 1e-8 fail a tight comparison and still print alike.
std::string str(Vec3 v) {
    std::string s = "(";
    s += std::to_string(v.x);
    s += ", ";
    s += std::to_string(v.y);
    s += ", ";
    s += std::to_string(v.z);
    s += ")";
    return s;
}

::testing::AssertionResult near(Vec3 actual, Vec3 expected, double tol = 1e-9) {
    // The tolerance applies to each component by itself and is inclusive, so this is a box test
    // and not a distance test. A NaN component makes its comparison false and therefore ends in
    // the failure below.
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << str(actual) << " is not " << str(expected);
}

// Distance of x from the plane through p0 with normal n, computed independently of the library.
double planeDistance(Vec3 x, Vec3 p0, Vec3 n) {
    // The result is signed, positive on the side n points to, and n may have any length but zero.
    // For x = (3, 4, 7), p0 = (0, 0, 2) and n = (0, 0, 2) it is 10 / 2 = 5.
    return dotOf(x - p0, n) / lengthOf(n);
}
// This is a distance only after division by the length of (a, b, c). With c = 100000, a point 1e-9
// off the plane already gives 1e-4, so callers divide before they compare with a tolerance.
double planeValue(const PlaneEquation& pl, Vec3 x) {
    return pl.a * x.x + pl.b * x.y + pl.c * x.z + pl.d;
}

// Deterministic random configurations for the geometric property checks.
class RandomPoints {
  public:
    // Braces evaluate their elements from left to right, so x, y and z take the draws in a fixed
    // order. Function arguments would not guarantee that.
    Vec3 next() { return {coord_(gen_), coord_(gen_), coord_(gen_)}; }
    double angle() { return angle_(gen_); }

  private:
    // The seed is fixed and each test creates its own object, so a test sees the same points
    // whichever tests ran before it. Both distributions draw from this one generator, so an extra
    // call to angle() shifts all later points.
    std::mt19937 gen_{20240613};
    std::uniform_real_distribution<double> coord_{-10.0, 10.0};
    // The range stays inside one half turn either way, so the sine and cosine of a drawn angle
    // identify it, sign included.
    std::uniform_real_distribution<double> angle_{-3.0, 3.0};
};

// ---- Basic measures and tests ----------------------------------------------------------------

TEST(VectorMathMeasures, DistanceSnapsTinyValuesToExactlyZero) {
    // The first gap, 5e-9, must become exactly zero, while 2e-8 on the next line must survive, so
    // the cut-off lies between them. The 1e-15 allowance there covers the rounding of 1 + 2e-8.
    EXPECT_EQ(distance({1, 1, 1}, {1 + 5e-9, 1, 1}), 0.0);
    EXPECT_NEAR(distance({1, 1, 1}, {1 + 2e-8, 1, 1}), 2e-8, 1e-15);
    // The differences are 3, 4 and 12, and 9 + 16 + 144 = 169 = 13².
    EXPECT_DOUBLE_EQ(distance({1, 2, 3}, {4, 6, 15}), 13.0);
    EXPECT_EQ(pairLength({{0, 0, 0}, {5e-9, 0, 0}}), 0.0);
    // The planar distance has no cut-off.
    EXPECT_NEAR(distance2D(0, 0, 5e-9, 0), 5e-9, 1e-20);
}

// A gap of exactly 1e-6 still counts as the same point. One point sits at the origin so that the
// gap reaches the function without the rounding that adding it to another coordinate would bring.
TEST(VectorMathMeasures, PointsDistinctNeedsMoreThanPointEpsilon) {
    struct Case {
        double gap;
        bool distinct;
    } cases[] = {{0.0, false},  {5e-9, false},  {9e-7, false},
                 {1e-6, false}, {1.1e-6, true}, {1.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        EXPECT_EQ(pointsDistinct({0, 0, 0}, {c.gap, 0, 0}), c.distinct);
        // The same gap along another axis and with the opposite sign must give the same answer.
        EXPECT_EQ(pointsDistinct({0, 0, 0}, {0, 0, -c.gap}), c.distinct);
    }
}

TEST(VectorMathMeasures, ParallelWindowIsStrict) {
    // Directions (1, t, 0) against (1, 0, 0): |cos| = 1 / sqrt(1 + t²).
    const auto tiltFor = [](double cosine) { return std::sqrt(1 / (cosine * cosine) - 1); };
    // The two tilted rows straddle the limit: a cosine of 0.9999995 means t of about 1e-3, and
    // 0.9999985 means about 1.73e-3. Neither row sits on the limit itself, where rounding would
    // decide. The opposite direction counts as parallel because the sign of the cosine is dropped.
    struct Case {
        const char* name;
        PointPair s2;
        bool parallel;
    } cases[] = {
        {"same direction", {{3, 3, 3}, {5, 3, 3}}, true},
        {"opposite direction", {{0, 1, 0}, {-4, 1, 0}}, true},
        {"cosine 0.9999995", {{0, 0, 0}, {1, tiltFor(0.9999995), 0}}, true},
        {"cosine 0.9999985", {{0, 0, 0}, {1, tiltFor(0.9999985), 0}}, false},
        {"perpendicular", {{0, 0, 0}, {0, 0, 1}}, false},
    };
    const PointPair s1{{1, 1, 1}, {2, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parallel(s1, c.s2), c.parallel);
        // Swapping the pairs must not change the answer.
        EXPECT_EQ(parallel(c.s2, s1), c.parallel);
    }
}

// A pair 5e-9 long measures as exactly zero and so has no direction. It is not parallel even to an
// identical pair, so a false result does not prove that two directions differ.
TEST(VectorMathMeasures, ZeroLengthPairIsNotParallel) {
    EXPECT_FALSE(parallel({{1, 1, 1}, {2, 1, 1}}, {{0, 0, 0}, {5e-9, 0, 0}}));
    EXPECT_FALSE(parallel({{0, 0, 0}, {5e-9, 0, 0}}, {{0, 0, 0}, {5e-9, 0, 0}}));
}

TEST(VectorMathMeasures, PerpendicularBelowPointEpsilon) {
    // The length of 2 matters. Against {1, 0, 5e-7} the raw dot product is 1e-6, but the cosine is
    // 5e-7, and the pair is expected to pass. With 2e-6 the cosine is over the limit and the pair
    // fails.
    const PointPair s1{{0, 0, 0}, {0, 0, 2}};
    EXPECT_TRUE(perpendicular(s1, {{1, 1, 1}, {4, 1, 1}}));
    EXPECT_TRUE(perpendicular(s1, {{0, 0, 0}, {1, 0, 5e-7}}));
    EXPECT_FALSE(perpendicular(s1, {{0, 0, 0}, {1, 0, 2e-6}}));
    EXPECT_FALSE(perpendicular(s1, {{0, 0, 0}, {1, 0, 1}}));
}

// Three points fail when two of them coincide within the point tolerance or when the directions
// from p0 fall in the parallel window. The test is one of angle, not of distance: (1000, 1e-3, 0)
// is 1e-3 off the line, but its direction is tilted by only 1e-6, so it counts as collinear. At
// (1, 2e-3, 0) the tilt is 2e-3 and the points pass.
TEST(VectorMathMeasures, NonCollinearCases) {
    struct Case {
        const char* name;
        Vec3 p0, p1, p2;
        bool expected;
    } cases[] = {
        {"triangle", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true},
        {"p0 equals p1", {0, 0, 0}, {0, 0, 5e-7}, {0, 1, 0}, false},
        {"p0 equals p2", {0, 0, 0}, {1, 0, 0}, {5e-7, 0, 0}, false},
        {"p1 equals p2", {0, 0, 0}, {1, 0, 0}, {1, 5e-7, 0}, false},
        {"on a line", {0, 0, 0}, {1, 1, 1}, {-3, -3, -3}, false},
        {"within the parallel window", {0, 0, 0}, {1, 0, 0}, {1000, 1e-3, 0}, false},
        {"just outside the parallel window", {0, 0, 0}, {1, 0, 0}, {1, 2e-3, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nonCollinear(c.p0, c.p1, c.p2), c.expected);
    }
}

// The vertex is the second argument. In the first case the arms are (4, 0, 0) and (0, 0, 6), which
// gives a right angle; in the second they point opposite ways, which gives PI.
TEST(VectorMathMeasures, AngleAtVertex) {
    double angle = -1;
    ASSERT_EQ(angleAtVertex({5, 1, 1}, {1, 1, 1}, {1, 1, 7}, angle), 1);
    EXPECT_DOUBLE_EQ(angle, PI / 2);
    ASSERT_EQ(angleAtVertex({2, 0, 0}, {0, 0, 0}, {-3, 0, 0}, angle), 1);
    EXPECT_DOUBLE_EQ(angle, PI);

    // Collinear on the same side: rounding can push the cosine past 1, which must not give NaN.
    const Vec3 v{0.1, 0.7, 0.3};
    const Vec3 d{0.3, 0.1, 0.7};
    ASSERT_EQ(angleAtVertex(v + 0.3 * d, v, v + 7.1 * d, angle), 1);
    // The arccosine is very steep near 1: an error of 1e-16 in the cosine becomes about 1.5e-8 in
    // the angle. A tolerance such as 1e-12 would therefore be too tight here.
    EXPECT_NEAR(angle, 0.0, 1e-7);

    // The next two calls have an arm of 5e-7 and an arm of zero length. Both are too short to have
    // a direction, so the preset 42 must survive.
    angle = 42;
    EXPECT_EQ(angleAtVertex({1, 1, 1}, {1, 1, 1 + 5e-7}, {3, 0, 0}, angle), 0);
    EXPECT_EQ(angleAtVertex({3, 0, 0}, {1, 1, 1}, {1, 1, 1}, angle), 0);
    EXPECT_EQ(angle, 42);
}

// The last four arguments are two opposite corners, not a corner and a size: x = 31 is outside
// although 10 + 30 would reach 40. Both corner points, (10, 20) and (30, 40), count as inside.
TEST(VectorMathMeasures, PointInRectIncludesItsEdges) {
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{15, 25, true},  {10, 20, true},  {30, 40, true}, {9, 25, false},
                 {31, 25, false}, {15, 19, false}, {15, 41, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(pointInRect(c.x, c.y, 10, 20, 30, 40), c.inside);
    }
}

// ---- Vectors and pairs ----------------------------------------------------------------------

TEST(VectorMathVectors, NormalizeLeavesVanishingVectorsUnscaled) {
    // The vector (3e-9, 4e-9, 0) has length 5e-9, which is under the distance cut-off. Dividing by
    // it would blow rounding noise up into a direction, so the vector is moved to the origin and
    // keeps its length. Callers cannot assume a unit result for such input.
    const PointPair tiny = normalize({ORIGIN, {3e-9, 4e-9, 0}});
    EXPECT_EQ(tiny, (PointPair{ORIGIN, {3e-9, 4e-9, 0}}));
    const PointPair moved = normalize({{1, 2, 3}, {1 + 3e-9, 2 + 4e-9, 3}});
    EXPECT_EQ(moved.start, ORIGIN);
    // The stored coordinate 1 + 3e-9 is already rounded, so the difference matches 3e-9 only to
    // about 1e-16 and an exact comparison would fail.
    EXPECT_TRUE(near(moved.end, {3e-9, 4e-9, 0}, 1e-15));

    // The difference (3, 4, 0) has length 5, which gives (0.6, 0.8, 0).
    const PointPair unit = normalize({{1, 2, 3}, {4, 6, 3}});
    EXPECT_EQ(unit.start, ORIGIN);
    EXPECT_TRUE(near(unit.end, {0.6, 0.8, 0}, 1e-15));
}

TEST(VectorMathVectors, PointAlongMovesByTheGivenDistance) {
    // Coinciding points give no direction, so the start point comes back exactly, whatever
    // distance was asked for.
    EXPECT_EQ(pointAlong({1, 2, 3}, {1, 2, 3}, 3), (Vec3{1, 2, 3}));
    EXPECT_TRUE(near(pointAlong({1, 1, 1}, {1, 1, 11}, 4), {1, 1, 5}, 1e-15));
    // A negative distance goes backwards from the first point: 1 - 2 = -1. The second point only
    // sets the direction, so its distance of 10 has no effect.
    EXPECT_TRUE(near(pointAlong({1, 1, 1}, {1, 1, 11}, -2), {1, 1, -1}, 1e-15));
}

TEST(VectorMathVectors, PairsAndFreeVectors) {
    // scaleEnd scales the end point, not the direction.
    EXPECT_EQ(scaleEnd({{1, 1, 1}, {2, 3, 4}}, 3), (PointPair{{1, 1, 1}, {6, 9, 12}}));
    // The difference between end and start, (1, 2, 3), is kept and attached to the new start
    // point.
    EXPECT_EQ(moveTo({{1, 1, 1}, {2, 3, 4}}, {10, 0, 0}), (PointPair{{10, 0, 0}, {11, 2, 3}}));
    EXPECT_EQ(freeVector({{1, 1, 1}, {2, 3, 4}}), (PointPair{ORIGIN, {1, 2, 3}}));
    EXPECT_EQ(reversedPair({1, 2, 3}, {4, 5, 6}), (PointPair{{4, 5, 6}, {1, 2, 3}}));
    // The vectors are (1, 0, 0) and (0, 2, 0). Where the two pairs start does not matter, and the
    // sum starts at the origin.
    EXPECT_EQ(vectorSum({{1, 1, 1}, {2, 1, 1}}, {{5, 5, 5}, {5, 7, 5}}),
              (PointPair{ORIGIN, {1, 2, 0}}));
    EXPECT_EQ(midpoint({1, -2, 3}, {3, 2, 4}), (Vec3{2, 0, 3.5}));
    // The free vectors are (1, 2, 3) and (1, 1, 1), so the product is 1 + 2 + 3 = 6. The raw end
    // points would give 2 + 3 + 8 = 13.
    EXPECT_DOUBLE_EQ(dot({{1, 1, 1}, {2, 3, 4}}, {{0, 0, 1}, {1, 1, 2}}), 6.0);
}

// The operands have lengths such as 2 and 3 and one starts at (5, 5, 5), yet the result has length
// 1 and depends on direction alone. Swapping x and y turns +z into -z, which fixes the orientation
// that the plane and rotation tests rely on.
TEST(VectorMathVectors, UnitCrossIsRightHanded) {
    EXPECT_TRUE(near(unitCross({{5, 5, 5}, {7, 5, 5}}, {ORIGIN, {0, 3, 0}}).end, Z_AXIS));
    EXPECT_TRUE(near(unitCross({ORIGIN, Y_AXIS}, {ORIGIN, X_AXIS}).end, {0, 0, -1}));
    EXPECT_TRUE(near(unitCross({ORIGIN, {0, 2, 0}}, {ORIGIN, {0, 0, 3}}).end, X_AXIS));
}

TEST(VectorMathVectors, PerpendicularDirectionCases) {
    // The general row is the x axis crossed with (1, 2, 3), which is (0, -3, 2) with length √13.
    // The rows for the z axis and the yz plane expect other choices: for the z axis that product
    // would point to -y, but the table asks for +y. Nearly axial directions must give the same
    // answer as the exact axis, so rounding cannot flip the result.
    const double s = 1 / std::sqrt(13.0);
    struct Case {
        const char* name;
        PointPair pair;
        Vec3 expected;
    } cases[] = {
        {"z axis", {ORIGIN, {0, 0, 5}}, Y_AXIS},
        {"x axis", {ORIGIN, {2, 0, 0}}, Z_AXIS},
        {"negative x axis", {{4, 4, 4}, {1, 4, 4}}, Z_AXIS},
        {"y axis", {ORIGIN, {0, 3, 0}}, Z_AXIS},
        {"yz plane, z positive", {ORIGIN, {0, 1, 1}}, {-1, 0, 0}},
        {"yz plane, z negative", {ORIGIN, {0, 1, -1}}, X_AXIS},
        {"general", {{1, 1, 1}, {2, 3, 4}}, {0, -3 * s, 2 * s}},
        {"x axis up to rounding", {ORIGIN, {1, 1e-7, -1e-7}}, Z_AXIS},
        {"z axis up to rounding", {ORIGIN, {1e-7, 0, 1}}, Y_AXIS},
        {"zero", {{1, 1, 1}, {1, 1, 1}}, ORIGIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PointPair p = perpendicularDirection(c.pair);
        EXPECT_EQ(p.start, ORIGIN);
        EXPECT_TRUE(near(p.end, c.expected, 1e-12));
    }

    // The table fixes which perpendicular is chosen; these pairs check what holds for the general
    // case, namely unit length and a right angle. A zero pair is excluded from this, since it
    // yields the zero vector.
    RandomPoints rnd;
    for (int i = 0; i < 100; ++i) {
        const PointPair pair{rnd.next(), rnd.next()};
        const Vec3 n = perpendicularDirection(pair).end;
        EXPECT_NEAR(lengthOf(n), 1.0, 1e-12);
        EXPECT_NEAR(dotOf(n, pair.end - pair.start), 0.0, 1e-12);
    }
}

// ---- Planes ---------------------------------------------------------------------------------

TEST(VectorMathPlanes, PlaneEquationIsScaled) {
    // The normal is the cross product of the edges from the first point, multiplied by 100000. For
    // these points it is (0, 0, 1) before scaling.
    PlaneEquation pl;
    ASSERT_EQ(planeEquation({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, pl), 1);
    EXPECT_EQ(pl.a, 0.0);
    EXPECT_EQ(pl.b, 0.0);
    EXPECT_EQ(pl.c, 100000.0);
    EXPECT_EQ(pl.d, 0.0);

    // The edges are now (0, 1, 0) and (1, 0, 0), whose cross product is (0, 0, -1), so the order
    // of the points sets the sign. The plane must contain z = 2, so d = 100000 * 2 = 200000.
    ASSERT_EQ(planeEquation({0, 0, 2}, {0, 1, 2}, {1, 0, 2}, pl), 1);
    EXPECT_EQ(pl.c, -100000.0);
    EXPECT_EQ(pl.d, 200000.0);
}

TEST(VectorMathPlanes, PlaneEquationOfCollinearPointsLeavesOutputAlone) {
    // The four different values would reveal a partial write. The first call has three distinct
    // points on a line, the second has two equal points, and both must be refused.
    PlaneEquation pl{1, 2, 3, 4};
    EXPECT_EQ(planeEquation({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, pl), 0);
    EXPECT_EQ(planeEquation({0, 0, 0}, {0, 0, 0}, {2, 2, 2}, pl), 0);
    EXPECT_EQ(pl.a, 1);
    EXPECT_EQ(pl.b, 2);
    EXPECT_EQ(pl.c, 3);
    EXPECT_EQ(pl.d, 4);
}

TEST(VectorMathPlanes, PlaneUnitNormal) {
    // The edges are (3, 0, 0) and (0, 4, 0) with cross product (0, 0, 12), which is then reduced
    // to length 1.
    const PointPair n = planeUnitNormal({1, 1, 3}, {4, 1, 3}, {1, 5, 3});
    EXPECT_EQ(n.start, ORIGIN);
    EXPECT_TRUE(near(n.end, Z_AXIS, 1e-15));
}

TEST(VectorMathPlanes, PlaneNormalToLineIsUnscaled) {
    PlaneEquation pl;
    // The coefficients are the line's own difference (0, 0, 2), without the factor that
    // planeEquation applies. The plane passes through the third point, so d = -(2 * 3) = -6. Its
    // values can be compared with those of planeEquation only after division by the length of the
    // normal.
    ASSERT_EQ(planeNormalToLine({1, 1, 0}, {1, 1, 2}, {7, 8, 3}, pl), 1);
    EXPECT_EQ(pl.a, 0);
    EXPECT_EQ(pl.b, 0);
    EXPECT_EQ(pl.c, 2);
    EXPECT_EQ(pl.d, -6);

    // The line is 5e-7 long, shorter than the point tolerance, so it has no usable direction.
    pl = {9, 9, 9, 9};
    EXPECT_EQ(planeNormalToLine({1, 1, 0}, {1, 1, 5e-7}, {7, 8, 3}, pl), 0);
    EXPECT_EQ(pl.a, 9);
}

TEST(VectorMathPlanes, PlanesThroughLineContainItAndArePerpendicular) {
    RandomPoints rnd;
    for (int i = 0; i < 50; ++i) {
        const Vec3 p = rnd.next();
        const Vec3 q = rnd.next();
        PlaneEquation pl1;
        PlaneEquation pl2;
        ASSERT_EQ(planesThroughLine(p, q, pl1, pl2), 1);
        for (const PlaneEquation& pl : {pl1, pl2}) {
            // Dividing by this length turns the plane value into a distance, so one tolerance fits
            // whatever scale the two planes come with.
            const double scale = lengthOf({pl.a, pl.b, pl.c});
            EXPECT_NEAR(planeValue(pl, p) / scale, 0.0, 1e-9);
            EXPECT_NEAR(planeValue(pl, q) / scale, 0.0, 1e-9);
        }
        // perpendicular() works on point pairs, so each normal is written as a pair that starts at
        // the origin.
        EXPECT_TRUE(
            perpendicular({ORIGIN, {pl1.a, pl1.b, pl1.c}}, {ORIGIN, {pl2.a, pl2.b, pl2.c}}));
    }
    PlaneEquation pl1;
    PlaneEquation pl2;
    // A single point repeated leaves the line's direction open, so no pair of planes is defined.
    EXPECT_EQ(planesThroughLine({1, 2, 3}, {1, 2, 3}, pl1, pl2), 0);
}

TEST(VectorMathPlanes, PerpendicularPlanePointsStartAtX) {
    const Vec3 p{1, 2, 3};
    const Vec3 q{2, 0, 5};
    const Vec3 x{-4, 1, 7};
    PlanePoints plane;
    ASSERT_EQ(perpendicularPlanePoints(p, q, x, plane), 1);
    // The base point is X itself, copied exactly and not projected onto the line. The plane is
    // therefore perpendicular to the line PQ and passes through X.
    EXPECT_EQ(plane.p0, x);
    // n, m and the line direction (1, -2, 2) must be mutually perpendicular. That also shows that
    // the three plane points are not collinear, so they can be passed on to functions that need a
    // proper plane.
    const Vec3 n = plane.p1 - x;
    const Vec3 m = plane.p2 - x;
    EXPECT_NEAR(lengthOf(n), 1.0, 1e-12);
    EXPECT_NEAR(lengthOf(m), 1.0, 1e-12);
    EXPECT_NEAR(dotOf(n, q - p), 0.0, 1e-12);
    EXPECT_NEAR(dotOf(m, q - p), 0.0, 1e-12);
    EXPECT_NEAR(dotOf(n, m), 0.0, 1e-12);

    PlanePoints untouched{SENTINEL, SENTINEL, SENTINEL};
    EXPECT_EQ(perpendicularPlanePoints(p, p, x, untouched), 0);
    EXPECT_EQ(untouched, (PlanePoints{SENTINEL, SENTINEL, SENTINEL}));
}

// ---- Linear systems -------------------------------------------------------------------------

TEST(VectorMathSolver, SolvesRegularSystems) {
    {
        // Each row holds the coefficients followed by the right-hand side. The solution (2, 3, -1)
        // fits the first row: 4 + 3 + 1 = 8.
        double m[3][4] = {{2, 1, -1, 8}, {-3, -1, 2, -11}, {-2, 1, 2, -3}};
        double x[3] = {};
        ASSERT_EQ(solveLinearSystem(3, m, x), 1);
        EXPECT_NEAR(x[0], 2, 1e-12);
        EXPECT_NEAR(x[1], 3, 1e-12);
        EXPECT_NEAR(x[2], -1, 1e-12);
    }
    {
        // A zero first pivot needs a row swap.
        double m[3][4] = {{0, 1, 5}, {1, 0, 4}};
        double x[3] = {};
        ASSERT_EQ(solveLinearSystem(2, m, x), 1);
        EXPECT_DOUBLE_EQ(x[0], 4);
        EXPECT_DOUBLE_EQ(x[1], 5);
    }
    {
        // The array is always 3 by 4, but the right-hand side stands in column n, directly after
        // the coefficients. With n = 1 this reads 4x = 10.
        double m[3][4] = {{4, 10, 0, 0}};
        double x[3] = {};
        ASSERT_EQ(solveLinearSystem(1, m, x), 1);
        EXPECT_DOUBLE_EQ(x[0], 2.5);
    }
}

TEST(VectorMathSolver, SingularSystemsLeaveTheSolutionAlone) {
    // Some rows have a zero column from the start, others lose a pivot only during elimination. In
    // "last pivot vanishes" the third row has the coefficients of the first two added together, so
    // nothing is left of it after two steps.
    struct Case {
        const char* name;
        int n;
        double m[3][4];
    } cases[] = {
        {"dependent rows", 3, {{1, 2, 3, 1}, {2, 4, 6, 2}, {1, 0, 1, 0}}},
        {"zero column", 3, {{0, 2, 3, 1}, {0, 4, 1, 2}, {0, 0, 1, 0}}},
        {"last pivot vanishes", 3, {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}}},
        {"pivot below 1e-10", 2, {{1e-11, 0, 1}, {0, 1e-11, 1}}},
        {"one row, zero", 1, {{0, 3}}},
    };
    // The reference cannot be const because the solver works inside the given matrix.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        double x[3] = {7, 7, 7};
        EXPECT_EQ(solveLinearSystem(c.n, c.m, x), 0);
        EXPECT_EQ(x[0], 7);
        EXPECT_EQ(x[1], 7);
        EXPECT_EQ(x[2], 7);
    }
    // These pivots are 2e-10, just above the limit that the 1e-11 row falls under, so the system
    // must be solved: 4e-10 / 2e-10 = 2. The limit is absolute, so multiplying a whole system by a
    // small factor can make it count as singular.
    double m[3][4] = {{2e-10, 0, 0, 4e-10}, {0, 2e-10, 0, 2e-10}, {0, 0, 2e-10, 0}};
    double x[3] = {};
    EXPECT_EQ(solveLinearSystem(3, m, x), 1);
    EXPECT_DOUBLE_EQ(x[0], 2);
}

TEST(VectorMathSolver, EqualPivotCandidatesKeepTheUpperRow) {
    // The matrix is modified in place, so its first row shows which row became the pivot.
    double tie[3][4] = {{1, 2, 3, 4}, {-1, 5, 6, 7}, {1, 1, 9, 1}};
    double x[3];
    ASSERT_EQ(solveLinearSystem(3, tie, x), 1);
    EXPECT_EQ(tie[0][0], 1);
    EXPECT_EQ(tie[0][1], 2);
    EXPECT_EQ(tie[0][3], 4);

    // Size is compared without the sign, so -2 beats 1 and the second row moves to the top. It
    // arrives unscaled, with its right-hand side 7.
    double larger[3][4] = {{1, 2, 3, 4}, {-2, 5, 6, 7}, {1, 1, 9, 1}};
    ASSERT_EQ(solveLinearSystem(3, larger, x), 1);
    EXPECT_EQ(larger[0][0], -2);
    EXPECT_EQ(larger[0][1], 5);
    EXPECT_EQ(larger[0][3], 7);
}

TEST(VectorMathSolver, ThreePlanesIntersectionSolvesLikeTheLinearSolver) {
    // Random systems, with some made singular or near-singular by repeating a row direction.
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> coef(-5.0, 5.0);
    for (int i = 0; i < 2000; ++i) {
        PlaneEquation pl[3];
        for (PlaneEquation& p : pl) {
            // The elements are drawn in a fixed order, which keeps the systems the same from run
            // to run.
            p = {coef(gen), coef(gen), coef(gen), coef(gen)};
        }
        // In multiples of 10 the third plane repeats the normal of plane 0 exactly, doubled. In
        // the other multiples of 5, such as 15, it follows plane 1 with a and b off by a relative
        // 5e-13, which tests how both functions judge a nearly singular system.
        if (i % 5 == 0) {
            const double k = i % 10 == 0 ? 2.0 : 2.0 + 1e-12;
            pl[2] = {k * pl[i % 2].a, k * pl[i % 2].b, 2.0 * pl[i % 2].c, pl[2].d};
        }
        // This runs after the copy above, so at i = 35 the third plane keeps the old a of plane 1
        // and is no longer nearly parallel to it.
        if (i % 7 == 0) {
            pl[1].a = pl[0].a; // equal pivot candidates
        }
        // A plane is a·x + b·y + c·z + d = 0, so d changes sign when it becomes the right-hand
        // side. The matrix is built from the planes each time because the solver overwrites it.
        double m[3][4] = {{pl[0].a, pl[0].b, pl[0].c, -pl[0].d},
                          {pl[1].a, pl[1].b, pl[1].c, -pl[1].d},
                          {pl[2].a, pl[2].b, pl[2].c, -pl[2].d}};
        double x[3] = {};
        Vec3 out;
        const ResultCode expected = solveLinearSystem(3, m, x);
        ASSERT_EQ(threePlanesIntersection(pl[0], pl[1], pl[2], out), expected) << i;
        if (expected) {
            // The comparison is exact, not within a tolerance. Both functions must therefore
            // choose the same pivots and round in the same way; reordering the arithmetic in one
            // of them can fail here although its result is just as accurate.
            ASSERT_EQ(out, (Vec3{x[0], x[1], x[2]})) << i;
        }
    }
}

TEST(VectorMathSolver, ThreePlanesIntersectionSatisfiesAllThree) {
    Vec3 out;
    // The planes are x = 1, 2y = 4 and z = 3. The factor 2 shows that the normals need not have
    // unit length.
    ASSERT_EQ(threePlanesIntersection({1, 0, 0, -1}, {0, 2, 0, -4}, {0, 0, 1, -3}, out), 1);
    EXPECT_TRUE(near(out, {1, 2, 3}, 1e-15));

    RandomPoints rnd;
    for (int i = 0; i < 50; ++i) {
        PlaneEquation pl[3];
        for (PlaneEquation& p : pl) {
            ASSERT_EQ(planeEquation(rnd.next(), rnd.next(), rnd.next(), p), 1);
        }
        // Planes that are too close to parallel have no usable common point, so such a draw is
        // skipped instead of failing the test.
        if (!threePlanesIntersection(pl[0], pl[1], pl[2], out)) {
            continue;
        }
        for (const PlaneEquation& p : pl) {
            // The tolerance is wider than for a single plane, because planes meeting at small
            // angles magnify rounding errors in the common point.
            EXPECT_NEAR(planeValue(p, out) / lengthOf({p.a, p.b, p.c}), 0.0, 1e-8);
        }
    }

    // The first two planes have parallel normals and different offsets, so no point lies in both.
    out = SENTINEL;
    EXPECT_EQ(threePlanesIntersection({0, 0, 1, 0}, {0, 0, 2, -1}, {1, 0, 0, 0}, out), 0);
    EXPECT_EQ(out, SENTINEL);
}

// ---- Lines and planes -----------------------------------------------------------------------

TEST(VectorMathLines, LineEquationIntersection) {
    Vec3 out = SENTINEL;
    // The plane is z = 5 and the points given for the line reach only from z = 0 to z = 1. The
    // line is treated as endless.
    ASSERT_EQ(lineEquationIntersection({1, 2, 0}, {1, 2, 1}, {0, 0, 1, -5}, out), 1);
    EXPECT_TRUE(near(out, {1, 2, 5}));
    out = SENTINEL;
    // The first of these lines has no length, the second runs parallel to the plane. The marker is
    // checked once after both calls.
    EXPECT_EQ(lineEquationIntersection({1, 2, 0}, {1, 2, 0}, {0, 0, 1, -5}, out), 0);
    EXPECT_EQ(lineEquationIntersection({1, 2, 0}, {3, 2, 0}, {0, 0, 1, -5}, out), 0);
    EXPECT_EQ(out, SENTINEL);
}

TEST(VectorMathLines, LinePlaneIntersection) {
    const Vec3 p0{0, 0, 2}, p1{1, 0, 2}, p2{0, 1, 2};
    // The plane is z = 2. In the first row the line reaches it after two steps of (1, 2, 1), at
    // (3, 5, 2). In the 1e-5 row it climbs so slowly that it needs 200000 steps, while at 5e-7 it
    // already counts as parallel. A line lying in the plane also returns 0, since no single point
    // can be named.
    struct Case {
        const char* name;
        Vec3 p, q;
        Vec3 q0;
        ResultCode result;
        Vec3 point;
    } cases[] = {
        {"crossing", {1, 1, 0}, {2, 3, 1}, p0, 1, {3, 5, 2}},
        {"lying in the plane", {0, 0, 2}, {1, 1, 2}, p0, 0, {}},
        {"parallel above", {0, 0, 3}, {1, 1, 3}, p0, 0, {}},
        {"cosine with the normal below 1e-6", {0, 0, 0}, {1, 0, 5e-7}, p0, 0, {}},
        {"cosine with the normal 1e-5", {0, 0, 0}, {1, 0, 1e-5}, p0, 1, {2e5, 0, 2}},
        {"degenerate line", {1, 1, 0}, {1, 1, 5e-7}, p0, 0, {}},
        {"collinear plane points", {1, 1, 0}, {2, 3, 1}, {2, 0, 2}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 out = SENTINEL;
        // Only the last row has another q0. It then gets q2 = (3, 0, 2), which puts (2, 0, 2), (1,
        // 0, 2) and (3, 0, 2) on one line, so there is no plane to meet.
        const Vec3 q2 = c.q0 == p0 ? p2 : Vec3{3, 0, 2};
        EXPECT_EQ(linePlaneIntersection(c.p, c.q, c.q0, p1, q2, out), c.result);
        // On failure the expected point is the marker, so this line also checks that nothing was
        // written. The tolerance of 1e-6 allows for the row whose x coordinate is 200000.
        EXPECT_TRUE(near(out, c.result ? c.point : SENTINEL, 1e-6));
    }
}

TEST(VectorMathLines, FootOnLine) {
    Vec3 foot = SENTINEL;
    double dist = -1;
    // The foot of (1, 2, 3) on the x axis is (1, 0, 0), and the remaining offset (0, 2, 3) has
    // length √13.
    ASSERT_EQ(footOnLine({1, 2, 3}, {0, 0, 0}, {5, 0, 0}, foot, dist), 1);
    EXPECT_TRUE(near(foot, {1, 0, 0}));
    EXPECT_NEAR(dist, std::sqrt(13.0), 1e-12);

    RandomPoints rnd;
    for (int i = 0; i < 100; ++i) {
        const Vec3 x = rnd.next(), a = rnd.next(), b = rnd.next();
        ASSERT_EQ(footOnLine(x, a, b, foot, dist), 1);
        // The length of the cross product divided by the length of the direction is the distance
        // from the line. Together with the right angle checked next, it leaves just one possible
        // foot.
        EXPECT_NEAR(lengthOf(crossOf(foot - a, b - a)) / lengthOf(b - a), 0.0, 1e-9); // on the line
        EXPECT_NEAR(dotOf(x - foot, b - a) / lengthOf(b - a), 0.0, 1e-9); // perpendicular
        EXPECT_NEAR(dist, lengthOf(x - foot), 1e-12);
    }

    foot = SENTINEL;
    dist = -1;
    EXPECT_EQ(footOnLine({1, 2, 3}, {4, 4, 4}, {4, 4, 4}, foot, dist), 0);
    EXPECT_EQ(foot, SENTINEL);
    EXPECT_EQ(dist, -1);
}

TEST(VectorMathLines, FootOnPlane) {
    Vec3 foot = SENTINEL;
    double dist = -1;
    // The plane is z = 2, so the foot keeps x and y and the distance is 7 - 2 = 5.
    ASSERT_EQ(footOnPlane({3, 4, 7}, {0, 0, 2}, {1, 0, 2}, {0, 1, 2}, foot, dist), 1);
    EXPECT_TRUE(near(foot, {3, 4, 2}));
    EXPECT_NEAR(dist, 5, 1e-12);

    RandomPoints rnd;
    for (int i = 0; i < 100; ++i) {
        const Vec3 x = rnd.next(), p0 = rnd.next(), p1 = rnd.next(), p2 = rnd.next();
        ASSERT_EQ(footOnPlane(x, p0, p1, p2, foot, dist), 1);
        // The normal has whatever length the cross product gives, so both checks below divide by
        // it.
        const Vec3 n = crossOf(p1 - p0, p2 - p0);
        EXPECT_NEAR(planeDistance(foot, p0, n), 0.0, 1e-9);
        EXPECT_NEAR(lengthOf(crossOf(foot - x, n)) / lengthOf(n), 0.0, 1e-9); // along the normal
        // The returned distance carries no sign, while planeDistance is negative on one side,
        // hence fabs.
        EXPECT_NEAR(dist, std::fabs(planeDistance(x, p0, n)), 1e-9);
    }

    foot = SENTINEL;
    dist = -1;
    EXPECT_EQ(footOnPlane({1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, foot, dist), 0);
    EXPECT_EQ(foot, SENTINEL);
    EXPECT_EQ(dist, -1);
}

// The plane is z = 1 and the points are far from the three given ones, so only the height counts.
// The last case has the right height, but its plane points lie on one line, and without a plane
// the answer is false.
TEST(VectorMathLines, PointOnPlaneWithinPointEpsilon) {
    const Vec3 p0{1, 1, 1}, p1{2, 1, 1}, p2{1, 2, 1};
    EXPECT_TRUE(pointOnPlane({5, -3, 1}, p0, p1, p2));
    EXPECT_TRUE(pointOnPlane({5, -3, 1 + 5e-7}, p0, p1, p2));
    EXPECT_FALSE(pointOnPlane({5, -3, 1 + 2e-6}, p0, p1, p2));
    EXPECT_FALSE(pointOnPlane({5, -3, 1}, p0, p1, {3, 1, 1}));
}

TEST(VectorMathLines, ClosestPointsOfSkewLines) {
    Vec3 out1, out2;
    double dist = -1;
    // The lines are the x axis and the line x = 0, z = 2. The nearest point on the second has y =
    // 0, outside the y = 1 to 3 covered by its two points, so the result is for endless lines, not
    // for segments.
    ASSERT_EQ(closestPointsOfLines({-1, 0, 0}, {3, 0, 0}, {0, 1, 2}, {0, 3, 2}, out1, out2, dist),
              1);
    EXPECT_TRUE(near(out1, {0, 0, 0}));
    EXPECT_TRUE(near(out2, {0, 0, 2}));
    EXPECT_NEAR(dist, 2, 1e-9);

    RandomPoints rnd;
    for (int i = 0; i < 100; ++i) {
        const Vec3 p1 = rnd.next(), q1 = rnd.next(), p2 = rnd.next(), q2 = rnd.next();
        ASSERT_EQ(closestPointsOfLines(p1, q1, p2, q2, out1, out2, dist), 1);
        // The gap must be perpendicular to both lines and each point must lie on its own line. For
        // lines that are not parallel this fixes the closest pair completely, so no second method
        // of computing it is needed.
        const Vec3 gap = out1 - out2;
        EXPECT_NEAR(dotOf(gap, q1 - p1) / lengthOf(q1 - p1), 0.0, 1e-8);
        EXPECT_NEAR(dotOf(gap, q2 - p2) / lengthOf(q2 - p2), 0.0, 1e-8);
        EXPECT_NEAR(lengthOf(crossOf(out1 - p1, q1 - p1)) / lengthOf(q1 - p1), 0.0, 1e-8);
        EXPECT_NEAR(lengthOf(crossOf(out2 - p2, q2 - p2)) / lengthOf(q2 - p2), 0.0, 1e-8);
        EXPECT_NEAR(dist, lengthOf(gap), 1e-9);
    }
}

TEST(VectorMathLines, ClosestPointsOfParallelAndDegenerateLines) {
    Vec3 out1 = SENTINEL, out2 = SENTINEL;
    double dist = -1;
    // Parallel lines have endlessly many closest pairs and are reported with 2. The pair chosen is
    // the first line's own first point, copied exactly, and its foot on the second line. The
    // offset (0, 2, 1) has length √5.
    ASSERT_EQ(closestPointsOfLines({1, 0, 0}, {3, 0, 0}, {0, 2, 1}, {-5, 2, 1}, out1, out2, dist),
              2);
    EXPECT_EQ(out1, (Vec3{1, 0, 0}));
    EXPECT_TRUE(near(out2, {1, 2, 1}));
    EXPECT_NEAR(dist, std::sqrt(5.0), 1e-12);

    // Each line in turn loses its length, and either one alone is enough for 0.
    out1 = out2 = SENTINEL;
    EXPECT_EQ(closestPointsOfLines({1, 0, 0}, {1, 0, 0}, {0, 2, 1}, {-5, 2, 1}, out1, out2, dist),
              0);
    EXPECT_EQ(closestPointsOfLines({1, 0, 0}, {3, 0, 0}, {0, 2, 1}, {0, 2, 1}, out1, out2, dist),
              0);
    EXPECT_EQ(out1, SENTINEL);
    EXPECT_EQ(out2, SENTINEL);
}

TEST(VectorMathLines, LinesIntersect) {
    Vec3 out;
    // The line x = y = z meets the vertical line x = y = 1 at height 1.
    ASSERT_EQ(linesIntersect({0, 0, 0}, {2, 2, 2}, {1, 1, 0}, {1, 1, 5}, out), 1);
    EXPECT_TRUE(near(out, {1, 1, 1}));
    // These lines cross when seen from above but pass each other at 1e-5, which is too far apart
    // to count as meeting. The next two calls use parallel lines and then one line described
    // twice; neither has a single common point.
    EXPECT_EQ(linesIntersect({0, 0, 0}, {1, 0, 0}, {0, 1, 1e-5}, {0, 2, 1e-5}, out), 0);
    EXPECT_EQ(linesIntersect({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 1, 0}, out), 0);
    EXPECT_EQ(linesIntersect({0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 0, 0}, out), 0);
}

TEST(VectorMathLines, PlanesIntersectionLine) {
    PointPair line;
    // The planes are x = 1 and y = 2. The direction is the cross product of the normals in the
    // given order, (1, 0, 0) × (0, 3, 0), reduced to unit length, so swapping the planes would
    // reverse the line.
    ASSERT_EQ(planesIntersectionLine({1, 0, 0, -1}, {0, 3, 0, -6}, line), 1);
    EXPECT_TRUE(near(line.start, {1, 2, 0}));
    EXPECT_TRUE(near(line.end - line.start, Z_AXIS));

    RandomPoints rnd;
    for (int i = 0; i < 50; ++i) {
        PlaneEquation pl1, pl2;
        // The order in which these three points are drawn is up to the compiler. The checks hold
        // for any order, so only the orientation of the plane can differ between builds.
        ASSERT_EQ(planeEquation(rnd.next(), rnd.next(), rnd.next(), pl1), 1);
        ASSERT_EQ(planeEquation(rnd.next(), rnd.next(), rnd.next(), pl2), 1);
        ASSERT_EQ(planesIntersectionLine(pl1, pl2, line), 1);
        // The second point lies one unit from the first, so this difference serves directly as a
        // unit direction.
        const Vec3 u = line.end - line.start;
        EXPECT_NEAR(lengthOf(u), 1.0, 1e-12);
        for (const PlaneEquation& pl : {pl1, pl2}) {
            EXPECT_NEAR(planeValue(pl, line.start) / lengthOf({pl.a, pl.b, pl.c}), 0.0, 1e-8);
            EXPECT_NEAR(planeValue(pl, line.end) / lengthOf({pl.a, pl.b, pl.c}), 0.0, 1e-8);
        }
        EXPECT_NEAR(dotOf(line.start, u), 0.0, 1e-8); // nearest to the origin
    }

    line = {SENTINEL, SENTINEL};
    EXPECT_EQ(planesIntersectionLine({0, 0, 1, 0}, {0, 0, -2, 5}, line), 0);
    EXPECT_EQ(line, (PointPair{SENTINEL, SENTINEL}));
}

TEST(VectorMathLines, ClampToSegmentWritesOnlyWhenOutside) {
    // X is within the span when the segment subtends at least a right angle at X.
    const Vec3 p{0, 0, 0}, q{4, 0, 0};
    // The squared distances from X to both ends must add up to no more than 4² = 16. For (3, 1, 1)
    // they are 11 + 3 = 14, which is inside; at an end they are 16 + 0, still inside. For (2, 3,
    // 0) they are 13 + 13 = 26, so X is outside although its foot lies on the segment. The nearer
    // end is then written, and a tie goes to q.
    struct Case {
        Vec3 x;
        ResultCode result;
        Vec3 out;
    } cases[] = {
        {{2, 0, 0}, 1, SENTINEL}, {{3, 1, 1}, 1, SENTINEL}, {{4, 0, 0}, 1, SENTINEL},
        {{0, 0, 0}, 1, SENTINEL}, {{5, 1, 0}, 0, q},        {{-1, 0, 0}, 0, p},
        {{-0.01, 9, 0}, 0, p},    {{2, 3, 0}, 0, q}, // equally far from both ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.x));
        Vec3 out = SENTINEL;
        // A result of 1 means that the caller keeps X, which is why the output is left unwritten
        // in that case.
        EXPECT_EQ(clampToSegment(c.x, p, q, out), c.result);
        EXPECT_EQ(out, c.out);
    }
}

TEST(VectorMathLines, ClampToRayWritesOnlyWhenBehind) {
    const Vec3 p{1, 1, 1}, q{2, 1, 1};
    // Only the position along the ray counts, so (100, 5, 0) passes although it is off the line.
    // The point (1, 7, 7) is level with the start and not yet behind it. Points behind are
    // replaced by the start point.
    struct Case {
        Vec3 x;
        ResultCode result;
        Vec3 out;
    } cases[] = {
        {{100, 5, 0}, 1, SENTINEL},
        {{1, 7, 7}, 1, SENTINEL},
        {{0.5, 1, 1}, 0, p},
        {{-3, 0, 0}, 0, p},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.x));
        Vec3 out = SENTINEL;
        EXPECT_EQ(clampToRay(c.x, p, q, out), c.result);
        EXPECT_EQ(out, c.out);
    }
}

// ---- Transformations ------------------------------------------------------------------------

TEST(VectorMathTransforms, Reflections) {
    Vec3 out;
    // The image is twice the centre minus the point: (0, 0, 2) - (1, 2, 3) = (-1, -2, -1).
    ASSERT_EQ(reflectInPoint({1, 2, 3}, {0, 0, 1}, out), 1);
    EXPECT_TRUE(near(out, {-1, -2, -1}));
    ASSERT_EQ(reflectInPoint({1, 2, 3}, {1, 2, 3}, out), 1);
    EXPECT_EQ(out, (Vec3{1, 2, 3}));

    ASSERT_EQ(reflectInLine({1, 1, 0}, {0, 0, 0}, {3, 0, 0}, out), 1);
    EXPECT_TRUE(near(out, {1, -1, 0}));
    // A point on the mirror line is its own image.
    ASSERT_EQ(reflectInLine({5, 0, 0}, {0, 0, 0}, {3, 0, 0}, out), 1);
    EXPECT_TRUE(near(out, {5, 0, 0}));
    out = SENTINEL;
    EXPECT_EQ(reflectInLine({1, 1, 0}, {3, 0, 0}, {3, 0, 0}, out), 0);
    EXPECT_EQ(out, SENTINEL);

    ASSERT_EQ(reflectInPlane({1, 2, 3}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, out), 1);
    EXPECT_TRUE(near(out, {1, 2, -3}));
    out = SENTINEL;
    // The three points lie on the x axis and span no plane.
    EXPECT_EQ(reflectInPlane({1, 2, 3}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, out), 0);
    EXPECT_EQ(out, SENTINEL);

    // The shift is the second point minus the first, (1, -1, 4), added to (1, 2, 3).
    ASSERT_EQ(translatePoint({1, 2, 3}, {1, 1, 1}, {2, 0, 5}, out), 1);
    EXPECT_EQ(out, (Vec3{2, 1, 7}));
}

TEST(VectorMathTransforms, ReflectingTwiceReturnsThePoint) {
    RandomPoints rnd;
    for (int i = 0; i < 100; ++i) {
        const Vec3 p = rnd.next(), a = rnd.next(), b = rnd.next(), c = rnd.next();
        Vec3 once, twice;
        ASSERT_EQ(reflectInPlane(p, a, b, c, once), 1);
        ASSERT_EQ(reflectInPlane(once, a, b, c, twice), 1);
        EXPECT_TRUE(near(twice, p, 1e-8));
        const Vec3 n = crossOf(b - a, c - a);
        // Returning to the start after two reflections would also succeed if the function did
        // nothing. The sign of the distance must therefore change after the first one.
        EXPECT_NEAR(planeDistance(once, a, n), -planeDistance(p, a, n), 1e-8);

        ASSERT_EQ(reflectInLine(p, a, b, once), 1);
        ASSERT_EQ(reflectInLine(once, a, b, twice), 1);
        EXPECT_TRUE(near(twice, p, 1e-8));
    }
}

TEST(VectorMathTransforms, RotateAboutAxis) {
    Vec3 out;
    // A positive quarter turn about +z takes x to y. In the next call the axis points are given in
    // reverse, so the axis is -z and the same angle ends at -y.
    ASSERT_EQ(rotateAboutAxis({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, PI / 2, out), 1);
    EXPECT_TRUE(near(out, {0, 1, 0}, 1e-12));
    ASSERT_EQ(rotateAboutAxis({0, 0, 1}, {0, 0, 0}, {1, 0, 0}, PI / 2, out), 1);
    EXPECT_TRUE(near(out, {0, -1, 0}, 1e-12));
    // The point lies on the axis and must stay where it is. Here the component away from the axis
    // vanishes, so the rotation must not depend on a direction taken from it.
    ASSERT_EQ(rotateAboutAxis({1, 1, 1}, {2, 2, 2}, {3, 3, 3}, 1.0, out), 1);
    EXPECT_TRUE(near(out, {3, 3, 3}));

    out = SENTINEL;
    // Two equal points do not define an axis.
    EXPECT_EQ(rotateAboutAxis({1, 1, 1}, {1, 1, 1}, {3, 0, 3}, 1.0, out), 0);
    EXPECT_EQ(out, SENTINEL);
}

TEST(VectorMathTransforms, RotationKeepsTheDistanceToTheAxisAndTurnsRightHanded) {
    RandomPoints rnd;
    for (int i = 0; i < 100; ++i) {
        const Vec3 a = rnd.next(), b = rnd.next(), p = rnd.next();
        const double angle = rnd.angle();
        Vec3 out;
        ASSERT_EQ(rotateAboutAxis(a, b, p, angle, out), 1);
        const Vec3 axis = (1 / lengthOf(b - a)) * (b - a);
        // Independent foot and arm: the component of p − a orthogonal to the axis.
        const Vec3 arm = (p - a) - dotOf(p - a, axis) * axis;
        const Vec3 armOut = (out - a) - dotOf(out - a, axis) * axis;
        EXPECT_NEAR(lengthOf(armOut), lengthOf(arm), 1e-9);
        EXPECT_NEAR(dotOf(out - p, axis), 0.0, 1e-9); // stays in its circle's plane
        // Dividing by the squared arm length is enough because both arms were just found to be
        // equally long. The cosine alone would accept a turn the wrong way; the sine, measured
        // along the axis, settles the sense of rotation.
        const double cosine = dotOf(arm, armOut) / (lengthOf(arm) * lengthOf(arm));
        const double sine = dotOf(crossOf(arm, armOut), axis) / (lengthOf(arm) * lengthOf(arm));
        EXPECT_NEAR(cosine, std::cos(angle), 1e-9);
        EXPECT_NEAR(sine, std::sin(angle), 1e-9);
    }
}

// ---- Circles and spheres --------------------------------------------------------------------

class VectorMathCircles : public ::testing::Test {
  protected:
    // The flag is global and keeps its value until it is cleared. Without this reset, a test that
    // sets it on purpose would affect those that expect it to be false, and the reset afterwards
    // keeps it from other test suites.
    void SetUp() override { mathErrorFlag = false; }
    void TearDown() override { mathErrorFlag = false; }
};

TEST_F(VectorMathCircles, NearestPointOnCircle) {
    double dist = -1;
    Vec3 point;
    // The circle has radius 2, taken from its centre and a point on it, and only the direction of
    // the axis matters, not its place. The projection (3, 4, 0) has length 5 and is shortened to
    // 2, giving (1.2, 1.6, 0). The distance comes from 1.8² + 2.4² + 7² = 58.
    ASSERT_EQ(
        nearestPointOnCircle({3, 4, 7}, {0, 0, 0}, {0, 2, 0}, {5, 5, 1}, {5, 5, 2}, dist, point),
        1);
    EXPECT_TRUE(near(point, {1.2, 1.6, 0}));
    EXPECT_NEAR(dist, std::sqrt(58.0), 1e-9);

    point = SENTINEL;
    // An axis of zero length gives the circle no plane. Only the point is checked for being
    // untouched, not the distance.
    EXPECT_EQ(
        nearestPointOnCircle({3, 4, 7}, {0, 0, 0}, {0, 2, 0}, {5, 5, 1}, {5, 5, 1}, dist, point),
        0);
    EXPECT_EQ(point, SENTINEL);
}

TEST_F(VectorMathCircles, LineSphereIntersectionOrdersAgainstTheLine) {
    Vec3 out1 = SENTINEL, out2 = SENTINEL;
    // The sphere is given by its centre and a point on it. The point met first when moving from
    // the first line point towards the second comes back first.
    ASSERT_EQ(lineSphereIntersection({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, out1, out2), 2);
    EXPECT_TRUE(near(out1, {-1, 0, 0}));
    EXPECT_TRUE(near(out2, {1, 0, 0}));

    // The line x = 2 just touches the sphere of radius 2, and the two solutions merge into one.
    ASSERT_EQ(lineSphereIntersection({2, 5, 0}, {2, 6, 0}, {0, 0, 0}, {0, 0, 2}, out1, out2), 1);
    EXPECT_TRUE(near(out1, {2, 0, 0}));

    out1 = out2 = SENTINEL;
    // The three failures are a line passing at distance 3 from a unit sphere, a line without
    // length and a sphere of radius zero. None of them may raise the error flag, which is checked
    // at the end.
    EXPECT_EQ(lineSphereIntersection({0, 3, 0}, {1, 3, 0}, {0, 0, 0}, {0, 1, 0}, out1, out2), 0);
    EXPECT_EQ(lineSphereIntersection({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, out1, out2), 0);
    EXPECT_EQ(lineSphereIntersection({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, out1, out2), 0);
    EXPECT_EQ(out1, SENTINEL);
    EXPECT_EQ(out2, SENTINEL);
    EXPECT_FALSE(mathErrorFlag);
}

TEST_F(VectorMathCircles, LineCircleIntersectionInTheCirclesPlane) {
    Vec3 out1, out2;
    // The order is the reverse of lineSphereIntersection: for the same line, the point further
    // along comes first here. Code that tells the two solutions apart must know which function
    // they came from.
    ASSERT_EQ(lineCircleIntersection({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 1, {0, 0, 0}, {0, 0, 1}, out1,
                                     out2),
              2);
    EXPECT_TRUE(near(out1, {1, 0, 0}));
    EXPECT_TRUE(near(out2, {-1, 0, 0}));
    EXPECT_FALSE(mathErrorFlag);

    out1 = out2 = SENTINEL;
    EXPECT_EQ(lineCircleIntersection({0, 2, 0}, {1, 2, 0}, {0, 0, 0}, 1, {0, 0, 0}, {0, 0, 1}, out1,
                                     out2),
              0);
    EXPECT_EQ(out1, SENTINEL);
    EXPECT_EQ(out2, SENTINEL);
}

TEST_F(VectorMathCircles, LineCircleTangentWithinSlackGivesTwoCoincidentPoints) {
    Vec3 out1, out2;
    // The line lies 5e-7 outside the circle, so the squared half chord is 1 - (1 + 5e-7)², about
    // -1e-6. The tolerance accepts this as touching and the root counts as zero, so both points
    // fall on the foot of the centre. The result is still 2, not 1.
    ASSERT_EQ(lineCircleIntersection({0, 1 + 5e-7, 0}, {1, 1 + 5e-7, 0}, {0, 0, 0}, 1, {0, 0, 0},
                                     {0, 0, 1}, out1, out2),
              2);
    EXPECT_TRUE(near(out1, {0, 1 + 5e-7, 0}, 1e-12));
    EXPECT_EQ(out1, out2);
    EXPECT_TRUE(mathErrorFlag); // the negative radicand went through the checked root
}

TEST_F(VectorMathCircles, LineCircleIntersectionCrossingThePlane) {
    Vec3 out1 = SENTINEL, out2 = SENTINEL;
    // The line pierces the circle's plane, so one point at most is possible, and here it lies on
    // the circle. The second output is not used in this case.
    ASSERT_EQ(lineCircleIntersection({0, 1, -1}, {0, 1, 1}, {0, 0, 0}, 1, {0, 0, 0}, {0, 0, 3},
                                     out1, out2),
              1);
    EXPECT_TRUE(near(out1, {0, 1, 0}));
    EXPECT_EQ(out2, SENTINEL);
    // A crossing point off the circle is written but not a solution.
    EXPECT_EQ(lineCircleIntersection({0, 0.5, -1}, {0, 0.5, 1}, {0, 0, 0}, 1, {0, 0, 0}, {0, 0, 3},
                                     out1, out2),
              0);
}

TEST_F(VectorMathCircles, LineCircleIntersectionOfADegenerateLineInThePlane) {
    Vec3 out1 = SENTINEL, out2 = SENTINEL;
    // The point lies inside the circle and in its plane, but without a direction there is no chord
    // to compute.
    EXPECT_EQ(lineCircleIntersection({0.5, 0, 0}, {0.5, 0, 0}, {0, 0, 0}, 1, {0, 0, 0}, {0, 0, 1},
                                     out1, out2),
              0);
    EXPECT_EQ(out1, SENTINEL);
    EXPECT_EQ(out2, SENTINEL);
}

TEST_F(VectorMathCircles, CirclePlaneIntersection) {
    const double h = std::sqrt(0.75);
    Vec3 out1, out2;
    // The plane x = 0.5 cuts the unit circle where y² = 1 - 0.25, hence h.
    ASSERT_EQ(circlePlaneIntersection({0, 0, 0}, 1, {0, 0, 0}, {0, 0, 1}, {0.5, 0, 0}, {0.5, 1, 0},
                                      {0.5, 0, 1}, out1, out2),
              2);
    // The test accepts either order. The sum then proves that the second point is the mirror image
    // of the first: the y values cancel and the x values add up to 1.
    EXPECT_TRUE(near(out1, {0.5, h, 0}) || near(out1, {0.5, -h, 0}));
    EXPECT_TRUE(near(out1 + out2, {1, 0, 0}));

    out1 = out2 = SENTINEL;
    // The plane x = 2 misses the circle. The calls after it use the circle's own plane, which
    // shares endlessly many points with it, and a parallel plane at height 3.
    EXPECT_EQ(circlePlaneIntersection({0, 0, 0}, 1, {0, 0, 0}, {0, 0, 1}, {2, 0, 0}, {2, 1, 0},
                                      {2, 0, 1}, out1, out2),
              0);
    EXPECT_EQ(circlePlaneIntersection({0, 0, 0}, 1, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0},
                                      {0, 1, 0}, out1, out2),
              0); // lying in the plane
    EXPECT_EQ(circlePlaneIntersection({0, 0, 0}, 1, {0, 0, 0}, {0, 0, 1}, {0, 0, 3}, {1, 0, 3},
                                      {0, 1, 3}, out1, out2),
              0);
    EXPECT_EQ(out2, SENTINEL);
}

TEST_F(VectorMathCircles, CircleSphereIntersection) {
    const double h = std::sqrt(0.75);
    Vec3 out1, out2;
    // The sphere has radius 1 about (1, 0, 0), so the common points are equally far from both
    // centres, at x = 0.5.
    ASSERT_EQ(circleSphereIntersection({0, 0, 0}, 1, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1},
                                       out1, out2),
              2);
    EXPECT_TRUE(near(out1, {0.5, h, 0}, 1e-9) || near(out1, {0.5, -h, 0}, 1e-9));
    EXPECT_TRUE(near(out1 + out2, {1, 0, 0}, 1e-9));

    out1 = out2 = SENTINEL;
    EXPECT_EQ(circleSphereIntersection({0, 0, 0}, 1, {0, 0, 0}, {0, 0, 1}, {5, 0, 0}, {5, 0, 1},
                                       out1, out2),
              0);
    EXPECT_EQ(out1, SENTINEL);
}

// One row of the table below. The axes are directions, not points, and rows with fewer than two
// solutions leave the spare points at zero, where they are not read.
struct CircleCase {
    const char* name;
    Vec3 o1;
    double r1;
    Vec3 axis1;
    Vec3 o2;
    double r2;
    Vec3 axis2;
    ResultCode result;
    Vec3 point1; // with two points, either order
    Vec3 point2;
};

TEST_F(VectorMathCircles, CircleCircleIntersection) {
    const double h = std::sqrt(0.75);
    // In the "+x only" row the second circle meets the x axis at 3 - 2 = 1 and 3 + 2 = 5, and the
    // first circle at 1 and -1, so they share just x = 1. The row at -x mirrors this and makes
    // sure that either of the two candidates can be the one kept. The row with radius 0 treats the
    // second circle as a single point lying on the first.
    const CircleCase cases[] = {
        {"coplanar, crossing",
         {0, 0, 0},
         1,
         Z_AXIS,
         {1, 0, 0},
         1,
         Z_AXIS,
         2,
         {0.5, h, 0},
         {0.5, -h, 0}},
        {"coplanar, opposite axes",
         {0, 0, 0},
         1,
         Z_AXIS,
         {1, 0, 0},
         1,
         {0, 0, -2},
         2,
         {0.5, h, 0},
         {0.5, -h, 0}},
        {"coplanar, touching externally",
         {0, 0, 0},
         1,
         Z_AXIS,
         {2, 0, 0},
         1,
         Z_AXIS,
         1,
         {1, 0, 0},
         {}},
        {"coplanar, touching internally",
         {0, 0, 0},
         2,
         Z_AXIS,
         {1, 0, 0},
         1,
         Z_AXIS,
         1,
         {2, 0, 0},
         {}},
        {"coplanar, second shrunk onto the first",
         {0, 0, 0},
         1,
         Z_AXIS,
         {0, 1, 0},
         0,
         Z_AXIS,
         1,
         {0, 1, 0},
         {}},
        {"coplanar, apart", {0, 0, 0}, 1, Z_AXIS, {3, 0, 0}, 1, Z_AXIS, 0, {}, {}},
        {"concentric", {0, 0, 0}, 1, Z_AXIS, {0, 0, 0}, 2, Z_AXIS, 0, {}, {}},
        {"parallel planes", {0, 0, 0}, 1, Z_AXIS, {0.5, 0, 1}, 1, Z_AXIS, 0, {}, {}},
        {"crossing planes, both points",
         {0, 0, 0},
         1,
         Z_AXIS,
         {0, 0, 0},
         1,
         Y_AXIS,
         2,
         {1, 0, 0},
         {-1, 0, 0}},
        {"crossing planes, point at +x only",
         {0, 0, 0},
         1,
         Z_AXIS,
         {3, 0, 0},
         2,
         Y_AXIS,
         1,
         {1, 0, 0},
         {}},
        {"crossing planes, point at -x only",
         {0, 0, 0},
         1,
         Z_AXIS,
         {-3, 0, 0},
         2,
         Y_AXIS,
         1,
         {-1, 0, 0},
         {}},
        {"crossing planes, missing", {0, 0, 0}, 1, Z_AXIS, {5, 0, 0}, 1, Y_AXIS, 0, {}, {}},
    };
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 out1 = SENTINEL, out2 = SENTINEL;
        // The axes start at (1, 1, 1) and (-2, 0, 4), away from the circles. This shows that an
        // axis gives only a direction and need not pass through the centre.
        const ResultCode result =
            circleCircleIntersection(c.o1, c.r1, {1, 1, 1}, Vec3{1, 1, 1} + c.axis1, c.o2, c.r2,
                                     {-2, 0, 4}, Vec3{-2, 0, 4} + c.axis2, out1, out2);
        EXPECT_EQ(result, c.result);
        // A single solution must arrive in the first output, whichever of the two candidates it
        // was.
        if (result == 1) {
            EXPECT_TRUE(near(out1, c.point1, 1e-9));
        } else if (result == 2) {
            EXPECT_TRUE(near(out1, c.point1, 1e-9) || near(out1, c.point2, 1e-9));
            EXPECT_TRUE(near(out1 + out2, c.point1 + c.point2, 1e-9));
        }
    }
}

TEST_F(VectorMathCircles, SphereSphereCircle) {
    Vec3 centre = SENTINEL, point = SENTINEL;
    PointPair axis;
    // Both spheres have radius 1 and their centres are 1 apart, so the circle lies halfway, at x =
    // 0.5, with radius √(1 - 0.25). The axis is the pair of centres, unscaled.
    ASSERT_EQ(sphereSphereCircle({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 1}, centre, point, axis),
              1);
    EXPECT_EQ(axis, (PointPair{{0, 0, 0}, {1, 0, 0}}));
    EXPECT_TRUE(near(centre, {0.5, 0, 0}));
    EXPECT_NEAR(distance(centre, point), std::sqrt(0.75), 1e-12);
    // The point returned must lie in the circle's plane and on the first sphere; where on the
    // circle it sits is left open.
    EXPECT_NEAR(point.x, 0.5, 1e-12);
    EXPECT_NEAR(distance(point, {0, 0, 0}), 1.0, 1e-12);

    // Touching spheres give no circle, but the axis is written all the same.
    centre = point = SENTINEL;
    axis = {};
    EXPECT_EQ(sphereSphereCircle({0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 0, 1}, centre, point, axis),
              0);
    EXPECT_EQ(axis, (PointPair{{0, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(sphereSphereCircle({0, 0, 0}, {0, 1, 0}, {5, 0, 0}, {5, 0, 1}, centre, point, axis),
              0);
    EXPECT_EQ(
        sphereSphereCircle({0, 0, 0}, {0, 3, 0}, {0.5, 0, 0}, {0.5, 0, 1}, centre, point, axis),
        0); // one inside the other
    // Spheres with the same centre have no axis direction. The pair is still written, with both
    // points equal, so a caller must look at the result before using the axis.
    EXPECT_EQ(sphereSphereCircle({1, 1, 1}, {0, 1, 0}, {1, 1, 1}, {1, 1, 2}, centre, point, axis),
              0);
    EXPECT_EQ(axis, (PointPair{{1, 1, 1}, {1, 1, 1}}));
    EXPECT_EQ(centre, SENTINEL);
    EXPECT_EQ(point, SENTINEL);
}

TEST_F(VectorMathCircles, SpherePlaneCircle) {
    Vec3 centre, point;
    PointPair axis;
    // The plane z = 0.5 cuts the unit sphere in a circle of radius √(1 - 0.25). The axis starts at
    // the sphere's centre and ends one unit along the plane's normal.
    ASSERT_EQ(spherePlaneCircle({0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}, {0, 0, 0}, {0, 0, 1}, centre,
                                point, axis),
              1);
    EXPECT_EQ(axis.start, ORIGIN);
    EXPECT_TRUE(near(axis.end, Z_AXIS));
    EXPECT_TRUE(near(centre, {0, 0, 0.5}));
    EXPECT_NEAR(distance(centre, point), std::sqrt(0.75), 1e-9);
    EXPECT_NEAR(point.z, 0.5, 1e-12);
    EXPECT_FALSE(mathErrorFlag);
}

TEST_F(VectorMathCircles, SpherePlaneCircleTouchingWithinSlackHasRadiusZero) {
    const double z = 1 + 5e-7;
    Vec3 centre, point;
    PointPair axis;
    // The plane lies 5e-7 beyond the top of the sphere, which still counts as touching. The
    // squared radius comes out slightly negative, so the circle shrinks to its centre and the
    // error flag is set although the call succeeds.
    ASSERT_EQ(spherePlaneCircle({0, 0, z}, {1, 0, z}, {0, 1, z}, {0, 0, 0}, {0, 1, 0}, centre,
                                point, axis),
              1);
    EXPECT_TRUE(near(centre, {0, 0, z}, 1e-12));
    EXPECT_EQ(point, centre);
    EXPECT_TRUE(mathErrorFlag);
}

TEST_F(VectorMathCircles, SpherePlaneCircleMissingWritesOnlyTheAxis) {
    const double z = 1 + 2e-6;
    Vec3 centre = SENTINEL, point = SENTINEL;
    PointPair axis;
    // At 2e-6 the plane is beyond the tolerance. The second and third plane points are swapped
    // compared with the test above, so the normal, and with it the axis, points down.
    EXPECT_EQ(spherePlaneCircle({0, 0, z}, {0, 1, z}, {1, 0, z}, {0, 0, 0}, {0, 1, 0}, centre,
                                point, axis),
              0);
    EXPECT_TRUE(near(axis.end, {0, 0, -1}));
    EXPECT_EQ(centre, SENTINEL);
    EXPECT_EQ(point, SENTINEL);

    // Collinear plane points: no plane, no circle.
    EXPECT_EQ(spherePlaneCircle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 1, 0}, centre,
                                point, axis),
              0);
    EXPECT_EQ(centre, SENTINEL);
    EXPECT_EQ(point, SENTINEL);
}

TEST(VectorMathArcs, PointOnArc) {
    const double c = std::cos(PI / 4);
    const double s30 = 0.5;
    const double c30 = std::sqrt(0.75);
    // The arc runs from a through b to e on the unit circle, and b decides which of the two
    // possible arcs is meant. From x through -y to y it covers three quarters, so (-1, 0, 0) is on
    // it and the first quadrant is the gap. Both ends belong to the arc.
    struct Case {
        const char* name;
        Vec3 a, b, e, x;
        bool onArc;
    } cases[] = {
        {"upper half, inside", X_AXIS, Y_AXIS, {-1, 0, 0}, {c, c, 0}, true},
        {"upper half, through point", X_AXIS, Y_AXIS, {-1, 0, 0}, Y_AXIS, true},
        {"upper half, start", X_AXIS, Y_AXIS, {-1, 0, 0}, X_AXIS, true},
        {"upper half, end", X_AXIS, Y_AXIS, {-1, 0, 0}, {-1, 0, 0}, true},
        {"upper half, bottom", X_AXIS, Y_AXIS, {-1, 0, 0}, {0, -1, 0}, false},
        {"upper half, below the start", X_AXIS, Y_AXIS, {-1, 0, 0}, {c30, -s30, 0}, false},
        {"three quarters, left", X_AXIS, {0, -1, 0}, Y_AXIS, {-1, 0, 0}, true},
        {"three quarters, gap", X_AXIS, {0, -1, 0}, Y_AXIS, {c, c, 0}, false},
        {"quarter, inside", X_AXIS, {c, c, 0}, Y_AXIS, {c30, s30, 0}, true},
        {"quarter, outside", X_AXIS, {c, c, 0}, Y_AXIS, {-c, c, 0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(pointOnArc(k.x, k.a, k.b, k.e), k.onArc);
    }
}

// ---- Polygons -------------------------------------------------------------------------------

TEST(VectorMathPolygons, PlanarBasisCases) {
    // The basis takes the first vertex, the next one distinct from it and the next one off their
    // line, in the order given. For a collinear start this skips (2, 0, 0) and uses (0, 1, 0). The
    // remaining vertices must then lie in that plane within the point tolerance, so 5e-7 passes
    // and 2e-6 does not.
    struct Case {
        const char* name;
        std::vector<Vec3> vertices;
        ResultCode result;
        PlanePoints basis;
    } cases[] = {
        {"square",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         1,
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        {"repeated first vertex",
         {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
         1,
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        {"collinear start",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}},
         1,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"only the last vertex distinct", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}}, 0, {}},
        {"all on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0, {}},
        {"two vertices", {{0, 0, 0}, {1, 0, 0}}, 0, {}},
        {"off the plane by 5e-7",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 5e-7}},
         1,
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        {"off the plane by 2e-6", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 2e-6}}, 0, {}},
        {"skew quadrilateral", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlanePoints untouched{SENTINEL, SENTINEL, SENTINEL};
        PlanePoints out = untouched;
        EXPECT_EQ(planarBasis(static_cast<int>(c.vertices.size()), c.vertices.data(), out),
                  c.result);
        // A rejected polygon must leave the output as it was, and an accepted one must return its
        // own vertices exactly.
        EXPECT_EQ(out, c.result ? c.basis : untouched);
    }
}

TEST(VectorMathPolygons, PerimeterIncludesTheClosingEdge) {
    const Vec3 v[] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
    // The sides are 3 and 4, and the edge back to the first vertex adds 5.
    EXPECT_DOUBLE_EQ(polygonPerimeter(3, v), 12.0);
}

TEST(VectorMathPolygons, PolygonArea2D) {
    // Coordinates alternate x and y, and the count passed is the number of vertices, so 4 goes
    // with eight numbers. The clockwise copy must give the same positive area.
    const double rectangle[] = {0, 0, 2, 0, 2, 3, 0, 3};
    const double clockwise[] = {0, 0, 0, 3, 2, 3, 2, 0};
    const double triangle[] = {1, 1, 5, 1, 1, 4};
    EXPECT_DOUBLE_EQ(polygonArea2D(4, rectangle), 6.0);
    EXPECT_DOUBLE_EQ(polygonArea2D(4, clockwise), 6.0);
    EXPECT_DOUBLE_EQ(polygonArea2D(3, triangle), 6.0);
}

TEST(VectorMathPolygons, ToBasisProjectsOnUnitDirections) {
    const Vec3 b =
        toBasis({1, 2, 3}, {{5, 5, 5}, {7, 5, 5}}, {ORIGIN, {0, 0, 4}}, {ORIGIN, {0, -1, 0}});
    // The components are the parts of (1, 2, 3) along +x, +z and -y, hence 1, 3 and -2. The
    // lengths 2 and 4 drop out, and the start (5, 5, 5) is not subtracted from the point.
    EXPECT_TRUE(near(b, {1, 3, -2}, 1e-15));
}

TEST(VectorMathPolygons, ToPlaneCoordinatesIsNotShiftedToTheFirstPoint) {
    // The plane is z = 5 with axes along x and y, so the coordinates stay as they are. Measured
    // from the first plane point, (3, 4, 5) would become (2, 3, 0).
    Vec3 v[] = {{3, 4, 5}, {-1, 2, 5}};
    toPlaneCoordinates(2, v, {1, 1, 5}, {2, 1, 5}, {1, 2, 5});
    EXPECT_TRUE(near(v[0], {3, 4, 5}, 1e-12));
    EXPECT_TRUE(near(v[1], {-1, 2, 5}, 1e-12));
}

TEST(VectorMathPolygons, ToPlaneCoordinatesPreservesDistances) {
    RandomPoints rnd;
    const Vec3 p0 = rnd.next(), p1 = rnd.next(), p2 = rnd.next();
    Vec3 v[6];
    Vec3 original[6];
    for (int i = 0; i < 6; ++i) {
        // The conversion overwrites the array, so the originals are kept for comparison.
        v[i] = original[i] = rnd.next();
    }
    toPlaneCoordinates(6, v, p0, p1, p2);
    for (int i = 0; i < 6; ++i) {
        for (int j = i + 1; j < 6; ++j) {
            // A change of basis with unit axes at right angles preserves lengths, so the distance
            // between each two points must stay the same.
            EXPECT_NEAR(lengthOf(v[i] - v[j]), lengthOf(original[i] - original[j]), 1e-9);
        }
    }
    // In-plane points share the normal coordinate.
    Vec3 inPlane[] = {p0, p1, p2, p0 + 0.3 * (p1 - p0) + 2.0 * (p2 - p0)};
    toPlaneCoordinates(4, inPlane, p0, p1, p2);
    for (const Vec3& p : inPlane) {
        // The shared value is the plane's offset from the origin along its normal, which need not
        // be zero. The points are therefore compared with the first one.
        EXPECT_NEAR(p.z, inPlane[0].z, 1e-9);
    }
}

TEST(VectorMathPolygons, PolygonAreaInATiltedPlane) {
    // A 2 × 3 rectangle in the plane spanned by (1, 1, 0)/√2 and (0, 0, 1), moved off the origin.
    const Vec3 o{4, -2, 7};
    // The vector (1, 1, 0) has length √2, so this factor makes the side exactly 2 long.
    const Vec3 u = (2 / std::sqrt(2.0)) * Vec3{1, 1, 0};
    const Vec3 w{0, 0, 3};
    const Vec3 v[] = {o, o + u, o + u + w, o + w};
    double area = -1;
    ASSERT_EQ(polygonArea(4, v, area), 1);
    EXPECT_NEAR(area, 6.0, 1e-9);

    // The last corner is moved by 1 along y. The plane's normal is (1, -1, 0) / √2, so the corner
    // ends up about 0.71 off the plane and the polygon has no area.
    const Vec3 skew[] = {o, o + u, o + u + w, o + w + Vec3{0, 1, 0}};
    area = -1;
    EXPECT_EQ(polygonArea(4, skew, area), 0);
    EXPECT_EQ(polygonArea(2, v, area), 0);
    EXPECT_EQ(area, -1);
}

TEST(VectorMathPolygons, PolygonAreaOfALargePolygon) {
    // A regular 200-gon of circumradius 1 in the plane y = 5.
    std::vector<Vec3> v(200);
    for (int i = 0; i < 200; ++i) {
        const double t = FULL_TURN * i / 200;
        v[i] = {std::cos(t), 5.0, std::sin(t)};
    }
    double area = 0;
    ASSERT_EQ(polygonArea(200, v.data(), area), 1);
    // The polygon splits into 200 triangles from its centre, each with two sides of length 1 and
    // the area ½ sin(FULL_TURN / 200).
    EXPECT_NEAR(area, 100 * std::sin(FULL_TURN / 200), 1e-9);
}

TEST(VectorMathPolygons, PointInPolygon2D) {
    const double square[] = {0, 0, 2, 0, 2, 2, 0, 2};
    // A U shape whose notch is the square (1, 1)–(2, 3).
    const double u[] = {0, 0, 3, 0, 3, 3, 2, 3, 2, 1, 1, 1, 1, 3, 0, 3};
    const double triangle[] = {0, 0, 2, 0, 1, 2};
    // Points on the outline count as inside, including the closing edge from the last vertex to
    // the first. Several rows aim at the counting of edge crossings: (1, 1) lies straight below
    // the triangle's apex, where two edges meet and must not be counted wrongly, and (2, -1) lies
    // in line with a vertical edge of the square. The notch of the U is enclosed on three sides
    // but still outside.
    struct Case {
        const char* name;
        const double* xy;
        int n;
        double x, y;
        bool inside;
    } cases[] = {
        {"square, centre", square, 4, 1, 1, true},
        {"square, right of it", square, 4, 3, 1, false},
        {"square, above it", square, 4, 1, 3, false},
        {"square, below it", square, 4, 1, -1, false},
        {"square, on an edge", square, 4, 1, 0, true},
        {"square, on the closing edge", square, 4, 0, 1.5, true},
        {"square, at a vertex", square, 4, 2, 2, true},
        {"square, near the closing edge outside", square, 4, -1e-3, 1.5, false},
        {"square, below a vertical edge", square, 4, 2, -1, false},
        {"U, in the notch", u, 8, 1.5, 2, false},
        {"U, in the base", u, 8, 1.5, 0.5, true},
        {"U, in the right arm", u, 8, 2.5, 2.5, true},
        {"triangle, ray through the apex", triangle, 3, 1, 1, true},
        {"triangle, beside it", triangle, 3, 1.9, 1.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointInPolygon2D(c.x, c.y, c.n, c.xy), c.inside);
    }
}

TEST(VectorMathPolygons, PointInPolygonProjectsIntoThePlane) {
    // The unit square lifted into the plane x = 3, seen through points of that plane.
    const Vec3 v[] = {{3, 0, 0}, {3, 2, 0}, {3, 2, 2}, {3, 0, 2}};
    // These points only set the plane and its axes and need not be corners: p1 and p2 lie in the
    // middle of two edges.
    const Vec3 p0{3, 0, 0}, p1{3, 1, 0}, p2{3, 0, 1};
    EXPECT_TRUE(pointInPolygon({3, 1, 1}, 4, v, p0, p1, p2));
    EXPECT_TRUE(pointInPolygon({9, 1, 1}, 4, v, p0, p1, p2)); // projected along the normal
    // This point is on an edge, and it must still count as inside after the projection.
    EXPECT_TRUE(pointInPolygon({3, 2, 1}, 4, v, p0, p1, p2));
    EXPECT_FALSE(pointInPolygon({3, 3, 1}, 4, v, p0, p1, p2));
    EXPECT_FALSE(pointInPolygon({3, 1, -0.5}, 4, v, p0, p1, p2));
}

TEST(VectorMathPolygons, RegularPolygonVertices) {
    Vec3 out[4];
    // The first vertex is the given point itself, unchanged, and the others follow in equal
    // right-handed turns about the axis direction +z. The axis stands at (5, 5), but the polygon
    // turns about its own centre. The output array must have room for all vertices.
    ASSERT_EQ(regularPolygonVertices(4, {0, 0, 0}, {1, 0, 0}, {5, 5, 5}, {5, 5, 6}, out), 1);
    EXPECT_EQ(out[0], (Vec3{1, 0, 0}));
    EXPECT_TRUE(near(out[1], {0, 1, 0}, 1e-12));
    EXPECT_TRUE(near(out[2], {-1, 0, 0}, 1e-12));
    EXPECT_TRUE(near(out[3], {0, -1, 0}, 1e-12));

    Vec3 untouched[2] = {SENTINEL, SENTINEL};
    // The two axis points are equal, so there is no direction to turn about.
    EXPECT_EQ(regularPolygonVertices(2, {0, 0, 0}, {1, 0, 0}, {5, 5, 5}, {5, 5, 5}, untouched), 0);
    EXPECT_EQ(untouched[0], SENTINEL);
    EXPECT_EQ(untouched[1], SENTINEL);
}

TEST(VectorMathPolygons, RegularPolygonIsRegularAndPerpendicularToItsAxis) {
    const Vec3 o{1, 2, 3};
    const Vec3 p{2, 4, 1};
    const Vec3 m{-3, 0, 0}, n{-1, 1, 2};
    const Vec3 axis = n - m;
    Vec3 v[7];
    ASSERT_EQ(regularPolygonVertices(7, o, p, m, n, v), 1);
    // This removes the part of p - o along the axis and keeps the radius. Here (1, 2, -2) is
    // already perpendicular to the axis (2, 1, 2), so the radius is 3.
    const double radius = lengthOf(p - o - (dotOf(p - o, axis) / dotOf(axis, axis)) * axis);
    // A side of a regular 7-gon spans the angle 2·PI/7 at the centre, so its length is 6 · sin(PI
    // / 7), about 2.6.
    const double side = 2 * radius * std::sin(PI / 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(dotOf(v[i] - p, axis), 0.0, 1e-9);
        // The index wraps round, so the closing side from vertex 6 to vertex 0 is measured too.
        EXPECT_NEAR(lengthOf(v[(i + 1) % 7] - v[i]), side, 1e-9);
    }
}

// ---- Areas and volumes ----------------------------------------------------------------------

TEST(VectorMathSolids, AreasAndVolumesOfEdgeTwo) {
    using Measure = ResultCode (*)(double, double&);
    const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), s5 = std::sqrt(5.0);
    // With size 2, areas carry a factor of 4 and volumes a factor of 8. For the sphere the size is
    // the radius, for the other solids the edge. The factor in front of an area is the number of
    // faces, such as 20 triangles of area √3 / 4 · 4 for the icosahedron.
    struct Case {
        const char* name;
        Measure f;
        double expected;
    } cases[] = {
        {"sphere area", sphereArea, 4 * PI * 4},
        {"sphere volume", sphereVolume, 4.0 / 3 * PI * 8},
        {"tetrahedron area", tetrahedronArea, 4 * (s3 / 4 * 4)},
        {"tetrahedron volume", tetrahedronVolume, 8 / (6 * s2)},
        {"cube area", cubeArea, 24},
        {"cube volume", cubeVolume, 8},
        {"octahedron area", octahedronArea, 8 * (s3 / 4 * 4)},
        {"octahedron volume", octahedronVolume, s2 / 3 * 8},
        {"dodecahedron area", dodecahedronArea, 12 * (0.25 * std::sqrt(5 * (5 + 2 * s5)) * 4)},
        {"dodecahedron volume", dodecahedronVolume, 8 * (15 + 7 * s5) / 4},
        {"icosahedron area", icosahedronArea, 20 * (s3 / 4 * 4)},
        {"icosahedron volume", icosahedronVolume, 8 * 5 * (3 + s5) / 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double out = -1;
        EXPECT_EQ(c.f(2.0, out), 1);
        // The tolerance grows with the expected value, so large and small results are held to the
        // same relative accuracy.
        EXPECT_NEAR(out, c.expected, 1e-12 * c.expected);
    }
}

} // namespace
} // namespace kaln
