/*
 * Turns the element list into plain points, lines, triangles and labels for one frame.
 * buildSceneGeometry walks the list twice, first for the non-surface kinds and then for the
 * surfaces, and hands each shown element to a Builder, whose element() picks the routine for its
 * kind. Those routines reduce curves to chords and surfaces to triangles, and append them to the
 * output stamped with the current element's index and colour. Polygons pass through
 * triangulatePolygon, which can also be called on its own. The list is renumbered before anything
 * is built, and a name label is placed after its element has been built.
 */
#include "scene/scene_geometry.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "geometry/vector_math.h"
#include "model/catalogue.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "model/elements/texts.h"
#include "scene/drawn_geometry.h"
#include "scene/level_of_detail.h"
#include "scene/projection.h"
#include "scene/scene_labels.h"

namespace kaln {

namespace {

constexpr double PI = 3.141592653589793;
// A vector's cone, and an axis arrow's in units of its length.
constexpr double VECTOR_HEAD_LENGTH = 0.3;
constexpr double VECTOR_HEAD_RADIUS = 0.1;
constexpr double AXIS_SHAFT = 0.02;
// The subdivisions of a sphere's mesh: the fewest that keep its outline within half a pixel,
// between these.
constexpr SphereDivisions SPHERE_MINIMUM{8, 4};
constexpr SphereDivisions SPHERE_FIXED{49, 49};
// Polygon vertices closer than this to the one before are one vertex.
constexpr double POLYGON_VERTEX_MERGE = 0.0001;
// A swept segment is drawn as this many strips along its length.
constexpr int SWEPT_SEGMENT_STRIPS = 10;

// Adding 0.5 before the cast rounds to the nearest byte, where the cast alone would cut downwards:
// an alpha of 0.25 gives 63.75 + 0.5, hence 64 and not 63.
constexpr uint8_t POLYGON_ALPHA = static_cast<uint8_t>(POLYGON_DIFFUSE_ALPHA * 255.0f + 0.5f);
constexpr uint8_t SPHERE_ALPHA = static_cast<uint8_t>(SPHERE_DIFFUSE_ALPHA * 255.0f + 0.5f);

// A vector of zero length gives +z instead of a division by zero, so a collapsed face still
// carries a finite unit normal.
Vec3 unit(Vec3 v) {
    const double n = std::sqrt(dot(v, v));
    return n > 0.0 ? (1.0 / n) * v : Vec3{0, 0, 1};
}
// The normal points to the side from which a, b, c run anticlockwise. Corners in one line have a
// zero cross product and get the +z of unit().
Vec3 triangleNormal(Vec3 a, Vec3 b, Vec3 c) {
    return unit(cross(b - a, c - a));
}

// Appends one frame's primitives to `out_`. element() sets index_ and colour_, and the private
// routines stamp them on whatever they append, so those routines rely on element() having run for
// the same element. The transform, style and output are held by reference and must outlive the
// builder; the detail scale is computed once, from the transform, at construction.
class Builder {
  public:
    Builder(const SceneTransform& t, const SceneStyle& style, SceneGeometry& out)
        : t_(t), detail_(t), style_(style), out_(out) {}

    void axes() {
        if (!style_.axesShown)
            return;
        // Red sits in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
        constexpr uint32_t RED = 0x0000FF, GREEN = 0x00FF00, BLUE = 0xFF0000;
        const double l = style_.axesLength;
        const Vec3 ends[3] = {{l, 0, 0}, {0, l, 0}, {0, 0, l}};
        const uint32_t colours[3] = {RED, GREEN, BLUE};
        for (int i = 0; i < 3; ++i) {
            DrawnLine line{
                .from = {}, .to = ends[i], .colour = colours[i], .element = AXES_ELEMENT};
            if (style_.axesArrows) {
                // Arrows keep their proportions at any length: axes 10 long get a shaft of radius
                // 0.2 and a cone 1 long with a base radius of 0.5.
                line.width = l * AXIS_SHAFT;
                line.headLength = l / 10.0;
                line.headRadius = line.headLength / 2.0;
                // Arrows are fogged as vectors are; the line axes are not.
                line.fogged = true;
            } else {
                line.flat = true;
                line.width = 1.0;
            }
            out_.lines.push_back(line);
        }
        if (!style_.axesArrows)
            axisLetters(l);
    }

