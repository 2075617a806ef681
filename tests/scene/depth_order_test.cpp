#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "document/construction.h"
#include "geometry/vector_math.h"
#include "scene/camera.h"
#include "scene/depth_order.h"
#include "scene/drawn_scene.h"
#include "scene/projection.h"
#include "support/builder.h"

namespace kaln {
namespace {

using test::Builder;

constexpr int WIDTH = 400;
constexpr int HEIGHT = 300;

// Whether picture point (x, y) lies inside the shape, by its fill rule.
bool covers(const FlatShape& s, double x, double y) {
    int winding = 0;
    int crossings = 0;
    for (const auto& outline : s.outlines)
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const FlatPoint& a = outline[i];
            const FlatPoint& b = outline[(i + 1) % outline.size()];
            if ((a.y <= y) != (b.y <= y)) {
                const double at = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
                if (at > x) {
                    ++crossings;
                    winding += b.y > a.y ? 1 : -1;
                }
            }
        }
    return s.nonZero ? winding != 0 : crossings % 2 == 1;
}

// The distance from (x, y) to the nearest edge of any shape: points near an edge are left
// out, where either side may show.
double nearestEdge(const std::vector<FlatShape>& shapes, double x, double y) {
    double best = std::numeric_limits<double>::infinity();
    for (const FlatShape& s : shapes)
        for (const auto& outline : s.outlines)
            for (std::size_t i = 0; i < outline.size(); ++i) {
                const FlatPoint& a = outline[i];
                const FlatPoint& b = outline[(i + 1) % outline.size()];
                const double dx = b.x - a.x, dy = b.y - a.y;
                const double l2 = dx * dx + dy * dy;
                const double t =
                    l2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
                best = std::min(best, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
            }
    return best;
}

// The element of the last shape painted over (x, y), -2 for none.
int paintedLast(const std::vector<FlatShape>& shapes, double x, double y) {
    int element = -2;
    for (const FlatShape& s : shapes)
        if (covers(s, x, y))
            element = s.element;
    return element;
}

std::unique_ptr<Construction> constructionOf(Builder& b, int projection = 0) {
    b.recompute();
    auto c = std::make_unique<Construction>();
    c->view.axesShown = 0;
    c->view.projection = projection;
    c->installList(std::move(b.list));
    return c;
}

std::vector<FlatShape> order(const Construction& c) {
    return paintersOrder(drawnScene(c, false), sceneTransform(c.view, WIDTH, HEIGHT), {});
}

// The line of sight through picture point (x, y), y downwards.
PickRay sightAt(const SceneTransform& t, double x, double y) {
    PickRay ray;
    EXPECT_TRUE(unprojectPoint(t, {x, HEIGHT - y, 0.0001}, ray.nearPoint));
    EXPECT_TRUE(unprojectPoint(t, {x, HEIGHT - y, 0.9999}, ray.farPoint));
    return ray;
}

// The nearest face of the scene along the line of sight through picture point (x, y): its
// element, -2 for none. Faces only; their planes are met exactly.
int nearestFace(const Construction& c, const DrawnScene& scene, double x, double y) {
    const SceneTransform t = sceneTransform(c.view, WIDTH, HEIGHT);
    const PickRay ray = sightAt(t, x, y);
    double best = std::numeric_limits<double>::infinity();
    int element = -2;
    for (const DrawnFace& f : scene.faces) {
        Vec3 hit;
        if (!linePlaneIntersection(ray.nearPoint, ray.farPoint, f.vertices[0], f.vertices[1],
                                   f.vertices[2], hit))
            continue;
        if (!pointInPolygon(hit, static_cast<int>(f.vertices.size()), f.vertices.data(),
                            f.vertices[0], f.vertices[1], f.vertices[2]))
            continue;
        const double d = dot(hit - ray.nearPoint, ray.farPoint - ray.nearPoint);
        if (d > 0 && d < best) {
            best = d;
            element = f.look.element;
        }
    }
    return element;
}

// Faces that cross one another, faces one behind the other and faces through each other's
// edges: wherever a face shows, the painter's last shape there is the nearest face.
TEST(DepthOrder, TheLastShapePaintedAtAPointIsTheNearestFaceThere) {
    for (int projection : {0, 1}) {
        Builder b;
        auto square = [&](Vec3 a, Vec3 u, Vec3 v) {
            std::vector<Element*> corners{
                b.point(a.x, a.y, a.z), b.point(a.x + u.x, a.y + u.y, a.z + u.z),
                b.point(a.x + u.x + v.x, a.y + u.y + v.y, a.z + u.z + v.z),
                b.point(a.x + v.x, a.y + v.y, a.z + v.z)};
            for (Element* p : corners)
                p->visible = 0;
            Element* polygon = b.add(ET_POLYGON, {corners[0], corners[1], corners[2], corners[3]});
            return polygon;
        };
        // Two squares crossing along a line, a third behind both and a fourth cutting
        // through the first.
        square({-1, -1, 0}, {2, 0, 0}, {0, 2, 0});
        square({-1, 0, -1}, {2, 0, 0}, {0, 0, 2});
        square({-2, -2, -1.5}, {4, 0, 0}, {0, 4, 0});
        square({0.3, -1.5, -0.8}, {0, 3, 0}, {0.4, 0, 1.6});
        auto owned = constructionOf(b, projection);
        Construction& c = *owned;
        c.view.viewDistance = -6.0f;
        const DrawnScene scene = drawnScene(c, false);
        const std::vector<FlatShape> shapes =
            paintersOrder(scene, sceneTransform(c.view, WIDTH, HEIGHT), {});
        int checked = 0;
        for (int y = 5; y < HEIGHT; y += 7)
            for (int x = 5; x < WIDTH; x += 7) {
                // Pixel centres: never exactly on a vertex of the pieces.
                const double px = x + 0.5, py = y + 0.5;
                if (nearestEdge(shapes, px, py) < 2.0)
                    continue;
                const int nearest = nearestFace(c, scene, px, py);
                EXPECT_EQ(paintedLast(shapes, px, py), nearest)
                    << x << ", " << y << " projection " << projection;
                checked += nearest >= 0;
            }
        EXPECT_GT(checked, 200);
    }
}

// A line through a square: where it passes in front, it is painted over the square; where
// it passes behind, the square is painted over it.
TEST(DepthOrder, ALineThroughASurfaceShowsOnlyInFrontOfIt) {
    Builder b;
    Element* p0 = b.point(-2, -2, 0);
    Element* p1 = b.point(2, -2, 0);
    Element* p2 = b.point(2, 2, 0);
    Element* p3 = b.point(-2, 2, 0);
    for (Element* p : {p0, p1, p2, p3})
        p->visible = 0;
    Element* square = b.add(ET_POLYGON, {p0, p1, p2, p3});
    Element* a = b.point(-1.5, 0, -1.5);
    Element* d = b.point(1.5, 0, 1.5);
    a->visible = d->visible = 0;
    Element* segment = b.add(ET_SEGMENT, {a, d});
    segment->shape = 1;
    segment->size = 4;
    auto owned = constructionOf(b);
    Construction& c = *owned;
    c.view.tilt = -60.0f;
    c.view.turn = 0.0f;
    const int squareAt = c.currentList().positionOf(square);
    const int segmentAt = c.currentList().positionOf(segment);
    const std::vector<FlatShape> shapes = order(c);
    const SceneTransform t = sceneTransform(c.view, WIDTH, HEIGHT);
    for (double s : {0.25, 0.5, 0.75, 1.0, 1.25}) {
        for (double sign : {-1.0, 1.0}) {
            WindowPoint w;
            ASSERT_TRUE(projectPoint(t, {sign * s, 0, sign * s}, w));
            // The end above the square (z > 0) is in front of it as seen from above.
            EXPECT_EQ(paintedLast(shapes, w.x, HEIGHT - w.y), sign > 0 ? segmentAt : squareAt)
                << s << " " << sign;
        }
    }
}

// A plane through a sphere's centre: inside the sphere's outline the plane shows over the
// sphere where it passes in front of the sphere's surface, and under its outer half where it
// runs inside the sphere. The outer half's facets are painted as joined pieces, not one
// shape per facet.
TEST(DepthOrder, APlaneThroughASphereIsCutAlongTheirCrossing) {
    Builder b;
    Element* o = b.point(0, 0, 0);
    Element* s = b.point(0, 0, 1);
    Element* q = b.point(1, 0, 0);
    Element* r = b.point(0, 1, 0);
    for (Element* p : {o, s, q, r})
        p->visible = 0;
    Element* sphere = b.add(ET_SPHERE, {o, s});
    Element* plane = b.add(ET_PLANE_3_POINTS, {o, q, r});
    plane->size = 1;
    auto owned = constructionOf(b);
    Construction& c = *owned;
    c.view.viewDistance = -5.0f;
    const int sphereAt = c.currentList().positionOf(sphere);
    const int planeAt = c.currentList().positionOf(plane);
    const DrawnScene scene = drawnScene(c, false);
    const SceneTransform t = sceneTransform(c.view, WIDTH, HEIGHT);
    const std::vector<FlatShape> shapes = paintersOrder(scene, t, {});
    int sphereShapes = 0;
    for (const FlatShape& shape : shapes)
        sphereShapes += shape.element == sphereAt;
    EXPECT_LE(sphereShapes, 8);
    int planeOver = 0, sphereOver = 0;
    for (int y = 0; y < HEIGHT; y += 3)
        for (int x = 0; x < WIDTH; x += 3) {
            const double px = x + 0.5, py = y + 0.5;
            const PickRay ray = sightAt(t, px, py);
            Vec3 in, out;
            if (lineSphereIntersection(ray.nearPoint, ray.farPoint, {0, 0, 0}, {0, 0, 1}, in,
                                       out) == 0)
                continue;
            // Where the sphere is only grazed, either may show.
            if (distance(in, out) < 0.2)
                continue;
            Vec3 onPlane;
            if (!linePlaneIntersection(ray.nearPoint, ray.farPoint, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                       onPlane) ||
                std::fabs(onPlane.x) > 1.9 || std::fabs(onPlane.y) > 1.9)
                continue;
            // Which of the sphere's two crossings is nearer the viewer.
            const Vec3 front =
                distance(in, ray.nearPoint) < distance(out, ray.nearPoint) ? in : out;
            const double gap = distance(front, ray.nearPoint) - distance(onPlane, ray.nearPoint);
            // Along their crossing the facets stand a little off the true surface.
            if (std::fabs(gap) < 0.05)
                continue;
            const bool planeInFront = gap > 0.0;
            const int last = paintedLast(shapes, px, py);
            EXPECT_EQ(last, planeInFront ? planeAt : sphereAt) << x << ", " << y;
            (planeInFront ? planeOver : sphereOver) += 1;
        }
    EXPECT_GT(planeOver, 20);
    EXPECT_GT(sphereOver, 20);
}

// A line running past the viewer is cut at the near plane: nothing comes from behind the eye.
TEST(DepthOrder, PartsBehindTheEyeAreCutAway) {
    Builder b;
    Element* a = b.point(0, 0, 0);
    Element* d = b.point(0, 0, 1);
    a->visible = d->visible = 0;
    b.add(ET_LINE, {a, d});
    auto owned = constructionOf(b);
    Construction& c = *owned;
    const std::vector<FlatShape> shapes = order(c);
    ASSERT_FALSE(shapes.empty());
    const double limit = 4.0 * std::max(WIDTH, HEIGHT);
    for (const FlatShape& s : shapes)
        for (const auto& outline : s.outlines)
            for (const FlatPoint& p : outline) {
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
                EXPECT_LT(std::fabs(p.x), limit);
                EXPECT_LT(std::fabs(p.y), limit);
            }
}

// Central projection fades straight elements towards the background with depth; the
// parallel projection does not.
TEST(DepthOrder, TheDepthFogDimsTheFarPiecesOfALine) {
    for (int projection : {0, 1}) {
        Builder b;
        Element* a = b.point(0, 0, 0);
        Element* d = b.point(1, 1, 0);
        a->visible = d->visible = 0;
        Element* line = b.add(ET_LINE, {a, d});
        line->colour = 0x00FFFFFF;
        line->shape = 1;
        auto owned = constructionOf(b, projection);
        Construction& c = *owned;
        double nearest = 1.0, farthest = 0.0;
        for (const FlatShape& s : order(c)) {
            nearest = std::min(nearest, double(std::min(s.colour.r, s.colourTo.r)));
            farthest = std::max(farthest, double(std::max(s.colour.r, s.colourTo.r)));
        }
        if (projection == 0) {
            EXPECT_LT(nearest, 0.5); // its far end, 49 units off, is mostly fog
            EXPECT_GT(farthest, 0.7);
        } else {
            EXPECT_FLOAT_EQ(nearest, 1.0f);
        }
    }
}

TEST(DepthOrder, LightFromTheViewer) {
    DrawnLook look;
    look.colour = 0x00204080; // red 0x80, green 0x40, blue 0x20
    look.lighting = Lighting::TwoSided;
    // Facing the light: 0.7 of the colour, the diffuse 0.4 and the specular 0.1 added.
    const PaintColour facing = shadedColour(look, {0, 0, 1});
    EXPECT_NEAR(facing.r, std::min(1.0, 0.7 * 0x80 / 255.0 + 0.5), 1e-6);
    EXPECT_NEAR(facing.b, 0.7 * 0x20 / 255.0 + 0.5, 1e-6);
    // Two-sided light shines on the back as on the front; one-sided leaves it unlit.
    EXPECT_NEAR(shadedColour(look, {0, 0, -1}).g, facing.g, 1e-6);
    look.lighting = Lighting::OneSided;
    EXPECT_NEAR(shadedColour(look, {0, 0, -1}).g, 0.7 * 0x40 / 255.0, 1e-6);
    look.lighting = Lighting::Unlit;
    EXPECT_NEAR(shadedColour(look, {0, 0, 1}).r, 0x80 / 255.0, 1e-6);
}

} // namespace
} // namespace kaln
