#include "scene/depth_order.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "geometry/vector_math.h"
#include "scene/projection.h"

namespace kaln {

namespace {

// The fixed light of every frame.
constexpr double MODEL_AMBIENT = 0.2;
constexpr double LIGHT_AMBIENT = 0.5;
constexpr double LIGHT_DIFFUSE = 0.4;
constexpr double SPECULAR = 0.1;
constexpr double SHININESS = 56.0;
constexpr double FOG_DENSITY = 0.02;

// Scene units within which a vertex counts as lying on a splitting plane.
constexpr double PLANE_EPSILON = 1e-7;
// How far outside the picture (in picture sizes) parts are kept before they are cut.
constexpr double GUARD_BAND = 3.0;
// Lines are cut into pieces no deeper than this share of the scene's depth, and short
// enough that the fog changes by at most the next amount along one.
constexpr double PIECE_DEPTH_SHARE = 1.0 / 48.0;
constexpr double PIECE_FOG_STEP = 0.02;
constexpr int MAX_PIECES = 512;
// Tubes at least this wide on the picture are shaded across; thinner ones are one colour.
constexpr double SHADED_TUBE_PIXELS = 3.0;
// Bands are lengthened this much at both ends, so that consecutive pieces overlap.
constexpr double BAND_OVERLAP_PIXELS = 0.4;
// Segments of a solid point's outline, and the facets of a sphere: slices around the line
// of sight, stacks over each of its halves.
constexpr int OUTLINE_SEGMENTS = 96;
constexpr int SPHERE_SLICES = 32;
constexpr int SPHERE_STACKS = 8;
// Faces at least this opaque get the seam-closing hairline.
constexpr float OPAQUE_ENOUGH = 0.95f;
// Candidates tried for each splitting plane.
constexpr int SPLITTER_CANDIDATES = 6;
// The parts the partition may cut faces and lines into: this many times as many as there
// were, and at least the next number.
constexpr std::size_t CUT_GROWTH = 4;
constexpr std::size_t MIN_CUT_BUDGET = 20000;

using Vec4 = std::array<double, 4>;

double channel(uint32_t colour, int shift) {
    return static_cast<double>((colour >> shift) & 0xFF) / 255.0;
}

float clamp01(double v) {
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

PaintColour litColour(uint32_t colour, double diffuse, double specular, float alpha) {
    const double ambient = MODEL_AMBIENT + LIGHT_AMBIENT;
    const double add = LIGHT_DIFFUSE * diffuse + SPECULAR * specular;
    return {clamp01(ambient * channel(colour, 0) + add),
            clamp01(ambient * channel(colour, 8) + add),
            clamp01(ambient * channel(colour, 16) + add), alpha};
}

PaintColour fogged(PaintColour c, double factor, uint32_t background) {
    auto mix = [&](float v, int shift) {
        return clamp01(factor * v + (1.0 - factor) * channel(background, shift));
    };
    return {mix(c.r, 0), mix(c.g, 8), mix(c.b, 16), c.a};
}

double length(Vec3 v) {
    return std::sqrt(dot(v, v));
}

Vec3 unit(Vec3 v) {
    const double l = length(v);
    return l > 0.0 ? (1.0 / l) * v : Vec3{};
}

// The camera and projection of a frame, in eye space.
class Camera {
  public:
    explicit Camera(const SceneTransform& t) : t_(t), parallel_(t.projectionKind == 1) {
        const auto& p = t.projection.m;
        auto row = [&p](int i) -> Vec4 { return {p[i], p[4 + i], p[8 + i], p[12 + i]}; };
        const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        auto combine = [](const Vec4& a, double ka, const Vec4& b, double kb) {
            return Vec4{ka * a[0] + kb * b[0], ka * a[1] + kb * b[1], ka * a[2] + kb * b[2],
                        ka * a[3] + kb * b[3]};
        };
        // Inside when plane · (e, 1) ≥ 0: the band around the picture, the near and far planes.
        clipPlanes_ = {combine(r3, GUARD_BAND, r0, -1.0), combine(r3, GUARD_BAND, r0, 1.0),
                       combine(r3, GUARD_BAND, r1, -1.0), combine(r3, GUARD_BAND, r1, 1.0),
                       combine(r3, 1.0, r2, 1.0),         combine(r3, 1.0, r2, -1.0)};
    }

    bool parallel() const { return parallel_; }

    Vec3 eye(Vec3 p) const {
        const auto& m = t_.modelView.m;
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    Vec3 turn(Vec3 n) const {
        const auto& m = t_.modelView.m;
        return {m[0] * n.x + m[4] * n.y + m[8] * n.z, m[1] * n.x + m[5] * n.y + m[9] * n.z,
                m[2] * n.x + m[6] * n.y + m[10] * n.z};
    }

    // The window point of an eye-space point, y downwards; false behind the eye.
    bool project(Vec3 e, FlatPoint& out) const {
        const auto& p = t_.projection.m;
        const double x = p[0] * e.x + p[4] * e.y + p[8] * e.z + p[12];
        const double y = p[1] * e.x + p[5] * e.y + p[9] * e.z + p[13];
        const double w = p[3] * e.x + p[7] * e.y + p[11] * e.z + p[15];
        if (!(w > 0.0))
            return false;
        const auto& v = t_.viewport;
        out.x = v[0] + v[2] * (x / w + 1.0) / 2.0;
        out.y = v[3] - (v[1] + v[3] * (y / w + 1.0) / 2.0);
        return true;
    }
    // The eye-space point at window point (x, y upwards) and window depth `depth`.
    bool unproject(double x, double y, double depth, Vec3& out) const {
        Vec3 world;
        if (!unprojectPoint(t_, {x, y, depth}, world))
            return false;
        out = eye(world);
        return true;
    }
    // The window point (y upwards) and depth of an eye-space point.
    bool window(Vec3 e, double& x, double& y, double& depth) const {
        const auto& p = t_.projection.m;
        const double cx = p[0] * e.x + p[4] * e.y + p[8] * e.z + p[12];
        const double cy = p[1] * e.x + p[5] * e.y + p[9] * e.z + p[13];
        const double cz = p[2] * e.x + p[6] * e.y + p[10] * e.z + p[14];
        const double w = p[3] * e.x + p[7] * e.y + p[11] * e.z + p[15];
        if (!(w > 0.0))
            return false;
        const auto& v = t_.viewport;
        x = v[0] + v[2] * (cx / w + 1.0) / 2.0;
        y = v[1] + v[3] * (cy / w + 1.0) / 2.0;
        depth = (cz / w + 1.0) / 2.0;
        return true;
    }
    bool inViewVolume(Vec3 e) const {
        const auto& p = t_.projection.m;
        Vec4 c{};
        for (int i = 0; i < 4; ++i)
            c[static_cast<std::size_t>(i)] =
                p[i] * e.x + p[4 + i] * e.y + p[8 + i] * e.z + p[12 + i];
        return c[3] > 0.0 && std::fabs(c[0]) <= c[3] && std::fabs(c[1]) <= c[3] &&
               std::fabs(c[2]) <= c[3];
    }

    // Towards the viewer from an eye-space point.
    Vec3 towardsViewer(Vec3 e) const { return parallel_ ? Vec3{0, 0, 1} : unit(-1.0 * e); }

    static double side(const Vec4& plane, Vec3 e) {
        return plane[0] * e.x + plane[1] * e.y + plane[2] * e.z + plane[3];
    }
    const std::array<Vec4, 6>& clipPlanes() const { return clipPlanes_; }

  private:
    SceneTransform t_;
    bool parallel_;
    std::array<Vec4, 6> clipPlanes_{};
};

// ---- Parts in eye space ---------------------------------------------------------------------

// A flat face, or a facet of a sphere's shell (`shell` ≥ 0: which half of which ball).
// Facets are cut by the faces' planes but cut nothing themselves: a sphere is closed and
// convex, and its facets all show in its own colour.
struct Face {
    std::vector<Vec3> vertices;
    Vec3 normal;         // unit
    double offset = 0.0; // plane: normal · p + offset = 0
    int source = 0;      // the scene's face, or its ball for a facet
    int shell = -1;      // 2 × ball + 1 for the outer half, 2 × ball for the inner
    bool cut = false;
};

struct Piece {
    Vec3 a;
    Vec3 b;
    int source = 0;
};

enum class SpriteKind : uint8_t { Ball, Dot, Label };

struct Sprite {
    Vec3 key; // the point it is ordered by
    SpriteKind kind = SpriteKind::Dot;
    int source = 0;
    Vec3 at; // where a label's raster point is
};

bool clipPolygon(std::vector<Vec3>& polygon, const Vec4& plane) {
    std::vector<Vec3> out;
    out.reserve(polygon.size() + 2);
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec3 a = polygon[i];
        const Vec3 b = polygon[(i + 1) % polygon.size()];
        const double da = Camera::side(plane, a);
        const double db = Camera::side(plane, b);
        if (da >= 0.0)
            out.push_back(a);
        if ((da >= 0.0) != (db >= 0.0))
            out.push_back(a + (da / (da - db)) * (b - a));
    }
    polygon = std::move(out);
    return polygon.size() >= 3;
}

bool clipSegment(Vec3& a, Vec3& b, const Vec4& plane) {
    const double da = Camera::side(plane, a);
    const double db = Camera::side(plane, b);
    if (da < 0.0 && db < 0.0)
        return false;
    if (da < 0.0)
        a = a + (da / (da - db)) * (b - a);
    else if (db < 0.0)
        b = b + (db / (db - da)) * (a - b);
    return true;
}

enum class Side : uint8_t { Front, Back, On, Both };

double distanceTo(const Face& plane, Vec3 p) {
    return dot(plane.normal, p) + plane.offset;
}

Side classify(const Face& plane, const std::vector<Vec3>& points) {
    bool front = false, back = false;
    for (const Vec3& p : points) {
        const double d = distanceTo(plane, p);
        front = front || d > PLANE_EPSILON;
        back = back || d < -PLANE_EPSILON;
    }
    return front && back ? Side::Both : front ? Side::Front : back ? Side::Back : Side::On;
}

void splitPolygon(const Face& plane, const Face& face, Face& front, Face& back) {
    front = back = face;
    front.vertices.clear();
    back.vertices.clear();
    front.cut = back.cut = true;
    const std::vector<Vec3>& v = face.vertices;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vec3 a = v[i];
        const Vec3 b = v[(i + 1) % v.size()];
        const double da = distanceTo(plane, a);
        const double db = distanceTo(plane, b);
        if (da >= -PLANE_EPSILON)
            front.vertices.push_back(a);
        if (da <= PLANE_EPSILON)
            back.vertices.push_back(a);
        if ((da > PLANE_EPSILON && db < -PLANE_EPSILON) ||
            (da < -PLANE_EPSILON && db > PLANE_EPSILON)) {
            const Vec3 x = a + (da / (da - db)) * (b - a);
            front.vertices.push_back(x);
            back.vertices.push_back(x);
        }
    }
}

// ---- The partition --------------------------------------------------------------------------

struct Node {
    int plane = -1;          // a face index: the node's plane
    std::vector<int> faces;  // on the plane
    std::vector<int> pieces; // on the plane, or in a leaf
    std::vector<int> sprites;
    std::vector<int> facets; // facets of spheres, likewise
    int front = -1;
    int back = -1;
};

class Partition {
  public:
    std::vector<Face> faces; // flat faces and, after them, the spheres' facets
    std::vector<Piece> pieces;
    std::vector<Sprite> sprites;
    std::vector<Node> nodes;

