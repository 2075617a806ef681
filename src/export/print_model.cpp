/*
 * Turns the defined elements of a construction that are to be shown into triangle bodies in
 * millimetres. buildPrintModel() measures the bounded elements with figureBox(), then walks the
 * list and hands each element to the Builder method for its kind, which scales the points and has
 * the mesh functions add the triangles. Lines, rays and planes are cut to the box beforehand,
 * still in construction units. A polyhedron stands before its faces in the list, so the faces that
 * solid() uses can be marked as taken before the walk reaches them. Bodies left without triangles
 * are removed at the end.
 */
#include "export/print_model.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "export/mesh_shapes.h"
#include "geometry/vector_math.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/loci.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/polyhedra.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "scene/drawn_geometry.h"

namespace kaln {

namespace {

constexpr uint32_t NO_COLOUR = 0xFFFFFFFFu;
constexpr uint32_t GREY = 0x00808080u;
// A point's ball is twice as thick as a rod (its radius is the rod's thickness), as the
// figure's points are.
constexpr double BALL_PER_THICKNESS = 1.0;
// Arrow heads: at least as large as the figure draws them, and never thinner than the rod.
constexpr double DRAWN_HEAD_RADIUS = 0.1;
constexpr double DRAWN_HEAD_LENGTH = 0.3;
constexpr double HEAD_RADIUS_PER_THICKNESS = 1.0;
constexpr double HEAD_LENGTH_PER_RADIUS = 3.0;
// Spheres are seen large: finer than the rods at the least.
constexpr int MIN_SPHERE_SIDES = 24;

// The box around the figure's bounded elements, in construction units. Lines, rays and planes,
// which the picture draws 49 units and more out, are cut to it enlarged by a margin: a printed
// figure keeps its own size.
struct Box {
    // The bounds start inside out: the first point added sets both, and until then empty() is
    // true.
    Vec3 lo{1e300, 1e300, 1e300};
    Vec3 hi{-1e300, -1e300, -1e300};

