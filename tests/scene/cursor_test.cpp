/*
 * Checks how a mouse position becomes the 3D cursor point. The tests go the other way first:
 * mouseAt projects a known scene point to a pixel, and updateCursorPoint has to find that point
 * again from the pixel. Normally it searches the horizontal plane at the cursor's present height;
 * in height mode it searches a vertical plane through the cursor and changes only z. The
 * CursorState is both input and output, so the height, mode and position set before a call decide
 * its result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene/cursor.h"

namespace kaln {
namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

struct Mouse {
    int x;
    int y; // rows from the top
};

// Window coordinates count rows from the bottom and the mouse counts them from the top, hence
// HEIGHT - w.y. The transform must therefore have been built with the same HEIGHT. Rounding to
// whole pixels loses up to half a pixel, which the tolerances of the tests allow for.
Mouse mouseAt(const SceneTransform& t, Vec3 p) {
    WindowPoint w;
    EXPECT_TRUE(projectPoint(t, p, w));
    return {static_cast<int>(std::lround(w.x)), static_cast<int>(std::lround(HEIGHT - w.y))};
}

// Looking 10° below the horizon from (0, -14.77, 2.60): the upper part of the window shows
// the sky above the plane z = 0.
ViewState lowView() {
    ViewState v;
    v.tilt = -80.0f;
    v.turn = 0.0f;
    return v;
}

TEST(CursorPoint, FollowsTheMouseInTheHorizontalPlaneThroughItsHeight) {
    const SceneTransform t = sceneTransform(ViewState{}, WIDTH, HEIGHT);
    for (double height : {0.0, 1.5, -2.0}) {
        for (Vec3 target : {Vec3{1, 2, 0}, Vec3{-3, 0.5, 0}, Vec3{0, 0, 0}}) {
            target.z = height;
            CursorState cursor;
            // Of this starting point only the height matters to the search. The two sevens lie
            // away from all targets and must turn up again as the previous position.
            cursor.cursorPoint = {7, 7, height};
            bool shown = false;
            const Mouse m = mouseAt(t, target);
            // The result tells whether the marker is to be drawn, not whether a point was found:
            // here it is false although the point is valid.
            EXPECT_FALSE(updateCursorPoint(t, m.x, m.y, cursor, shown));
            EXPECT_TRUE(cursor.cursorPointValid);
            // Within the half pixel lost to the mouse's whole pixels.
            EXPECT_NEAR(cursor.cursorPoint.x, target.x, 0.05) << height;
            EXPECT_NEAR(cursor.cursorPoint.y, target.y, 0.05) << height;
            EXPECT_EQ(cursor.cursorPoint.z, height);
            EXPECT_EQ(cursor.previousCursorPoint, (Vec3{7, 7, height}));
        }
    }
}

TEST(CursorPoint, KeepsThePreviousPositionForDragging) {
    const SceneTransform t = sceneTransform(ViewState{}, WIDTH, HEIGHT);
    CursorState cursor;
    bool shown = false;
    const Mouse a = mouseAt(t, {1, 1, 0});
    const Mouse b = mouseAt(t, {2, -1, 0});
    updateCursorPoint(t, a.x, a.y, cursor, shown);
    const Vec3 first = cursor.cursorPoint;
    updateCursorPoint(t, b.x, b.y, cursor, shown);
    EXPECT_EQ(cursor.previousCursorPoint, first);
    // Both positions carry their own rounding error, so the difference is given twice the
    // tolerance.
    EXPECT_NEAR(cursor.cursorPoint.x - cursor.previousCursorPoint.x, 1.0, 0.1);
    EXPECT_NEAR(cursor.cursorPoint.y - cursor.previousCursorPoint.y, -2.0, 0.1);
}

TEST(CursorPoint, AboveTheHorizonIsNotValidAndHidesTheMarker) {
    const SceneTransform t = sceneTransform(lowView(), WIDTH, HEIGHT);
    CursorState cursor;
    cursor.cursorPoint = {1, 2, 0};
    cursor.cursorPointValid = true;
    bool shown = true;
    // The view looks 10 degrees down and opens 22.5 degrees to either side, so the horizon is near
    // row 300 · (1 - tan 10° / tan 22.5°) ≈ 172. Row 5 is well above it.
    EXPECT_FALSE(updateCursorPoint(t, 400, 5, cursor, shown));
    EXPECT_FALSE(cursor.cursorPointValid);
    EXPECT_FALSE(shown);
    // A miss leaves the last good position in place and only clears the valid flag.
    EXPECT_EQ(cursor.cursorPoint, (Vec3{1, 2, 0}));
    // Back below the horizon.
    shown = true;
    // With no pan the camera looks straight at the origin, so the middle of the window hits the
    // plane there.
    EXPECT_TRUE(updateCursorPoint(t, 400, 300, cursor, shown));
    EXPECT_TRUE(cursor.cursorPointValid);
    EXPECT_FALSE(shown);
    EXPECT_NEAR(cursor.cursorPoint.x, 0.0, 0.05);
    EXPECT_NEAR(cursor.cursorPoint.y, 0.0, 0.05);
}

TEST(CursorPoint, HorizonDependsOnTheCursorHeight) {
    // A plane above the eye is seen from below: the upper rows meet it, the lower ones not.
    const SceneTransform t = sceneTransform(lowView(), WIDTH, HEIGHT);
    CursorState cursor;
    cursor.cursorPoint = {0, 0, 10};
    bool shown = false;
    updateCursorPoint(t, 400, 5, cursor, shown);
    EXPECT_TRUE(cursor.cursorPointValid);
    EXPECT_NEAR(cursor.cursorPoint.z, 10.0, 0.0);
    // The eye is at height 2.60 and this row looks downwards, so the ray never reaches the plane
    // at height 10.
    updateCursorPoint(t, 400, 590, cursor, shown);
    EXPECT_FALSE(cursor.cursorPointValid);
}

TEST(CursorPoint, MarkerIsDrawnOnceWhileTheFlagIsSet) {
    const SceneTransform t = sceneTransform(ViewState{}, WIDTH, HEIGHT);
    CursorState cursor;
    bool shown = true;
    // The flag is a request that one successful call uses up. The second call finds it cleared and
    // reports nothing to draw, while the point stays valid.
    EXPECT_TRUE(updateCursorPoint(t, 400, 300, cursor, shown));
    EXPECT_FALSE(shown);
    EXPECT_FALSE(updateCursorPoint(t, 400, 300, cursor, shown));
    EXPECT_TRUE(cursor.cursorPointValid);
}

TEST(CursorHeightMode, MovesAlongTheVertical) {
    const SceneTransform t = sceneTransform(ViewState{}, WIDTH, HEIGHT);
    for (double z : {0.7, 2.5, -1.0}) {
        CursorState cursor;
        cursor.cursorPoint = {1, 1, 0};
        cursor.heightMode = true;
        cursor.cursorPointValid = true;
        bool shown = true;
        const Mouse m = mouseAt(t, {1, 1, z});
        EXPECT_TRUE(updateCursorPoint(t, m.x, m.y, cursor, shown));
        // In height mode x and y are kept and not recomputed, so they are compared exactly; only z
        // comes from the mouse.
        EXPECT_EQ(cursor.cursorPoint.x, 1.0);
        EXPECT_EQ(cursor.cursorPoint.y, 1.0);
        EXPECT_NEAR(cursor.cursorPoint.z, z, 0.05);
        EXPECT_TRUE(cursor.cursorPointValid);
        EXPECT_EQ(cursor.previousCursorPoint, (Vec3{1, 1, 0}));
    }
}

TEST(CursorHeightMode, VerticalPlaneFacesTheViewer) {
    // Seen from (9.2, 9.2, 7.5), the plane through the cursor runs along the window's rows,
    // so moving the mouse sideways keeps the height.
    const SceneTransform t = sceneTransform(ViewState{}, WIDTH, HEIGHT);
    for (int dx : {-60, -20, 20, 60}) {
        CursorState cursor;
        cursor.cursorPoint = {1, 1, 0};
        cursor.heightMode = true;
        bool shown = false;
        const Mouse m = mouseAt(t, {1, 1, 0.7});
        updateCursorPoint(t, m.x + dx, m.y, cursor, shown);
        EXPECT_NEAR(cursor.cursorPoint.z, 0.7, 0.05) << dx;
        EXPECT_EQ(cursor.cursorPoint.x, 1.0);
        EXPECT_EQ(cursor.cursorPoint.y, 1.0);
    }
}

TEST(CursorHeightMode, ResetsToZeroWhereTheVerticalPlaneIsNotHit) {
    // The vertical plane through the cursor lies behind the eye, across the line of sight.
    const SceneTransform t = sceneTransform(lowView(), WIDTH, HEIGHT);
    CursorState cursor;
    // The eye is at y = -14.77 and looks towards positive y, so a cursor at y = -20 is behind it.
    cursor.cursorPoint = {0, -20, 3};
    cursor.heightMode = true;
    cursor.cursorPointValid = true;
    bool shown = false;
    updateCursorPoint(t, 400, 300, cursor, shown);
    // The height falls from 3 to 0, and the point still counts as valid, unlike a miss in the
    // horizontal plane.
    EXPECT_EQ(cursor.cursorPoint, (Vec3{0, -20, 0}));
    EXPECT_TRUE(cursor.cursorPointValid);
    // In front of the eye the same vertical is reached again.
    cursor.cursorPoint = {0, 5, 0};
    const Mouse m = mouseAt(t, {0, 5, 2});
    updateCursorPoint(t, m.x, m.y, cursor, shown);
    EXPECT_NEAR(cursor.cursorPoint.z, 2.0, 0.05);
}

TEST(CursorPoint, ParallelProjection) {
    ViewState v;
    // Here the rays are parallel instead of meeting in the eye. The window is about 12 units high
    // over 600 rows, or 0.02 per pixel. Half a pixel, doubled by the slanted view of the plane,
    // costs about 0.02 and stays within the tolerance.
    v.projection = 1;
    const SceneTransform t = sceneTransform(v, WIDTH, HEIGHT);
    CursorState cursor;
    bool shown = false;
    const Mouse m = mouseAt(t, {2, -1, 0});
    updateCursorPoint(t, m.x, m.y, cursor, shown);
    EXPECT_TRUE(cursor.cursorPointValid);
    EXPECT_NEAR(cursor.cursorPoint.x, 2.0, 0.05);
    EXPECT_NEAR(cursor.cursorPoint.y, -1.0, 0.05);
}

} // namespace
} // namespace kaln
