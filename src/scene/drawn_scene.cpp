/*
 * Flattens a construction's element list into plain drawing primitives: strokes, faces, balls,
 * dots and name labels. The list is walked twice, surfaces in the second walk, and a builder turns
 * each shown element into primitives appended to one scene. The builder keeps the list position of
 * the element in hand and stamps it into every look it makes, so that position has to be set
 * before any primitive is added. Compound shapes are broken down on the way: arrows into a shaft
 * and a cone, circles and arcs into chords, loci into tubes, lines or triangles. Sizes that come
 * out as zero add no stroke, dot or ball.
 */
#include "scene/drawn_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "document/construction.h"
#include "geometry/vector_math.h"
#include "model/catalogue.h"
#include "model/element_list.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/loci.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "scene/drawn_geometry.h"
#include "scene/scene_labels.h"

namespace kaln {

namespace {

// Opacity of the unlit plane squares and of the lit surfaces while they draw.
constexpr float PLANE_ALPHA = SURFACE_COLOUR_ALPHA / 255.0f;
constexpr float SPHERE_ALPHA = SPHERE_DIFFUSE_ALPHA;
constexpr float POLYGON_ALPHA = POLYGON_DIFFUSE_ALPHA;

// Slices of an arrow's cone.
constexpr int CONE_SLICES = 15;
// Parts of each swept segment between two samples.

constexpr uint32_t AXIS_RED = 0x0000FF;
constexpr uint32_t AXIS_GREEN = 0x00FF00;
// Colours keep red in the low byte and blue in the third, so 0xFF0000 is blue here and 0x0000FF
// red.
constexpr uint32_t AXIS_BLUE = 0xFF0000;

Vec3 unitFrom(Vec3 from, Vec3 to) {
    return normalize({from, to}).end;
}

Vec3 planeNormal(Vec3 a, Vec3 b, Vec3 c) {
    return planeUnitNormal(a, b, c).end;
}

// Two unit vectors completing the unit vector n to a right-handed frame.
void frameAround(Vec3 n, Vec3& u, Vec3& v) {
    // The helper must not be nearly parallel to n, or the cross product would shrink towards zero.
    // For n = (0, 0, 1) the x axis is taken, giving u = (0, -1, 0) and v = (1, 0, 0). v needs no
    // scaling, being the product of two perpendicular unit vectors.
    const Vec3 helper = std::fabs(n.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    u = unitVector(cross(helper, n)).end;
    v = cross(n, u);
}

// Appends the primitives of one element after another to a scene. It keeps references to the style
// and the scene, so both must outlive it.
class SceneBuilder {
  public:
    SceneBuilder(const DrawnSceneStyle& style, DrawnScene& out) : style_(style), out_(out) {}

    void axes() {
        const double l = style_.axesLength;
        // No list element owns the axes, so their looks carry -1.
        element_ = -1;
        const uint32_t colours[3] = {AXIS_RED, AXIS_GREEN, AXIS_BLUE};
        const Vec3 ends[3] = {{l, 0, 0}, {0, l, 0}, {0, 0, l}};
        if (style_.axesArrows) {
            // Size -1 tells arrow() to scale shaft and head by the axes length instead of reading
            // the size tables.
            for (int i = 0; i < 3; ++i)
                arrow({}, ends[i], colours[i], -1, 0, l);
            return;
        }
        for (int i = 0; i < 3; ++i)
            flatLine({}, ends[i], colours[i], 1.0f, /*fogged=*/false);
        // Arrow tips and the letters X, Y and Z, in units of the axes length.
        static constexpr double MARKS[3][5][6] = {{{1.1, 0.05, 0, 1.2, -0.05, 0},
                                                   {1.2, 0.05, 0, 1.1, -0.05, 0},
                                                   {1, 0, 0, 0.9, 0.1, 0},
                                                   {1, 0, 0, 0.9, -0.1, 0},
                                                   {0, 0, 0, 0, 0, 0}},
                                                  {{-0.05, 1.2, 0, 0, 1.15, 0},
                                                   {0.05, 1.2, 0, 0, 1.15, 0},
                                                   {0, 1.15, 0, 0, 1.1, 0},
                                                   {0, 1, 0, 0.1, 0.9, 0},
                                                   {0, 1, 0, -0.1, 0.9, 0}},
                                                  {{0, -0.05, 1.2, 0, 0.05, 1.2},
                                                   {0, 0.05, 1.2, 0, -0.05, 1.1},
                                                   {0, -0.05, 1.1, 0, 0.05, 1.1},
                                                   {0, 0, 1, 0, 0.1, 0.9},
                                                   {0, 0, 1, 0, -0.1, 0.9}}};
        // The first strokes of each row draw the letter and the last two the arrow tip. X needs
        // two strokes for its letter, so its fifth entry is padding that must not be drawn.
        constexpr int MARK_COUNTS[3] = {4, 5, 5};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < MARK_COUNTS[i]; ++k) {
                // Each mark holds the start and the end of one stroke. With an axes length of 10,
                // the first stroke of the X runs from (11, 0.5, 0) to (12, -0.5, 0).
                const double* m = MARKS[i][k];
                flatLine({m[0] * l, m[1] * l, m[2] * l}, {m[3] * l, m[4] * l, m[5] * l}, colours[i],
                         1.0f, false);
            }
    }

    void element(const Element& e, int position, uint32_t colour) {
        // Set before the switch because look() and the face and ball looks built below copy it.
        element_ = position;
        switch (e.kind) {
        case EK_POINT:
            point(static_cast<const PointElement&>(e).position, colour, e.size, e.shape);
            break;
        case EK_VECTOR: {
            const auto& s = static_cast<const StraightElement&>(e);
            arrow(s.first, s.second, colour, e.size, e.shape, 1.0);
            break;
        }
        case EK_SEGMENT: {
            const auto& s = static_cast<const StraightElement&>(e);
            segment(s.first, s.second, colour, e.size, e.shape);
            break;
        }
        case EK_LINE: {
            const auto& s = static_cast<const StraightElement&>(e);
            // The negative distance runs from the first point away from the second, so the piece
            // drawn is 98 units long.
            segment(pointAlong(s.first, s.second, -LINE_HALF_LENGTH),
                    pointAlong(s.first, s.second, LINE_HALF_LENGTH), colour, e.size, e.shape);
            break;
        }
        case EK_RAY: {
            const auto& s = static_cast<const StraightElement&>(e);
            segment(s.first, pointAlong(s.first, s.second, LINE_HALF_LENGTH), colour, e.size,
                    e.shape);
            break;
        }
        case EK_CIRCLE: {
            const auto& c = static_cast<const CircleElement&>(e);
            circle(c.centre, c.radius, unitVector(c.axis.end - c.axis.start).end, colour, e.size,
                   e.shape);
            break;
        }
        case EK_ARC: {
            const auto& a = static_cast<const ArcElement&>(e);
            arc(a.startPoint, a.axis.start, a.axis.end, a.sweep, colour, e.size, e.shape);
            break;
        }
        case EK_PLANE: {
            // The corners are worked out afresh from the plane's points, so the result does not
            // depend on an earlier drawing having stored them.
            const auto corners = planeSquareCorners(static_cast<const PlaneElement&>(e));
            face({corners.begin(), corners.end()}, planeNormal(corners[0], corners[1], corners[2]),
                 {colour, PLANE_ALPHA, Lighting::Unlit, false, element_});
            break;
        }
        case EK_POLYGON: {
            const auto& polygon = static_cast<const PolygonElement&>(e);
            const PlanePoints& pp = polygon.planePoints;
            // The count is limited to the vertices held, and a negative one is raised to 0 before
            // the unsigned cast.
            const std::size_t n =
                std::min(polygon.vertices.size(),
                         static_cast<std::size_t>(std::max(polygon.vertexCount, 0)));
            std::vector<std::array<double, 3>> kept;
            cleanPolygonVertices(std::span<const Vec3>(polygon.vertices.data(), n), kept);
            std::vector<Vec3> vertices;
            vertices.reserve(kept.size());
            for (const auto& v : kept)
                vertices.push_back({v[0], v[1], v[2]});
            // The normal comes from the points that define the plane, not from the cleaned
            // vertices, so neither a dropped vertex nor a straight or re-entrant corner can change
            // it. face() ignores the polygon if fewer than three vertices are left.
            face(std::move(vertices), planeNormal(pp.p0, pp.p1, pp.p2),
                 {colour, POLYGON_ALPHA, Lighting::TwoSided, false, element_});
            break;
        }
        case EK_SPHERE: {
            const auto& s = static_cast<const SphereElement&>(e);
            if (s.radius > 0.0)
                out_.balls.push_back({s.centre,
                                      s.radius,
                                      {colour, SPHERE_ALPHA, Lighting::TwoSided, false, element_}});
            break;
        }
        case EK_LOCUS_CURVE:
        case EK_LOCUS_SURFACE: locus(e, colour); break;
        default: break;
        }
    }

    // Reads the name through its pointer, so the caller must have checked that the element has
    // one. Nothing is added when labelAnchor finds no place for the label.
    void label(const Element& e, int position) {
        DrawnNameLabel l;
        if (!labelAnchor(e, l.anchor, l.pull))
            return;
        // A plane's label sits at the first corner of its square, which only drawing stores.
        if (e.kind == EK_PLANE)
            l.anchor = planeSquareCorners(static_cast<const PlaneElement&>(e))[0];
        l.text = *e.name;
        l.font = style_.labelFont;
        l.colour = style_.labelColour;
        l.element = position;
        out_.labels.push_back(std::move(l));
    }

  private:
    // An opaque look for the current element. Fog needs both the caller's wish and central
    // projection, so in any other projection nothing made here is fogged.
    DrawnLook look(uint32_t colour, Lighting lighting, bool fogged) const {
        return {colour, 1.0f, lighting, fogged && style_.centralProjection, element_};
    }

    void flatLine(Vec3 a, Vec3 b, uint32_t colour, float width, bool fogged) {
        DrawnStroke l;
        l.a = a;
        l.b = b;
        // The width arrives in unscaled pixels and is scaled here, so callers pass the table value
        // as it is. circle() builds its strokes itself and has to apply the scale on its own.
        l.pixelWidth = width * style_.pixelScale;
        l.look = look(colour, Lighting::Unlit, fogged);
        out_.lines.push_back(l);
    }

    // Unlike a flat line, a tube has its radius in scene units, takes no pixel scale and is lit.
    void tube(Vec3 a, Vec3 b, double radius, uint32_t colour, bool fogged) {
        DrawnStroke l;
        l.a = a;
        l.b = b;
        l.radius = radius;
        l.look = look(colour, Lighting::OneSided, fogged);
        out_.lines.push_back(l);
    }

    // Takes over the vertices. Fewer than three enclose no area and are dropped, which lets
    // callers pass on whatever cleaning left.
    void face(std::vector<Vec3> vertices, Vec3 normal, DrawnLook look) {
        if (vertices.size() < 3)
            return;
        out_.faces.push_back({std::move(vertices), normal, look});
    }

    // Shape 1 gives a dot sized in pixels, other shapes a lit ball sized in scene units. Neither
    // is fogged, and a size index outside the tables adds nothing.
    void point(Vec3 position, uint32_t colour, int size, int shape) {
        if (shape == 1) {
            const float pixels = flatPointSize(size) * style_.pixelScale;
            if (pixels > 0.0f)
                out_.dots.push_back({position, pixels, look(colour, Lighting::Unlit, false)});
            return;
        }
        const double radius = solidPointRadius(size);
        if (radius > 0.0)
            out_.balls.push_back({position, radius, look(colour, Lighting::TwoSided, false)});
    }

    // Shared by segments, lines, rays, arc chords and point traces, so these all follow the same
    // rule for flat and solid and are fogged alike.
    void segment(Vec3 a, Vec3 b, uint32_t colour, int size, int shape) {
        if (shape == 1) {
            const float width = flatLineWidth(size);
            if (width > 0.0f)
                flatLine(a, b, colour, width, true);
            return;
        }
        const double radius = solidTubeRadius(size);
        if (radius > 0.0)
            tube(a, b, radius, colour, true);
    }

    // sizeIndex −1: an axis, its shaft and head scaled by the axes length.
    void arrow(Vec3 tail, Vec3 head, uint32_t colour, int size, int shape, double axesLength) {
        const bool axis = size == -1;
        const bool flat = !axis && shape == 1;
        // Holds pixels for a flat arrow but a radius in scene units for an axis or a solid one,
        // which is why the two uses below are kept apart. An axis of length 10 gets a shaft radius
        // of 0.2 and a head 1 long with radius 0.5.
        const double shaft = axis   ? axesLength * AXIS_SHAFT_FRACTION
                             : flat ? flatLineWidth(size)
                                    : solidTubeRadius(size);
        // The flat shaft runs right to the tip, whereas the solid one further down stops at the
        // cone's base so that its thickness does not show around the point.
        if (flat && shaft > 0.0)
            flatLine(tail, head, colour, static_cast<float>(shaft), true);
        const double length = distance(tail, head);
        const double headLength = axis ? length / AXIS_HEAD_DIVISOR : ARROW_HEAD_LENGTH;
        const double headRadius = axis ? headLength / 2.0 : ARROW_HEAD_RADIUS;
        const Vec3 u = unitFrom(tail, head);
        const Vec3 base = head - headLength * u;
        Vec3 p, q;
        frameAround(u, p, q);
        // The cone's side, one triangle per slice, lit by the normals of its flanks.
        for (int i = 0; i < CONE_SLICES; ++i) {
            // Fifteen slices turn 24 degrees each, the first from 0 to 24 and the last from 336 to
            // 360.
            const double t0 = 2.0 * std::numbers::pi * i / CONE_SLICES;
            const double t1 = 2.0 * std::numbers::pi * (i + 1) / CONE_SLICES;
            const Vec3 r0 = std::cos(t0) * p + std::sin(t0) * q;
            const Vec3 r1 = std::cos(t1) * p + std::sin(t1) * q;
            const Vec3 a = base + headRadius * r0;
            const Vec3 b = base + headRadius * r1;
            // As p, q and u form a right-handed frame and b follows a in the turn from p to q,
            // this product points out of the cone. The order of its operands matters because the
            // side is lit from one side only.
            Vec3 n = cross(b - a, head - a);
            n = unitVector(n).end;
            face({a, b, head}, n, look(colour, Lighting::OneSided, true));
        }
        if (!flat && shaft > 0.0)
            tube(tail, base, shaft, colour, true);
    }

    // Builds a closed ring of strokes around the unit normal n. Radius 1 gives 50 chords of 7.2
    // degrees each. A radius of zero or less, or a size index outside the tables, adds nothing.
    void circle(Vec3 centre, double radius, Vec3 n, uint32_t colour, int size, int shape) {
        const int chords = circleChordCount(radius);
        if (chords <= 0 || radius <= 0.0)
            return;
        Vec3 u, v;
        frameAround(n, u, v);
        const bool flat = shape == 1;
        const float width = flatLineWidth(size) * style_.pixelScale;
        const double tubeRadius = solidTubeRadius(size);
        if ((flat && width <= 0.0f) || (!flat && tubeRadius <= 0.0))
            return;
        Vec3 previous = centre + radius * u;
        for (int j = 1; j <= chords; ++j) {
            // The remainder turns the last step into angle 0, so the ring ends exactly on its
            // starting point instead of a rounding error away.
            const double t = 2.0 * std::numbers::pi * (j % chords) / chords;
            const Vec3 radial = std::cos(t) * u + std::sin(t) * v;
            const Vec3 next = centre + radius * radial;
            DrawnStroke l;
            l.a = previous;
            l.b = next;
            if (flat) {
                // A ring of radius 0 drawn as outlines, lit by its inward normals.
                l.pixelWidth = width;
                // The angle of the chord's middle, between its two ends: 3.6 degrees for the first
                // of 50 chords.
                const double tm = 2.0 * std::numbers::pi * (j - 0.5) / chords;
                l.normal = -1.0 * (std::cos(tm) * u + std::sin(tm) * v);
            } else {
                l.radius = tubeRadius;
            }
            l.look = look(colour, Lighting::OneSided, false);
            out_.lines.push_back(l);
            previous = next;
        }
    }

    void arc(Vec3 start, Vec3 axis1, Vec3 axis2, double angle, uint32_t colour, int size,
             int shape) {
        // The first axis point serves as the centre. With radius 2 and a quarter turn the length
        // is about 3.14, which gives 30 chords of 3 degrees each.
        const double radius = distance(axis1, start);
        const int chords = arcChordCount(radius * angle);
        if (chords <= 0)
            return;
        const double step = angle / chords;
        Vec3 current = start;
        for (int i = 0; i < chords; ++i) {
            Vec3 next = current;
            rotateAboutAxis(axis1, axis2, current, step, next);
            // Every chord but the last is drawn 8 percent too long to cover the joint; the last
            // stops exactly at the arc's end.
            const Vec3 end =
                i < chords - 1
                    ? pointAlong(current, next, ARC_CHORD_OVERLAP * distance(next, current))
                    : next;
            segment(current, end, colour, size, shape);
            // Continues from the true point on the arc and not from the lengthened end, so the
            // overlaps do not add up.
            current = next;
        }
    }

    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 n, uint32_t colour) {
        face({a, b, c}, n, look(colour, Lighting::TwoSided, false));
    }