    // The line axes end in arrow tips and carry their letters, drawn with lines in units of
    // the axes' length.
    void axisLetters(double l) {
        // The letters lie between 1.1 and 1.2 axis lengths from the origin, and the arrow tips run
        // back from 1 to 0.9. With axes of length 5 the X spans 5.5 to 6 along its axis.
        struct Stroke {
            uint32_t colour;
            Vec3 from;
            Vec3 to;
        };
        constexpr uint32_t RED = 0x0000FF, GREEN = 0x00FF00, BLUE = 0xFF0000;
        static constexpr Stroke STROKES[] = {
            {RED, {1.1, 0.05, 0}, {1.2, -0.05, 0}},  {RED, {1.2, 0.05, 0}, {1.1, -0.05, 0}},
            {RED, {1, 0, 0}, {0.9, 0.1, 0}},         {RED, {1, 0, 0}, {0.9, -0.1, 0}},
            {GREEN, {-0.05, 1.2, 0}, {0, 1.15, 0}},  {GREEN, {0.05, 1.2, 0}, {0, 1.15, 0}},
            {GREEN, {0, 1.15, 0}, {0, 1.1, 0}},      {GREEN, {0, 1, 0}, {0.1, 0.9, 0}},
            {GREEN, {0, 1, 0}, {-0.1, 0.9, 0}},      {BLUE, {0, -0.05, 1.2}, {0, 0.05, 1.2}},
            {BLUE, {0, 0.05, 1.2}, {0, -0.05, 1.1}}, {BLUE, {0, -0.05, 1.1}, {0, 0.05, 1.1}},
            {BLUE, {0, 0, 1}, {0, 0.1, 0.9}},        {BLUE, {0, 0, 1}, {0, -0.1, 0.9}},
        };
        for (const Stroke& s : STROKES)
            out_.lines.push_back({.from = l * s.from,
                                  .to = l * s.to,
                                  .colour = s.colour,
                                  .flat = true,
                                  .width = 1.0,
                                  .element = AXES_ELEMENT});
    }