    void build() {
        struct Work {
            int node;
            std::vector<int> faces, pieces, sprites, facets;
            bool empty() const {
                return faces.empty() && pieces.empty() && sprites.empty() && facets.empty();
            }
        };
        // Faces that cut one another again and again (many large planes) could multiply
        // without end: past these counts the parts are ordered by their middles instead.
        const std::size_t faceBudget =
            std::max<std::size_t>(MIN_CUT_BUDGET, CUT_GROWTH * faces.size());
        const std::size_t pieceBudget =
            std::max<std::size_t>(MIN_CUT_BUDGET, CUT_GROWTH * pieces.size());
        std::vector<Work> work;
        nodes.push_back({});
        Work first{0, {}, {}, {}, {}};
        for (int i = 0; i < static_cast<int>(faces.size()); ++i)
            (faces[static_cast<std::size_t>(i)].shell < 0 ? first.faces : first.facets)
                .push_back(i);
        for (int i = 0; i < static_cast<int>(pieces.size()); ++i)
            first.pieces.push_back(i);
        for (int i = 0; i < static_cast<int>(sprites.size()); ++i)
            first.sprites.push_back(i);
        work.push_back(std::move(first));
        while (!work.empty()) {
            Work w = std::move(work.back());
            work.pop_back();
            if (w.faces.empty()) {
                Node& leaf = nodes[static_cast<std::size_t>(w.node)];
                leaf.pieces = std::move(w.pieces);
                leaf.sprites = std::move(w.sprites);
                leaf.facets = std::move(w.facets);
                continue;
            }
            const int splitter = chooseSplitter(w.faces);
            // A copy: splitting appends to the faces.
            const Face plane = faces[static_cast<std::size_t>(splitter)];
            Work front{-1, {}, {}, {}, {}}, back{-1, {}, {}, {}, {}};
            Node node;
            node.plane = splitter;
            auto sort = [&](int f, std::vector<int> Work::*list, std::vector<int>& onPlane) {
                switch (classify(plane, faces[static_cast<std::size_t>(f)].vertices)) {
                case Side::Front: (front.*list).push_back(f); break;
                case Side::Back: (back.*list).push_back(f); break;
                case Side::On: onPlane.push_back(f); break;
                case Side::Both: {
                    if (faces.size() >= faceBudget) {
                        // Past the budget a part goes whole to the side of its middle.
                        Vec3 middle{};
                        for (const Vec3& v : faces[static_cast<std::size_t>(f)].vertices)
                            middle = middle + v;
                        const double side = distanceTo(
                            plane,
                            (1.0 / faces[static_cast<std::size_t>(f)].vertices.size()) * middle);
                        ((side >= 0.0 ? front : back).*list).push_back(f);
                        break;
                    }
                    Face a, b;
                    splitPolygon(plane, faces[static_cast<std::size_t>(f)], a, b);
                    if (a.vertices.size() >= 3) {
                        faces.push_back(std::move(a));
                        (front.*list).push_back(static_cast<int>(faces.size()) - 1);
                    }
                    if (b.vertices.size() >= 3) {
                        faces.push_back(std::move(b));
                        (back.*list).push_back(static_cast<int>(faces.size()) - 1);
                    }
                    break;
                }
                }
            };
            for (int f : w.faces) {
                if (f == splitter)
                    node.faces.push_back(f);
                else
                    sort(f, &Work::faces, node.faces);
            }
            for (int f : w.facets)
                sort(f, &Work::facets, node.facets);
            for (int p : w.pieces) {
                const Piece piece = pieces[static_cast<std::size_t>(p)];
                const double da = distanceTo(plane, piece.a);
                const double db = distanceTo(plane, piece.b);
                const bool aFront = da > PLANE_EPSILON, aBack = da < -PLANE_EPSILON;
                const bool bFront = db > PLANE_EPSILON, bBack = db < -PLANE_EPSILON;
                if (((aFront && bBack) || (aBack && bFront)) && pieces.size() >= pieceBudget) {
                    (da + db >= 0.0 ? front : back).pieces.push_back(p);
                } else if ((aFront && bBack) || (aBack && bFront)) {
                    const Vec3 x = piece.a + (da / (da - db)) * (piece.b - piece.a);
                    pieces[static_cast<std::size_t>(p)].b = x;
                    pieces.push_back({x, piece.b, piece.source});
                    const int q = static_cast<int>(pieces.size()) - 1;
                    (aFront ? front : back).pieces.push_back(p);
                    (aFront ? back : front).pieces.push_back(q);
                } else if (aFront || bFront) {
                    front.pieces.push_back(p);
                } else if (aBack || bBack) {
                    back.pieces.push_back(p);
                } else {
                    node.pieces.push_back(p);
                }
            }
            for (int s : w.sprites) {
                const double d = distanceTo(plane, sprites[static_cast<std::size_t>(s)].key);
                if (d > PLANE_EPSILON)
                    front.sprites.push_back(s);
                else if (d < -PLANE_EPSILON)
                    back.sprites.push_back(s);
                else
                    node.sprites.push_back(s);
            }
            auto child = [this, &work](Work& c) {
                if (c.empty())
                    return -1;
                nodes.push_back({});
                c.node = static_cast<int>(nodes.size()) - 1;
                const int index = c.node;
                work.push_back(std::move(c));
                return index;
            };
            node.front = child(front);
            node.back = child(back);
            nodes[static_cast<std::size_t>(w.node)] = std::move(node);
        }
    }

