/*
 * Exercises arcs given by three points, the measuring of a position along an arc, and the images
 * of arcs under five transformations. Arcs are built in a Builder list and mostly computed by a
 * direct call; tests that move the points afterwards recompute the whole list instead. pointAt and
 * parameterOf are checked as inverses of each other, one turning a fraction of the sweep into a
 * point and the other reading it back. Images are compared with transformations written out by
 * hand, and the failing cases also pin down which fields keep their former values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

#include "geometry/vector_math.h"
#include "model/elements/arcs.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/straight.h"
#include "support/builder.h"
#include "support/geometry_checks.h"

namespace kaln {
namespace {

using namespace test;

constexpr double PI = std::numbers::pi;
// Meant for values of about 1. Larger circles use a bound scaled by the radius, and angles next to
// 0 and π a wider one.
constexpr double TOL = 1e-9;

// Straight parents and planes (test::straight, test::plane) are filled in by hand, so these
// tests only exercise the arc.
ArcElement* arcThrough(Builder& b, Vec3 p1, Vec3 p2, Vec3 p3) {
    // An arc element comes back even when the points admit no arc, so a caller that needs one has
    // to check defined first.
    auto* a =
        b.add<ArcElement>(ET_ARC_3_POINTS, {b.point(p1.x, p1.y, p1.z), b.point(p2.x, p2.y, p2.z),
                                            b.point(p3.x, p3.y, p3.z)});
    a->compute(b.list, Radians);
    return a;
}

// Leaves the image uncomputed, so the test can choose the angle unit or prepare fields first.
ArcElement* addImage(Builder& b, int32_t type, const std::vector<Element*>& parents) {
    return appendElement<ArcElement>(b, type, parents);
}

// The point of the arc at fraction u of its sweep, as a point on the arc is placed.
Vec3 pointAt(const ArcElement& a, double u) {
    // turnedFromStart takes an angle, so the fraction is scaled by the sweep: u = 0 is the start
    // point, u = 1 the last point, and u = 0.5 on a half circle is a turn of π/2.
    return turnedFromStart(a, u * a.sweep);
}

TEST(ArcsThreePoints, HalfCircleCounterclockwise) {
    Builder b;
    ArcElement* a = arcThrough(b, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    ASSERT_EQ(a->defined, 1);
    expectNear(a->centre, {0, 0, 0});
    EXPECT_NEAR(a->radius, 1.0, TOL);
    expectNear(a->axis.start, {0, 0, 0});
    expectNear(a->axis.end, {0, 0, 1});
    EXPECT_NEAR(a->sweep, PI, TOL);
    // Compared exactly, because the start has to be the given point itself and not one worked out
    // from centre and radius.
    EXPECT_EQ(a->startPoint, (Vec3{1, 0, 0}));
    EXPECT_NEAR(parameterOf(*a, {0, 1, 0}), 0.5, TOL);
}

TEST(ArcsThreePoints, ThreeQuarterArcTurnsClockwiseFromAbove) {
    Builder b;
    // Going from (1, 0, 0) by way of (0, -1, 0) to (0, 1, 0) takes three quarter turns. The axis
    // points down so that the sweep stays positive; (0, -1, 0) is then π/2 along, one third of
    // 3π/2, and (-1, 0, 0) is two thirds along.
    ArcElement* a = arcThrough(b, {1, 0, 0}, {0, -1, 0}, {0, 1, 0});
    ASSERT_EQ(a->defined, 1);
    expectNear(direction(a->axis), {0, 0, -1});
    EXPECT_NEAR(a->sweep, 3 * PI / 2, TOL);
    EXPECT_NEAR(parameterOf(*a, {-1, 0, 0}), 2.0 / 3.0, TOL);
    EXPECT_NEAR(parameterOf(*a, {0, -1, 0}), 1.0 / 3.0, TOL);
}

// The order matters: the middle point decides which of the two ways round from first to last the
// arc takes.
struct Triple {
    Vec3 first, through, last;
};

// GoogleTest finds this function by its name and argument types and uses it to print the
// coordinates of a failing parameter.
void PrintTo(const Triple& t, std::ostream* os) {
    *os << "(" << t.first.x << "," << t.first.y << "," << t.first.z << ")-(" << t.through.x << ","
        << t.through.y << "," << t.through.z << ")-(" << t.last.x << "," << t.last.y << ","
        << t.last.z << ")";
}

class ArcsThreePointsGeneral : public ::testing::TestWithParam<Triple> {};

TEST_P(ArcsThreePointsGeneral, StartTurnedBySweepPassesThroughAndReachesLast) {
    const Triple t = GetParam();
    Builder b;
    ArcElement* a = arcThrough(b, t.first, t.through, t.last);
    ASSERT_EQ(a->defined, 1);
    EXPECT_EQ(a->first, t.first);
    EXPECT_EQ(a->through, t.through);
    EXPECT_EQ(a->last, t.last);
    EXPECT_EQ(a->startPoint, t.first);
    // Rounding errors grow with the radius. The very flat triple has a radius of about 167, which
    // widens the bound to about 1.7e-7.
    const double scale = std::max(1.0, a->radius);
    for (Vec3 p : {t.first, t.through, t.last})
        EXPECT_NEAR(lengthOf(p - a->centre), a->radius, 1e-9 * scale);
    expectNear(a->axis.start, a->centre);
    const Vec3 n = direction(a->axis);
    EXPECT_NEAR(lengthOf(n), 1.0, TOL);
    EXPECT_NEAR(dotOf(n, t.through - t.first), 0.0, 1e-9 * scale);
    EXPECT_NEAR(dotOf(n, t.last - t.first), 0.0, 1e-9 * scale);
    EXPECT_GT(a->sweep, 0.0);
    EXPECT_LT(a->sweep, 2 * PI);

    // A sweep measured the wrong way round would end at a different point, so this ties the sweep
    // and the axis direction together.
    expectNear(pointAt(*a, 1.0), t.last, 1e-9 * scale);
    const double u = parameterOf(*a, t.through);
    // The middle point has to lie strictly inside the arc, which rules out the complementary arc
    // between the same ends.
    EXPECT_GT(u, 0.0);
    EXPECT_LT(u, 1.0);
    expectNear(pointAt(*a, u), t.through, 1e-9 * scale);
    // An arccosine is only good to about 1e-8 next to 0 and π.
    EXPECT_NEAR(parameterOf(*a, t.last), 1.0, 1e-7);
    EXPECT_NEAR(parameterOf(*a, t.first), 0.0, 1e-7);
}

// The flat and the nearly full triple bring the sweep close to 0 and to 2π, the two ends of the
// range the test allows.
INSTANTIATE_TEST_SUITE_P(
    Arcs, ArcsThreePointsGeneral,
    ::testing::Values(Triple{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
                      Triple{{1, 0, 0}, {0, -1, 0}, {0, 1, 0}},
                      Triple{{1, 2, 3}, {-2, 0.5, 4}, {3, -1, -2}},
                      Triple{{3, -1, -2}, {-2, 0.5, 4}, {1, 2, 3}},          // the same, reversed
                      Triple{{0, 0, 0}, {1, 3e-3, 0}, {2, 0, 0}},            // very flat
                      Triple{{1, 0, 0}, {-1, 1e-3, 0}, {0.99995, -0.01, 0}}, // nearly full
                      Triple{{0, 5, 1}, {0, 0, 6}, {0, -5, 1}}));

TEST(ArcsThreePoints, CollinearPointsAreUndefinedButStartFollowsFirst) {
    Builder b;
    PointElement* p1 = b.point(1, 0, 0);
    PointElement* p2 = b.point(0, 1, 0);
    PointElement* p3 = b.point(-1, 0, 0);
    auto* a = b.add<ArcElement>(ET_ARC_3_POINTS, {p1, p2, p3});
    // A good arc is computed first, so the values kept after a failure can be recognised as those
    // of the half circle.
    b.recompute();
    ASSERT_EQ(a->defined, 1);
    const Vec3 centre = a->centre;
    const double sweep = a->sweep;
    const PointPair axis = a->axis;

    p1->position = {2, 2, 0};
    p2->position = {3, 3, 0};
    p3->position = {5, 5, 0};
    b.recompute();
    EXPECT_EQ(a->defined, 0);
    // The given points and the start point are taken over before the arc fails, while centre,
    // sweep and axis stay at their last good values.
    EXPECT_EQ(a->first, (Vec3{2, 2, 0}));
    EXPECT_EQ(a->startPoint, (Vec3{2, 2, 0}));
    EXPECT_EQ(a->centre, centre);
    EXPECT_EQ(a->sweep, sweep);
    EXPECT_EQ(a->axis, axis);

    p2->position = {2, 2, 0}; // first and through coincide
    p3->position = {7, 1, 0};
    b.recompute();
    EXPECT_EQ(a->defined, 0);

    p1->position = {0, 0, 0}; // bent less than the parallel tolerance
    // A bend of 1e-3 over a length of 2 is rejected here, while the flat triple above with 3e-3
    // still gives an arc.
    p2->position = {1, 1e-3, 0};
    p3->position = {2, 0, 0};
    b.recompute();
    EXPECT_EQ(a->defined, 0);
}

// Three points just over the point tolerance apart are not collinear, yet their centre lies
// closer than that tolerance to them, so no angle can be measured: the arc has no sweep.
TEST(ArcsThreePoints, PointsTooCloseToTheirCentreGiveNoSweep) {
    Builder b;
    PointElement* p1 = b.point(1, 0, 0);
    PointElement* p2 = b.point(0, 1, 0);
    PointElement* p3 = b.point(-1, 0, 0);
    auto* a = b.add<ArcElement>(ET_ARC_3_POINTS, {p1, p2, p3});
    b.recompute();
    ASSERT_EQ(a->defined, 1);

    // The centre of these points is (0.36 + 1) / 2 = 0.68 units of 1e-6 away from each of them,
    // although the sides are about 1.17 and 1.2 such units long.
    p1->position = {0, 0, 0};
    p2->position = {0.6e-6, 1.0e-6, 0};
    p3->position = {1.2e-6, 0, 0};
    // Makes sure the collinearity check lets the triple through, so the failure below has to come
    // from measuring the angle.
    ASSERT_TRUE(nonCollinear(p1->position, p2->position, p3->position));
    b.recompute();
    EXPECT_EQ(a->defined, 0);
    EXPECT_EQ(a->startPoint, (Vec3{0, 0, 0}));
}

TEST(ArcsPointParameters, FractionOfTheSweepIsNotClamped) {
    Builder b;
    ArcElement* a = arcThrough(b, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}); // sweep π
    // Beyond the end the fraction exceeds 1.
    EXPECT_NEAR(parameterOf(*a, {0, -1, 0}), 1.5, TOL);
    // The angle runs on from the start all the way round and does not turn negative past the end:
    // 1.9π over a sweep of π is 1.9.
    EXPECT_NEAR(parameterOf(*a, {std::cos(1.9 * PI), std::sin(1.9 * PI), 0}), 1.9, TOL);
    // The centre gives 0.
    EXPECT_EQ(parameterOf(*a, {0, 0, 0}), 0.0);
}

TEST(ArcsPointParameters, InvertsThePlacementOfAPoint) {
    Builder b;
    ArcElement* a = arcThrough(b, {1, 2, 3}, {-2, 0.5, 4}, {3, -1, -2});
    ASSERT_EQ(a->defined, 1);
    for (double u : {0.0, 0.1, 0.25, 0.5, 0.75, 0.99, 1.0, 1.1}) {
        // A turn of 2π or more lands on a point that a smaller fraction reaches too, so the
        // fraction could not be recovered.
        if (u * a->sweep >= 2 * PI)
            continue;
        EXPECT_NEAR(parameterOf(*a, pointAt(*a, u)), u, 1e-7) << u;
    }
}

// ---- Images --------------------------------------------------------------------------------

struct ImageCase {
    const char* name;
    int32_t type;
    // Adds the parents behind the source arc, which the test has already put first.
    std::function<void(Builder&, std::vector<Element*>&)> parents;
    std::function<Vec3(Vec3)> map; // the same transformation written out independently
};

std::vector<ImageCase> imageCases() {
    return {
        {"central", ET_ARC_CENTRAL_SYMMETRY,
         [](Builder& b, std::vector<Element*>& ps) { ps.push_back(b.point(1, -1, 2)); },
         [](Vec3 p) {
             // A reflection in the point c takes p to 2c - p, here with c = (1, -1, 2).
             return Vec3{2 - p.x, -2 - p.y, 4 - p.z};
         }},
        {"axial", ET_ARC_AXIAL_SYMMETRY,
         [](Builder& b, std::vector<Element*>& ps) {
             ps.push_back(straight(b, ET_SEGMENT, {0, 1, 0}, {3, 1, 0}));
         },
         [](Vec3 p) {
             // Reflecting in a line is a half turn about it. The line runs along x at y = 1 and z
             // = 0, so x stays, y becomes 2 - y and z changes sign.
             return Vec3{p.x, 2 - p.y, -p.z};
         }},
        {"plane", ET_ARC_PLANE_SYMMETRY,
         [](Builder& b, std::vector<Element*>& ps) {
             ps.push_back(plane(b, {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
         },
         [](Vec3 p) {
             return Vec3{-p.x, p.y, p.z};
         }},
        {"translation", ET_ARC_TRANSLATION,
         [](Builder& b, std::vector<Element*>& ps) {
             ps.push_back(straight(b, ET_VECTOR, {0, 0, 0}, {-1, 4, 0.5}));
         },
         [](Vec3 p) {
             return p + Vec3{-1, 4, 0.5};
         }},
        {"rotation", ET_ARC_ROTATION,
         [](Builder& b, std::vector<Element*>& ps) {
             ps.push_back(straight(b, ET_LINE, {0, 0, 1}, {5, 0, 1}));
             ps.push_back(number(b, 180)); // degrees
         },
         [](Vec3 p) {
             // The half turn is about the line along x at y = 0 and z = 1.
             return Vec3{p.x, -p.y, 2 - p.z};
         }},
    };
}

TEST(ArcsImages, RebuiltFromTheThreeMovedPoints) {
    for (const ImageCase& k : imageCases()) {
        SCOPED_TRACE(k.name);
        Builder b;
        ArcElement* src = arcThrough(b, {1, 2, 3}, {-2, 0.5, 4}, {3, -1, -2});
        ASSERT_EQ(src->defined, 1);
        std::vector<Element*> ps{src};
        k.parents(b, ps);
        ArcElement* img = addImage(b, k.type, ps);
        // The 180 of the rotation case is given in degrees; the other cases take no number.
        img->compute(b.list, Degrees);
        ASSERT_EQ(img->defined, 1);
        expectNear(img->first, k.map(src->first));
        expectNear(img->through, k.map(src->through));
        expectNear(img->last, k.map(src->last));
        EXPECT_EQ(img->startPoint, img->first);
        expectNear(img->centre, k.map(src->centre));
        EXPECT_NEAR(img->radius, src->radius, 1e-9);
        // Rebuilt from its points, the image always sweeps forward from first to last.
        EXPECT_NEAR(img->sweep, src->sweep, 1e-9);
        expectNear(pointAt(*img, 1.0), img->last, 1e-9);
    }
}

TEST(ArcsImages, CentralSymmetryKeepsTheAxisDirection) {
    Builder b;
    ArcElement* src = arcThrough(b, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    ArcElement* img = addImage(b, ET_ARC_CENTRAL_SYMMETRY, {src, b.point(0, 0, 1)});
    img->compute(b.list, Radians);
    ASSERT_EQ(img->defined, 1);
    // Reflection in a point reverses both chords, and the cross product of two reversed vectors is
    // unchanged. Since the arc is rebuilt from its moved points, the axis direction stays.
    expectNear(direction(img->axis), direction(src->axis));
    EXPECT_NEAR(img->sweep, src->sweep, TOL);
    expectNear(img->centre, {0, 0, 2});
    expectNear(img->first, {-1, 0, 2});
}

TEST(ArcsImages, InvalidRotationNumberIsUndefined) {
    Builder b;
    ArcElement* src = arcThrough(b, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    Element* axis = straight(b, ET_LINE, {0, 0, 0}, {0, 0, 1});
    NumberElement* angle = number(b, 90);
    ArcElement* img = addImage(b, ET_ARC_ROTATION, {src, axis, angle});
    img->compute(b.list, Degrees);
    ASSERT_EQ(img->defined, 1);
    expectNear(img->first, {0, 1, 0});
    const Vec3 first = img->first;
    const Vec3 centre = img->centre;

    // The value changes together with the flag, so an image that overlooked valueValid would
    // visibly move.
    angle->valueValid = 0;
    angle->value = 45;
    img->compute(b.list, Degrees);
    EXPECT_EQ(img->defined, 0);
    // With an unusable number even the three points stay as they were, unlike an arc whose own
    // points turn collinear.
    EXPECT_EQ(img->first, first);
    EXPECT_EQ(img->startPoint, first);
    EXPECT_EQ(img->centre, centre);
}

TEST(ArcsImages, FailedTransformationIsUndefined) {
    Builder b;
    ArcElement* src = arcThrough(b, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    // Both ends coincide, so the line has no direction to reflect in.
    Element* axis = straight(b, ET_LINE, {2, 2, 2}, {2, 2, 2});
    ArcElement* img = addImage(b, ET_ARC_AXIAL_SYMMETRY, {src, axis});
    img->first = {8, 8, 8};
    img->compute(b.list, Degrees);
    EXPECT_EQ(img->defined, 0);
    EXPECT_EQ(img->first, (Vec3{8, 8, 8}));
    // The test set first alone, so the start point must have been taken from it although the
    // transformation failed.
    EXPECT_EQ(img->startPoint, (Vec3{8, 8, 8}));
}

} // namespace
} // namespace kaln