    // The index and colour are set before the switch because the routines it calls read them. The
    // element is not const since a plane gets its corners stored here. Kinds without a case, the
    // compound owners among them, add nothing themselves.
    void element(Element& e, int32_t index) {
        index_ = index;
        colour_ = drawnColour(e, style_.hiddenColour, style_.selectionColour);
        switch (e.kind) {
        case EK_POINT: point(static_cast<const PointElement&>(e).position, e); break;
        case EK_VECTOR: {
            const auto& s = static_cast<const StraightElement&>(e);
            DrawnLine& line = straight(s.first, s.second, e);
            // The cone is in scene units whatever the vector's length, unlike an axis arrow's. It
            // is set through the reference straight() returned, before another line is appended.
            line.headLength = VECTOR_HEAD_LENGTH;
            line.headRadius = VECTOR_HEAD_RADIUS;
            break;
        }
        case EK_SEGMENT: {
            const auto& s = static_cast<const StraightElement&>(e);
            straight(s.first, s.second, e);
            break;
        }
        case EK_LINE: {
            const auto& s = static_cast<const StraightElement&>(e);
            // A negative distance runs from the first point away from the second, so the drawn
            // piece is centred on the first point and is 2 × LINE_HALF_LENGTH long. A ray takes
            // the positive half alone.
            straight(pointAlong(s.first, s.second, -LINE_HALF_LENGTH),
                     pointAlong(s.first, s.second, LINE_HALF_LENGTH), e);
            break;
        }
        case EK_RAY: {
            const auto& s = static_cast<const StraightElement&>(e);
            straight(s.first, pointAlong(s.first, s.second, LINE_HALF_LENGTH), e);
            break;
        }
        case EK_CIRCLE: circle(static_cast<const CircleElement&>(e)); break;
        case EK_ARC: arc(static_cast<const ArcElement&>(e)); break;
        case EK_PLANE: {
            auto& plane = static_cast<PlaneElement&>(e);
            // The corners are kept in the element because labelAnchor() takes the plane's label
            // position from corners[0]; a label placed before this step would use the corners of
            // an earlier frame.
            plane.corners = planeSquareCorners(plane);
            const auto& c = plane.corners;
            // The square is flat, so the normal of its first half serves both triangles, which
            // share the diagonal from c[0] to c[2].
            const Vec3 n = triangleNormal(c[0], c[1], c[2]);
            triangle(c[0], c[1], c[2], n, SURFACE_COLOUR_ALPHA, false);
            triangle(c[0], c[2], c[3], n, SURFACE_COLOUR_ALPHA, false);
            break;
        }
        case EK_POLYGON: polygon(static_cast<const PolygonElement&>(e)); break;
        case EK_SPHERE: {
            const auto& s = static_cast<const SphereElement&>(e);
            sphere(s.centre, s.radius);
            break;
        }
        case EK_LOCUS_CURVE:
        case EK_LOCUS_SURFACE: locus(e); break;
        case EK_NUMBER: {
            const auto& n = static_cast<const NumberElement&>(e);
            windowLabel(DrawnLabel::Kind::Number, numberLabelText(n, style_.invalidValueText),
                        n.labelRect, OVERLAY_DEPTH_NUMBER, n.font);
            break;
        }
        case EK_COORDINATES: {
            const auto& c = static_cast<const CoordinatesElement&>(e);
            windowLabel(DrawnLabel::Kind::Coordinates,
                        coordinatesLabelText(c, style_.invalidValueText), c.labelRect,
                        OVERLAY_DEPTH_COORDINATES, c.font);
            break;
        }
        case EK_TEXT: {
            const auto& text = static_cast<const TextElement&>(e);
            windowLabel(DrawnLabel::Kind::Text, text.content, text.labelRect, OVERLAY_DEPTH_NUMBER,
                        {});
            break;
        }
        default: break;
        }
    }

    // Works in two steps: nameLabelPoint() finds the label's place in the scene, then
    // projectPoint() takes it to the window. Nothing is added if either fails, as for an element
    // with no name or a kind with no anchor. It uses the label colour of the style and the index
    // passed in, not the builder's current ones.
    void nameLabel(const Element& e, int32_t index) {
        Vec3 at;
        WindowPoint w;
        if (!nameLabelPoint(e, t_, at) || !projectPoint(t_, at, w))
            return;
        // The projected y counts upwards and a label's y downwards, hence the subtraction from the
        // viewport's height: in a viewport 600 high, 590 becomes 10.
        out_.labels.push_back({.kind = DrawnLabel::Kind::Name,
                               .text = *e.name,
                               .x = w.x,
                               .y = t_.viewport[3] - w.y,
                               .depth = w.depth,
                               .colour = style_.labelColour,
                               .font = style_.labelFont,
                               .element = index});
    }

  private:
    void point(Vec3 p, const Element& e) {
        // The shape also decides the unit of the size: pixels for a flat point, a radius in scene
        // units for a solid one.
        const bool flat = e.shape == 1;
        out_.points.push_back({.position = p,
                               .colour = colour_,
                               .flat = flat,
                               .size = flat ? flatPointSize(e.size) : solidPointRadius(e.size),
                               .element = index_});
    }

    // The returned reference points into out_.lines and lasts until the next line is appended,
    // which may move the vector's storage. Finish changing the line before calling this again.
    DrawnLine& straight(Vec3 a, Vec3 b, const Element& e) {
        const bool flat = e.shape == 1;
        out_.lines.push_back({.from = a,
                              .to = b,
                              .colour = colour_,
                              .flat = flat,
                              .width = flat ? flatLineWidth(e.size) : solidTubeRadius(e.size),
                              .fogged = true,
                              .element = index_});
        return out_.lines.back();
    }

