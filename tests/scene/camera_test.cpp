/*
 * Checks the camera arithmetic in two halves. In the first, mouse drags, automatic rotation and
 * the standard view commands change a ViewState, and the tests read the changed fields back. In
 * the second, projectionMatrix, cameraMatrix and sceneTransform turn a ViewState into matrices,
 * which are compared with formulas written out here or applied to sample points. Cases sit in
 * tables and start from a fresh ViewState, so no result leaks into the next one; steps are chained
 * only where repetition itself is being tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/camera.h"

namespace kaln {
namespace {

constexpr double PI = std::numbers::pi;

// With both angles at zero, the angles after a drag equal the change it made and can be compared
// directly. The other fields keep their defaults, among them the distance of -15.
ViewState flatView() {
    ViewState v;
    v.tilt = 0.0f;
    v.turn = 0.0f;
    return v;
}

// The eye-space image of a scene point under a model-view matrix.
Vec3 apply(const Matrix4& m, Vec3 p) {
    // Storage is column by column: row r of column c is element r + 4c, so 12 to 14 hold the
    // translation. The fourth row is ignored, which is right only while it is 0 0 0 1, as in a
    // model-view matrix, and not for a perspective projection.
    const auto& a = m.m;
    return {a[0] * p.x + a[4] * p.y + a[8] * p.z + a[12],
            a[1] * p.x + a[5] * p.y + a[9] * p.z + a[13],
            a[2] * p.x + a[6] * p.y + a[10] * p.z + a[14]};
}

// ---- Navigation ---------------------------------------------------------------------------------

struct RotateCase {
    double screenScale;
    bool shift;
    int dx; // pixels right
    int dy; // pixels down
    double turnChange;
    double tiltChange;
};

TEST(CameraNavigation, RotationDragTurnsByHalfATurnPer400ScaledPixels) {
    const RotateCase cases[] = {
        {1.0, false, 400, 0, 180.0, 0.0}, {1.5, false, 600, 0, 180.0, 0.0},
        {2.0, false, 800, 0, 180.0, 0.0}, {1.0, true, 400, 0, 60.0, 0.0},
        {1.5, true, 600, 0, 60.0, 0.0},   {1.0, false, -200, 0, -90.0, 0.0},
        {1.0, false, 0, 400, 0.0, 180.0}, {2.0, false, 0, 80, 0.0, 18.0},
        {1.0, true, 0, -120, 0.0, -18.0}, {1.0, false, 40, 40, 18.0, 18.0},
    };
    for (const RotateCase& c : cases) {
        ViewState v = flatView();
        // The drag starts at (100, 100) and not at the origin, so a result that depended on the
        // position instead of the difference would show up.
        navigate(v, NAV_ROTATE_VIEW, c.shift, 100, 100, 100 + c.dx, 100 + c.dy, c.screenScale);
        EXPECT_NEAR(v.turn, c.turnChange, 1e-4) << c.screenScale << " " << c.dx << " " << c.dy;
        EXPECT_NEAR(v.tilt, c.tiltChange, 1e-4) << c.screenScale << " " << c.dx << " " << c.dy;
        EXPECT_EQ(v.viewDistance, -15.0f);
        EXPECT_EQ(v.panX, 0.0f);
    }
}

// A fold takes a single turn of 360 degrees off an angle strictly beyond 360 in either direction.
// Exactly 360 and -360 therefore stay, and -725 only gets as far as -365.
TEST(CameraNavigation, AnglesAreFoldedOncePerStep) {
    struct Fold {
        float before;
        float after;
    };
    const Fold folds[] = {{365.0f, 5.0f}, {-725.0f, -365.0f}, {360.0f, 360.0f}, {-360.0f, -360.0f},
                          {361.0f, 1.0f}, {-400.0f, -40.0f},  {720.5f, 360.5f}, {100.0f, 100.0f}};
    for (const Fold& f : folds) {
        // A purely horizontal drag leaves the tilt as it was, apart from the fold.
        ViewState v = flatView();
        v.tilt = f.before;
        // The pixel moved is horizontal, so the tilt gains nothing from the drag and any change in
        // it comes from the fold alone.
        navigate(v, NAV_ROTATE_VIEW, false, 0, 0, 1, 0, 1.0);
        EXPECT_FLOAT_EQ(v.tilt, f.after) << f.before;
        // A purely vertical drag does the same for the turn.
        ViewState w = flatView();
        w.turn = f.before;
        navigate(w, NAV_ROTATE_VIEW, false, 0, 0, 0, 1, 1.0);
        EXPECT_FLOAT_EQ(w.turn, f.after) << f.before;
    }
    // The angle left at -365 comes back on the next step.
    ViewState v = flatView();
    v.tilt = -725.0f;
    navigate(v, NAV_ROTATE_VIEW, false, 0, 0, 1, 0, 1.0);
    // The second drag goes on from where the first ended. It folds the stored -365 once more,
    // giving -5.
    navigate(v, NAV_ROTATE_VIEW, false, 1, 0, 2, 0, 1.0);
    EXPECT_FLOAT_EQ(v.tilt, -5.0f);
}

// The distance is multiplied by the size of 1 + dy / 500, with dy in scaled pixels and 1500 in
// place of 500 under Shift. The sign is dropped: 1000 pixels up give 1 - 2 = -1 and so a factor of
// 1, and 1500 up give 2. The distance thus stays negative, with the scene in front of the eye.
TEST(CameraNavigation, ZoomDownByFiveHundredScaledPixelsDoublesTheDistance) {
    struct ZoomCase {
        double screenScale;
        bool shift;
        int dy;
        double factor;
    };
    const ZoomCase cases[] = {
        {1.0, false, 500, 2.0},   {1.8, false, 900, 2.0},  {1.0, true, 1500, 2.0},
        {1.0, false, 50, 1.1},    {1.0, false, -50, 0.9},  {2.0, false, -100, 0.9},
        {1.0, true, -150, 0.9},   {1.0, false, -250, 0.5}, {1.0, false, -1000, 1.0},
        {1.0, false, -1500, 2.0},
    };
    for (const ZoomCase& c : cases) {
        ViewState v;
        navigate(v, NAV_ZOOM, c.shift, 10, 700, 10, 700 + c.dy, c.screenScale);
        EXPECT_NEAR(v.viewDistance, -15.0 * c.factor, 1e-4) << c.screenScale << " " << c.dy;
        EXPECT_EQ(v.tilt, CENTRED_VIEW_TILT);
    }
    // Horizontal motion does not zoom.
    ViewState v;
    navigate(v, NAV_ZOOM, false, 0, 0, 300, 0, 1.0);
    EXPECT_EQ(v.viewDistance, -15.0f);
}

TEST(CameraNavigation, ZoomNeverReachesTheEye) {
    // Exactly 500 (with Shift 1500) scaled pixels up would multiply by 0.
    for (bool shift : {false, true}) {
        for (double s : {1.0, 1.5, 2.0}) {
            ViewState v;
            // This is the drag length whose factor is exactly zero: 750 pixels at scale 1.5
            // without Shift, 2250 with it.
            const int up = static_cast<int>((shift ? 1500 : 500) * s);
            // Repeating the step shows that the distance stays strictly negative however often the
            // zero factor comes up, not just the first time.
            for (int step = 0; step < 50; ++step) {
                navigate(v, NAV_ZOOM, shift, 0, up, 0, 0, s);
                ASSERT_LT(v.viewDistance, 0.0f) << shift << " " << s << " step " << step;
            }
            // From there a downward move still zooms out.
            const float closest = v.viewDistance;
            navigate(v, NAV_ZOOM, shift, 0, 0, 0, up, s);
            // The same length downwards has the factor 2. The comparison is relative to the size
            // of the values, so it stays strict even when the closest distance is tiny.
            EXPECT_FLOAT_EQ(v.viewDistance, 2.0f * closest);
        }
    }
    // A camera already sitting on the eye gets back out.
    ViewState v;
    // Multiplying alone could not leave this state, since 0 times 2 is still 0. The zoom has to
    // put a negative distance in its place.
    v.viewDistance = 0.0f;
    navigate(v, NAV_ZOOM, false, 0, 0, 0, 500, 1.0);
    EXPECT_LT(v.viewDistance, 0.0f);
}

// Without Shift a scaled pixel moves the view by the distance / 800, so 400 pixels at scale 2 and
// distance -30 give 200 · 30 / 800 = 7.5. With Shift it is 0.01 at any distance. Mouse rows grow
// downwards and panY upwards, hence the opposite sign for dy.
TEST(CameraNavigation, PanFollowsTheDistanceWithoutShift) {
    struct PanCase {
        float distance;
        bool shift;
        int dx;
        int dy;
        double s;
        double panX;
        double panY;
    };
    const PanCase cases[] = {
        {-15.0f, false, 800, 0, 1.0, 15.0, 0.0},    {-15.0f, false, 0, 80, 1.0, 0.0, -1.5},
        {-30.0f, false, 400, 0, 2.0, 7.5, 0.0},     {-15.0f, true, 100, 0, 1.0, 1.0, 0.0},
        {-90.0f, true, -150, 300, 1.5, -1.0, -2.0},
    };
    for (const PanCase& c : cases) {
        ViewState v;
        v.viewDistance = c.distance;
        navigate(v, NAV_MOVE_VIEW, c.shift, 50, 50, 50 + c.dx, 50 + c.dy, c.s);
        EXPECT_NEAR(v.panX, c.panX, 1e-5) << c.dx << " " << c.dy;
        EXPECT_NEAR(v.panY, c.panY, 1e-5) << c.dx << " " << c.dy;
        EXPECT_EQ(v.viewDistance, c.distance);
        EXPECT_EQ(v.turn, CENTRED_VIEW_TURN);
    }
}

// ---- Automatic rotation
// ---------------------------------------------------------------------------

TEST(CameraAutoRotation, StepBySpeedAndSense) {
    struct StepCase {
        int speed;
        int reverse;
        double step;
    };
    // Speeds 1 to 3 are worth half a degree each per step. The values 0 and 7, outside that range,
    // get the same 1.5 degrees as speed 3. The reverse flag only changes the sign.
    const StepCase cases[] = {{1, 0, 0.5}, {2, 0, 1.0},  {3, 0, 1.5},  {0, 0, 1.5},
                              {7, 0, 1.5}, {1, 1, -0.5}, {2, 1, -1.0}, {3, 1, -1.5}};
    for (const StepCase& c : cases) {
        ViewState v;
        v.rotationSpeed = c.speed;
        v.rotationReverse = c.reverse;
        EXPECT_DOUBLE_EQ(autoRotateStepDegrees(v), c.step) << c.speed << " " << c.reverse;
        v.turn = 10.0f;
        autoRotateStep(v);
        EXPECT_FLOAT_EQ(v.turn, static_cast<float>(10.0 + c.step));
    }
}

TEST(CameraAutoRotation, FoldsBeforeAdding) {
    ViewState v;
    v.rotationSpeed = 3;
    v.turn = 359.5f;
    autoRotateStep(v); // 359.5 is not folded, then 1.5 is added
    // Folding first means that a stored angle can stand above 360 until the next step, so code
    // reading it must not assume a range of one turn.
    EXPECT_FLOAT_EQ(v.turn, 361.0f);
    autoRotateStep(v); // 361 folds to 1 first
    EXPECT_FLOAT_EQ(v.turn, 2.5f);
    v.rotationReverse = 1;
    v.turn = -360.5f;
    autoRotateStep(v); // -0.5 - 1.5
    EXPECT_FLOAT_EQ(v.turn, -2.0f);
}

// ---- Standard views
// -------------------------------------------------------------------------------

TEST(CameraStandardViews, SetAnglesAndResetThePan) {
    struct Standard {
        int command;
        float tilt;
        float turn;
    };
    const Standard views[] = {{32802, -60, -135}, {32803, 0, 0},   {32804, 180, 0}, {32805, 90, 0},
                              {32806, -90, 0},    {32807, 90, 90}, {32808, -90, 90}};
    for (const Standard& s : views) {
        ViewState v;
        // Each field is given a value that no view command sets, so a field that was reset can be
        // told from one that was left alone.
        v.panX = 3.0f;
        v.panY = -2.0f;
        v.viewDistance = -40.0f;
        v.spareAngle = 12.0f;
        v.tilt = 17.0f;
        v.turn = 33.0f;
        v.projection = 1;
        v.axesShown = 0;
        setStandardView(v, s.command);
        EXPECT_EQ(v.panX, 0.0f) << s.command;
        EXPECT_EQ(v.panY, 0.0f) << s.command;
        EXPECT_EQ(v.viewDistance, -15.0f) << s.command;
        EXPECT_EQ(v.spareAngle, 0.0f) << s.command;
        EXPECT_EQ(v.tilt, s.tilt) << s.command;
        EXPECT_EQ(v.turn, s.turn) << s.command;
        // The projection and the axes are display settings and not part of the camera position, so
        // a standard view keeps them.
        EXPECT_EQ(v.projection, 1) << s.command;
        EXPECT_EQ(v.axesShown, 0) << s.command;
    }
    // The table above uses plain numbers. These lines tie the named commands to them, so
    // renumbering a constant fails here.
    EXPECT_EQ(CMD_VIEW_CENTRED, 32802);
    EXPECT_EQ(CMD_VIEW_XY_DOWN, 32804);
    EXPECT_EQ(CMD_VIEW_YZ_DOWN, 32808);
}

TEST(CameraStandardViews, OtherCommandsLeaveTheViewAlone) {
    // 32801 and 32809 are the direct neighbours of the range 32802 to 32808, so a range check that
    // is off by one would be caught.
    for (int command : {32801, 32809, 32810, 0}) {
        ViewState v;
        v.panX = 3.0f;
        v.tilt = 17.0f;
        const ViewState before = v;
        setStandardView(v, command);
        EXPECT_EQ(v, before) << command;
    }
}

// ---- Matrices
// -------------------------------------------------------------------------------------

// gluPerspective (45°, aspect, near, 1000) written out.
void expectPerspective(const Matrix4& p, double aspect, double zNear) {
    // Half of the 45 degree opening, in radians. The cotangent is about 2.414 and scales y; x is
    // divided by the aspect as well.
    const double f = 1.0 / std::tan(22.5 * PI / 180.0);
    const double zFar = 1000.0;
    // The elements are listed column by column, so the -1 is row 3 of column 2. It makes the
    // fourth coordinate equal to -z, which is what shrinks distant things after the division.
    const double expected[16] = {f / aspect,
                                 0,
                                 0,
                                 0,
                                 0,
                                 f,
                                 0,
                                 0,
                                 0,
                                 0,
                                 (zFar + zNear) / (zNear - zFar),
                                 -1,
                                 0,
                                 0,
                                 2 * zFar * zNear / (zNear - zFar),
                                 0};
    // The tolerance grows with the element but never falls below 1e-12, so the elements that
    // should be zero can be compared too.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(p.m[static_cast<std::size_t>(i)], expected[i],
                    1e-12 * (1 + std::fabs(expected[i])))
            << "element " << i << " aspect " << aspect << " near " << zNear;
}

TEST(CameraProjection, CentralIsAFortyFiveDegreePerspective) {
    struct Central {
        float distance;
        int width;
        int height;
        double aspect;
        double zNear;
    };
    // The near plane lies at a hundredth of the distance but no further than 0.1: distance -5
    // gives 0.05 and -2 gives 0.02, while -10 and -15 both give 0.1. A height of 0 counts as 1,
    // which avoids a division by zero.
    const Central cases[] = {{-15.0f, 800, 600, 800.0 / 600.0, 0.1},
                             {-5.0f, 640, 480, 4.0 / 3.0, 0.05},
                             {-2.0f, 300, 600, 0.5, 0.02},
                             {-10.0f, 200, 100, 2.0, 0.1},
                             {-15.0f, 320, 0, 320.0, 0.1}}; // no height: aspect = width
    for (const Central& c : cases) {
        ViewState v;
        v.viewDistance = c.distance;
        expectPerspective(projectionMatrix(v, c.width, c.height), c.aspect, c.zNear);
    }
}

TEST(CameraProjection, ParallelBoxIsComputedInSinglePrecision) {
    for (float distance : {-7.0f, -15.0f, -3.3f, -120.0f}) {
        ViewState v;
        v.projection = 1;
        v.viewDistance = distance;
        // The product is formed in float and only then widened. Computing it in double would give
        // a slightly different box, and the exact comparison of element 5 below would notice. For
        // distance -15 the half height is about 6.
        const double d = static_cast<double>(distance * -0.4f);
        const double a = 640.0 / 480.0;
        const Matrix4 p = projectionMatrix(v, 640, 480);
        // glOrtho (-d·a, d·a, -d, d, -1000, 1000)
        EXPECT_DOUBLE_EQ(p.m[0], 2.0 / (2.0 * d * a)) << distance;
        EXPECT_EQ(p.m[5], 2.0 / (2.0 * d)) << distance;
        // The depth range runs from -1000 to 1000, so the scale is -2 / 2000. Since the box is
        // symmetric on every axis, the three translations below are zero.
        EXPECT_DOUBLE_EQ(p.m[10], -0.001);
        EXPECT_EQ(p.m[12], 0.0);
        EXPECT_EQ(p.m[13], 0.0);
        EXPECT_EQ(p.m[14], 0.0);
        EXPECT_EQ(p.m[15], 1.0);
        // With element 11 at zero and element 15 at one, the fourth coordinate stays 1 and nothing
        // shrinks with distance.
        EXPECT_EQ(p.m[11], 0.0);
    }
}

TEST(CameraMatrix, TurnsAboutZThenTiltsThenMoves) {
    struct Case {
        float panX, panY, distance, tilt, turn;
        Vec3 scene;
        Vec3 eye;
    };
    // The case with both angles at 90 fixes the order. Turning first takes (1, 0, 0) to y and
    // tilting takes it on to z, so z ends at -10 + 1 = -9. Tilting first would leave x alone, and
    // the turn would then end at (0, 1, -10).
    const Case cases[] = {
        {0, 0, -15, 0, 0, {0, 0, 0}, {0, 0, -15}},    {1, 2, -15, 0, 0, {1, 1, 1}, {2, 3, -14}},
        {0, 0, -15, 0, 90, {1, 0, 0}, {0, 1, -15}},   {0, 0, -15, 90, 0, {0, 1, 0}, {0, 0, -14}},
        {0, 0, -10, 90, 90, {1, 0, 0}, {0, 0, -9}},   // turned onto y, then tilted onto z
        {0, 0, -10, -90, 90, {0, 0, 1}, {0, 1, -10}}, // z is tilted onto y, turn leaves z
        {0, 0, -15, 180, 0, {0, 0, 1}, {0, 0, -16}},
    };
    for (const Case& c : cases) {
        ViewState v;
        v.panX = c.panX;
        v.panY = c.panY;
        v.viewDistance = c.distance;
        v.tilt = c.tilt;
        v.turn = c.turn;
        const Vec3 e = apply(cameraMatrix(v), c.scene);
        // The cosine of 90 degrees is not exactly zero in double precision, so the coordinates are
        // compared with a small tolerance.
        EXPECT_NEAR(e.x, c.eye.x, 1e-12) << c.tilt << " " << c.turn;
        EXPECT_NEAR(e.y, c.eye.y, 1e-12) << c.tilt << " " << c.turn;
        EXPECT_NEAR(e.z, c.eye.z, 1e-12) << c.tilt << " " << c.turn;
    }
}

TEST(CameraMatrix, SceneTransformCarriesViewportAndKind) {
    ViewState v;
    const SceneTransform t = sceneTransform(v, 640, 360);
    EXPECT_EQ(t.viewport, (std::array<int, 4>{0, 0, 640, 360}));
    EXPECT_EQ(t.projectionKind, 0);
    // The transform must carry the very matrices the two functions return for the same view and
    // size, so they are compared element by element without tolerance.
    EXPECT_EQ(t.projection.m, projectionMatrix(v, 640, 360).m);
    EXPECT_EQ(t.modelView.m, cameraMatrix(v).m);
    v.projection = 1;
    EXPECT_EQ(sceneTransform(v, 640, 360).projectionKind, 1);
}

TEST(CameraMatrix, ProductIsColumnMajor) {
    Matrix4 a = Matrix4::identity();
    // Element 12 is row 0 of column 3. Together with the scale this gives two matrices that do not
    // commute, so a product with its factors swapped cannot pass.
    a.m[12] = 5.0; // translation x
    Matrix4 b = Matrix4::identity();
    b.m[0] = 2.0; // scale x
    // Scaling first, then moving: (1, 0, 0) → (2, 0, 0) → (7, 0, 0).
    EXPECT_DOUBLE_EQ(apply(a * b, {1, 0, 0}).x, 7.0);
    // Moving first, then scaling: (1, 0, 0) → (6, 0, 0) → (12, 0, 0).
    EXPECT_DOUBLE_EQ(apply(b * a, {1, 0, 0}).x, 12.0);
}

} // namespace
} // namespace kaln