  private:
    // Of a few faces spread over the list, the one whose plane cuts the fewest others and
    // parts them most evenly.
    int chooseSplitter(const std::vector<int>& list) const {
        if (list.size() == 1)
            return list.front();
        int best = list.front();
        long bestScore = -1;
        const std::size_t step = std::max<std::size_t>(1, list.size() / SPLITTER_CANDIDATES);
        for (std::size_t c = 0; c < list.size(); c += step) {
            const Face& plane = faces[static_cast<std::size_t>(list[c])];
            long cuts = 0, front = 0, back = 0;
            for (int f : list) {
                switch (classify(plane, faces[static_cast<std::size_t>(f)].vertices)) {
                case Side::Front: ++front; break;
                case Side::Back: ++back; break;
                case Side::Both: ++cuts; break;
                case Side::On: break;
                }
            }
            const long score = 8 * cuts + std::labs(front - back);
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                best = list[c];
            }
        }
        return best;
    }
};

// ---- From parts to shapes -------------------------------------------------------------------

// Outlines turning the same way, so that pieces joined into one path by the non-zero rule
// cancel along their common edges.
void turnAntiClockwise(std::vector<FlatPoint>& outline) {
    double area = 0.0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const FlatPoint& a = outline[i];
        const FlatPoint& b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0)
        std::reverse(outline.begin(), outline.end());
}