    void circle(const CircleElement& c) {
        const int chords = circleChordCount(c.radius);
        if (chords <= 0)
            return;
        const Vec3 axis1 = c.centre;
        // The rotation axis is moved to pass through the centre while keeping the direction of the
        // circle's own axis.
        const Vec3 axis2 = c.centre + unitVector(c.axis.end - c.axis.start).end;
        Vec3 current = c.startPoint;
        // Each chord's end is turned from the start point by its full angle, not from the previous
        // end, so rounding does not build up and the last chord comes back to the start. Four
        // chords end at 90°, 180°, 270° and 360°.
        for (int i = 0; i < chords; ++i) {
            Vec3 next = c.startPoint;
            rotateAboutAxis(axis1, axis2, c.startPoint, 2.0 * PI * (i + 1) / chords, next);
            straight(current, next, c).fogged = false;
            current = next;
        }
    }

    void arc(const ArcElement& a) {
        const double radius = distance(a.axis.start, a.startPoint);
        // The chord count follows from the arc's length, radius times sweep in radians. A radius
        // of 2 and a sweep of 1.5 ask for the chords of a length of 3.
        const int chords = arcChordCount(radius * a.sweep);
        if (chords <= 0)
            return;
        const double step = a.sweep / chords;
        Vec3 current = a.startPoint;
        for (int i = 0; i < chords; ++i) {
            Vec3 next = current;
            rotateAboutAxis(a.axis.start, a.axis.end, current, step, next);
            straight(current, next, a);
            current = next;
        }
    }

    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 normal, uint8_t alpha, bool lit = true) {
        out_.triangles.push_back({.corners = {a, b, c},
                                  .normal = normal,
                                  .colour = colour_,
                                  .alpha = alpha,
                                  .lit = lit,
                                  .element = index_});
    }

    void polygon(const PolygonElement& p) {
        // A negative count is raised to 0 before the cast, which would otherwise turn it into a
        // huge unsigned number and select all the stored vertices. With 8 stored and a count of 5,
        // the first 5 are used.
        const std::size_t n =
            std::min(p.vertices.size(), static_cast<std::size_t>(std::max(p.vertexCount, 0)));
        const std::vector<Vec3> vertices(p.vertices.begin(),
                                         p.vertices.begin() + static_cast<std::ptrdiff_t>(n));
        const PlanePoints& pp = p.planePoints;
        const Vec3 normal = planeUnitNormal(pp.p0, pp.p1, pp.p2).end;
        // The index triples refer to this list, not to `vertices`: once a vertex has been merged
        // away, the two no longer match.
        std::vector<Vec3> kept;
        for (const auto& t : triangulatePolygon(vertices, normal, kept))
            triangle(kept[t[0]], kept[t[1]], kept[t[2]], normal, POLYGON_ALPHA);
    }

    void sphere(Vec3 centre, double radius) {
        // Written as a negated comparison so that a NaN radius is rejected along with zero and
        // negative ones.
        if (!(radius > 0.0) || !detail_.ballInView(centre, radius))
            return;
        // The radius in pixels at the outline picks the subdivision. It is infinite when the
        // sphere reaches the near plane, where no size can be given, and the full fixed mesh is
        // used instead.
        const double pixels = radius * detail_.sphereOutlineScale(centre, radius);
        const SphereDivisions d = std::isfinite(pixels)
                                      ? sphereDivisionsFor(pixels, SPHERE_MINIMUM, SPHERE_FIXED)
                                      : SPHERE_FIXED;
        // Unit direction of a mesh corner: slices turn about z, and stacks go down from the +z
        // pole at stack 0 to the −z pole at stack d.stacks. The last slice's far edge, at 2π,
        // meets the first slice's near edge.
        auto at = [&](int slice, int stack) {
            const double theta = 2.0 * PI * slice / d.slices;
            const double phi = PI * stack / d.stacks;
            return Vec3{std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta),
                        std::cos(phi)};
        };
        for (int stack = 0; stack < d.stacks; ++stack) {
            for (int slice = 0; slice < d.slices; ++slice) {
                const Vec3 n00 = at(slice, stack), n10 = at(slice + 1, stack);
                const Vec3 n01 = at(slice, stack + 1), n11 = at(slice + 1, stack + 1);
                const auto place = [&](Vec3 n) { return centre + radius * n; };
                // At the top pole n00 and n10 coincide, and at the bottom pole n01 and n11 do, so
                // the triangle that would have no area is left out there. A mesh of 8 × 4 gives 2
                // × 8 × 3 = 48 triangles.
                if (stack > 0)
                    triangle(place(n00), place(n01), place(n10), unit(n00 + n01 + n10),
                             SPHERE_ALPHA);
                if (stack < d.stacks - 1)
                    triangle(place(n10), place(n01), place(n11), unit(n10 + n01 + n11),
                             SPHERE_ALPHA);
            }
        }
    }