    void locus(const Element& e, uint32_t colour) {
        // Handled first because a surface locus is a class of its own. The cast to LocusElement
        // further down is valid just for the three types let through by the next test.
        if (e.type == ET_LOCUS_OF_POINT_ON_SURFACE) {
            surfaceGrid(static_cast<const SurfaceLocusElement&>(e), colour);
            return;
        }
        if (e.type != ET_LOCUS_OF_POINT && e.type != ET_LOCUS_OF_SEGMENT &&
            e.type != ET_LOCUS_OF_CIRCLE)
            return;
        const auto& locus = static_cast<const LocusElement&>(e);
        const Element* traced = e.parent(0);
        if (!traced)
            return;
        const std::span<const LocusSample> samples = drawnLocusSamples(locus);
        // The traced parent decides the form: a point leaves a line, a segment or vector a ribbon,
        // a circle a tube-like surface. Without that parent nothing is drawn.
        switch (traced->kind) {
        case EK_POINT: trace(samples, colour, e.size, e.shape); break;
        case EK_VECTOR:
        case EK_SEGMENT: sweptSegments(samples, colour); break;
        case EK_CIRCLE: sweptCircles(locus.rings, samples, colour); break;
        default: break;
        }
    }

    void trace(std::span<const LocusSample> samples, uint32_t colour, int size, int shape) {
        // segment() would draw any shape other than 1 as solid, so other values have to be turned
        // away here.
        if (shape != 0 && shape != 1)
            return;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            const LocusSample& previous = samples[i - 1];
            const LocusSample& current = samples[i];
            // A jump or an undefined sample leaves a gap, and the trace starts again at the next
            // joined pair.
            if (!locusPointsJoined(previous.defined, current.defined, previous.first,
                                   current.first))
                continue;
            segment(previous.first, traceStepEnd(previous.first, current.first, shape), colour,
                    size, shape);
        }
    }

