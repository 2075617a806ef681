/*
 * Checks how a polygon element takes its vertices from its parent points, decides whether they
 * span a single plane, and is carried over to an image by each transformation. The tests build
 * their elements through a Builder, adjust inputs by hand, run a recompute and then read defined,
 * vertices and planePoints. A few call compute on the image alone, so that a state which a full
 * recompute would replace or skip still reaches it. The last test covers the reverse step, from a
 * point in the plane back to its two coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/polygons.h"
#include "model/elements/straight.h"
#include "support/builder.h"
#include "support/geometry_checks.h"

namespace kaln {
namespace {

using namespace test;

// An ET_POLYGON on new free points at the given vertices.
PolygonElement* polygonOn(Builder& b, const std::vector<Vec3>& vs) {
    std::vector<Element*> corners;
    for (Vec3 v : vs)
        corners.push_back(pointAt(b, v));
    // No vertex count is passed: it has to follow from the number of corners at creation, since
    // PolygonImageScene reads it before any recompute.
    return appendElement<PolygonElement>(b, ET_POLYGON, corners);
}

// A planar pentagon, tilted out of every coordinate plane.
std::vector<Vec3> tiltedPentagon() {
    const Vec3 o{1, 2, -1};
    const Vec3 e1 = unitOf({1, 1, 0});
    // The cross product makes e2 perpendicular to e1, so both are unit directions of one plane.
    // Its normal is parallel to (0.25, -0.25, 1), with no zero component.
    const Vec3 e2 = unitOf(crossOf({0.2, -0.3, 1}, e1));
    std::vector<Vec3> vs;
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * std::numbers::pi / 5;
        // The vertices lie on an ellipse with half-axes 2 and 1.5 about o, so no three are
        // collinear and the sides differ in length. A mix-up of vertices therefore shows in the
        // edge checks below.
        vs.push_back(o + (2 * std::cos(a)) * e1 + (1.5 * std::sin(a)) * e2);
    }
    return vs;
}

// ---- vertices and planarity ---------------------------------------------------------------------

TEST(PolygonsBasic, CopiesItsPointsAndSpansThePlaneOfTheFirstThree) {
    Builder b;
    const std::vector<Vec3> vs = tiltedPentagon();
    auto* poly = polygonOn(b, vs);
    b.recompute();
    ASSERT_EQ(poly->defined, 1);
    EXPECT_EQ(poly->kind, EK_POLYGON);
    ASSERT_EQ(poly->vertexCount, 5);
    // Exact equality is intended: the coordinates are copied from the points, with no arithmetic
    // that could round them.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(poly->vertices[static_cast<std::size_t>(i)], vs[static_cast<std::size_t>(i)]);
    EXPECT_EQ(poly->planePoints, (PlanePoints{vs[0], vs[1], vs[2]}));
    EXPECT_EQ(poly->supportingPlane(), poly->planePoints);
}

TEST(PolygonsBasic, DefinedExactlyWhenTheVerticesSpanOnePlane) {
    const Vec3 a{0, 0, 0}, bb{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
    struct Case {
        const char* what;
        std::vector<Vec3> vertices;
        int32_t defined;
    };
    // The two lifted squares bracket the planarity tolerance: a height of 1e-5 is rejected and
    // 1e-7 accepted. In the last two cases (3, 0, 0) is collinear with the first two vertices, so
    // d has to supply the third plane point, and the fifth vertex is then tested against that
    // plane: z = 0 passes, z = 1 fails.
    const Case cases[] = {
        {"square", {a, bb, c, d}, 1},
        {"two vertices", {a, bb}, 0},
        {"three collinear", {a, bb, {2, 0, 0}}, 0},
        {"fourth lifted 1e-5", {a, bb, c, {0, 1, 1e-5}}, 0},
        {"fourth lifted 1e-7", {a, bb, c, {0, 1, 1e-7}}, 1},
        {"repeated first vertex", {a, a, bb, d}, 1},
        {"only the last vertex differs", {a, a, a, bb}, 0},
        {"collinear then spanning", {a, bb, {3, 0, 0}, d, {2, 5, 0}}, 1},
        {"collinear then off the plane", {a, bb, {3, 0, 0}, d, {2, 5, 1}}, 0},
    };
    for (const Case& cse : cases) {
        SCOPED_TRACE(cse.what);
        Builder b;
        auto* poly = polygonOn(b, cse.vertices);
        b.recompute();
        EXPECT_EQ(poly->defined, cse.defined);
    }
}

TEST(PolygonsBasic, RepeatedVerticesAreSkippedWhenChoosingThePlane) {
    Builder b;
    const Vec3 a{1, 1, 1}, q{2, 1, 1}, d{1, 3, 2};
    auto* poly = polygonOn(b, {a, a, q, d});
    b.recompute();
    ASSERT_EQ(poly->defined, 1);
    // The plane points come from vertices 0, 2 and 3, because vertex 1 repeats vertex 0 and gives
    // no direction.
    EXPECT_EQ(poly->planePoints, (PlanePoints{a, q, d}));
}

TEST(PolygonsBasic, BecomesDefinedAgainWhenItsVertexReturnsToThePlane) {
    Builder b;
    auto* poly = polygonOn(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    auto* fourth = static_cast<PointElement*>(poly->parent(3));
    fourth->position = {0, 1, 0.5};
    b.recompute();
    EXPECT_EQ(poly->defined, 0);
    // This is in the plane but not the corner of the original square, so the check on vertices[3]
    // also proves that the position was copied afresh.
    fourth->position = {0, 2, 0};
    b.recompute();
    EXPECT_EQ(poly->defined, 1);
    EXPECT_EQ(poly->vertices[3], (Vec3{0, 2, 0}));
}

TEST(PolygonsBasic, VertexCountThatDisagreesWithTheParentsIsUndefined) {
    Builder b;
    auto* poly = polygonOn(b, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // There are three parents, so compute has to notice the mismatch before it would ask for a
    // fourth.
    poly->setVertexCount(5); // as a damaged file could state it
    b.recompute();
    EXPECT_EQ(poly->defined, 0);
}

// ---- images -------------------------------------------------------------------------------------

struct PolygonImageScene : TransformationScene {
    PolygonElement* source = nullptr;
    PolygonElement* image = nullptr;

    explicit PolygonImageScene(int transformation) : TransformationScene(72) {
        source = polygonOn(b, tiltedPentagon());
        // The type is found by adding the transformation code to the first image type, which holds
        // only while the polygon image types are numbered consecutively in the order of the
        // transformation codes.
        image = imageUnder<PolygonElement>(ET_POLYGON_CENTRAL_SYMMETRY + transformation, source,
                                           transformation);
        image->setVertexCount(source->vertexCount); // as the transform tools create it
    }
};

TEST(PolygonsImages, EveryTransformationMovesEachVertexAndKeepsTheEdges) {
    for (int t = 0; t <= TRANSFORM_ROTATION; ++t) {
        SCOPED_TRACE(testing::Message() << "transformation " << t);
        PolygonImageScene scene(t);
        scene.b.recompute(Degrees);
        const PolygonElement& img = *scene.image;
        ASSERT_EQ(img.defined, 1);
        EXPECT_EQ(img.kind, EK_POLYGON);
        ASSERT_EQ(img.vertexCount, 5);
        const auto& src = scene.source->vertices;
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_VEC_NEAR(img.vertices[i], scene.expected(src[i], t), 1e-7);
            const std::size_t j = (i + 1) % 5;
            // All these transformations preserve lengths, so each side must match its source side.
            // The index j wraps from 4 to 0 to include the closing side.
            EXPECT_NEAR(lengthOf(img.vertices[j] - img.vertices[i]), lengthOf(src[j] - src[i]),
                        1e-7);
        }
        EXPECT_EQ(img.planePoints,
                  (PlanePoints{img.vertices[0], img.vertices[1], img.vertices[2]}));
    }
}

TEST(PolygonsImages, TranslationMovesEveryVertexByTheVector) {
    PolygonImageScene scene(TRANSFORM_TRANSLATION);
    scene.b.recompute();
    ASSERT_EQ(scene.image->defined, 1);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_VEC_NEAR(scene.image->vertices[i] - scene.source->vertices[i],
                        scene.vecB - scene.vecA, 1e-12);
}

TEST(PolygonsImages, CentralSymmetryKeepsTheNormal) {
    PolygonImageScene scene(TRANSFORM_CENTRAL_SYMMETRY);
    scene.b.recompute();
    ASSERT_EQ(scene.image->defined, 1);
    // A point reflection reverses both edge vectors that span the plane, and (-a) × (-b) = a × b,
    // so the normal keeps its direction as well as its line.
    EXPECT_VEC_NEAR(normalOf(scene.image->planePoints), normalOf(scene.source->planePoints), 1e-9);
}

TEST(PolygonsImages, RotationByAnInvalidNumberIsUndefinedAndMovesNothing) {
    PolygonImageScene scene(TRANSFORM_ROTATION);
    scene.b.recompute(Degrees);
    ASSERT_EQ(scene.image->defined, 1);
    const std::vector<Vec3> before = scene.image->vertices;
    // The value changes together with the flag, so a compute that ignored the flag would visibly
    // move the vertices. Only the image is computed afterwards, which leaves the hand-set number
    // as it is.
    scene.angle->value = 10;
    scene.angle->valueValid = 0;
    scene.image->compute(scene.b.list, Degrees);
    EXPECT_EQ(scene.image->defined, 0);
    EXPECT_EQ(scene.image->vertices, before);
}

TEST(PolygonsImages, FailingTransformationMakesTheImageUndefined) {
    Builder b;
    auto* source = polygonOn(b, tiltedPentagon());
    auto* axis = b.add(ET_LINE, {b.point(1, 1, 1), b.point(1, 1, 1)});
    auto* image = b.add<PolygonElement>(ET_POLYGON_AXIAL_SYMMETRY, {source, axis});
    image->setVertexCount(5);
    b.recompute();
    ASSERT_EQ(axis->defined, 0);
    // Computed on its own, past the list's guard, the image meets a degenerate axis.
    image->compute(b.list, Degrees);
    EXPECT_EQ(image->defined, 0);
}

TEST(PolygonsImages, SourceOfAnotherSizeGivesAnUndefinedImage) {
    // The source has five vertices; the counts cover none, too few and too many. The image keeps
    // its own stated size in each case.
    for (int32_t count : {0, 3, 7}) {
        SCOPED_TRACE(count);
        Builder b;
        auto* source = polygonOn(b, tiltedPentagon());
        auto* vector = b.add(ET_VECTOR, {b.point(0, 0, 0), b.point(1, 0, 0)});
        auto* image = b.add<PolygonElement>(ET_POLYGON_TRANSLATION, {source, vector});
        image->setVertexCount(count);
        b.recompute();
        EXPECT_EQ(image->defined, 0);
        EXPECT_EQ(image->vertices.size(), static_cast<std::size_t>(count));
    }
}

// ---- pointParameters ----------------------------------------------------------------------------

TEST(PolygonsParameters, ObliqueCoordinatesAlongThePlaneOfTheSpanningVertices) {
    Builder b;
    // Edges from vertex 0 at 45 degrees, so the coordinates are not orthogonal ones.
    auto* poly = polygonOn(b, {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {3, 3, 0}, {0, 2, 0}});
    b.recompute();
    ASSERT_EQ(poly->defined, 1);
    // The repeated vertex is passed over, so p0, p1 and p2 are (0, 0, 0), (4, 0, 0) and (3, 3, 0).
    // The coordinates are lengths along unit directions, not fractions of an edge: p1 itself would
    // have u = 4.
    const PlanePoints& pp = poly->planePoints;
    const Vec3 e1 = unitOf(pp.p1 - pp.p0);
    const Vec3 e2 = unitOf(pp.p2 - pp.p0);
    for (const auto& [su, sv] : {std::pair{1.0, 1.0}, std::pair{-0.5, 2.0}, std::pair{2.0, -1.0}}) {
        SCOPED_TRACE(testing::Message() << su << "," << sv);
        const Vec3 x = pp.p0 + su * e1 + sv * e2;
        double u = 0, v = 0;
        ASSERT_TRUE(poly->pointParameters(x, u, v));
        EXPECT_NEAR(u, su, 1e-7);
        EXPECT_NEAR(v, sv, 1e-7);
    }
    // (1, 1) in the xy plane: along the diagonal direction by √2, along x by 0.
    double u = 0, v = 0;
    // Perpendicular projection onto x would give u = 1 here, so the expected 0 tells oblique
    // coordinates from orthogonal ones.
    ASSERT_TRUE(poly->pointParameters({1, 1, 0}, u, v));
    EXPECT_NEAR(u, 0, 1e-7);
    EXPECT_NEAR(v, std::sqrt(2.0), 1e-7);
}

} // namespace
} // namespace kaln