    void locus(const Element& e) {
        // Surface loci are held in a class of their own, so they are dealt with before the cast to
        // LocusElement, which the type check below guards.
        if (e.type == ET_LOCUS_OF_POINT_ON_SURFACE) {
            surfaceGrid(static_cast<const SurfaceLocusElement&>(e));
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
        // Starts at 1 to join each sample to the one before; with none or one nothing is drawn. A
        // pair that is not joined leaves a gap, and the next pair is judged afresh.
        for (std::size_t i = 1; i < samples.size(); ++i) {
            const LocusSample& u = samples[i - 1];
            const LocusSample& v = samples[i];
            if (!locusPointsJoined(u.defined, v.defined, u.first, v.first))
                continue;
            switch (traced->kind) {
            case EK_POINT:
                if (e.shape == 0 || e.shape == 1)
                    straight(u.first, v.first, e);
                break;
            case EK_VECTOR:
            case EK_SEGMENT: sweptSegment(u, v); break;
            case EK_CIRCLE:
                // Testing i is enough, since i − 1 is then in range too.
                if (i < locus.rings.size())
                    sweptRing(locus.rings[i - 1], locus.rings[i]);
                break;
            default: break;
            }
        }
    }

    void sweptSegment(const LocusSample& u, const LocusSample& v) {
        Vec3 u0 = u.first, u1 = u.second, v0 = v.first, v1 = v.second;
        // Segments that share their first point fan out from it: sweep from the other ends.
        if (distance(u0, v0) < DISTANCE_EPSILON) {
            // Without the swap u0 and v0 would coincide, and the normal taken from u0, u1, v0
            // below would collapse to the +z fallback.
            std::swap(u0, u1);
            std::swap(v0, v1);
        }
        const Vec3 normal = triangleNormal(u0, u1, v0);
        // Both segments are cut into equal tenths of their own length, so strips stay matched when
        // the lengths differ: lengths 5 and 10 advance by 0.5 and 1.
        const double du = distance(u1, u0) / SWEPT_SEGMENT_STRIPS;
        const double dv = distance(v1, v0) / SWEPT_SEGMENT_STRIPS;
        Vec3 uj = u0, vj = v0;
        for (int j = 0; j < SWEPT_SEGMENT_STRIPS; ++j) {
            const Vec3 uNext = pointAlong(u0, u1, (j + 1) * du);
            const Vec3 vNext = pointAlong(v0, v1, (j + 1) * dv);
            // The two halves of a strip share the edge uNext–vj and run round in the same
            // direction, so the single normal suits both.
            triangle(uj, uNext, vj, normal, 255);
            triangle(vNext, vj, uNext, normal, 255);
            uj = uNext;
            vj = vNext;
        }
    }

    void sweptRing(const LocusRing& u, const LocusRing& v) {
        // Joins neighbouring points without wrapping round, so the band closes where a ring's last
        // point repeats its first. `v` is read at the indices of `u` and must have as many points.
        // The test k + 1 < size also copes with an empty ring, where size − 1 would wrap.
        for (std::size_t k = 0; k + 1 < u.size(); ++k) {
            const Vec3 normal = triangleNormal(u[k], u[k + 1], v[k]);
            triangle(u[k], u[k + 1], v[k], normal, 255);
            triangle(v[k + 1], v[k], u[k + 1], normal, 255);
        }
    }

    void surfaceGrid(const SurfaceLocusElement& s) {
        const int rows = s.rowCount, columns = s.columnCount;
        // Fewer than two rows or columns enclose no square. The product is taken in size_t so that
        // it is not computed as an int, and a grid shorter than its stated size is not drawn at
        // all.
        if (rows < 2 || columns < 2 ||
            s.grid.size() < static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))
            return;
        auto cell = [&](int i, int j) -> const SurfaceCell& {
            // The cells are stored row by row: with 4 columns, cell (1, 2) is at index 6.
            return s.grid[static_cast<std::size_t>(i * columns + j)];
        };
        for (int i = 0; i < rows - 1; ++i) {
            for (int j = 0; j < columns - 1; ++j) {
                const SurfaceCell& a = cell(i, j);
                const SurfaceCell& b = cell(i, j + 1);
                const SurfaceCell& c = cell(i + 1, j);
                const SurfaceCell& d = cell(i + 1, j + 1);
                // A square is dropped whole if a corner is undefined or either diagonal reaches
                // the jump distance, so separate sheets of the surface are not bridged. Its
                // neighbours are judged on their own.
                if (!a.defined || !b.defined || !c.defined || !d.defined ||
                    distance(c.position, b.position) >= LOCUS_JUMP_DISTANCE ||
                    distance(a.position, d.position) >= LOCUS_JUMP_DISTANCE)
                    continue;
                triangle(a.position, c.position, b.position,
                         triangleNormal(a.position, c.position, b.position), 255);
                triangle(c.position, d.position, b.position,
                         triangleNormal(c.position, d.position, b.position), 255);
            }
        }
    }