    // Fills the patch between each two joined samples with ten strips of two triangles, all
    // sharing one normal. The join test looks at the first ends alone.
    void sweptSegments(std::span<const LocusSample> samples, uint32_t colour) {
        for (std::size_t i = 1; i < samples.size(); ++i) {
            const LocusSample& u = samples[i - 1];
            const LocusSample& v = samples[i];
            if (!locusPointsJoined(u.defined, v.defined, u.first, v.first))
                continue;
            Vec3 u0 = u.first, u1 = u.second, v0 = v.first, v1 = v.second;
            // When the segment turns about its first end, u0 and v0 coincide and would give no
            // normal. Both pairs are swapped together so that matching ends stay matched.
            if (distance(u0, v0) < DISTANCE_EPSILON) {
                std::swap(u0, u1);
                std::swap(v0, v1);
            }
            const Vec3 n = planeNormal(u0, u1, v0);
            const double du = distance(u1, u0) / SWEPT_SEGMENT_PARTS;
            const double dv = distance(v1, v0) / SWEPT_SEGMENT_PARTS;
            Vec3 uj = u0, vj = v0;
            for (int j = 0; j < SWEPT_SEGMENT_PARTS; ++j) {
                // Measured from u0 each time, so rounding does not build up along the segment. A
                // segment 5 long is divided at 0.5, 1.0, 1.5 and so on.
                const Vec3 uNext = pointAlong(u0, u1, (j + 1) * du);
                const Vec3 vNext = pointAlong(v0, v1, (j + 1) * dv);
                triangle(uj, uNext, vj, n, colour);
                // Starts at the opposite corner so that it turns the same way as the first
                // triangle and fits their shared normal.
                triangle(vNext, vj, uNext, n, colour);
                uj = uNext;
                vj = vNext;
            }
        }
    }

