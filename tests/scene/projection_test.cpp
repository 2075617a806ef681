/*
 * Checks that mapping scene points into the window and back agrees with itself, and that pick rays
 * and near-plane points land where the projection says they should. Three tests run each of the
 * shared sample points through each of the shared transforms; the others build their own
 * transforms for one known case. Window y counts up from the bottom while mouse rows count down
 * from the top, so the pick ray tests convert with the viewport height before they compare.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/vector_math.h"
#include "scene/projection.h"
#include "support/sample_views.h"

namespace kaln {
namespace {

using test::SCENE_POINTS;
using test::transforms;
using test::turnedView;

TEST(ProjectionMapping, UnprojectInvertsProject) {
    for (const SceneTransform& t : transforms())
        for (Vec3 p : SCENE_POINTS) {
            WindowPoint w;
            ASSERT_TRUE(projectPoint(t, p, w));
            Vec3 back;
            // The depth in w is needed here: x and y alone fix a line of sight, not one point on
            // it.
            ASSERT_TRUE(unprojectPoint(t, w, back));
            EXPECT_NEAR(back.x, p.x, 1e-7);
            EXPECT_NEAR(back.y, p.y, 1e-7);
            EXPECT_NEAR(back.z, p.z, 1e-7);
        }
}

TEST(ProjectionMapping, CentreOfTheSceneIsTheCentreOfTheWindow) {
    ViewState v;
    const SceneTransform t = sceneTransform(v, 800, 600);
    WindowPoint w;
    ASSERT_TRUE(projectPoint(t, {0, 0, 0}, w));
    EXPECT_NEAR(w.x, 400, 1e-9);
    EXPECT_NEAR(w.y, 300, 1e-9);
    // Straight down from above: +x to the right, +y up the window.
    setStandardView(v, 32803);
    // The view change does not reach the transform t taken earlier, so a new one is made.
    const SceneTransform top = sceneTransform(v, 800, 600);
    WindowPoint wx;
    WindowPoint wy;
    ASSERT_TRUE(projectPoint(top, {1, 0, 0}, wx));
    ASSERT_TRUE(projectPoint(top, {0, 1, 0}, wy));
    // The 10 pixel margin fixes the direction and leaves the scale open, while the other
    // coordinate must stay on the centre, which rules out a turned picture.
    EXPECT_GT(wx.x, 400 + 10);
    EXPECT_NEAR(wx.y, 300, 1e-9);
    EXPECT_GT(wy.y, 300 + 10);
    EXPECT_NEAR(wy.x, 400, 1e-9);
}

TEST(ProjectionPickRay, RunsThroughThePointUnderTheMouse) {
    for (const SceneTransform& t : transforms())
        for (Vec3 p : SCENE_POINTS) {
            WindowPoint w;
            ASSERT_TRUE(projectPoint(t, p, w));
            // Mouse positions count rows from the top.
            const int mx = static_cast<int>(std::lround(w.x));
            // With a height of 600, a point at window y 450.2 is 149.8 rows from the top and gives
            // mouse row 150.
            const int my = static_cast<int>(std::lround(t.viewport[3] - w.y));
            const PickRay ray = pickRay(t, mx, my);
            Vec3 foot;
            double dist = 0;
            ASSERT_TRUE(footOnLine(p, ray.nearPoint, ray.farPoint, foot, dist));
            // Within the half pixel lost to rounding the mouse position.
            WindowPoint wf;
            // The foot lies on the ray, so it shows at the rounded mouse position; its gap to w is
            // the rounding alone, at most 0.5 per axis.
            ASSERT_TRUE(projectPoint(t, foot, wf));
            EXPECT_LE(std::fabs(wf.x - w.x), 0.51);
            EXPECT_LE(std::fabs(wf.y - w.y), 0.51);
            WindowPoint wn;
            WindowPoint wfar;
            ASSERT_TRUE(projectPoint(t, ray.nearPoint, wn));
            ASSERT_TRUE(projectPoint(t, ray.farPoint, wfar));
            EXPECT_NEAR(wn.depth, PICK_NEAR_DEPTH, 1e-9);
            EXPECT_NEAR(wfar.depth, PICK_FAR_DEPTH, 1e-9);
            EXPECT_NEAR(wn.x, mx, 1e-6);
            EXPECT_NEAR(wn.y, t.viewport[3] - my, 1e-6);
            // The ray runs away from the viewer, through the point.
            Vec3 unused;
            EXPECT_EQ(clampToRay(p, ray.nearPoint, ray.farPoint, unused), 1);
        }
}

TEST(ProjectionPickRay, NearDepthVariants) {
    const SceneTransform t = sceneTransform(turnedView(), 640, 480);
    for (double depth : {OVERLAY_DEPTH_MESSAGE, OVERLAY_DEPTH_NUMBER, OVERLAY_DEPTH_COORDINATES}) {
        const PickRay ray = pickRay(t, 100, 200, depth);
        WindowPoint w;
        ASSERT_TRUE(projectPoint(t, ray.nearPoint, w));
        EXPECT_NEAR(w.depth, depth, 1e-9);
        EXPECT_NEAR(w.x, 100, 1e-6);
        // Mouse row 200 in a window 480 high is window y 480 - 200 = 280.
        EXPECT_NEAR(w.y, 280, 1e-6);
    }
}

TEST(ProjectionPickRay, ParallelRaysShareOneDirection) {
    ViewState v;
    v.projection = 1;
    const SceneTransform t = sceneTransform(v, 800, 600);
    const PickRay a = pickRay(t, 10, 20);
    const PickRay b = pickRay(t, 700, 550);
    EXPECT_TRUE(parallel({a.nearPoint, a.farPoint}, {b.nearPoint, b.farPoint}));
    // Central rays through different pixels are not parallel.
    const SceneTransform c = sceneTransform(ViewState{}, 800, 600);
    const PickRay d = pickRay(c, 10, 20);
    const PickRay e = pickRay(c, 700, 550);
    // Central rays all pass through the eye, so two different pixels need two directions.
    EXPECT_FALSE(parallel({d.nearPoint, d.farPoint}, {e.nearPoint, e.farPoint}));
}

TEST(ProjectionPickRay, EmptyViewportGivesADegenerateRay) {
    const SceneTransform t = sceneTransform(ViewState{}, 0, 0);
    Vec3 p;
    EXPECT_FALSE(unprojectPoint(t, {0, 0, 0.5}, p));
    // With no area there is nothing to invert, yet pickRay still returns: its two points coincide,
    // which pointsDistinct detects.
    const PickRay ray = pickRay(t, 0, 0);
    EXPECT_FALSE(pointsDistinct(ray.nearPoint, ray.farPoint));
}

TEST(ProjectionNearPlane, PointInFrontOfAPointOnTheNearPlane) {
    for (const SceneTransform& t : transforms())
        for (Vec3 p : SCENE_POINTS) {
            Vec3 q;
            ASSERT_TRUE(nearPlanePoint(t, p, q));
            WindowPoint wp;
            WindowPoint wq;
            ASSERT_TRUE(projectPoint(t, p, wp));
            ASSERT_TRUE(projectPoint(t, q, wq));
            // Same place in the window, but depth 0: q covers p exactly when seen from the eye.
            EXPECT_NEAR(wq.x, wp.x, 1e-6);
            EXPECT_NEAR(wq.y, wp.y, 1e-6);
            EXPECT_NEAR(wq.depth, 0.0, 1e-9);
        }
}

} // namespace
} // namespace kaln