    void windowLabel(DrawnLabel::Kind kind, std::string text, const LabelRect& r, double depth,
                     const FontRecord& font) {
        // The rectangle already counts y downwards, so unlike in nameLabel() nothing is flipped.
        out_.labels.push_back({.kind = kind,
                               .text = std::move(text),
                               .x = static_cast<double>(r.left),
                               .y = static_cast<double>(r.top),
                               .depth = depth,
                               .colour = colour_,
                               .font = font,
                               .element = index_});
    }

    const SceneTransform& t_;
    DetailScale detail_;
    const SceneStyle& style_;
    SceneGeometry& out_;
    int32_t index_ = 0;
    uint32_t colour_ = 0;
};

bool isCompoundOwner(int32_t kind) {
    return kind == EK_REGULAR_POLYGON || kind == EK_POLYHEDRON;
}

// A compound owner shows its selection through its sub-elements.
void copySelectionToSubElements(Element& owner) {
    // The sub-elements directly follow their owner in the list. The walk stops at their count or
    // at the end of the list, whichever comes first.
    Element* e = owner.next();
    for (int k = subElementCount(owner); k > 0 && e; --k, e = e->next())
        e->selected = owner.selected;
}

// Twice the signed area of the triangle a, b, c in the plane's own coordinates.
double signedArea(const std::vector<std::array<double, 2>>& p, std::size_t a, std::size_t b,
                  std::size_t c) {
    // Positive when a, b, c run anticlockwise: (0,0), (1,0), (0,1) give 1, and swapping two of
    // them gives −1.
    return (p[b][0] - p[a][0]) * (p[c][1] - p[a][1]) - (p[b][1] - p[a][1]) * (p[c][0] - p[a][0]);
}

// Needs a, b, c anticlockwise. Points on an edge count as inside, so a corner is not clipped while
// another vertex touches its triangle.
bool insideTriangle(const std::vector<std::array<double, 2>>& p, std::size_t a, std::size_t b,
                    std::size_t c, std::size_t q) {
    return signedArea(p, a, b, q) >= 0 && signedArea(p, b, c, q) >= 0 &&
           signedArea(p, c, a, q) >= 0;
}

} // namespace