    void sweptCircles(std::span<const LocusRing> rings, std::span<const LocusSample> samples,
                      uint32_t colour) {
        const std::size_t count = std::min(rings.size(), samples.size());
        for (std::size_t i = 1; i < count; ++i) {
            const LocusRing& u = rings[i - 1];
            const LocusRing& v = rings[i];
            if (!locusPointsJoined(samples[i - 1].defined, samples[i].defined, u[0], v[0]))
                continue;
            // Points with the same index on both rings are joined, so the rings must be equally
            // long. The last point is not linked back to the first here.
            for (std::size_t k = 0; k + 1 < u.size(); ++k) {
                const Vec3 n = planeNormal(u[k], u[k + 1], v[k]);
                triangle(u[k], u[k + 1], v[k], n, colour);
                triangle(v[k + 1], v[k], u[k + 1], n, colour);
            }
        }
    }

    void surfaceGrid(const SurfaceLocusElement& s, uint32_t colour) {
        const int rows = s.rowCount;
        const int columns = s.columnCount;
        // A cell needs two rows and two columns. The size test keeps cell() inside the grid, and
        // casting before multiplying avoids an int overflow in the product.
        if (rows < 2 || columns < 2 ||
            s.grid.size() < static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))
            return;
        auto cell = [&](int i, int j) -> const SurfaceCell& {
            // The grid is stored row by row: with 4 columns, row 2 and column 1 is entry 9.
            return s.grid[static_cast<std::size_t>(i * columns + j)];
        };
        for (int i = 0; i < rows - 1; ++i)
            for (int j = 0; j < columns - 1; ++j) {
                const SurfaceCell& a = cell(i, j);
                const SurfaceCell& b = cell(i, j + 1);
                const SurfaceCell& c = cell(i + 1, j);
                const SurfaceCell& d = cell(i + 1, j + 1);
                // All four corners must be defined and both diagonals shorter than the jump
                // distance, or the cell is left open.
                if (!a.defined || !b.defined || !c.defined || !d.defined ||
                    distance(c.position, b.position) >= LOCUS_JUMP_DISTANCE ||
                    distance(a.position, d.position) >= LOCUS_JUMP_DISTANCE)
                    continue;
                // The cell is split along the diagonal from b to c. Its four corners need not lie
                // in one plane, so each half gets its own normal.
                triangle(a.position, c.position, b.position,
                         planeNormal(a.position, c.position, b.position), colour);
                triangle(c.position, d.position, b.position,
                         planeNormal(c.position, d.position, b.position), colour);
            }
    }

    const DrawnSceneStyle& style_;
    DrawnScene& out_;
    int element_ = -1;
};

} // namespace

