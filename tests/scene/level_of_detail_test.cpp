// The half-pixel rule for subdivisions, and the scale it reads from a frame's transform.

#include <cmath>

#include "scene/camera.h"
#include "scene/level_of_detail.h"
#include "scene/projection.h"

#include <gtest/gtest.h>

namespace kaln {
namespace {

constexpr double PI = 3.141592653589793;

double polygonStray(double r, int n) {
    return r * (1.0 - std::cos(PI / n));
}
double sphereStray(double r, SphereDivisions d) {
    return r * (1.0 - std::cos(PI / d.slices) * std::cos(PI / (2.0 * d.stacks)));
}
double torusStray(double tube, double outer, TorusDivisions d) {
    return polygonStray(tube, d.sides) + polygonStray(outer, d.segments);
}

TEST(LevelOfDetail, PolygonGetsTheFewestSidesWithinHalfAPixel) {
    for (double r : {0.3, 1.0, 2.5, 7.0, 20.0, 60.0, 150.0}) {
        const int n = polygonSidesFor(r, 3, 400);
        EXPECT_LE(polygonStray(r, n), SILHOUETTE_TOLERANCE_PIXELS) << r;
        if (n > 3) {
            EXPECT_GT(polygonStray(r, n - 1), SILHOUETTE_TOLERANCE_PIXELS) << r;
        }
    }
}

TEST(LevelOfDetail, NeverMoreThanTheFixedCountsNorFewerThanTheFloor) {
    struct Case {
        double radius;
        int expected;
    } cases[] = {
        {0.0, 4},       // nothing to see: the floor
        {1.0, 4},       // the rule allows 3
        {5.0, 7},       // 5 (1 − cos(π/6)) > 0.5 ≥ 5 (1 − cos(π/7))
        {1000.0, 18},   // the rule wants 100: the fixed mesh stays
        {INFINITY, 18}, // reaches the eye: the fixed mesh
    };
    for (const Case& c : cases)
        EXPECT_EQ(polygonSidesFor(c.radius, 4, 18), c.expected) << c.radius;
}

TEST(LevelOfDetail, SphereDivisionsAreTheCheapestWithinTheRule) {
    const SphereDivisions minimum{6, 3}, fixed{49, 49};
    for (double r : {1.0, 4.0, 12.0, 40.0, 120.0, 180.0}) {
        const SphereDivisions d = sphereDivisionsFor(r, minimum, fixed);
        EXPECT_LE(sphereStray(r, d), SILHOUETTE_TOLERANCE_PIXELS) << r;
        // No cheaper pair within the bounds keeps to the rule.
        for (int s = minimum.slices; s <= fixed.slices; ++s)
            for (int m = minimum.stacks; m <= fixed.stacks; ++m)
                if (s * m < d.slices * d.stacks) {
                    EXPECT_GT(sphereStray(r, {s, m}), SILHOUETTE_TOLERANCE_PIXELS)
                        << r << ": " << s << " x " << m;
                }
    }
    // Too large for the rule even at the fixed counts: exactly the fixed mesh.
    EXPECT_EQ(sphereDivisionsFor(400.0, minimum, fixed), fixed);
    EXPECT_EQ(sphereDivisionsFor(INFINITY, minimum, fixed), fixed);
    EXPECT_EQ(sphereDivisionsFor(0.0, minimum, fixed), minimum);
}

TEST(LevelOfDetail, TorusSplitsTheHalfPixelBetweenTubeAndRing) {
    const TorusDivisions minimum{4, 8};
    for (double tube : {0.5, 2.0, 6.0})
        for (double outer : {10.0, 80.0, 200.0}) {
            const TorusDivisions fixed{8, 200};
            const TorusDivisions d = torusDivisionsFor(tube, outer, minimum, fixed);
            EXPECT_LE(torusStray(tube, outer, d), SILHOUETTE_TOLERANCE_PIXELS)
                << tube << " " << outer;
            EXPECT_LE(d.sides, fixed.sides);
            EXPECT_LE(d.segments, fixed.segments);
        }
    // A ring the fixed chords already draw coarser than the rule: the fixed torus.
    EXPECT_EQ(torusDivisionsFor(2.0, 400.0, minimum, {8, 62}), (TorusDivisions{8, 62}));
}

// The scale bounds how far a small displacement anywhere on a ball moves on screen.
TEST(DetailScale, BoundsTheScreenMotionOfDisplacementsOnABall) {
    ViewState view;
    const SceneTransform t = sceneTransform(view, 1280, 800);
    const DetailScale scale(t);
    const Vec3 centres[] = {{0, 0, 0}, {3, -2, 1}, {-4, 3, -1}, {1, 5, 2}};
    const double radius = 0.5;
    const double step = 1e-4;
    for (const Vec3& c : centres) {
        ASSERT_TRUE(scale.ballInView(c, radius));
        const double bound = scale.ballScale(c, radius);
        double largest = 0.0;
        for (const Vec3 onBall :
             {c + Vec3{radius, 0, 0}, c - Vec3{0, radius, 0}, c + Vec3{0, 0, radius}})
            for (const Vec3 d : {Vec3{step, 0, 0}, Vec3{0, step, 0}, Vec3{0, 0, step}}) {
                WindowPoint a, b;
                ASSERT_TRUE(projectPoint(t, onBall, a));
                ASSERT_TRUE(projectPoint(t, onBall + d, b));
                largest = std::max(largest, std::hypot(b.x - a.x, b.y - a.y) / step);
            }
        EXPECT_GE(bound, largest) << c.x << " " << c.y << " " << c.z;
        // Not wildly pessimistic either: within twice the largest motion seen.
        EXPECT_LE(bound, 2.5 * largest) << c.x << " " << c.y << " " << c.z;
    }
}

// Across a sphere's outline the scale bounds how far the outline moves when the sphere
// grows a little, and it is no larger than the bound for the whole ball.
TEST(DetailScale, OutlineScaleBoundsTheOutlinesMotion) {
    ViewState view;
    const SceneTransform t = sceneTransform(view, 1280, 800);
    const DetailScale scale(t);
    auto outlineRadius = [&t](Vec3 c, double r) {
        // The screen distance from the centre's image to the image of the sphere's point
        // that shows farthest from it, sampled over the sphere.
        WindowPoint centre;
        EXPECT_TRUE(projectPoint(t, c, centre));
        double largest = 0.0;
        for (int i = 0; i < 180; ++i)
            for (int j = 1; j < 90; ++j) {
                const double phi = PI * j / 90.0, theta = 2.0 * PI * i / 180.0;
                const Vec3 p = c + r * Vec3{std::sin(phi) * std::cos(theta),
                                            std::sin(phi) * std::sin(theta), std::cos(phi)};
                WindowPoint w;
                EXPECT_TRUE(projectPoint(t, p, w));
                largest = std::max(largest, std::hypot(w.x - centre.x, w.y - centre.y));
            }
        return largest;
    };
    for (const Vec3& c : {Vec3{0, 0, 0}, Vec3{3, -2, 1}, Vec3{-4, 3, -1}}) {
        const double r = 1.5, grown = 1.5 * 1.01;
        const double moved = outlineRadius(c, grown) - outlineRadius(c, r);
        const double bound = scale.sphereOutlineScale(c, r);
        EXPECT_GE(bound * (grown - r) * 1.05, moved) << c.x << " " << c.y << " " << c.z;
        EXPECT_LE(bound, scale.ballScale(c, r));
    }
}

TEST(DetailScale, NearPlaneAndViewVolume) {
    ViewState view;
    const SceneTransform t = sceneTransform(view, 1280, 800);
    const DetailScale scale(t);
    // The eye sits 15 units from the origin: a ball around it reaches the near plane.
    Vec3 eye;
    ASSERT_TRUE(unprojectPoint(t, {640, 400, 0.0}, eye));
    EXPECT_TRUE(std::isinf(scale.ballScale(eye, 0.2)));
    EXPECT_TRUE(std::isinf(scale.sphereOutlineScale(eye, 0.2)));
    // Far behind the viewer: out of view.
    const Vec3 behind = eye + 10.0 * (eye - Vec3{0, 0, 0});
    EXPECT_FALSE(scale.ballInView(behind, 1.0));

    // A line through the view clipped to what is seen; one beside it entirely gone.
    Vec3 a{-200, 0, 0}, b{200, 0, 0};
    ASSERT_TRUE(scale.clipSegment(a, b, 0.01));
    EXPECT_GT(a.x, -200.0);
    EXPECT_LT(b.x, 200.0);
    EXPECT_TRUE(std::isfinite(scale.segmentScale(a, b, 0.01)));
    Vec3 c = behind, d = behind + Vec3{1, 0, 0};
    EXPECT_FALSE(scale.clipSegment(c, d, 0.01));

    // Parallel projection: one scale everywhere, the pixels per unit of the view box.
    view.projection = 1;
    const DetailScale flat(sceneTransform(view, 1280, 800));
    EXPECT_DOUBLE_EQ(flat.ballScale({0, 0, 0}, 1.0), flat.ballScale({5, 5, 5}, 0.1));
}

} // namespace
} // namespace kaln