// Each clipped ear removes one vertex and adds one triangle, and the closing fan covers the rest,
// so n kept vertices give n − 2 triangles: an L shape of 6 gives 4. The time can grow with the
// cube of n, as each clip may test every corner against every vertex.
std::vector<std::array<std::size_t, 3>> triangulatePolygon(const std::vector<Vec3>& vertices,
                                                           Vec3 normal, std::vector<Vec3>& kept) {
    kept.clear();
    // The comparison is with the previous input vertex, whether that one was kept or not: three in
    // a row 0.00008 apart leave the first.
    for (std::size_t j = 0; j < vertices.size(); ++j)
        if (j == 0 || distance(vertices[j], vertices[j - 1]) > POLYGON_VERTEX_MERGE)
            kept.push_back(vertices[j]);
    // The size test keeps a lone vertex from being compared with itself and dropped.
    if (kept.size() > 1 && distance(kept.back(), kept.front()) <= POLYGON_VERTEX_MERGE)
        kept.pop_back();
    std::vector<std::array<std::size_t, 3>> triangles;
    if (kept.size() < 3)
        return triangles;

    // Coordinates in the polygon's plane, turned so that the polygon runs anticlockwise.
    const Vec3 n = unit(normal);
    // Crossing with an axis nearly parallel to the normal would give a very short, inexact vector,
    // so y replaces x once |n.x| reaches 0.9. A normal of +z gives u = +y and v = −x, and u × v is
    // the normal again.
    const Vec3 u = unit(std::fabs(n.x) < 0.9 ? cross(n, Vec3{1, 0, 0}) : cross(n, Vec3{0, 1, 0}));
    const Vec3 v = cross(n, u);
    std::vector<std::array<double, 2>> p;
    for (const Vec3& k : kept)
        p.push_back({dot(k, u), dot(k, v)});
    // Sums to twice the signed area, positive for an anticlockwise polygon: the unit square gives
    // 2.
    double area = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    // Reversing the order of the indices is enough, and the coordinates stay as they are. Without
    // it a clockwise polygon would show its convex corners with negative area and no ear would be
    // found there.
    std::vector<std::size_t> ring(kept.size());
    for (std::size_t i = 0; i < ring.size(); ++i)
        ring[i] = area >= 0 ? i : ring.size() - 1 - i;

    // Ear clipping; a ring without an ear (a polygon crossing itself) is closed by a fan.
    while (ring.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < ring.size() && !clipped; ++i) {
            const std::size_t a = ring[(i + ring.size() - 1) % ring.size()];
            const std::size_t b = ring[i];
            const std::size_t c = ring[(i + 1) % ring.size()];
            // A corner that bends inwards or lies on a straight line is not an ear.
            if (signedArea(p, a, b, c) <= 0)
                continue;
            bool empty = true;
            for (std::size_t q : ring)
                if (q != a && q != b && q != c && insideTriangle(p, a, b, c, q)) {
                    empty = false;
                    break;
                }
            if (!empty)
                continue;
            triangles.push_back({a, b, c});
            // The scan ends after the erase and starts again on the shorter ring, because cutting
            // an ear can change whether its neighbours are ears.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        // Without an ear the ring would stay the same and the outer loop would never end.
        if (!clipped)
            break;
    }
    for (std::size_t i = 1; i + 1 < ring.size(); ++i)
        triangles.push_back({ring[0], ring[i], ring[i + 1]});
    return triangles;
}

void buildSceneGeometry(ElementList& list, const SceneTransform& transform, const SceneStyle& style,
                        SceneGeometry& out) {
    out = {};
    // Must come before any element is built, as e->index is what the primitives carry to name
    // their element.
    list.renumber();
    Builder builder(transform, style, out);
    builder.axes();
    // Two walks keep the list's own order within each group, so surfaces that may be translucent
    // follow the other kinds.
    for (int pass = 0; pass < 2; ++pass) {
        const bool surfaces = pass == 1;
        for (Element* e = list.head(); e; e = nextSkipping(e, {.compounds = true})) {
            if (isSurfaceLike(e->kind) != surfaces) {
                // The vertices of a compound come in the first pass: they take its
                // selection now.
                if (!surfaces && isCompoundOwner(e->kind) && elementShown(*e, style.showHidden))
                    copySelectionToSubElements(*e);
                continue;
            }
            if (!elementShown(*e, style.showHidden))
                continue;
            // Done before the walk reaches the sub-elements, whose drawn colour depends on their
            // selection.
            if (isCompoundOwner(e->kind))
                copySelectionToSubElements(*e);
            builder.element(*e, e->index);
            // nameLabel() does not look at showLabel itself, so this test is what keeps a
            // switched-off name out.
            if (e->showLabel && hasName(*e))
                builder.nameLabel(*e, e->index);
        }
    }
}

} // namespace kaln