// The axes go in first, then the other elements, then the surfaces. Both walks keep list order,
// and a label is added right after its element.
DrawnScene drawnScene(const ElementList& list, const DrawnSceneStyle& style) {
    DrawnScene scene;
    SceneBuilder builder(style, scene);
    if (style.axes)
        builder.axes();
    // The surfaces after everything else, as the screen draws them.
    for (int pass = 0; pass < 2; ++pass) {
        const bool surfaces = pass == 1;
        // The parts of a regular polygon or polyhedron show their owner's selection.
        int ownedLeft = 0;
        // Together with the counter it starts afresh in each pass, since the walk begins again at
        // the head.
        bool ownerSelected = false;
        for (const Element* e = list.head(); e; e = nextSkipping(e, {.compounds = true})) {
            bool selected = e->selected != 0;
            // Must run before the test that skips elements: parts that are hidden or belong to the
            // other pass still use up the count. An owner with 5 parts passes its selection to the
            // next 5 elements walked, so the parts have to follow their owner directly.
            if (ownedLeft > 0) {
                --ownedLeft;
                selected = ownerSelected;
            }
            if (e->kind == EK_REGULAR_POLYGON || e->kind == EK_POLYHEDRON) {
                ownedLeft = subElementCount(*e);
                ownerSelected = e->selected != 0;
            }
            if (isSurfaceLike(e->kind) != surfaces || !elementShown(*e, style.showHidden))
                continue;
            // The position in the list itself, not a count of the elements drawn, so it still fits
            // when some are skipped.
            const int position = list.positionOf(e);
            // As drawnColour, with the owner's selection in place of a part's own.
            const uint32_t colour = selected     ? style.selectionColour
                                    : e->visible ? e->colour
                                                 : style.hiddenColour;
            builder.element(*e, position, colour);
            // hasName is tested first because label() reads the name without checking it.
            if (e->showLabel && hasName(*e))
                builder.label(*e, position);
        }
    }
    return scene;
}

DrawnSceneStyle drawnSceneStyle(const Construction& c, bool showHidden, float pixelScale) {
    DrawnSceneStyle style;
    style.showHidden = showHidden;
    style.hiddenColour = c.hiddenColour;
    style.selectionColour = c.selectionColour;
    style.labelFont = c.labelFont;
    style.labelColour = c.labelColour;
    style.axes = c.view.axesShown != 0;
    style.axesArrows = c.view.axesArrows != 0;
    style.axesLength = c.view.axesLength;
    // Projection 1 is the one value that turns central projection, and with it the fog, off.
    style.centralProjection = c.view.projection != 1;
    style.pixelScale = pixelScale;
    return style;
}

DrawnScene drawnScene(const Construction& c, bool showHidden, float pixelScale) {
    // The style is a temporary that lives until the inner call returns, long enough for the
    // builder that refers to it.
    return drawnScene(c.currentList(), drawnSceneStyle(c, showHidden, pixelScale));
}

} // namespace kaln