    bool empty() const { return lo.x > hi.x; }
    // A point with an infinite or undefined coordinate is left out, as it would spoil the bounds
    // for all the others.
    void add(Vec3 p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The cube around a ball. For a circle it is larger than needed in some directions, but it
    // holds whichever way the circle is tilted.
    void add(Vec3 centre, double radius) {
        add(centre - Vec3{radius, radius, radius});
        add(centre + Vec3{radius, radius, radius});
    }
    Box grown(double margin) const {
        Box b = *this;
        b.lo = lo - Vec3{margin, margin, margin};
        b.hi = hi + Vec3{margin, margin, margin};
        return b;
    }
    double diagonal() const { return empty() ? 0.0 : distance(lo, hi); }
};

// What of the line from a to b lies in the box; false when nothing does.
bool clipToBox(const Box& box, Vec3& a, Vec3& b) {
    // The parameter t runs from 0 at a to 1 at b, and each axis narrows it to the stretch between
    // its two faces. From x = −10 to 10 in a box from −2 to 2, t0 becomes 0.4 and t1 0.6, which
    // gives the ends −2 and 2. When the result is false, a and b are unchanged.
    double t0 = 0.0, t1 = 1.0;
    const double from[3] = {a.x, a.y, a.z};
    const double along[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const double lo[3] = {box.lo.x, box.lo.y, box.lo.z};
    const double hi[3] = {box.hi.x, box.hi.y, box.hi.z};
    for (int k = 0; k < 3; ++k) {
        // Parallel to this pair of faces the line never crosses them, and the division below would
        // fail: it lies between them all along or misses the box.
        if (std::fabs(along[k]) < 1e-15) {
            if (from[k] < lo[k] || from[k] > hi[k])
                return false;
            continue;
        }
        double enter = (lo[k] - from[k]) / along[k];
        double leave = (hi[k] - from[k]) / along[k];
        // A line running towards lower coordinates meets the upper face first.
        if (enter > leave)
            std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        // Touching the box in a single point counts as a miss, so no piece of length 0 is
        // returned.
        if (t0 >= t1)
            return false;
    }
    // b is written first, because both ends are reckoned from the original a.
    const Vec3 d = b - a;
    b = a + t1 * d;
    a = a + t0 * d;
    return true;
}

// The part of a convex polygon inside the box (cut by its six faces in turn).
std::vector<Vec3> clipToBox(const Box& box, std::vector<Vec3> polygon) {
    // k counts the faces as lower x, upper x, lower y and so on: k = 3 is axis 1, upper. The
    // corners keep their order round the polygon, and one wholly outside comes back empty.
    for (int k = 0; k < 6 && !polygon.empty(); ++k) {
        const int axis = k / 2;
        const bool upper = k % 2 == 1;
        const double limit = axis == 0   ? (upper ? box.hi.x : box.lo.x)
                             : axis == 1 ? (upper ? box.hi.y : box.lo.y)
                                         : (upper ? box.hi.z : box.lo.z);
        const auto inside = [&](Vec3 p) {
            const double c = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
            return upper ? c <= limit : c >= limit;
        };
        const auto coordinate = [&](Vec3 p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
        std::vector<Vec3> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Vec3 p = polygon[i];
            const Vec3 q = polygon[(i + 1) % polygon.size()];
            if (inside(p))
                kept.push_back(p);
            if (inside(p) != inside(q)) {
                // p and q lie on different sides here, so the divisor is not 0. From 3 to 7 with
                // the limit at 5, t is 0.5.
                const double t = (limit - coordinate(p)) / (coordinate(q) - coordinate(p));
                kept.push_back(p + t * (q - p));
            }
        }
        polygon = std::move(kept);
    }
    return polygon;
}

// A tenth of the figure's size beyond it, and at least one unit.
constexpr double BOX_MARGIN_SHARE = 0.1;
constexpr double MIN_BOX_MARGIN = 1.0;

// Lines, rays, planes and polyhedra add nothing here; the faces of a polyhedron count as polygons
// of their own. Without a bounded element the box stays empty, which tells the caller not to cut.
Box figureBox(const ElementList& list, bool showHidden) {
    Box box;
    for (const Element* e = list.head(); e; e = e->next()) {
        // The same test as in buildPrintModel(), so an element that is not printed does not
        // enlarge the box.
        if (!e->defined || !(e->visible || showHidden))
            continue;
        switch (e->kind) {
        case EK_POINT: box.add(static_cast<const PointElement*>(e)->position); break;
        case EK_VECTOR:
        case EK_SEGMENT: {
            const auto* s = static_cast<const StraightElement*>(e);
            box.add(s->first);
            box.add(s->second);
            break;
        }
        case EK_CIRCLE: {
            const auto* c = static_cast<const CircleElement*>(e);
            box.add(c->centre, c->radius);
            break;
        }
        // The whole circle of the arc counts, however short the arc.
        case EK_ARC: {
            const auto* a = static_cast<const ArcElement*>(e);
            box.add(a->centre, a->radius);
            break;
        }
        case EK_POLYGON:
            for (Vec3 v : static_cast<const PolygonElement*>(e)->vertices)
                box.add(v);
            break;
        case EK_SPHERE: {
            const auto* s = static_cast<const SphereElement*>(e);
            box.add(s->centre, s->radius);
            break;
        }
        case EK_LOCUS_CURVE:
        case EK_LOCUS_SURFACE:
            // The type has to be tested before the cast: this locus is of another class than the
            // rest and holds a grid instead of samples.
            if (e->type == ET_LOCUS_OF_POINT_ON_SURFACE) {
                for (const SurfaceCell& cell : static_cast<const SurfaceLocusElement*>(e)->grid)
                    if (cell.defined)
                        box.add(cell.position);
            } else {
                for (const LocusSample& sample : static_cast<const LocusElement*>(e)->samples)
                    if (sample.defined) {
                        box.add(sample.first);
                        // The second point is used only for a traced segment; other loci count by
                        // the first alone.
                        if (e->type == ET_LOCUS_OF_SEGMENT)
                            box.add(sample.second);
                    }
            }
            break;
        default: break;
        }
    }
    if (box.empty())
        return box;
    // A figure with a diagonal of 30 units gets a margin of 3; a single point, with diagonal 0,
    // still gets 1.
    return box.grown(std::max(MIN_BOX_MARGIN, BOX_MARGIN_SHARE * box.diagonal()));
}

// Collects the bodies. Elements come in construction units and are multiplied by scale, while the
// thickness and the radii made from it are millimetres already and must not be scaled. The options
// are held by reference, so they must outlive the builder.
struct Builder {
    const PrintOptions& options;
    double scale;
    double rodRadius;
    PrintModel model;

    explicit Builder(const PrintOptions& o)
        : options(o), scale(o.millimetresPerUnit), rodRadius(0.5 * o.thickness) {}

    Vec3 mm(Vec3 p) const { return scale * p; }

    // A new body for `element` with one part in its colour.
    MeshBody& body(const Element& element, int position, float opacity) {
        // The reference holds only until the next call, since adding a body may move the earlier
        // ones.
        MeshBody& b = model.bodies.emplace_back();
        b.elementPosition = position;
        // An element without a name is called by its place counted from 1: position 0 gives
        // "element 1".
        b.name = element.name && !element.name->empty() ? *element.name
                                                        : "element " + std::to_string(position + 1);
        // This is the part 0 that the methods below name when they add triangles.
        b.parts.push_back({colourOf(element), opacity, {}});
        return b;
    }

    // The test comes before the mask: masked first, NO_COLOUR would turn into white, 0x00FFFFFF.
    static uint32_t colourOf(const Element& e) {
        return e.colour == NO_COLOUR ? GREY : (e.colour & 0x00FFFFFFu);
    }

    void ball(const Element& e, int position, Vec3 centre) {
        const double radius = BALL_PER_THICKNESS * options.thickness;
        mesh::addBall(body(e, position, 1.0f), 0, mm(centre), radius, mesh::roundSides(radius));
    }

    // Takes the chain in construction units and scales it here, so callers must not scale it
    // themselves.
    void rod(const Element& e, int position, std::span<const Vec3> chain) {
        std::vector<Vec3> points;
        points.reserve(chain.size());
        for (Vec3 p : chain)
            points.push_back(mm(p));
        MeshBody& b = body(e, position, 1.0f);
        mesh::addTube(b, 0, points, rodRadius, mesh::roundSides(rodRadius));
    }

    // The drawn head sizes are construction units and are scaled before being compared with the
    // millimetres that come from the thickness. With a scale of 10 and a thickness of 2, the head
    // radius is max(1, 2) = 2 and its length max(3, 6) = 6.
    void arrow(const Element& e, int position, Vec3 tail, Vec3 head) {
        const double headRadius =
            std::max(DRAWN_HEAD_RADIUS * scale, HEAD_RADIUS_PER_THICKNESS * options.thickness);
        const double headLength =
            std::max(DRAWN_HEAD_LENGTH * scale, HEAD_LENGTH_PER_RADIUS * headRadius);
        mesh::addArrow(body(e, position, 1.0f), 0, mm(tail), mm(head), rodRadius, headRadius,
                       headLength, mesh::roundSides(headRadius));
    }

    void circle(const CircleElement& c, int position) {
        // Only the direction of the axis is used; the centre alone places the ring.
        const Vec3 normal = unitVector(c.axis.end - c.axis.start).end;
        const double ring = c.radius * scale;
        mesh::addTorus(body(c, position, 1.0f), 0, mm(c.centre), normal, ring, rodRadius,
                       mesh::roundSides(ring, 24), mesh::roundSides(rodRadius));
    }

    void arc(const ArcElement& a, int position) {
        const double ring = a.radius * scale;
        // The share of a full turn sets the chords: a sweep of π/2 gives 0.25, so a ring of 48
        // sides would need 12. Short arcs still get 8.
        const double turn = std::fabs(a.sweep) / (2.0 * 3.14159265358979323846);
        const int chords =
            std::max(8, static_cast<int>(std::ceil(mesh::roundSides(ring, 24) * turn)));
        // Each point is turned from the start point afresh, so rounding does not build up along
        // the arc, and the sign of the sweep gives the direction. The chain stays unscaled because
        // rod() scales it.
        std::vector<Vec3> chain{a.startPoint};
        for (int i = 1; i <= chords; ++i) {
            Vec3 q = a.startPoint;
            rotateAboutAxis(a.axis.start, a.axis.end, a.startPoint, a.sweep * i / chords, q);
            chain.push_back(q);
        }
        rod(a, position, chain);
    }

    // Corners are passed on whatever their number; a body that gains no triangle from them is
    // erased at the end of buildPrintModel().
    void slab(const Element& e, int position, std::span<const Vec3> corners, float opacity) {
        std::vector<Vec3> points;
        for (Vec3 p : corners)
            points.push_back(mm(p));
        mesh::addSlab(body(e, position, opacity), 0, points, options.thickness);
    }

    void sphere(const SphereElement& s, int position) {
        const double radius = s.radius * scale;
        // Written as a negation so that a radius that is not a number is refused as well, before a
        // body is made.
        if (!(radius > 0.0))
            return;
        mesh::addBall(body(s, position, SPHERE_OPACITY), 0, mm(s.centre), radius,
                      mesh::roundSides(radius, MIN_SPHERE_SIDES));
    }

    // The faces of a regular solid, when every one is shown: one closed solid in the faces'
    // colours. Returns the faces it took, none when the solid is not whole.
    std::vector<const Element*> solid(const PolyhedronElement& owner, int position,
                                      bool showHidden) {
        // All faces are checked before a body is made, so giving up leaves the model untouched.
        std::vector<const PolygonElement*> faces;
        const Element* e = &owner;
        // Relies on the list order: the owner, then its generated vertices, then its faces, with
        // nothing between. With 6 generated vertices and 6 faces, steps 0 to 5 are passed over and
        // steps 6 to 11 are the faces.
        for (int k = 0; k < owner.generatedVertexCount + owner.faceCount; ++k) {
            e = e ? e->next() : nullptr;
            if (!e)
                return {};
            if (k < owner.generatedVertexCount)
                continue;
            // One hidden or undefined face is enough to give up; the walk in buildPrintModel()
            // then reaches the remaining faces and prints them as separate slabs.
            if (e->type != ET_POLYGON || !e->defined || !(e->visible || showHidden))
                return {};
            faces.push_back(static_cast<const PolygonElement*>(e));
        }
        // The vertices are the faces' parents, shared by the faces that meet there.
        std::unordered_map<const Element*, uint32_t> vertexOf;
        // Corners are matched by their parent element and not by coordinates, so rounding cannot
        // split a corner that faces share and open the shell.
        std::vector<Vec3> vertices;
        std::vector<std::vector<uint32_t>> faceVertices;
        std::vector<std::size_t> faceParts;
        MeshBody& b = body(owner, position, POLYGON_OPACITY);
        // Drops the part in the owner's colour that body() made; the parts here come from the
        // faces' colours.
        b.parts.clear();
        for (const PolygonElement* face : faces) {
            std::vector<uint32_t> corners;
            // Corner k belongs to parent k, so only as many are read as both lists hold.
            const int n = std::min<int>(face->parentCount, static_cast<int>(face->vertices.size()));
            for (int k = 0; k < n; ++k) {
                const Element* parent = face->parent(k);
                // The size before the insertion is the index the new vertex will get; a parent met
                // before keeps its old index.
                auto [it, added] =
                    vertexOf.try_emplace(parent, static_cast<uint32_t>(vertices.size()));
                if (added)
                    vertices.push_back(mm(face->vertices[static_cast<std::size_t>(k)]));
                corners.push_back(it->second);
            }
            faceVertices.push_back(std::move(corners));
            const uint32_t colour = colourOf(*face);
            // Faces of one colour share a part: red, blue, red give the parts 0, 1, 0.
            std::size_t part = 0;
            while (part < b.parts.size() && b.parts[part].colour != colour)
                ++part;
            if (part == b.parts.size())
                b.parts.push_back({colour, POLYGON_OPACITY, {}});
            faceParts.push_back(part);
        }
        mesh::addConvexSolid(b, vertices, faceVertices, faceParts);
        // The caller marks these as taken, so they are not printed again as slabs.
        return {faces.begin(), faces.end()};
    }

    void locusCurve(const LocusElement& locus, int position) {
        const auto count = drawnLocusSamples(locus).size();
        // One rod per piece between the locus's jumps and undefined samples.
        std::vector<Vec3> piece;
        // All pieces go into this one body, each as a tube of its own.
        MeshBody& b = body(locus, position, 1.0f);
        const int sides = mesh::roundSides(rodRadius);
        const auto flush = [&] {
            // A lone sample between two gaps has no length to make a tube of and is dropped.
            if (piece.size() >= 2)
                mesh::addTube(b, 0, piece, rodRadius, sides);
            piece.clear();
        };
        // With samples 0 to 3 and 5 to 6 defined and no jumps, the gap at 4 closes a tube of four
        // points and the last flush one of two.
        for (std::size_t i = 0; i < count; ++i) {
            if (!locus.samples[i].defined) {
                flush();
                continue;
            }
            // When the piece is not empty, its last point is sample i − 1, so this pair is the one
            // to test for a jump.
            if (!piece.empty() &&
                !locusSamplesJoined(locus, static_cast<int>(i) - 1, static_cast<int>(i)))
                flush();
            piece.push_back(mm(locus.samples[i].first));
        }
        // No gap follows the last piece, so it is closed here.
        flush();
    }

    // Swept segments and circles: rows of samples, each a segment cut in ten or a ring; a
    // row joins the next under the locus's jump rule.
    void sweptSurface(const LocusElement& locus, int position, bool rings) {
        const auto count = static_cast<int>(drawnLocusSamples(locus).size());
        // One row makes no surface, and every row of a swept circle needs its ring.
        if (count < 2 || (rings && locus.rings.size() < static_cast<std::size_t>(count)))
            return;
        mesh::SurfaceGrid grid;
        grid.rows = count;
        // A ring's last point is left out, because wrapping joins the last column to the first. A
        // segment cut in ten has eleven points and no wrap.
        grid.columns = rings ? RING_POINTS - 1 : SEGMENT_DIVISIONS + 1;
        grid.wrapColumns = rings;
        for (int i = 0; i < count; ++i) {
            const LocusSample& s = locus.samples[static_cast<std::size_t>(i)];
            for (int j = 0; j < grid.columns; ++j) {
                // Points are spaced evenly along the segment: with a length of 4 units, column 5
                // lies 2 units from the first end.
                const Vec3 p =
                    rings ? locus.rings[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]
                          : pointAlong(s.first, s.second,
                                       distance(s.first, s.second) * j / SEGMENT_DIVISIONS);
                grid.points.push_back(mm(p));
            }
        }
        for (int i = 0; i + 1 < count; ++i) {
            // A jump lies between two whole rows, so every cell of the strip gets the same flag.
            // The flags must follow the cells row by row.
            const bool joined = locusSamplesJoined(locus, i, i + 1);
            for (int j = 0; j < grid.cellColumns(); ++j)
                grid.cellValid.push_back(joined ? 1 : 0);
        }
        mesh::addThickSurface(body(locus, position, 1.0f), 0, grid, options.thickness);
    }

    void surfaceGrid(const SurfaceLocusElement& surface, int position) {
        const int rows = surface.rowCount;
        const int columns = surface.columnCount;
        // The grid is read by row and column without further checks, so it must hold at least rows
        // × columns cells.
        if (rows < 2 || columns < 2 ||
            surface.grid.size() <
                static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))
            return;
        mesh::SurfaceGrid grid;
        grid.rows = rows;
        grid.columns = columns;
        // Cells are stored row by row: with 5 columns, cell (2, 3) is at index 13.
        const auto cell = [&](int i, int j) -> const SurfaceCell& {
            return surface.grid[static_cast<std::size_t>(i * columns + j)];
        };
        // Undefined cells add their point too, which keeps the point indices regular; the flags
        // below exclude every cell that touches one.
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                grid.points.push_back(mm(cell(i, j).position));
        // A cell is drawn when its four corners are defined and neither diagonal jumps.
        for (int i = 0; i + 1 < rows; ++i)
            for (int j = 0; j + 1 < columns; ++j) {
                // One flag per cell between the points: 4 rows of 5 points give 3 × 4 = 12 flags.
                const bool drawn = cell(i, j).defined && cell(i, j + 1).defined &&
                                   cell(i + 1, j).defined && cell(i + 1, j + 1).defined &&
                                   distance(cell(i + 1, j).position, cell(i, j + 1).position) <
                                       LOCUS_JUMP_DISTANCE &&
                                   distance(cell(i, j).position, cell(i + 1, j + 1).position) <
                                       LOCUS_JUMP_DISTANCE;
                grid.cellValid.push_back(drawn ? 1 : 0);
            }
        mesh::addThickSurface(body(surface, position, 1.0f), 0, grid, options.thickness);
    }

    static constexpr int SEGMENT_DIVISIONS = 10;
};

} // namespace

// The limits themselves are allowed. A value that is not a number fails the comparisons and is
// refused.
bool printOptionsValid(const PrintOptions& o) {
    return o.thickness >= MIN_PRINT_THICKNESS && o.thickness <= MAX_PRINT_THICKNESS &&
           o.millimetresPerUnit >= MIN_MILLIMETRES_PER_UNIT &&
           o.millimetresPerUnit <= MAX_MILLIMETRES_PER_UNIT;
}

// Options out of range give an empty model. The box has to be complete before the walk, since a
// line may stand in the list before the elements that bound it.
PrintModel buildPrintModel(const ElementList& list, const PrintOptions& options, bool showHidden) {
    if (!printOptionsValid(options))
        return {};
    Builder b(options);
    const Box box = figureBox(list, showHidden);
    std::unordered_set<const Element*> taken;
    // Counts skipped elements too, so that a body's elementPosition matches the place in the list.
    int position = 0;
    for (const Element* e = list.head(); e; e = e->next(), ++position) {
        if (taken.count(e) || !e->defined)
            continue;
        // A solid's owner draws nothing itself: its faces say whether it shows.
        if (e->kind != EK_POLYHEDRON && !(e->visible || showHidden))
            continue;
        switch (e->kind) {
        case EK_POINT: b.ball(*e, position, static_cast<const PointElement*>(e)->position); break;
        case EK_VECTOR: {
            const auto* s = static_cast<const StraightElement*>(e);
            b.arrow(*e, position, s->first, s->second);
            break;
        }
        case EK_SEGMENT: {
            const auto* s = static_cast<const StraightElement*>(e);
            const Vec3 chain[] = {s->first, s->second};
            b.rod(*e, position, chain);
            break;
        }
        case EK_LINE:
        case EK_RAY: {
            const auto* s = static_cast<const StraightElement*>(e);
            // A line reaches out both ways from its first point, a ray only towards the second.
            Vec3 chain[] = {e->kind == EK_LINE ? pointAlong(s->first, s->second, -LINE_HALF_LENGTH)
                                               : s->first,
                            pointAlong(s->first, s->second, LINE_HALF_LENGTH)};
            // With no bounded element there is nothing to cut to, and the full length is printed.
            // A line that misses the box gets no body.
            if (box.empty() || clipToBox(box, chain[0], chain[1]))
                b.rod(*e, position, chain);
            break;
        }
        case EK_CIRCLE: b.circle(*static_cast<const CircleElement*>(e), position); break;
        case EK_ARC: b.arc(*static_cast<const ArcElement*>(e), position); break;
        case EK_PLANE: {
            const auto corners = planeSquareCorners(*static_cast<const PlaneElement*>(e));
            std::vector<Vec3> square(corners.begin(), corners.end());
            // A plane that misses the box leaves an empty square.
            if (!box.empty())
                square = clipToBox(box, std::move(square));
            b.slab(*e, position, square, PLANE_OPACITY);
            break;
        }
        case EK_POLYGON: {
            const auto* polygon = static_cast<const PolygonElement*>(e);
            // A negative vertex count becomes 0, and the smaller number keeps the span within the
            // stored vertices.
            const std::size_t n =
                std::min(polygon->vertices.size(),
                         static_cast<std::size_t>(std::max(polygon->vertexCount, 0)));
            b.slab(*e, position, std::span<const Vec3>(polygon->vertices.data(), n),
                   POLYGON_OPACITY);
            break;
        }
        // When the solid is not whole nothing is taken, and its faces are handled as ordinary
        // polygons later in the walk.
        case EK_POLYHEDRON:
            for (const Element* face :
                 b.solid(*static_cast<const PolyhedronElement*>(e), position, showHidden))
                taken.insert(face);
            break;
        case EK_SPHERE: b.sphere(*static_cast<const SphereElement*>(e), position); break;
        case EK_LOCUS_CURVE:
        case EK_LOCUS_SURFACE: {
            if (e->type == ET_LOCUS_OF_POINT_ON_SURFACE) {
                b.surfaceGrid(*static_cast<const SurfaceLocusElement*>(e), position);
                break;
            }
            // The kind of the traced element decides the shape: a point leaves a rod, a vector,
            // segment or circle a surface. Other kinds add nothing.
            const Element* traced = e->parent(0);
            if (!traced)
                break;
            const auto& locus = *static_cast<const LocusElement*>(e);
            if (traced->kind == EK_POINT)
                b.locusCurve(locus, position);
            else if (traced->kind == EK_VECTOR || traced->kind == EK_SEGMENT)
                b.sweptSurface(locus, position, /*rings=*/false);
            else if (traced->kind == EK_CIRCLE)
                b.sweptSurface(locus, position, /*rings=*/true);
            break;
        }
        default: break;
        }
    }
    // Bodies that came out without a triangle (a sphere of radius 0 and the like) say nothing.
    std::erase_if(b.model.bodies, [](const MeshBody& body) { return body.triangleCount() == 0; });
    // The move is needed because a member of a local object would otherwise be copied on return.
    return std::move(b.model);
}

} // namespace kaln
