/*
 * Checks hitTest for the element kinds of a scene, from points, lines and circles to loci and
 * labels, together with the size tables and chord counts it shares with drawing. A test places
 * elements through the builder, or fills their computed fields by hand, and lets a Camera turn a
 * scene point plus a pixel offset into a pick ray. hitTest then answers yes or no and leaves a
 * point in the element's hitPoint, which most tests check on misses as well. Elements made through
 * the builder need recompute() first, and planes also need their corners recorded. Two randomised
 * tests compare circles and arcs with a plain chord walk written out here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "geometry/vector_math.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/compounds.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/polygons.h"
#include "model/elements/polyhedra.h"
#include "model/elements/regular_polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "model/elements/texts.h"
#include "scene/drawn_geometry.h"
#include "scene/hit_test.h"
#include "support/builder.h"

namespace kaln {
namespace {

constexpr double PI = std::numbers::pi;

// A camera and pick rays through any window position, fractions of pixels included, so that
// offsets from an element can be set exactly.
class Camera {
  public:
    // The transform is computed once, here, so a ViewState has to be complete before it is passed
    // in; changing it later has no effect. With the default 800 × 600 window the centre is (400,
    // 300), the position that several tests pass to at() as plain numbers.
    explicit Camera(ViewState v = {}, int width = 800, int height = 600)
        : t(sceneTransform(v, width, height)) {}

    // The projection is set after the standard view, so the argument has the last word. 0 is the
    // central projection and 1 the parallel one.
    static Camera top(int projection = 0) {
        ViewState v;
        setStandardView(v, 32803); // straight down from (0, 0, 15)
        v.projection = projection;
        return Camera(v);
    }

    // A point that cannot be projected fails the running test here, but w is still returned, so
    // later failures in the same test may only be consequences.
    WindowPoint window(Vec3 p) const {
        WindowPoint w;
        EXPECT_TRUE(projectPoint(t, p, w));
        return w;
    }

    // The pick at window position (x, y), y upwards.
    PickContext at(double x, double y) const {
        PickContext pick;
        // Only the integer mouse position is rounded; the ray below keeps the fractions. The mouse
        // row counts downwards from the top: with a height of 600, y = 580 becomes row 20.
        pick.mouseX = static_cast<int>(std::lround(x));
        pick.mouseY = static_cast<int>(std::lround(t.viewport[3] - y));
        // Unprojecting one window position at two depths gives two points of the same line of
        // sight. Near to far is the viewing direction, which is what lets a hit behind the viewer
        // be told from one in front.
        EXPECT_TRUE(unprojectPoint(t, {x, y, PICK_NEAR_DEPTH}, pick.ray.nearPoint));
        EXPECT_TRUE(unprojectPoint(t, {x, y, PICK_FAR_DEPTH}, pick.ray.farPoint));
        pick.projectionKind = t.projectionKind;
        return pick;
    }

    // The pick `dx`, `dy` pixels from where p is seen.
    PickContext atPoint(Vec3 p, double dx = 0, double dy = 0) const {
        // Offsets are added after projection, so a given dx means the same number of pixels at any
        // depth. A positive dy moves up the window.
        const WindowPoint w = window(p);
        return at(w.x + dx, w.y + dy);
    }

    // Window pixels per scene unit at p, across the screen.
    double pixelsPerUnit(Vec3 p) const {
        // The matrix is stored by columns, so the eye's x axis, its first row, is spread over
        // entries 0, 4 and 8.
        const auto& m = t.modelView.m;
        const Vec3 right{m[0], m[4], m[8]}; // the eye's x axis in the scene
        // The scale is a difference quotient: p is moved a thousandth of a unit sideways and the
        // shift in pixels is divided by that step. Staying parallel to the screen keeps the depth,
        // so perspective adds no shift of its own.
        const double e = 1e-3;
        return std::fabs(window(p + e * right).x - window(p).x) / e;
    }

    // The pick tolerance in pixels of a test whose tolerance is `radius` × max(1, d / k).
    double tolerancePixels(Vec3 p, double radius, double kCentral, double kParallel) const {
        // The distance is taken from the near point of the ray aimed exactly at p. A ray offset by
        // some pixels has a slightly different near point, so tests stay clear of the limit and
        // try 0.7 and 1.3 times this value. Example: radius 0.005, d = 15 and k = 2 give 0.005 ×
        // 7.5 = 0.0375 scene units, which pixelsPerUnit turns into pixels.
        const PickContext pick = atPoint(p);
        const double k = t.projectionKind == 1 ? kParallel : kCentral;
        const double d = distance(pick.ray.nearPoint, p);
        return radius * std::max(1.0, d / k) * pixelsPerUnit(p);
    }

    SceneTransform t;
};

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance between the
// points.
void expectNear(Vec3 a, Vec3 b, double tolerance, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// ---- Distance scale
// -------------------------------------------------------------------------------

TEST(HitTestScale, GrowsWithTheDistanceAndNeverShrinks) {
    struct Case {
        double d, k, scale;
    };
    // The scale is d / k but at least 1: 15 / 2 gives 7.5, while 4.99 / 5 is raised to 1. The case
    // 5 / 5 sits where the two rules meet.
    const Case cases[] = {{0, 5, 1},    {4.99, 5, 1}, {5, 5, 1},      {10, 5, 2},
                          {15, 2, 7.5}, {1, 2, 1},    {1000, 500, 2}, {100, 200, 1}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(distanceScale(c.d, c.k), c.scale) << c.d << " / " << c.k;
}

// ---- Points
// -----------------------------------------------------------------------------------------

struct PointCase {
    const char* name;
    Camera camera;
    Vec3 position;
};

// Each camera gets its complete view before it is built. Together the cases cover distances below
// and above the k of 5, points off the centre of the window, and the parallel projection, where k
// is 500.
std::vector<PointCase> pointCases() {
    ViewState close;
    close.viewDistance = -3.0f; // nearer than 5: no scaling
    ViewState parallel;
    parallel.projection = 1;
    return {{"centred view", Camera(), {0, 0, 0}},     {"off centre", Camera(), {1, -2, 0.5}},
            {"far away", Camera(), {-25, -25, 0}},     {"close up", Camera(close), {0.1, 0, 0}},
            {"parallel", Camera(parallel), {1, 1, 1}}, {"top", Camera::top(), {2, 1, 0}}};
}

// Runs all sizes and both shapes through every view. The expected tolerance comes from
// solidPointRadius for either shape, so a shape that brought its own pick radius would fail here.
TEST(HitTestPoint, SolidRadiusTimesDistanceScaleWhateverTheShape) {
    for (const PointCase& c : pointCases())
        for (int size = 0; size <= 4; ++size)
            for (int shape = 0; shape <= 1; ++shape) {
                test::Builder b;
                PointElement* p = b.point(c.position.x, c.position.y, c.position.z);
                p->size = size;
                p->shape = shape;
                const double tol =
                    c.camera.tolerancePixels(c.position, solidPointRadius(size), 5, 500);
                SCOPED_TRACE(::testing::Message() << c.name << " size " << size << " shape "
                                                  << shape << " tolerance " << tol << " px");
                EXPECT_TRUE(hitTest(*p, c.camera.atPoint(c.position)));
                // Exact equality is intended: the hit point is the element's own position, not the
                // foot of a perpendicular computed on the ray, which would carry rounding errors.
                EXPECT_EQ(p->hitPoint, c.position);
                EXPECT_TRUE(hitTest(*p, c.camera.atPoint(c.position, 0.7 * tol, 0)));
                EXPECT_TRUE(hitTest(*p, c.camera.atPoint(c.position, 0, -0.7 * tol)));
                EXPECT_FALSE(hitTest(*p, c.camera.atPoint(c.position, 1.3 * tol, 0)));
                // tolerancePixels measures along the window's x only. The two extra pixels put
                // this vertical offset clearly outside.
                EXPECT_FALSE(hitTest(*p, c.camera.atPoint(c.position, 0, 1.3 * tol + 2)));
                // The hit point is the point itself, hit or not.
                EXPECT_EQ(p->hitPoint, c.position);
            }
}

TEST(HitTestPoint, SizeZeroIsPickedWithinPointZeroTwoScaled) {
    // Around 2.9 pixels at the centre of the default view, however large the drawn dot.
    const Camera camera;
    test::Builder b;
    PointElement* p = b.point(0, 0, 0);
    p->shape = 1;
    const double tol = camera.tolerancePixels({0, 0, 0}, 0.02, 5, 500);
    // Pins the helper itself, since the other tests derive their offsets from it: 0.02 × 2.98 ×
    // 48.3 is about 2.88 pixels, so 2.5 pixels must hit and 3.5 must miss.
    EXPECT_NEAR(tol, 0.02 * (14.9 / 5) * 48.3, 0.2);
    EXPECT_TRUE(hitTest(*p, camera.atPoint({0, 0, 0}, 2.5, 0)));
    EXPECT_FALSE(hitTest(*p, camera.atPoint({0, 0, 0}, 3.5, 0)));
    // flatPointSize(4) is 8 pixels, far beyond the tolerance of about 2.9, so the pixel size of a
    // flat dot plays no part in picking.
    EXPECT_FALSE(hitTest(*p, camera.atPoint({0, 0, 0}, flatPointSize(4), 0)));
}

// The viewer is at z = 15 and both points lie exactly on the line of the centre ray. Distance to
// that line alone would accept the point at z = 20; it must be refused for lying before the ray's
// near point.
TEST(HitTestPoint, BehindTheViewerIsNotHit) {
    const Camera camera = Camera::top();
    test::Builder b;
    PointElement* behind = b.point(0, 0, 20);
    PointElement* before = b.point(0, 0, 14);
    const PickContext centre = camera.at(400, 300);
    EXPECT_FALSE(hitTest(*behind, centre));
    EXPECT_TRUE(hitTest(*before, centre));
}

// ---- Straight elements
// ------------------------------------------------------------------------------

struct Straight {
    // Held as a member because e points to an element in the builder's list and is usable only as
    // long as that list exists.
    test::Builder b;
    StraightElement* e;
    // The two points become the parents of the element, and recompute() derives its geometry from
    // them. Unlike Round and Flat, this does not expect the result to be defined, because one test
    // passes two equal points on purpose.
    Straight(int32_t type, Vec3 a, Vec3 c, int size = 0) {
        Element* pa = b.point(a.x, a.y, a.z);
        Element* pc = b.point(c.x, c.y, c.z);
        e = b.add<StraightElement>(type, {pa, pc});
        e->size = size;
        b.recompute();
    }
};

constexpr int32_t STRAIGHT_TYPES[] = {ET_VECTOR, ET_SEGMENT, ET_RAY, ET_LINE};

// The parameter u stays between 0 and 1, where vector, segment, ray and line all have points, so
// one expectation serves the four types. For u = 0.5 the target is (0, 0, 0.25).
TEST(HitTestStraight, HitAlongTheElementWhereTheRayPasses) {
    const Camera camera;
    const Vec3 a{-1, -1, 0};
    const Vec3 c{1, 1, 0.5};
    for (int32_t type : STRAIGHT_TYPES) {
        Straight s(type, a, c);
        for (double u : {0.05, 0.3, 0.5, 0.95}) {
            const Vec3 q = a + u * (c - a);
            EXPECT_TRUE(hitTest(*s.e, camera.atPoint(q))) << type << " " << u;
            expectNear(s.e->hitPoint, q, 1e-6);
        }
    }
}

TEST(HitTestStraight, SizeZeroIsAsEasyToHitAsSizeOne) {
    const Camera camera = Camera::top();
    const Vec3 mid{0.5, 1, 0};
    for (int32_t type : STRAIGHT_TYPES) {
        // Across the segment from (-1, 1, 0) to (2, 1, 0) means along the window's y.
        const double tol1 = camera.tolerancePixels(mid, solidTubeRadius(1), 5, 500);
        for (int size = 0; size <= 4; ++size) {
            Straight s(type, {-1, 1, 0}, {2, 1, 0}, size);
            // The table gives 0.005 for size 0, and straight elements raise that to 0.01, the
            // value of size 1. Circles have no such minimum; see SizeZeroHasNoMinimumTolerance.
            const double radius = std::max(solidTubeRadius(size), 0.01f);
            const double tol = camera.tolerancePixels(mid, radius, 5, 500);
            SCOPED_TRACE(::testing::Message() << "type " << type << " size " << size);
            EXPECT_TRUE(hitTest(*s.e, camera.atPoint(mid, 0, 0.7 * tol)));
            EXPECT_FALSE(hitTest(*s.e, camera.atPoint(mid, 0, -1.3 * tol)));
            // Sizes 0 and 1 share one tolerance; size 2 is wider.
            EXPECT_EQ(hitTest(*s.e, camera.atPoint(mid, 0, 0.7 * tol1)), true);
            // Size 2 has radius 0.02, twice that of size 1, so an offset of 1.3 times the size 1
            // tolerance is inside for size 2 and larger, and outside for sizes 0 and 1.
            EXPECT_EQ(hitTest(*s.e, camera.atPoint(mid, 0, 1.3 * tol1)), size >= 2);
        }
    }
}

TEST(HitTestStraight, SeenNearlyEndOnOnlyWithinItsExtent) {
    // From straight above, the upright element shows as a short radial stroke; the pick
    // rays through its continuation meet its line outside its two points.
    const Camera camera = Camera::top();
    // The viewer is at (0, 0, 15). The ray through (2, 0, 2) reaches the height of c at x = 2 × 14
    // / 13 = 2.154, about 0.15 units from c, while the tolerance there is only about 0.03. A miss
    // is therefore due to the extent of the element and not to a close call at its end.
    const Vec3 a{2, 0, 0};
    const Vec3 c{2, 0, 1};
    struct Expect {
        int32_t type;
        bool beyondSecond;
        bool beforeFirst;
        bool inside;
    };
    // A ray runs on past its second point but not back past its first, a line runs on both ways,
    // and segment and vector stop at both points.
    const Expect expects[] = {{ET_SEGMENT, false, false, true},
                              {ET_VECTOR, false, false, true},
                              {ET_RAY, true, false, true},
                              {ET_LINE, true, true, true}};
    for (const Expect& x : expects) {
        Straight s(x.type, a, c);
        SCOPED_TRACE(::testing::Message() << "type " << x.type);
        EXPECT_EQ(hitTest(*s.e, camera.atPoint({2, 0, 2})), x.beyondSecond);
        // On a miss the hit point is still set, to the end of the element nearest the pick ray: c
        // above and a below.
        expectNear(s.e->hitPoint, x.beyondSecond ? Vec3{2, 0, 2} : c, 1e-6);
        EXPECT_EQ(hitTest(*s.e, camera.atPoint({2, 0, -1})), x.beforeFirst);
        expectNear(s.e->hitPoint, x.beforeFirst ? Vec3{2, 0, -1} : a, 1e-6);
        EXPECT_EQ(hitTest(*s.e, camera.atPoint({2, 0, 0.5})), x.inside);
        expectNear(s.e->hitPoint, {2, 0, 0.5}, 1e-6);
    }
}

TEST(HitTestStraight, LineSeenExactlyEndOnIsHitAtItsDot) {
    const Camera camera = Camera::top();
    Straight s(ET_LINE, {0, 0, 0}, {0, 0, 1});
    const PickContext centre = camera.at(400, 300);
    EXPECT_TRUE(hitTest(*s.e, centre));
    // Parallel to the ray: the ray's near point stands for the nearest point.
    expectNear(s.e->hitPoint, centre.ray.nearPoint, 1e-9);
    // A ray beside the centre meets the z axis only at the viewer, (0, 0, 15), which lies before
    // the ray's near point, so the crossing does not count.
    EXPECT_FALSE(hitTest(*s.e, camera.at(410, 300)));
}

TEST(HitTestStraight, BehindTheViewerOrDegenerateIsNotHit) {
    const Camera camera = Camera::top();
    const PickContext centre = camera.at(400, 300);
    Straight behind(ET_LINE, {-1, 0, 20}, {1, 0, 20});
    EXPECT_FALSE(hitTest(*behind.e, centre));
    Straight before(ET_LINE, {-1, 0, 10}, {1, 0, 10});
    EXPECT_TRUE(hitTest(*before.e, centre));
    // Two equal points give no direction, so there is nothing to intersect. The ray passes right
    // through the spot and the answer must still be no.
    Straight degenerate(ET_SEGMENT, {0, 0, 0}, {0, 0, 0});
    EXPECT_FALSE(hitTest(*degenerate.e, centre));
}

// ---- Circles and arcs
// -------------------------------------------------------------------------------

struct Round {
    test::Builder b;
    Element* e;
    // The points must not lie on one line, or no circle or arc is defined. The check below is an
    // EXPECT because a fatal assertion cannot be used in a constructor; after such a failure the
    // test body still runs.
    Round(int32_t type, Vec3 p1, Vec3 p2, Vec3 p3, int size = 0) {
        Element* a = b.point(p1.x, p1.y, p1.z);
        Element* c = b.point(p2.x, p2.y, p2.z);
        Element* d = b.point(p3.x, p3.y, p3.z);
        e = b.add(type, {a, c, d});
        e->size = size;
        b.recompute();
        EXPECT_EQ(e->defined, 1);
    }
};

// The angle is in radians, counter-clockwise from the x axis as seen from above, which is also how
// it appears in the window of Camera::top().
Vec3 onCircle(double r, double angle, double z = 0) {
    return {r * std::cos(angle), r * std::sin(angle), z};
}

// The cosine and sine of the angle serve as pixel offsets, so each pick moves straight outwards or
// inwards from the circle. This works because the view from above shows the scene's x and y along
// the window's. In the parallel run k is 500, so the tolerance is the plain tube radius.
TEST(HitTestCircle, HitAllRoundWithinTheScaledTubeRadius) {
    for (int projection : {0, 1}) {
        const Camera camera = Camera::top(projection);
        for (int size : {0, 1, 4}) {
            Round c(ET_CIRCLE_3_POINTS, {2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, size);
            for (double angle : {0.1, 1.0, 2.5, 3.3, 4.0, 5.9}) {
                const Vec3 q = onCircle(2, angle);
                const double tol = camera.tolerancePixels(q, solidTubeRadius(size), 2, 500);
                const double cx = std::cos(angle);
                const double cy = std::sin(angle);
                SCOPED_TRACE(::testing::Message() << "projection " << projection << " size " << size
                                                  << " angle " << angle);
                EXPECT_TRUE(hitTest(*c.e, camera.atPoint(q)));
                // The first chord within reach is taken: the hit point lies within the tube.
                const double reach = tol / camera.pixelsPerUnit(q);
                // tol is in pixels and is turned back into scene units here. The walk stops at the
                // first chord close enough, which may come before the chord nearest to q, so the
                // hit point can be off by up to the tolerance along the circle; 5% is added as
                // slack.
                EXPECT_LE(distance(c.e->hitPoint, q), 1.05 * reach + 1e-9);
                // The hit point is moved from the chord out to the true radius. A point left on
                // the chord would be slightly nearer the centre and fail at 1e-9.
                EXPECT_NEAR(distance(c.e->hitPoint, {0, 0, 0}), 2.0, 1e-9);
                EXPECT_TRUE(hitTest(*c.e, camera.atPoint(q, 0.7 * tol * cx, 0.7 * tol * cy)));
                EXPECT_FALSE(hitTest(*c.e, camera.atPoint(q, -1.3 * tol * cx, -1.3 * tol * cy)));
                EXPECT_FALSE(hitTest(*c.e, camera.atPoint(q, 1.3 * tol * cx, 1.3 * tol * cy)));
            }
        }
    }
}

TEST(HitTestCircle, SizeZeroHasNoMinimumTolerance) {
    const Camera camera = Camera::top();
    Round c(ET_CIRCLE_3_POINTS, {2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, 0);
    const Vec3 q{2, 0, 0};
    const double tol0 = camera.tolerancePixels(q, solidTubeRadius(0), 2, 500);
    EXPECT_TRUE(hitTest(*c.e, camera.atPoint(q, 0.7 * tol0, 0)));
    // A minimum of 0.01, as straight elements have, would double the tolerance of size 0 and turn
    // this offset of 1.5 times into a hit.
    EXPECT_FALSE(hitTest(*c.e, camera.atPoint(q, 1.5 * tol0, 0)));
}

TEST(HitTestCircle, MissNamesTheNearestPointOfTheCircle) {
    const Camera camera = Camera::top();
    Round c(ET_CIRCLE_3_POINTS, {2, 0, 0}, {0, 2, 0}, {-2, 0, 0});
    for (double angle : {0.4, 2.0, 4.4}) {
        EXPECT_FALSE(hitTest(*c.e, camera.atPoint(onCircle(2.4, angle))));
        // The nearest point is chosen among one candidate per chord, hence a tolerance of 0.03 and
        // not an exact match.
        expectNear(c.e->hitPoint, onCircle(2, angle), 0.03);
    }
    EXPECT_FALSE(hitTest(*c.e, camera.at(400, 300)));
    // From the centre every point of the circle is equally far, so which one is named is left open
    // and only its distance is checked.
    EXPECT_NEAR(distance(c.e->hitPoint, {0, 0, 0}), 2.0, 1e-9);
}

TEST(HitTestCircle, CircleOfAPlaneAndASphereIsHitWhereItIsDrawn) {
    // Its axis is the plane's normal at the origin, far from the circle's centre.
    test::Builder b;
    Element* p0 = b.point(0, 0, 1);
    Element* p1 = b.point(1, 0, 1);
    Element* p2 = b.point(0, 1, 1);
    Element* plane = b.add(ET_PLANE_3_POINTS, {p0, p1, p2});
    Element* o = b.point(3, 3, 0);
    Element* s = b.point(3, 3, 2);
    Element* sphere = b.add(ET_SPHERE, {o, s});
    auto* circle = b.add<CircleElement>(ET_PLANE_SPHERE_INTERSECTION_CIRCLE, {plane, sphere});
    b.recompute();
    ASSERT_EQ(circle->defined, 1);
    // The sphere has centre (3, 3, 0) and radius 2, and the plane z = 1 cuts it one unit above the
    // centre: √(4 − 1) = √3. The circle's own centre is (3, 3, 1).
    ASSERT_NEAR(circle->radius, std::sqrt(3.0), 1e-9);
    const Camera camera;
    for (double angle : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}) {
        const Vec3 q = Vec3{3, 3, 0} + onCircle(std::sqrt(3.0), angle, 1);
        EXPECT_TRUE(hitTest(*circle, camera.atPoint(q))) << angle;
        expectNear(circle->hitPoint, q, 0.05);
    }
}

TEST(HitTestCircle, LargeCircleIsHitBetweenItsPickChords) {
    const Camera camera;
    Round c(ET_CIRCLE_3_POINTS, {10, 0, 0}, {0, 10, 0}, {-10, 0, 0}, 0);
    for (int i = 0; i < 40; ++i) {
        // The shift of 0.013 moves the targets off the circle's start point. At i = 0 the target
        // is 0.13 units along the circle from it, while a tube radius of 0.005 reaches only 0.05
        // even at distance 20, so testing chord ends alone would miss.
        const double angle = i * 2 * PI / 40 + 0.013;
        const Vec3 q = onCircle(10, angle);
        EXPECT_TRUE(hitTest(*c.e, camera.atPoint(q))) << angle;
    }
}

// The chord walk written out step by step with the kernel's operations, to hold the fast walk
// to: every chord tested, the first within reach taken, else the nearest tested point.
bool referenceChordWalk(Vec3 centre, Vec3 start, PointPair axis, double radius, double step,
                        int chords, int size, const PickContext& pick, Vec3& hitPoint) {
    // Only the direction of the axis is used, moved to the circle's centre. For a circle cut from
    // a sphere by a plane the stored axis passes through the origin, and turning about it there
    // would lead away from the circle.
    const Vec3 a1 = centre;
    const Vec3 a2 = centre + (axis.end - axis.start);
    const Vec3 n = pick.ray.nearPoint;
    const Vec3 f = pick.ray.farPoint;
    const double k = pick.projectionKind == 1 ? 500 : 2;
    Vec3 current = start;
    // Larger than any distance that can occur, so the first candidate always replaces it and a
    // miss still names a point.
    double best = 1e300;
    for (int i = 0; i < chords; ++i) {
        Vec3 next;
        if (!rotateAboutAxis(a1, a2, current, step, next))
            return false;
        Vec3 onRay;
        Vec3 onChord;
        double unused = 0;
        // Works on unbounded lines. A chord for which no nearest points are found is skipped, but
        // the walk still moves on to the next one.
        if (closestPointsOfLines(n, f, current, next, onRay, onChord, unused)) {
            // The nearest point of the unbounded line may lie past the ends of the chord, so it is
            // brought back before it is used.
            clampToSegment(onChord, current, next, onChord);
            // From here on the candidate is the point of the true circle in the direction of the
            // chord point. Distance and scale are both measured at p, not at the chord.
            const Vec3 p = pointAlong(centre, onChord, radius);
            Vec3 foot;
            double dist = 0;
            footOnLine(p, n, f, foot, dist);
            Vec3 behind;
            const double scale = std::max(1.0, distance(n, p) / k);
            // Being near the pick line is not enough; the point must also be accepted by
            // clampToRay. Its output point is not needed here.
            if (solidTubeRadius(size) * scale > dist && clampToRay(p, n, f, behind)) {
                hitPoint = p;
                return true;
            }
            // A candidate that is close enough but refused by clampToRay also counts here, so a
            // miss may name a point behind the viewer. Of equally near candidates the first one
            // stays.
            if (dist < best) {
                best = dist;
                hitPoint = p;
            }
        }
        current = next;
    }
    return false;
}

TEST(HitTestCircle, MatchesTheFullChordWalk) {
    // The fixed seed makes the generator repeat the same sequence in each run, so a reported trial
    // and ray number can be reproduced.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> coordinate(-4, 4);
    std::uniform_real_distribution<double> pixel(0, 1);
    std::uniform_real_distribution<double> radius(0.05, 25);
    int hits = 0;
    int misses = 0;
    for (int trial = 0; trial < 400; ++trial) {
        ViewState v;
        // Every fifth trial uses the parallel projection. The size below follows the same
        // remainder, so the parallel trials have size 0 and the central ones sizes 1 to 4.
        v.projection = trial % 5 == 0 ? 1 : 0;
        v.tilt = static_cast<float>(-90 + 180 * pixel(random));
        v.turn = static_cast<float>(360 * pixel(random));
        const Camera camera(v);
        // The circle is filled in by hand, without parents or recompute(). Centre, radius, size,
        // axis and start point must therefore all be set before hitTest, and they must agree with
        // one another.
        CircleElement c(ET_CIRCLE_3_POINTS, 3);
        c.centre = {coordinate(random), coordinate(random), coordinate(random)};
        c.radius = radius(random);
        c.size = trial % 5;
        const Vec3 normal =
            unitVector({coordinate(random), coordinate(random), coordinate(random)}).end;
        c.axis = {c.centre, c.centre + normal};
        // The cross product gives a direction at right angles to the normal, which puts the start
        // point on the circle. The vector (1, 2, 3) only has to differ in direction from the
        // normal.
        c.startPoint = c.centre + c.radius * unitCross({Vec3{}, normal}, {Vec3{}, {1, 2, 3}}).end;
        // Must equal the number of pick chords hitTest uses, or the two walks would meet different
        // candidates. Radius 0.05 gives 26 chords and radius 6.9 gives 197; from about 6.96 on,
        // the limit of 199 applies, although circleChordCount goes up to 1999.
        const int n = std::min(static_cast<int>((c.radius + 1) * 25), 199);
        for (int ray = 0; ray < 5; ++ray) {
            // Mostly rays that pass near the circle, where the walk decides something.
            const double angle = 2 * PI * pixel(random);
            Vec3 aim = c.startPoint;
            rotateAboutAxis(c.axis.start, c.axis.end, c.startPoint, angle, aim);
            const WindowPoint w = camera.window(aim);
            // The first ray of a trial lands up to 150 pixels from the circle in each direction,
            // the others within 2 pixels, near the limit between hit and miss.
            const double spread = ray == 0 ? 300 : 4;
            const PickContext pick = camera.at(w.x + spread * (pixel(random) - 0.5),
                                               w.y + spread * (pixel(random) - 0.5));
            Vec3 expected;
            const bool expectedHit = referenceChordWalk(c.centre, c.startPoint, c.axis, c.radius,
                                                        2 * PI / n, n, c.size, pick, expected);
            // A far-off value that cannot pass the comparison below, so hitTest is seen to write
            // the hit point on a miss as well as on a hit.
            c.hitPoint = {1e9, 1e9, 1e9};
            ASSERT_EQ(hitTest(c, pick), expectedHit) << "trial " << trial << " ray " << ray;
            EXPECT_LT(distance(c.hitPoint, expected), 1e-7) << "trial " << trial << " ray " << ray;
            (expectedHit ? hits : misses)++;
        }
    }
    // Both outcomes were exercised.
    EXPECT_GT(hits, 200);
    EXPECT_GT(misses, 200);
}

TEST(HitTestArc, MatchesTheFullChordWalk) {
    std::mt19937 random(99);
    std::uniform_real_distribution<double> coordinate(-3, 3);
    std::uniform_real_distribution<double> pixel(0, 1);
    const Camera camera;
    int hits = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Round arc(ET_ARC_3_POINTS, {coordinate(random), coordinate(random), coordinate(random)},
                  {coordinate(random), coordinate(random), coordinate(random)},
                  {coordinate(random), coordinate(random), coordinate(random)}, trial % 5);
        auto& a = static_cast<ArcElement&>(*arc.e);
        // The argument is the length of the arc, radius × sweep. The reference has to divide the
        // sweep into the same number of chords as hitTest does.
        const int n = arcChordCount(a.radius * a.sweep);
        for (int ray = 0; ray < 4; ++ray) {
            Vec3 aim = a.startPoint;
            // A fraction of the sweep between 0 and 1 keeps the aim on the arc itself and off the
            // rest of its circle.
            rotateAboutAxis(a.axis.start, a.axis.end, a.startPoint, a.sweep * pixel(random), aim);
            const WindowPoint w = camera.window(aim);
            const double spread = ray == 0 ? 80 : 6;
            const PickContext pick = camera.at(w.x + spread * (pixel(random) - 0.5),
                                               w.y + spread * (pixel(random) - 0.5));
            Vec3 expected;
            const bool expectedHit = referenceChordWalk(a.centre, a.startPoint, a.axis, a.radius,
                                                        a.sweep / n, n, a.size, pick, expected);
            ASSERT_EQ(hitTest(a, pick), expectedHit) << "trial " << trial << " ray " << ray;
            EXPECT_LT(distance(a.hitPoint, expected), 1e-7) << "trial " << trial << " ray " << ray;
            hits += expectedHit;
        }
    }
    EXPECT_GT(hits, 100);
    // There are 300 × 4 = 1200 rays, so this upper bound guarantees more than 200 misses.
    EXPECT_LT(hits, 1000);
}

TEST(HitTestArc, OnlyTheArcNotTheRestOfItsCircle) {
    const Camera camera = Camera::top();
    Round upper(ET_ARC_3_POINTS, {2, 0, 0}, {0, 2, 0}, {-2, 0, 0});
    // Both arcs have the same end points; the middle point alone decides which half is meant.
    // Angles between 0 and π belong to the upper arc, those between π and 2π to the lower.
    Round lower(ET_ARC_3_POINTS, {2, 0, 0}, {0, -2, 0}, {-2, 0, 0});
    for (double angle : {0.2, 1.5, 2.9}) {
        EXPECT_TRUE(hitTest(*upper.e, camera.atPoint(onCircle(2, angle)))) << angle;
        expectNear(upper.e->hitPoint, onCircle(2, angle), 0.05);
        EXPECT_FALSE(hitTest(*lower.e, camera.atPoint(onCircle(2, angle)))) << angle;
    }
    for (double angle : {3.4, 4.7, 6.0}) {
        EXPECT_FALSE(hitTest(*upper.e, camera.atPoint(onCircle(2, angle)))) << angle;
        EXPECT_TRUE(hitTest(*lower.e, camera.atPoint(onCircle(2, angle)))) << angle;
    }
    // The tube radius of its size index, scaled with k = 2.
    const Vec3 q = onCircle(2, 1.0);
    const double tol = camera.tolerancePixels(q, solidTubeRadius(0), 2, 500);
    EXPECT_TRUE(
        hitTest(*upper.e, camera.atPoint(q, 0.7 * tol * std::cos(1.0), 0.7 * tol * std::sin(1.0))));
    EXPECT_FALSE(
        hitTest(*upper.e, camera.atPoint(q, 1.3 * tol * std::cos(1.0), 1.3 * tol * std::sin(1.0))));
}

// ---- Drawn geometry
// ---------------------------------------------------------------------------------

TEST(HitTestDrawnGeometry, SizeTables) {
    const float flatPoints[] = {2, 3.5, 5, 6.5, 8};
    const float solidPoints[] = {0.02f, 0.03f, 0.04f, 0.05f, 0.06f};
    const float widths[] = {1, 2, 3, 4, 5};
    const float tubes[] = {0.005f, 0.01f, 0.02f, 0.03f, 0.04f};
    const double planes[] = {1, 2, 5, 10, 30};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(flatPointSize(i), flatPoints[i]);
        EXPECT_EQ(solidPointRadius(i), solidPoints[i]);
        EXPECT_EQ(flatLineWidth(i), widths[i]);
        EXPECT_EQ(solidTubeRadius(i), tubes[i]);
        EXPECT_EQ(planeHalfSide(i), planes[i]);
    }
    // An index outside 0 to 4 gives 0, neither the nearest valid entry nor a read past the table.
    for (int i : {-1, 5, 100}) {
        EXPECT_EQ(flatPointSize(i), 0.0f);
        EXPECT_EQ(solidPointRadius(i), 0.0f);
        EXPECT_EQ(flatLineWidth(i), 0.0f);
        EXPECT_EQ(solidTubeRadius(i), 0.0f);
        EXPECT_EQ(planeHalfSide(i), 0.0);
    }
}

TEST(HitTestDrawnGeometry, ChordCounts) {
    struct Count {
        double x;
        int n;
    };
    // The count is 25 × (x + 1) with the fraction dropped, and at most 1999: 1.5 gives 62.5 and so
    // 62, while 79 gives 2000 and is cut to 1999.
    const Count circles[] = {{0, 25},    {1, 50},    {1.5, 62},  {2, 75},
                             {6.9, 197}, {79, 1999}, {1e9, 1999}};
    for (const Count& c : circles)
        EXPECT_EQ(circleChordCount(c.x), c.n) << c.x;
    // These values fit ten chords for each whole unit of length, at least 29 and at most 199: 12.5
    // gives 120, 19.99 gives 190, 2.95 stays at 29, and 20 would give 200 but is limited to 199.
    const Count arcs[] = {{0, 29},     {1, 29},      {2.9, 29}, {2.95, 29}, {3, 30},
                          {12.5, 120}, {19.99, 190}, {20, 199}, {25, 199},  {250, 199}};
    for (const Count& c : arcs)
        EXPECT_EQ(arcChordCount(c.x), c.n) << c.x;
}

TEST(HitTestDrawnGeometry, PlaneSquareIsCentredOnTheFirstPoint) {
    // The second frame has edges that are not at right angles, and the third is upright with edges
    // of lengths 5 and 1. The square must depend on the direction from P0 to P1 and on the plane,
    // not on how far apart the points are.
    const PlanePoints frames[] = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                  {{1, 1, 1}, {2, 1, 1}, {1.5, 2, 1}},
                                  {{0, 0, 0}, {0, 3, 4}, {1, 0, 0}}};
    for (const PlanePoints& f : frames)
        for (int size = 0; size <= 4; ++size) {
            PlaneElement plane(ET_PLANE_3_POINTS, 3);
            plane.planePoints = f;
            plane.size = size;
            const auto c = planeSquareCorners(plane);
            const double s = planeHalfSide(size);
            const Vec3 along = normalize({f.p0, f.p1}).end;
            // First corner along P0 → P1, the third opposite it through P0.
            expectNear(c[0], f.p0 + s * std::sqrt(2.0) * along, 1e-9);
            expectNear(midpoint(c[0], c[2]), f.p0, 1e-9);
            expectNear(midpoint(c[1], c[3]), f.p0, 1e-9);
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(distance(c[static_cast<std::size_t>(i)],
                                     c[static_cast<std::size_t>((i + 1) % 4)]),
                            2 * s, 1e-9);
                EXPECT_TRUE(pointOnPlane(c[static_cast<std::size_t>(i)], f.p0, f.p1, f.p2));
            }
            // Equal sides and shared midpoints would also allow a slanted rhombus; diagonals at
            // right angles hold for a rhombus too, and the half diagonal checked above settles the
            // square.
            EXPECT_NEAR(dot({c[0], c[2]}, {c[1], c[3]}), 0.0, 1e-9);
        }
}

TEST(HitTestDrawnGeometry, JumpsLeaveALocusOpen) {
    LocusElement locus(ET_LOCUS_OF_POINT, 2);
    // The steps are 18.5, 19 and 0.5 units. Two samples are joined only if they are less than 19
    // apart and both defined, so the short last step stays open because of its undefined end.
    locus.samples[0] = {0, {0, 0, 0}, {}, {}, 1};
    locus.samples[1] = {0, {18.5, 0, 0}, {}, {}, 1};
    locus.samples[2] = {0, {37.5, 0, 0}, {}, {}, 1};
    locus.samples[3] = {0, {38, 0, 0}, {}, {}, 0};
    EXPECT_TRUE(locusSamplesJoined(locus, 0, 1));
    EXPECT_FALSE(locusSamplesJoined(locus, 1, 2)); // exactly 19
    EXPECT_FALSE(locusSamplesJoined(locus, 2, 3)); // undefined
    // An index past the last sample counts as not joined and must not be read.
    EXPECT_FALSE(locusSamplesJoined(locus, 0, 5000));
}

// ---- Planes and polygons
// ----------------------------------------------------------------------------

struct Flat {
    test::Builder b;
    Element* e;
    // Takes any number of points, so the element is made with matching room for parents. Those are
    // filled in before the element joins the list, because recompute() works from them.
    Flat(int32_t type, std::initializer_list<Vec3> points, int size = 0) {
        std::vector<Element*> parents;
        for (Vec3 p : points)
            parents.push_back(b.point(p.x, p.y, p.z));
        std::unique_ptr<Element> made =
            createElement(type, size, 0, 0xFF, static_cast<int32_t>(parents.size()));
        for (std::size_t i = 0; i < parents.size(); ++i)
            made->parents[i] = parents[i];
        // Ownership passes to the builder's list here; e is only a pointer into it.
        e = b.list.append(std::move(made));
        b.recompute();
        EXPECT_EQ(e->defined, 1);
        // hitTest reads the recorded corners of a plane and does not work them out itself. They
        // depend on planePoints, so they can be filled in only after recompute().
        if (e->kind == EK_PLANE) {
            auto* plane = static_cast<PlaneElement*>(e);
            plane->corners = planeSquareCorners(*plane); // as drawing records them
        }
    }
};

TEST(HitTestPlane, InsideTheDrawnSquareOnly) {
    const Camera camera = Camera::top();
    Flat small(ET_PLANE_3_POINTS, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0);
    Flat large(ET_PLANE_3_POINTS, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 2);
    EXPECT_TRUE(hitTest(*small.e, camera.atPoint({0.5, 0.5, 0})));
    expectNear(small.e->hitPoint, {0.5, 0.5, 0}, 1e-9);
    // The square of half side 1 is turned by 45° about P0 here: |x| + |y| ≤ √2.
    EXPECT_TRUE(hitTest(*small.e, camera.atPoint({1.3, 0, 0})));
    // 1.2 + 0.9 = 2.1 is more than √2, so this lies outside the small square. The large one has
    // half side 5 and reaches to 5√2 ≈ 7.07, which takes in 2.1 but not the 9 of (6, 3).
    EXPECT_FALSE(hitTest(*small.e, camera.atPoint({1.2, 0.9, 0})));
    // On a miss a plane names the point where the ray meets it, even outside the square. A polygon
    // names the nearest point of its boundary instead.
    expectNear(small.e->hitPoint, {1.2, 0.9, 0}, 1e-9);
    EXPECT_TRUE(hitTest(*large.e, camera.atPoint({1.2, 0.9, 0})));
    EXPECT_FALSE(hitTest(*large.e, camera.atPoint({6, 3, 0})));
}

TEST(HitTestPlane, ReadsTheCornersDrawingRecorded) {
    const Camera camera = Camera::top();
    Flat f(ET_PLANE_3_POINTS, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0);
    auto* plane = static_cast<PlaneElement*>(f.e);
    plane->size = 4; // changed, not yet drawn again
    // With size 4 the half side is 30 and (3, 3) would be well inside, but the recorded corners
    // still belong to size 0 and reach only √2.
    EXPECT_FALSE(hitTest(*plane, camera.atPoint({3, 3, 0})));
    plane->corners = planeSquareCorners(*plane);
    EXPECT_TRUE(hitTest(*plane, camera.atPoint({3, 3, 0})));
}

TEST(HitTestPlane, TiltedPlaneAndPlaneBehindTheViewer) {
    const Camera camera;
    Flat tilted(ET_PLANE_3_POINTS, {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}}, 1);
    // The three points span the plane z = x, so q has to have equal x and z to lie on it.
    const Vec3 q{0.5, 0.3, 0.5};
    EXPECT_TRUE(hitTest(*tilted.e, camera.atPoint(q)));
    expectNear(tilted.e->hitPoint, q, 1e-9);
    const Camera top = Camera::top();
    // Half side 30 covers the window's centre ray in both cases, so only the side of the viewer at
    // z = 15 tells z = 20 from z = 10.
    Flat above(ET_PLANE_3_POINTS, {{0, 0, 20}, {1, 0, 20}, {0, 1, 20}}, 4);
    EXPECT_FALSE(hitTest(*above.e, top.at(400, 300)));
    Flat below(ET_PLANE_3_POINTS, {{0, 0, 10}, {1, 0, 10}, {0, 1, 10}}, 4);
    EXPECT_TRUE(hitTest(*below.e, top.at(400, 300)));
}

TEST(HitTestPolygon, InsideOrTheNearestPointOfItsBoundary) {
    const Camera camera = Camera::top();
    Flat square(ET_POLYGON, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    EXPECT_TRUE(hitTest(*square.e, camera.atPoint({1, 1, 0})));
    expectNear(square.e->hitPoint, {1, 1, 0}, 1e-9);
    EXPECT_TRUE(hitTest(*square.e, camera.atPoint({1.99, 0.01, 0})));
    struct Outside {
        Vec3 at;
        Vec3 nearest;
    };
    // The nearest point may lie within an edge, as for (3, 1), or be a corner: (3, 3) is beyond
    // both edges that meet at (2, 2).
    const Outside outside[] = {{{3, 1, 0}, {2, 1, 0}},
                               {{3, 3, 0}, {2, 2, 0}},
                               {{1, -0.5, 0}, {1, 0, 0}},
                               {{-1, 1.5, 0}, {0, 1.5, 0}}};
    for (const Outside& o : outside) {
        EXPECT_FALSE(hitTest(*square.e, camera.atPoint(o.at)));
        expectNear(square.e->hitPoint, o.nearest, 1e-9);
    }
    // An L shape: the notch is outside.
    Flat ell(ET_POLYGON, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
    EXPECT_TRUE(hitTest(*ell.e, camera.atPoint({0.5, 1.5, 0})));
    EXPECT_FALSE(hitTest(*ell.e, camera.atPoint({1.5, 1.5, 0})));
    Flat above(ET_POLYGON, {{-1, -1, 20}, {1, -1, 20}, {1, 1, 20}, {-1, 1, 20}});
    EXPECT_FALSE(hitTest(*above.e, camera.at(400, 300)));
}

// ---- Compounds
// ------------------------------------------------------------------------------------

TEST(HitTestCompound, RegularPolygonIsHitThroughItsFace) {
    test::Builder b;
    Element* v0 = b.point(1, 0, 0);
    Element* a = b.point(0, 0, 0);
    Element* c = b.point(0, 0, 1);
    Element* axis = b.add(ET_LINE, {a, c});
    // The parts must go into the list in the order they are made, directly after the axis, since
    // owner and face are found below by their place in it.
    for (auto& e : makeRegularPolygon(v0, axis, 6, {}, {}))
        b.list.append(std::move(e));
    b.recompute();
    Element* owner = axis->next();
    ASSERT_EQ(owner->kind, EK_REGULAR_POLYGON);
    // The owner is followed by the five vertices it generates, v0 being the sixth of the hexagon,
    // so the face comes six places after it.
    Element* face = nth(owner, 6);
    ASSERT_EQ(face->kind, EK_POLYGON);
    ASSERT_EQ(face->defined, 1);
    const Camera camera = Camera::top();
    EXPECT_TRUE(hitTest(*owner, camera.atPoint({0.2, 0.1, 0})));
    expectNear(owner->hitPoint, {0.2, 0.1, 0}, 1e-9);
    EXPECT_EQ(owner->hitPoint, face->hitPoint);
    // (0.9, 0.9) is 1.27 from the centre and the vertices are at distance 1. The owner takes over
    // the hit point of its face on a miss as well.
    EXPECT_FALSE(hitTest(*owner, camera.atPoint({0.9, 0.9, 0})));
    EXPECT_EQ(owner->hitPoint, face->hitPoint);
}

TEST(HitTestCompound, PolyhedronKeepsTheFaceHitNearestTheViewer) {
    test::Builder b;
    Element* v0 = b.point(1, 0, 0);
    Element* a = b.point(0, 0, 0);
    Element* c = b.point(0, 0, 1);
    Element* axis = b.add(ET_LINE, {a, c});
    for (auto& e : makePolyhedron(ET_CUBE, v0, axis, {}, {}))
        b.list.append(std::move(e));
    b.recompute();
    auto* cube = static_cast<PolyhedronElement*>(axis->next());
    ASSERT_EQ(cube->defined, 1);
    // The centre of the solid, from its vertices.
    Vec3 centre{};
    // v0 is a vertex too but was not generated, so it is added to the count. It stands before the
    // solid in the list, which is why k = 0 is treated apart.
    const int vertexCount = cube->generatedVertexCount + 1;
    for (int k = 0; k < vertexCount; ++k) {
        const auto* p =
            static_cast<PointElement*>(k == 0 ? v0 : nth(static_cast<Element*>(cube), k));
        centre = centre + (1.0 / vertexCount) * p->position;
    }
    const Camera camera;
    const PickContext pick = camera.atPoint(centre);
    ASSERT_TRUE(hitTest(*cube, pick));
    // The order of the faces in the list has nothing to do with the viewer, so the solid must
    // compare the faces hit and keep the nearest point, not the first. The loop below finds that
    // point independently, face by face.
    const Vec3 held = cube->hitPoint;
    double nearest = 1e9;
    double farthest = 0;
    int hits = 0;
    // The faces follow directly after the generated vertices, so the first one is vertexCount
    // places after the solid.
    Element* face = nth(static_cast<Element*>(cube), vertexCount);
    for (int j = 0; j < cube->faceCount; ++j, face = face->next()) {
        if (!hitTest(*face, pick))
            continue;
        ++hits;
        const double d = distance(pick.ray.nearPoint, face->hitPoint);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    EXPECT_GE(hits, 2); // the ray goes in and out
    EXPECT_DOUBLE_EQ(distance(pick.ray.nearPoint, held), nearest);
    EXPECT_LT(nearest, farthest);
    EXPECT_FALSE(hitTest(*cube, camera.atPoint(centre + Vec3{8, -8, 0})));
}

// ---- Spheres
// ----------------------------------------------------------------------------------------

TEST(HitTestSphere, EntryPointOrTheSurfacePointFacingTheRay) {
    const Camera camera;
    test::Builder b;
    Element* o = b.point(0, 0, 0);
    Element* s = b.point(0, 0, 1);
    auto* sphere = b.add<SphereElement>(ET_SPHERE, {o, s});
    b.recompute();
    const PickContext centre = camera.atPoint({0, 0, 0});
    ASSERT_TRUE(hitTest(*sphere, centre));
    // The hit point is on the surface, and the next check makes it the entry: exactly one radius
    // nearer to the viewer than the centre, where the exit would be one radius farther.
    EXPECT_NEAR(distance(sphere->hitPoint, {0, 0, 0}), 1.0, 1e-9);
    EXPECT_NEAR(distance(centre.ray.nearPoint, sphere->hitPoint),
                distance(centre.ray.nearPoint, {0, 0, 0}) - 1.0, 1e-9);
    // Beside it: no hit, and the sphere's point towards the ray.
    const Camera top = Camera::top();
    EXPECT_FALSE(hitTest(*sphere, top.atPoint({3, 0, 0})));
    EXPECT_NEAR(distance(sphere->hitPoint, {0, 0, 0}), 1.0, 1e-9);
    // The ray from (0, 0, 15) to (3, 0, 0) passes the centre nearest in the direction (15, 0, 3),
    // so the surface point facing it is about (0.98, 0, 0.20).
    EXPECT_GT(sphere->hitPoint.x, 0.9);
    EXPECT_TRUE(hitTest(*sphere, top.atPoint({0.9, 0, 0})));
}

TEST(HitTestSphere, ViewerInsideAndZeroRadius) {
    const Camera camera;
    test::Builder b;
    Element* o = b.point(0, 0, 0);
    Element* s = b.point(0, 0, 40);
    auto* around = b.add<SphereElement>(ET_SPHERE, {o, s});
    // The same point serves as centre and surface point, giving radius 0. Even a ray through it
    // does not hit, and the hit point is the centre itself.
    auto* dot = b.add<SphereElement>(ET_SPHERE, {o, o});
    b.recompute();
    // The entry point lies behind the viewer.
    EXPECT_FALSE(hitTest(*around, camera.at(400, 300)));
    EXPECT_FALSE(hitTest(*dot, camera.at(400, 300)));
    EXPECT_EQ(dot->hitPoint, (Vec3{0, 0, 0}));
}

// ---- Loci
// -------------------------------------------------------------------------------------------

LocusElement& locusOf(std::unique_ptr<Element>& holder, int32_t type, int size = 0) {
    holder = createElement(type, size, 0, 0xFF, 2);
    return static_cast<LocusElement&>(*holder);
}

TEST(HitTestLocus, PointLocusAlongItsChords) {
    const Camera camera = Camera::top();
    std::unique_ptr<Element> holder;
    for (int size : {0, 3}) {
        LocusElement& locus = locusOf(holder, ET_LOCUS_OF_POINT, size);
        ASSERT_EQ(locus.samples.size(), 500u);
        for (int i = 0; i < 500; ++i)
            locus.samples[static_cast<std::size_t>(i)] = {0, {-5 + i * 0.02, 0, 0}, {}, {}, 1};
        const Vec3 q{1.234, 0, 0};
        const double tol = camera.tolerancePixels(q, solidTubeRadius(size), 2, 500);
        SCOPED_TRACE(::testing::Message() << "size " << size);
        EXPECT_TRUE(hitTest(locus, camera.atPoint(q)));
        expectNear(locus.hitPoint, q, 1e-6);
        EXPECT_TRUE(hitTest(locus, camera.atPoint(q, 0, 0.7 * tol)));
        EXPECT_FALSE(hitTest(locus, camera.atPoint(q, 0, -1.3 * tol)));
        // Beyond the last tested sample (496) the curve is not picked.
        EXPECT_FALSE(hitTest(locus, camera.atPoint({4.95, 0, 0})));
        EXPECT_TRUE(hitTest(locus, camera.atPoint({4.9, 0, 0})));
    }
}

TEST(HitTestLocus, PointLocusLeavesJumpsAndUndefinedStretchesOpen) {
    const Camera camera = Camera::top();
    std::unique_ptr<Element> holder;
    for (double gap : {18.0, 20.0}) {
        LocusElement& locus = locusOf(holder, ET_LOCUS_OF_POINT);
        for (int i = 0; i < 500; ++i) {
            const double x = i < 250 ? -10 + i * 0.02 : -10 + gap + i * 0.02;
            locus.samples[static_cast<std::size_t>(i)] = {0, {x, 0, 0}, {}, {}, 1};
        }
        // Samples 248 and 252 are 0.08 + gap apart.
        EXPECT_EQ(hitTest(locus, camera.atPoint({-5 + gap / 2, 0, 0})), gap < 18.9) << gap;
    }
    LocusElement& locus = locusOf(holder, ET_LOCUS_OF_POINT);
    for (int i = 0; i < 500; ++i)
        locus.samples[static_cast<std::size_t>(i)] = {
            0, {-5 + i * 0.02, 0, 0}, {}, {}, i < 100 || i > 140};
    // Samples 100 to 140 are undefined, so no chord runs through sample 120 although its position
    // is filled in. Samples 90 and 150 lie on chords whose ends are both defined.
    EXPECT_FALSE(hitTest(locus, camera.atPoint(locus.samples[120].first)));
    EXPECT_TRUE(hitTest(locus, camera.atPoint(locus.samples[90].first)));
    EXPECT_TRUE(hitTest(locus, camera.atPoint(locus.samples[150].first)));
}

TEST(HitTestLocus, SegmentLocusIsASheet) {
    const Camera camera = Camera::top();
    std::unique_ptr<Element> holder;
    for (double z : {0.0, 20.0}) {
        LocusElement& locus = locusOf(holder, ET_LOCUS_OF_SEGMENT);
        ASSERT_EQ(locus.samples.size(), 200u);
        for (int i = 0; i < 200; ++i) {
            const double x = i * 0.02;
            // Each sample is a segment from y = 0 to y = 1, and neighbouring segments span the
            // sheet between them. It covers x from 0 to 3.98.
            locus.samples[static_cast<std::size_t>(i)] = {0, {x, 0, z}, {x, 1, z}, {}, 1};
        }
        if (z == 0.0) {
            EXPECT_TRUE(hitTest(locus, camera.atPoint({2.1, 0.5, 0})));
            expectNear(locus.hitPoint, {2.1, 0.5, 0}, 1e-9);
            EXPECT_TRUE(hitTest(locus, camera.atPoint({0.01, 0.99, 0})));
            EXPECT_FALSE(hitTest(locus, camera.atPoint({2.1, 1.5, 0})));
            EXPECT_FALSE(hitTest(locus, camera.atPoint({-0.5, 0.5, 0})));
        } else {
            // The sheet is behind the viewer.
            EXPECT_FALSE(hitTest(locus, camera.at(400, 300)));
        }
    }
}

TEST(HitTestLocus, SegmentLocusJumpLeavesAGap) {
    const Camera camera = Camera::top();
    std::unique_ptr<Element> holder;
    LocusElement& locus = locusOf(holder, ET_LOCUS_OF_SEGMENT);
    for (int i = 0; i < 200; ++i) {
        // Sample 99 is at x = -8.02 and sample 100 at x = 12, a step of 20.02, so no piece of
        // sheet may be spanned across x = 1.
        const double x = i < 100 ? -10 + i * 0.02 : 10 + i * 0.02;
        locus.samples[static_cast<std::size_t>(i)] = {0, {x, 0, 0}, {x, 1, 0}, {}, 1};
    }
    EXPECT_FALSE(hitTest(locus, camera.atPoint({1, 0.5, 0})));
    EXPECT_TRUE(hitTest(locus, camera.atPoint({-9, 0.5, 0})));
}

TEST(HitTestLocus, CircleLocusIsATube) {
    std::unique_ptr<Element> holder;
    LocusElement& locus = locusOf(holder, ET_LOCUS_OF_CIRCLE);
    ASSERT_EQ(locus.samples.size(), 100u);
    ASSERT_EQ(locus.rings.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        const double z = i * 0.03;
        locus.samples[static_cast<std::size_t>(i)] = {
            0, {0, 0, z}, {1, 0, z}, {{0, 0, z}, {0, 0, z + 1}}, 1};
        // The remainder closes the ring: an entry with k = 50 repeats the point of k = 0.
        for (int k = 0; k < RING_POINTS; ++k)
            locus.rings[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] =
                onCircle(1, 2 * PI * (k % 50) / 50, z);
    }
    const Camera camera;
    // Through the inside of the tube the ray must cross its wall.
    EXPECT_TRUE(hitTest(locus, camera.atPoint({0, 0, 1.5})));
    // The wall is made of flat pieces between ring points, so a hit may lie slightly inside the
    // radius: midway between two of 50 points it is cos(π / 50) ≈ 0.998 from the axis.
    EXPECT_NEAR(std::hypot(locus.hitPoint.x, locus.hitPoint.y), 1.0, 0.01);
    EXPECT_GE(locus.hitPoint.z, 0.0);
    EXPECT_LE(locus.hitPoint.z, 2.95);
    EXPECT_FALSE(hitTest(locus, camera.atPoint({4, 4, 1.5})));
    // From straight above the ray runs along the wall's inside and through its bottom opening.
    const Camera top = Camera::top();
    EXPECT_FALSE(hitTest(locus, top.at(400, 300)));
    EXPECT_TRUE(hitTest(locus, top.atPoint({std::cos(0.3), std::sin(0.3), 2.0})));
}

TEST(HitTestLocus, SurfaceGridEveryThirdRowAndColumn) {
    std::unique_ptr<Element> holder = createElement(ET_LOCUS_OF_POINT_ON_SURFACE, 0, 0, 0xFF, 2);
    auto& surface = static_cast<SurfaceLocusElement&>(*holder);
    ASSERT_EQ(surface.grid.size(), 90u * 90u);
    // The grid is stored row by row, so the cell index depends on the column count of the element.
    // The reference returned allows a cell to be changed in place.
    auto cell = [&](int i, int j) -> SurfaceCell& {
        return surface.grid[static_cast<std::size_t>(i * surface.columnCount + j)];
    };
    auto position = [](int i, int j) { return Vec3{0.1 * i, 0.1 * j, 0}; };
    for (int i = 0; i < 90; ++i)
        for (int j = 0; j < 90; ++j)
            cell(i, j) = {position(i, j), 0};
    for (int projection : {0, 1}) {
        const Camera camera = Camera::top(projection);
        SCOPED_TRACE(::testing::Message() << "projection " << projection);
        // One tested cell: the largest solid point radius, scaled with k = 2 / 200.
        cell(3, 3).defined = 1;
        const Vec3 q = position(3, 3);
        // The surface was made with size 0, yet the radius is that of size 4, 0.06: its own size
        // does not change how near a pick must be.
        const double tol = camera.tolerancePixels(q, solidPointRadius(4), 2, 200);
        EXPECT_TRUE(hitTest(surface, camera.atPoint(q, 0.7 * tol, 0)));
        EXPECT_EQ(surface.hitPoint, q);
        EXPECT_FALSE(hitTest(surface, camera.atPoint(q, 0, 1.3 * tol)));
        // Cells off the thinned grid are not tested.
        cell(3, 3).defined = 0;
        // Row and column 1 are not multiples of 3, so this cell is never looked at, even by a ray
        // straight through it.
        cell(1, 1).defined = 1;
        EXPECT_FALSE(hitTest(surface, camera.atPoint(position(1, 1))));
        cell(1, 1).defined = 0;
    }
    // Of two cells within reach, the first in row order.
    const Camera camera = Camera::top();
    cell(3, 3).defined = 1;
    cell(0, 6).defined = 1;
    // The target is 0.21 units from both (0, 0.6) and (0.3, 0.3), within the tolerance of about
    // 0.45. Row 0 is tested before row 3, so the cell in row 0 wins.
    EXPECT_TRUE(hitTest(surface, camera.atPoint({0.15, 0.45, 0})));
    EXPECT_EQ(surface.hitPoint, position(0, 6));
}

// ---- Screen-anchored elements
// -----------------------------------------------------------------------

TEST(HitTestLabel, RectangleWithItsBorders) {
    const Camera camera;
    struct Anchored {
        int32_t type;
        LabelRect* rect;
    };
    std::unique_ptr<Element> number = createElement(ET_PARAMETER, 0, 0, 0, 0);
    std::unique_ptr<Element> coordinates = createElement(ET_COORDINATES, 0, 0, 0, 1);
    std::unique_ptr<Element> text = createElement(ET_TEXT, 0, 0, 0, 0);
    ASSERT_EQ(number->kind, EK_NUMBER);
    ASSERT_EQ(coordinates->kind, EK_COORDINATES);
    ASSERT_EQ(text->kind, EK_TEXT);
    // The numbers are left, top, right and bottom in mouse pixels, so the rectangle spans columns
    // 10 to 50 and rows 20 to 40.
    static_cast<NumberElement&>(*number).labelRect = {10, 20, 50, 40};
    static_cast<CoordinatesElement&>(*coordinates).labelRect = {10, 20, 50, 40};
    static_cast<TextElement&>(*text).labelRect = {10, 20, 50, 40};
    struct Mouse {
        int x, y;
        bool hit;
    };
    // The borders belong to the rectangle: both (10, 20) and (50, 40) hit, and one pixel farther
    // out on any side misses.
    const Mouse mice[] = {{10, 20, true}, {50, 40, true},  {30, 30, true},  {50, 20, true},
                          {9, 30, false}, {51, 30, false}, {30, 19, false}, {30, 41, false}};
    for (Element* e : {number.get(), coordinates.get(), text.get()})
        for (const Mouse& m : mice) {
            // Mouse positions count rows from the top; the window y is upwards.
            const PickContext pick = camera.at(m.x, camera.t.viewport[3] - m.y);
            // The label test depends on the whole mouse pixel and not on the ray, so the
            // conversion back to rows from the top is confirmed before the result is judged.
            ASSERT_EQ(pick.mouseX, m.x);
            ASSERT_EQ(pick.mouseY, m.y);
            EXPECT_EQ(hitTest(*e, pick), m.hit) << e->kind << " " << m.x << "," << m.y;
            // A label has no place in the scene, so the ray's near point stands in as its hit
            // point, on a miss too.
            EXPECT_EQ(e->hitPoint, pick.ray.nearPoint);
        }
}

} // namespace
} // namespace kaln