// Whether a planar polygon turns one way at every corner (no pieces of it overlap when it is
// cut, so they can be joined again).
bool convex(const std::vector<Vec3>& v, Vec3 normal) {
    if (v.size() < 3)
        return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vec3 a = v[i], b = v[(i + 1) % v.size()], c = v[(i + 2) % v.size()];
        if (dot(cross(b - a, c - b), normal) < -1e-12)
            return false;
    }
    return true;
}

class Painter {
  public:
    Painter(const DrawnScene& scene, const SceneTransform& transform, const PaintOrderStyle& style)
        : scene_(scene), camera_(transform), style_(style) {}

    std::vector<FlatShape> run() {
        collect();
        partition_.build();
        walk();
        return std::move(shapes_);
    }

  private:
    // How a transparent sphere's facets are painted: one shading for all of them.
    struct Shading {
        FlatPoint centre;
        double radius = 0.0;
        std::vector<GradientStop> stops;
        std::vector<std::vector<FlatPoint>> outline; // the whole outline on the picture
    };

    // Parts of the scene in eye space, cut to the view.
    void collect() {
        double nearest = 0.0, farthest = 0.0;
        bool any = false;
        auto reach = [&](Vec3 e) {
            const double d = -e.z;
            nearest = any ? std::min(nearest, d) : d;
            farthest = any ? std::max(farthest, d) : d;
            any = true;
        };
        joinable_.assign(scene_.faces.size(), false);
        for (int i = 0; i < static_cast<int>(scene_.faces.size()); ++i) {
            const DrawnFace& f = scene_.faces[static_cast<std::size_t>(i)];
            joinable_[static_cast<std::size_t>(i)] = convex(f.vertices, f.normal);
            Face face;
            face.source = i;
            for (const Vec3& v : f.vertices)
                face.vertices.push_back(camera_.eye(v));
            if (addFace(std::move(face)))
                for (const Vec3& p : partition_.faces.back().vertices)
                    reach(p);
        }
        std::vector<std::pair<Vec3, Vec3>> lines;
        for (const DrawnStroke& l : scene_.lines) {
            Vec3 a = camera_.eye(l.a), b = camera_.eye(l.b);
            bool kept = true;
            for (const Vec4& plane : camera_.clipPlanes())
                if (!(kept = clipSegment(a, b, plane)))
                    break;
            lines.push_back({a, b});
            if (kept) {
                reach(a);
                reach(b);
            } else {
                lines.back() = {Vec3{}, Vec3{}};
            }
        }
        shadings_.resize(scene_.balls.size());
        shellFacets_.assign(2 * scene_.balls.size(), 0);
        for (int i = 0; i < static_cast<int>(scene_.balls.size()); ++i) {
            const DrawnBall& ball = scene_.balls[static_cast<std::size_t>(i)];
            const Vec3 c = camera_.eye(ball.centre);
            // A ball the eye is inside of, or one behind the eye, shows no outline.
            if (!camera_.parallel() && (length(c) <= ball.radius || -c.z <= 0.0))
                continue;
            reach(c + ball.radius * camera_.towardsViewer(c));
            reach(c - ball.radius * camera_.towardsViewer(c));
            if (ball.look.alpha < 1.0f)
                addShell(i, c);
            else
                partition_.sprites.push_back(
                    {c + ball.radius * camera_.towardsViewer(c), SpriteKind::Ball, i});
        }
        const double pieceDepth = std::max((farthest - nearest) * PIECE_DEPTH_SHARE, 1e-6);
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            const auto [a, b] = lines[static_cast<std::size_t>(i)];
            if (a == b)
                continue;
            const DrawnStroke& l = scene_.lines[static_cast<std::size_t>(i)];
            int n = static_cast<int>(std::ceil(std::fabs(a.z - b.z) / pieceDepth));
            if (l.look.fogged && !camera_.parallel())
                n = std::max(n,
                             static_cast<int>(std::ceil(
                                 std::fabs(fogFactor(-a.z) - fogFactor(-b.z)) / PIECE_FOG_STEP)));
            n = std::clamp(n, 1, MAX_PIECES);
            for (int k = 0; k < n; ++k)
                partition_.pieces.push_back(
                    {a + (double(k) / n) * (b - a), a + (double(k + 1) / n) * (b - a), i});
        }
        for (int i = 0; i < static_cast<int>(scene_.dots.size()); ++i) {
            const Vec3 e = camera_.eye(scene_.dots[static_cast<std::size_t>(i)].position);
            if (camera_.inViewVolume(e))
                partition_.sprites.push_back({e, SpriteKind::Dot, i});
        }
        for (int i = 0; i < static_cast<int>(scene_.labels.size()); ++i) {
            const DrawnNameLabel& l = scene_.labels[static_cast<std::size_t>(i)];
            Vec3 e = camera_.eye(l.anchor);
            if (l.pull >= 0.0)
                e = e + l.pull * camera_.towardsViewer(e);
            // A raster point outside the view volume is dropped with its whole label.
            if (!camera_.inViewVolume(e))
                continue;
            // The screen draws the block at the raster point's depth, over what lies behind
            // that depth pixel by pixel: it is ordered by the middle of the block.
            Vec3 key = e;
            double x = 0.0, y = 0.0, depth = 0.0;
            if (style_.labelExtent && camera_.window(e, x, y, depth)) {
                const auto [w, h] = style_.labelExtent(l);
                Vec3 middle;
                if (camera_.unproject(x + w / 2.0, y + h / 2.0, depth, middle))
                    key = middle;
            }
            partition_.sprites.push_back({key, SpriteKind::Label, i, e});
        }
    }

    // Adds an eye-space face cut to the view, with the plane it lies in; false when nothing
    // of it is left.
    bool addFace(Face face) {
        for (const Vec4& plane : camera_.clipPlanes())
            if (!clipPolygon(face.vertices, plane))
                return false;
        Vec3 n{};
        const std::vector<Vec3>& v = face.vertices;
        for (std::size_t k = 1; k + 1 < v.size() && length(n) < 1e-12; ++k)
            n = cross(v[k] - v[0], v[k + 1] - v[0]);
        if (length(n) < 1e-12)
            return false;
        face.normal = unit(n);
        face.offset = -dot(face.normal, v[0]);
        partition_.faces.push_back(std::move(face));
        return true;
    }

    // The facets of a transparent sphere around the line of sight through its centre `c`:
    // its outer half up to the outline the viewer sees, its inner half beyond.
    void addShell(int ball, Vec3 c) {
        const DrawnBall& b = scene_.balls[static_cast<std::size_t>(ball)];
        const double r = b.radius;
        const Vec3 axis = camera_.towardsViewer(c);
        // The outline lies where the lines of sight touch the sphere.
        const double rim = camera_.parallel() ? std::numbers::pi / 2.0
                                              : std::acos(std::clamp(r / length(c), -1.0, 1.0));
        const Vec3 helper = std::fabs(axis.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        const Vec3 u = unit(cross(helper, axis));
        const Vec3 v = cross(axis, u);
        auto at = [&](double polar, int slice) {
            const double phi = 2.0 * std::numbers::pi * slice / SPHERE_SLICES;
            return c + r * (std::cos(polar) * axis +
                            std::sin(polar) * (std::cos(phi) * u + std::sin(phi) * v));
        };
        for (int half = 0; half < 2; ++half) {
            const double from = half == 0 ? 0.0 : rim;
            const double to = half == 0 ? rim : std::numbers::pi;
            for (int stack = 0; stack < SPHERE_STACKS; ++stack) {
                const double p0 = from + (to - from) * stack / SPHERE_STACKS;
                const double p1 = from + (to - from) * (stack + 1) / SPHERE_STACKS;
                for (int slice = 0; slice < SPHERE_SLICES; ++slice) {
                    std::vector<Vec3> quad{at(p0, slice), at(p1, slice), at(p1, slice + 1),
                                           at(p0, slice + 1)};
                    // The poles' rows are triangles.
                    if (stack == 0 && half == 0)
                        quad.erase(quad.begin() + 3);
                    else if (stack == SPHERE_STACKS - 1 && half == 1)
                        quad.erase(quad.begin() + 1);
                    Face facet;
                    facet.vertices = std::move(quad);
                    facet.source = ball;
                    facet.shell = 2 * ball + (half == 0 ? 1 : 0);
                    const auto shell = static_cast<std::size_t>(facet.shell);
                    if (addFace(std::move(facet)))
                        ++shellFacets_[shell];
                }
            }
        }
        Shading& shading = shadings_[static_cast<std::size_t>(ball)];
        ballOutline(b, c, shading.centre, shading.radius, shading.outline);
        shading.stops = ballStops(b);
    }

    void walk() {
        if (partition_.nodes.empty())
            return;
        struct Step {
            int node;
            int phase;
        };
        std::vector<Step> stack{{0, 0}};
        while (!stack.empty()) {
            const Step step = stack.back();
            const Node& node = partition_.nodes[static_cast<std::size_t>(step.node)];
            if (node.plane < 0) {
                stack.pop_back();
                emitLoose(node);
                continue;
            }
            const Face& plane = partition_.faces[static_cast<std::size_t>(node.plane)];
            const double viewer = camera_.parallel() ? plane.normal.z : plane.offset;
            const int first = viewer > 0.0 ? node.back : node.front;
            const int second = viewer > 0.0 ? node.front : node.back;
            if (step.phase == 0) {
                stack.back().phase = 1;
                if (first >= 0)
                    stack.push_back({first, 0});
            } else if (step.phase == 1) {
                stack.back().phase = 2;
                emitOnPlane(node);
                if (second >= 0)
                    stack.push_back({second, 0});
            } else {
                stack.pop_back();
            }
        }
    }

    void emitOnPlane(const Node& node) {
        // At equal depth the surface drawn first stays on top: later elements go first here.
        std::vector<int> faces = node.faces;
        std::stable_sort(faces.begin(), faces.end(),
                         [this](int a, int b) { return elementOf(a) > elementOf(b); });
        for (int f : faces)
            emitFace(partition_.faces[static_cast<std::size_t>(f)]);
        // Lines and points on a surface show over it.
        emitLoose(node);
    }

    int elementOf(int face) const {
        const int source = partition_.faces[static_cast<std::size_t>(face)].source;
        return scene_.faces[static_cast<std::size_t>(source)].look.element;
    }

    // Pieces, sphere halves and point-like parts no plane separates: farthest first. The
    // facets of one half of a sphere go together, the outer half at its nearest point and
    // the inner half at its farthest, so that what lies inside the sphere comes between.
    void emitLoose(const Node& node) {
        enum class What : uint8_t { Piece, Sprite, Shell };
        struct Item {
            double depth;
            int index; // a piece, a sprite, or the shell (half of a ball)
            What what;
        };
        std::vector<Item> items;
        items.reserve(node.pieces.size() + node.sprites.size());
        for (int p : node.pieces) {
            const Piece& piece = partition_.pieces[static_cast<std::size_t>(p)];
            items.push_back({-0.5 * (piece.a.z + piece.b.z), p, What::Piece});
        }
        for (int s : node.sprites)
            items.push_back(
                {-partition_.sprites[static_cast<std::size_t>(s)].key.z, s, What::Sprite});
        std::vector<std::pair<int, std::vector<int>>> shells; // shell, its facets here
        for (int f : node.facets) {
            const Face& facet = partition_.faces[static_cast<std::size_t>(f)];
            auto it = std::find_if(shells.begin(), shells.end(),
                                   [&](const auto& s) { return s.first == facet.shell; });
            if (it == shells.end()) {
                shells.push_back({facet.shell, {}});
                it = shells.end() - 1;
            }
            it->second.push_back(f);
        }
        for (std::size_t k = 0; k < shells.size(); ++k) {
            const bool outer = shells[k].first % 2 == 1;
            double depth = outer ? 1e300 : -1e300;
            for (int f : shells[k].second)
                for (const Vec3& v : partition_.faces[static_cast<std::size_t>(f)].vertices)
                    depth = outer ? std::min(depth, -v.z) : std::max(depth, -v.z);
            items.push_back({depth, static_cast<int>(k), What::Shell});
        }
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.depth > b.depth; });
        for (const Item& item : items) {
            switch (item.what) {
            case What::Piece:
                emitPiece(partition_.pieces[static_cast<std::size_t>(item.index)]);
                break;
            case What::Sprite:
                emitSprite(partition_.sprites[static_cast<std::size_t>(item.index)]);
                break;
            case What::Shell: {
                const auto& [shell, facets] = shells[static_cast<std::size_t>(item.index)];
                emitShell(shell, facets);
                break;
            }
            }
        }
    }

    // Adds a shape; one that continues the previous shape's `join` (the next piece of the
    // same face or sphere half) is added to it instead.
    void push(FlatShape shape, long join) {
        if (join >= 0 && join == lastJoin_ && !shapes_.empty()) {
            for (auto& outline : shape.outlines)
                shapes_.back().outlines.push_back(std::move(outline));
            return;
        }
        lastJoin_ = join;
        shapes_.push_back(std::move(shape));
    }

    bool projectOutline(const std::vector<Vec3>& vertices, std::vector<FlatPoint>& out) const {
        out.clear();
        for (const Vec3& v : vertices) {
            FlatPoint p;
            if (!camera_.project(v, p))
                return false;
            out.push_back(p);
        }
        return true;
    }

    void emitFace(const Face& face) {
        const DrawnFace& source = scene_.faces[static_cast<std::size_t>(face.source)];
        FlatShape shape;
        shape.kind = FlatKind::Polygon;
        shape.element = source.look.element;
        std::vector<FlatPoint> outline;
        if (!projectOutline(face.vertices, outline))
            return;
        shape.colour = shadedColour(source.look, unit(camera_.turn(source.normal)));
        long join = -1;
        if (source.look.fogged && !camera_.parallel()) {
            Vec3 centre{};
            for (const Vec3& v : face.vertices)
                centre = centre + v;
            centre = (1.0 / face.vertices.size()) * centre;
            shape.colour = fogged(shape.colour, fogFactor(-centre.z), style_.background);
        } else if (joinable_[static_cast<std::size_t>(face.source)]) {
            // Pieces of a convex face never overlap: joined, they fill as the whole did.
            join = 2L * face.source;
            shape.nonZero = true;
            turnAntiClockwise(outline);
        }
        shape.outlines.push_back(std::move(outline));
        shape.closeSeams = shape.colour.a >= OPAQUE_ENOUGH;
        push(std::move(shape), join);
    }

    // A half of a sphere, or the part of it a leaf of the partition holds: its facets as one
    // shaded shape, or its whole outline when no plane has cut it.
    void emitShell(int shell, const std::vector<int>& facets) {
        const int ball = shell / 2;
        const DrawnBall& b = scene_.balls[static_cast<std::size_t>(ball)];
        const Shading& shading = shadings_[static_cast<std::size_t>(ball)];
        FlatShape shape;
        shape.kind = FlatKind::Disk;
        shape.element = b.look.element;
        shape.nonZero = true;
        shape.from = shading.centre;
        shape.radius = shading.radius;
        shape.stops = shading.stops;
        shape.colour = shading.stops.back().colour;
        bool whole =
            static_cast<int>(facets.size()) == shellFacets_[static_cast<std::size_t>(shell)];
        for (int f : facets)
            whole = whole && !partition_.faces[static_cast<std::size_t>(f)].cut;
        if (whole) {
            shape.outlines = shading.outline;
        } else {
            for (int f : facets) {
                std::vector<FlatPoint> outline;
                if (!projectOutline(partition_.faces[static_cast<std::size_t>(f)].vertices,
                                    outline))
                    continue;
                turnAntiClockwise(outline);
                shape.outlines.push_back(std::move(outline));
            }
        }
        if (shape.outlines.empty())
            return;
        push(std::move(shape), 2L * shell + 1);
    }

    // The half width in pixels of a line at an eye-space point along direction t.
    double halfWidth(const DrawnStroke& line, Vec3 e, Vec3 t, FlatPoint at) const {
        if (line.radius <= 0.0)
            return line.pixelWidth / 2.0;
        const Vec3 across = unit(cross(t, camera_.towardsViewer(e)));
        FlatPoint side;
        if (length(across) == 0.0 || !camera_.project(e + line.radius * across, side))
            return 0.0;
        return std::hypot(side.x - at.x, side.y - at.y);
    }

    void emitPiece(const Piece& piece) {
        const DrawnStroke& line = scene_.lines[static_cast<std::size_t>(piece.source)];
        FlatPoint a, b;
        if (!camera_.project(piece.a, a) || !camera_.project(piece.b, b))
            return;
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double l = std::hypot(dx, dy);
        if (l < 1e-9)
            return;
        const Vec3 t = unit(piece.b - piece.a);
        const double wa = halfWidth(line, piece.a, t, a);
        const double wb = halfWidth(line, piece.b, t, b);
        if (wa <= 0.0 && wb <= 0.0)
            return;
        const double ux = dx / l, uy = dy / l;
        const double nx = -uy, ny = ux;
        const FlatPoint a0{a.x - BAND_OVERLAP_PIXELS * ux, a.y - BAND_OVERLAP_PIXELS * uy};
        const FlatPoint b0{b.x + BAND_OVERLAP_PIXELS * ux, b.y + BAND_OVERLAP_PIXELS * uy};
        FlatShape shape;
        shape.kind = FlatKind::Band;
        shape.element = line.look.element;
        shape.outlines.push_back({{a0.x + wa * nx, a0.y + wa * ny},
                                  {b0.x + wb * nx, b0.y + wb * ny},
                                  {b0.x - wb * nx, b0.y - wb * ny},
                                  {a0.x - wa * nx, a0.y - wa * ny}});
        shape.from = a;
        shape.to = b;
        const bool fog = line.look.fogged && !camera_.parallel();
        if (line.radius > 0.0) {
            // A lit tube: full light along its middle, none at its sides, as its facets take
            // it from the viewer; the piece is short enough for one fog across it.
            const Vec3 axis = unit(camera_.turn(line.b - line.a));
            const double facing = std::sqrt(std::max(0.0, 1.0 - axis.z * axis.z));
            const double fogHere = fog ? fogFactor(-0.5 * (piece.a.z + piece.b.z)) : 1.0;
            const double wm = 0.5 * (wa + wb);
            const FlatPoint m{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
            shape.from = {m.x + wm * nx, m.y + wm * ny};
            shape.to = {m.x - wm * nx, m.y - wm * ny};
            static constexpr double ACROSS[] = {-1.0, -0.9, -0.7, -0.45, -0.2, 0.0,
                                                0.2,  0.45, 0.7,  0.9,   1.0};
            for (double u : ACROSS) {
                const double nz = facing * std::sqrt(std::max(0.0, 1.0 - u * u));
                const PaintColour lit =
                    litColour(line.look.colour, nz, std::pow(nz, SHININESS), 1.0f);
                shape.stops.push_back(
                    {static_cast<float>((u + 1.0) / 2.0), fogged(lit, fogHere, style_.background)});
            }
            // A thin tube shows as a line of its mean light: readers draw the shading of
            // a shape a pixel or two wide unevenly.
            PaintColour mean{0, 0, 0, 1};
            for (std::size_t k = 0; k + 1 < shape.stops.size(); ++k) {
                const float share = shape.stops[k + 1].at - shape.stops[k].at;
                const PaintColour& c0 = shape.stops[k].colour;
                const PaintColour& c1 = shape.stops[k + 1].colour;
                mean.r += share * 0.5f * (c0.r + c1.r);
                mean.g += share * 0.5f * (c0.g + c1.g);
                mean.b += share * 0.5f * (c0.b + c1.b);
            }
            shape.colour = shape.colourTo = mean;
            if (2.0 * wm < SHADED_TUBE_PIXELS)
                shape.stops.clear();
        } else {
            const PaintColour colour = shadedColour(line.look, unit(camera_.turn(line.normal)));
            shape.colour = shape.colourTo = colour;
            if (fog) {
                shape.colour = fogged(colour, fogFactor(-piece.a.z), style_.background);
                shape.colourTo = fogged(colour, fogFactor(-piece.b.z), style_.background);
            }
        }
        push(std::move(shape), -1);
    }

    void emitSprite(const Sprite& sprite) {
        switch (sprite.kind) {
        case SpriteKind::Ball: {
            const DrawnBall& ball = scene_.balls[static_cast<std::size_t>(sprite.source)];
            FlatShape shape;
            shape.kind = FlatKind::Disk;
            shape.element = ball.look.element;
            ballOutline(ball, camera_.eye(ball.centre), shape.from, shape.radius, shape.outlines);
            if (shape.outlines.empty())
                return;
            shape.stops = ballStops(ball);
            shape.colour = shape.stops.back().colour;
            push(std::move(shape), -1);
            break;
        }
        case SpriteKind::Dot: {
            const DrawnDot& dot = scene_.dots[static_cast<std::size_t>(sprite.source)];
            FlatShape shape;
            shape.kind = FlatKind::Dot;
            shape.element = dot.look.element;
            if (!camera_.project(sprite.key, shape.from))
                return;
            shape.radius = dot.pixelSize / 2.0;
            shape.round = style_.roundDots;
            shape.colour = shadedColour(dot.look, {0, 0, 1});
            push(std::move(shape), -1);
            break;
        }
        case SpriteKind::Label: {
            FlatShape shape;
            shape.kind = FlatKind::Label;
            shape.label = sprite.source;
            shape.element = scene_.labels[static_cast<std::size_t>(sprite.source)].element;
            if (!camera_.project(sprite.at, shape.from))
                return;
            push(std::move(shape), -1);
            break;
        }
        }
    }

    // A ball's outline on the picture: the circle along which the lines of sight touch it;
    // with its projected centre and mean radius for the shading.
    void ballOutline(const DrawnBall& ball, Vec3 c, FlatPoint& centreOut, double& radiusOut,
                     std::vector<std::vector<FlatPoint>>& outlines) const {
        outlines.clear();
        if (!camera_.project(c, centreOut))
            return;
        Vec3 centre = c, axis{0, 0, 1};
        double radius = ball.radius;
        if (!camera_.parallel()) {
            const double d = length(c);
            axis = (1.0 / d) * c;
            const double k = ball.radius / d;
            centre = (1.0 - k * k) * c;
            radius = ball.radius * std::sqrt(1.0 - k * k);
        }
        const Vec3 helper = std::fabs(axis.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        const Vec3 u = unit(cross(helper, axis));
        const Vec3 v = cross(axis, u);
        double reach = 0.0;
        std::vector<FlatPoint> outline;
        for (int i = 0; i < OUTLINE_SEGMENTS; ++i) {
            const double t = 2.0 * std::numbers::pi * i / OUTLINE_SEGMENTS;
            FlatPoint p;
            if (!camera_.project(centre + radius * (std::cos(t) * u + std::sin(t) * v), p))
                return;
            outline.push_back(p);
            reach += std::hypot(p.x - centreOut.x, p.y - centreOut.y);
        }
        radiusOut = reach / OUTLINE_SEGMENTS;
        outlines.push_back(std::move(outline));
    }

    // Lit as the sphere's facets are from the viewer: full light in the middle, none at the
    // outline, and the highlight of the specular part.
    static std::vector<GradientStop> ballStops(const DrawnBall& ball) {
        static constexpr float RINGS[] = {0.0f,  0.08f, 0.16f, 0.25f, 0.35f, 0.5f,
                                          0.65f, 0.78f, 0.88f, 0.95f, 1.0f};
        std::vector<GradientStop> stops;
        for (float rho : RINGS) {
            const double nz = std::sqrt(std::max(0.0, 1.0 - double(rho) * rho));
            stops.push_back(
                {rho, litColour(ball.look.colour, nz, std::pow(nz, SHININESS), ball.look.alpha)});
        }
        return stops;
    }

    const DrawnScene& scene_;
    Camera camera_;
    PaintOrderStyle style_;
    Partition partition_;
    std::vector<bool> joinable_;    // by scene face: convex, so its pieces may be joined
    std::vector<Shading> shadings_; // by ball
    std::vector<int> shellFacets_;  // by shell: its facets in the view
    std::vector<FlatShape> shapes_;
    long lastJoin_ = -1;
};

} // namespace

PaintColour shadedColour(const DrawnLook& look, Vec3 n) {
    if (look.lighting == Lighting::Unlit)
        return {static_cast<float>(channel(look.colour, 0)),
                static_cast<float>(channel(look.colour, 8)),
                static_cast<float>(channel(look.colour, 16)), look.alpha};
    // Two-sided lighting turns a face's normal towards the viewer.
    const double facing = look.lighting == Lighting::TwoSided ? std::fabs(n.z) : n.z;
    const double diffuse = std::max(0.0, facing);
    const double specular = diffuse > 0.0 ? std::pow(diffuse, SHININESS) : 0.0;
    return litColour(look.colour, diffuse, specular, look.alpha);
}

double fogFactor(double eyeDistance) {
    return std::exp(-FOG_DENSITY * std::fabs(eyeDistance));
}

std::vector<FlatShape> paintersOrder(const DrawnScene& scene, const SceneTransform& transform,
                                     const PaintOrderStyle& style) {
    return Painter(scene, transform, style).run();
}

} // namespace kaln
