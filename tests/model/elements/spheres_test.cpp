/*
 * Checks that spheres take centre, surface point and radius from two points, turn a surface point
 * into latitude and longitude, and follow five transformations. Each test works in its own Builder
 * and either recomputes the list or calls compute on one image with a chosen angle unit. The
 * expected images come from formulas worked out by hand for simple axes and planes. The failure
 * tests plant marker values in an image first, to see which fields a failed computation leaves
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "geometry/vector_math.h"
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

// Straight parents and planes (test::straight, test::plane) are filled in by hand, so these
// tests only exercise the sphere.

SphereElement* addImage(Builder& b, int32_t type, const std::vector<Element*>& parents) {
    return appendElement<SphereElement>(b, type, parents);
}

// A point's parameters on a sphere: the point on it is placed from the latitude u, then the
// longitude v.
struct Angles {
    double longitude, latitude;
};

Angles anglesOf(const SphereElement& s, Vec3 x) {
    // -9 lies outside both angle ranges, so an output that is never written shows up as a wrong
    // angle in the caller.
    double u = -9, v = -9;
    EXPECT_TRUE(s.pointParameters(x, u, v));
    return {v, u};
}

// Longitude from +x towards +y, latitude up from the horizontal plane through the centre.
Vec3 pointAt(const SphereElement& s, double longitude, double latitude) {
    // With centre (0, 0, 0) and radius 2, longitude π/2 and latitude 0 give (0, 2, 0), the first
    // case of KnownPoints.
    return s.centre + s.radius * Vec3{std::cos(latitude) * std::cos(longitude),
                                      std::cos(latitude) * std::sin(longitude), std::sin(latitude)};
}

TEST(SpheresCentreAndPoint, RadiusIsTheDistance) {
    Builder b;
    SphereElement* s = sphere(b, {0, 0, 0}, {0, 0, 2});
    ASSERT_EQ(s->defined, 1);
    EXPECT_EQ(s->centre, (Vec3{0, 0, 0}));
    EXPECT_EQ(s->surfacePoint, (Vec3{0, 0, 2}));
    EXPECT_EQ(s->radius, 2.0);

    // The offset is (1, 2, 2), whose length is 3.
    SphereElement* t = sphere(b, {1, 2, 3}, {2, 4, 5});
    EXPECT_NEAR(t->radius, 3.0, TOL);
}

TEST(SpheresCentreAndPoint, CoincidingPointsGiveADefinedPointSphere) {
    Builder b;
    // A gap of 5e-9 counts as no distance at all, yet the sphere stays defined. Straight elements
    // differ: they become undefined when their points coincide.
    SphereElement* s = sphere(b, {1, 1, 1}, {1, 1, 1 + 5e-9});
    EXPECT_EQ(s->defined, 1);
    EXPECT_EQ(s->radius, 0.0); // below the distance cut-off
}

TEST(SpheresCentreAndPoint, FollowsDraggedPointsInTheList) {
    Builder b;
    PointElement* o = b.point(0, 0, 0);
    PointElement* p = b.point(1, 0, 0);
    auto* s = b.add<SphereElement>(ET_SPHERE, {o, p});
    b.recompute();
    ASSERT_EQ(s->defined, 1);
    EXPECT_EQ(s->radius, 1.0);
    // The position is a plain assignment, so it takes the second recompute to carry it to the
    // sphere. (0, 3, 4) lies 5 from the origin.
    p->position = {0, 3, 4};
    b.recompute();
    EXPECT_EQ(s->radius, 5.0);
    EXPECT_EQ(s->surfacePoint, (Vec3{0, 3, 4}));
}

TEST(SpheresPointParameters, KnownPoints) {
    Builder b;
    SphereElement* s = sphere(b, {0, 0, 0}, {0, 0, 2});
    struct Case {
        Vec3 x;
        double longitude, latitude;
    };
    // 2h is about 1.414, so (2h, 0, -2h) lies at distance 2 from the centre, on the sphere and 45
    // degrees below the horizontal plane.
    const double h = std::sqrt(0.5);
    // At the poles every longitude names the same point, and 0 is the expected answer. The point
    // on -y expects 3π/2 rather than -π/2, because longitudes run from 0 up to 2π.
    const Case cases[] = {
        {{0, 2, 0}, PI / 2, 0},           {{0, 0, 2}, 0, PI / 2}, {{0, 0, -2}, 0, -PI / 2},
        {{2 * h, 0, -2 * h}, 0, -PI / 4}, {{2, 0, 0}, 0, 0},      {{-2, 0, 0}, PI, 0},
        {{0, -2, 0}, 3 * PI / 2, 0},
    };
    for (const Case& k : cases) {
        const Angles a = anglesOf(*s, k.x);
        EXPECT_NEAR(a.longitude, k.longitude, TOL) << k.x.x << " " << k.x.y << " " << k.x.z;
        EXPECT_NEAR(a.latitude, k.latitude, TOL) << k.x.x << " " << k.x.y << " " << k.x.z;
    }
}

TEST(SpheresPointParameters, RoundTripOnAnOffCentreSphere) {
    Builder b;
    SphereElement* s = sphere(b, {1, -2, 3}, {1, -2 + 1.5, 3 + 2}); // radius 2.5
    ASSERT_NEAR(s->radius, 2.5, TOL);
    for (double u : {0.0, 0.4, 1.5, 2.9, PI, 3.5, 4.8, 6.2}) {
        // The latitudes stop at 1.5, just short of the poles at about 1.5708, where the longitude
        // could not be recovered.
        for (double v : {-1.5, -0.7, 0.0, 0.3, 1.2, 1.5}) {
            const Angles a = anglesOf(*s, pointAt(*s, u, v));
            EXPECT_NEAR(a.longitude, u, 1e-9) << u << " " << v;
            EXPECT_NEAR(a.latitude, v, 1e-9) << u << " " << v;
            EXPECT_GE(a.longitude, 0.0);
            // The range is half open: longitude 0 has to come back as 0, not as 2π.
            EXPECT_LT(a.longitude, 2 * PI);
        }
    }
}

// ---- Images --------------------------------------------------------------------------------

struct ImageCase {
    const char* name;
    int32_t type;
    // Appends what the transformation needs after the source, which the test has already put at
    // index 0.
    std::function<void(Builder&, std::vector<Element*>&)> parents;
    std::function<Vec3(Vec3)> map; // the same transformation written out independently
};

std::vector<ImageCase> imageCases() {
    return {
        {"central", ET_SPHERE_CENTRAL_SYMMETRY,
         [](Builder& b, std::vector<Element*>& ps) { ps.push_back(b.point(3, 0, -1)); },
         [](Vec3 p) {
             // Symmetry through K = (3, 0, -1) is 2K - p.
             return Vec3{6 - p.x, -p.y, -2 - p.z};
         }},
        {"axial", ET_SPHERE_AXIAL_SYMMETRY,
         [](Builder& b, std::vector<Element*>& ps) {
             ps.push_back(straight(b, ET_RAY, {0, 0, 0}, {1, 1, 0}));
         },
         [](Vec3 p) {
             // A half turn about the line x = y in the plane z = 0 swaps x and y and negates z.
             return Vec3{p.y, p.x, -p.z};
         }},
        {"plane", ET_SPHERE_PLANE_SYMMETRY,
         [](Builder& b, std::vector<Element*>& ps) {
             // These three points span the plane x = y, so the mirror image only swaps x and y.
             ps.push_back(plane(b, {{0, 0, 0}, {1, 1, 0}, {0, 0, 1}}));
         },
         [](Vec3 p) {
             return Vec3{p.y, p.x, p.z};
         }},
        {"translation", ET_SPHERE_TRANSLATION,
         [](Builder& b, std::vector<Element*>& ps) {
             // Only the difference of the two ends counts, here (0, 0, 3).
             ps.push_back(straight(b, ET_VECTOR, {1, 1, 1}, {1, 1, 4}));
         },
         [](Vec3 p) {
             return p + Vec3{0, 0, 3};
         }},
        {"rotation", ET_SPHERE_ROTATION,
         [](Builder& b, std::vector<Element*>& ps) {
             ps.push_back(straight(b, ET_LINE, {0, 0, 0}, {1, 0, 0}));
             ps.push_back(number(b, -90)); // degrees
         },
         [](Vec3 p) {
             // A right-handed turn by -90 degrees about +x takes y to -z and z to y, so the centre
             // (1, 2, 3) goes to (1, 3, -2).
             return Vec3{p.x, p.z, -p.y};
         }},
    };
}

TEST(SpheresImages, EachTransformationMovesCentreAndSurfacePoint) {
    for (const ImageCase& k : imageCases()) {
        SCOPED_TRACE(k.name);
        Builder b;
        SphereElement* src = sphere(b, {1, 2, 3}, {2, 4, 5});
        std::vector<Element*> ps{src};
        k.parents(b, ps);
        SphereElement* img = addImage(b, k.type, ps);
        img->compute(b.list, Degrees);
        ASSERT_EQ(img->defined, 1);
        expectNear(img->centre, k.map(src->centre));
        expectNear(img->surfacePoint, k.map(src->surfacePoint));
        // An exact comparison works because the radius is copied from the source. Measuring it
        // again between the moved points could bring in rounding.
        EXPECT_EQ(img->radius, src->radius);
    }
}

TEST(SpheresImages, RotationFollowsTheAngleUnit) {
    Builder b;
    SphereElement* src = sphere(b, {2, 0, 0}, {3, 0, 0});
    Element* axis = straight(b, ET_LINE, {0, 0, 0}, {0, 0, 1});
    SphereElement* img = addImage(b, ET_SPHERE_ROTATION, {src, axis, number(b, 90)});
    img->compute(b.list, Degrees);
    ASSERT_EQ(img->defined, 1);
    expectNear(img->centre, {0, 2, 0});
    img->compute(b.list, Grads);
    // 90 grads are 81 degrees, or 0.9 of a right angle.
    expectNear(img->centre, {2 * std::cos(0.9 * PI / 2), 2 * std::sin(0.9 * PI / 2), 0});
    img->compute(b.list, Radians);
    expectNear(img->centre, {2 * std::cos(90.0), 2 * std::sin(90.0), 0});
}

TEST(SpheresImages, InvalidRotationNumberChangesNothing) {
    Builder b;
    SphereElement* src = sphere(b, {2, 0, 0}, {3, 0, 0});
    Element* axis = straight(b, ET_LINE, {0, 0, 0}, {0, 0, 1});
    SphereElement* img = addImage(b, ET_SPHERE_ROTATION, {src, axis, number(b, 90, false)});
    // Starting from 1 proves that compute itself clears the flag. The radius has to survive too,
    // unlike in the next test, where the number is valid but the transformation fails.
    img->defined = 1;
    img->centre = {7, 7, 7};
    img->surfacePoint = {7, 7, 8};
    img->radius = 1;
    img->compute(b.list, Degrees);
    EXPECT_EQ(img->defined, 0);
    EXPECT_EQ(img->centre, (Vec3{7, 7, 7}));
    EXPECT_EQ(img->surfacePoint, (Vec3{7, 7, 8}));
    EXPECT_EQ(img->radius, 1.0);
}

TEST(SpheresImages, FailedTransformationKeepsThePointsButCopiesTheRadius) {
    Builder b;
    SphereElement* src = sphere(b, {2, 0, 0}, {5, 0, 0});
    Element* axis = straight(b, ET_LINE, {1, 1, 1}, {1, 1, 1 + 5e-7}); // coinciding points
    SphereElement* img = addImage(b, ET_SPHERE_AXIAL_SYMMETRY, {src, axis});
    img->centre = {7, 7, 7};
    img->surfacePoint = {7, 7, 8};
    img->radius = 1;
    img->compute(b.list, Degrees);
    EXPECT_EQ(img->defined, 0);
    EXPECT_EQ(img->centre, (Vec3{7, 7, 7}));
    EXPECT_EQ(img->surfacePoint, (Vec3{7, 7, 8}));
    // The source radius is 5 - 2 = 3. It arrives even though the image is undefined, so a reader
    // must check defined before using the radius.
    EXPECT_EQ(img->radius, 3.0);

    Element* flat = plane(b, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}); // collinear plane points
    SphereElement* mirrored = addImage(b, ET_SPHERE_PLANE_SYMMETRY, {src, flat});
    mirrored->compute(b.list, Degrees);
    EXPECT_EQ(mirrored->defined, 0);
}

TEST(SpheresImages, ImageOfAnImage) {
    Builder b;
    SphereElement* src = sphere(b, {1, 0, 0}, {1, 0, 2});
    SphereElement* once = addImage(b, ET_SPHERE_CENTRAL_SYMMETRY, {src, b.point(0, 0, 0)});
    // twice reads the points of once, so once is computed first. It becomes centre (-1, 0, 0) with
    // surface point (-1, 0, -2), and the translation then adds (2, 0, 0) to both.
    once->compute(b.list, Degrees);
    SphereElement* twice =
        addImage(b, ET_SPHERE_TRANSLATION, {once, straight(b, ET_VECTOR, {0, 0, 0}, {2, 0, 0})});
    twice->compute(b.list, Degrees);
    ASSERT_EQ(twice->defined, 1);
    expectNear(twice->centre, {1, 0, 0});
    expectNear(twice->surfacePoint, {1, 0, -2});
    EXPECT_EQ(twice->radius, 2.0);
}

} // namespace
} // namespace kaln
