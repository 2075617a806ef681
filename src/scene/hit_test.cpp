#include "scene/hit_test.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "geometry/vector_math.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/polyhedra.h"
#include "model/elements/regular_polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "model/elements/texts.h"
#include "scene/drawn_geometry.h"

namespace kaln {

namespace {

// Distance divisors of the tolerance scale: the tolerance grows with the distance from the
// viewer so that far elements stay as easy to pick on screen as near ones.
struct ScaleDivisors {
    double central;
    double parallel;
};
constexpr ScaleDivisors POINTS_AND_STRAIGHTS{5.0, 500.0};
constexpr ScaleDivisors CURVES{2.0, 500.0};
constexpr ScaleDivisors SURFACE_GRID{2.0, 200.0};

// Picking tests fewer chords than a large circle is drawn with; each chord's point is moved
// onto the circle, so the coarser chords lose nothing.
constexpr int MAX_PICK_CHORDS = 199;

constexpr int POINT_LOCUS_STRIDE = 4;
constexpr int SEGMENT_LOCUS_STRIDE = 4;
constexpr int CIRCLE_LOCUS_STRIDE = 5;
constexpr int SURFACE_LOCUS_STRIDE = 3;
constexpr int SURFACE_GRID_SIZE_INDEX = 4; // grid points pick like the largest solid point

// A straight element is never harder to hit than one of this size index.
constexpr int MIN_STRAIGHT_PICK_SIZE = 1;

double divisor(ScaleDivisors k, const PickContext& pick) {
    return pick.projectionKind == 1 ? k.parallel : k.central;
}

double scaleAt(Vec3 hit, ScaleDivisors k, const PickContext& pick) {
    return distanceScale(distance(pick.ray.nearPoint, hit), divisor(k, pick));
}

bool inFront(Vec3 hit, const PickRay& ray) {
    Vec3 unused;
    return clampToRay(hit, ray.nearPoint, ray.farPoint, unused) == 1;
}

// ---- Points and straight elements -----------------------------------------------------------

bool testPoint(PointElement& e, const PickContext& pick) {
    Vec3 foot;
    double dist = 0.0;
    if (!footOnLine(e.position, pick.ray.nearPoint, pick.ray.farPoint, foot, dist))
        return false;
    e.hitPoint = e.position;
    if (!inFront(e.position, pick.ray))
        return false;
    return pointHitTolerance(e.size, distance(pick.ray.nearPoint, e.position), pick) > dist;
}

bool testStraight(StraightElement& e, const PickContext& pick) {
    Vec3 onRay;
    Vec3 onElement;
    double dist = 0.0;
    const ResultCode closest = closestPointsOfLines(pick.ray.nearPoint, pick.ray.farPoint, e.first,
                                                    e.second, onRay, onElement, dist);
    if (closest == 0)
        return false;
    // Seen exactly along its direction the element has no nearest point of its own; the
    // ray's near point stands for it, at the element's distance.
    Vec3 hit = closest == 2 ? onRay : onElement;
    Vec3 end;
    bool within = true;
    if (e.kind == EK_VECTOR || e.kind == EK_SEGMENT)
        within = clampToSegment(hit, e.first, e.second, end) == 1;
    else if (e.kind == EK_RAY)
        within = clampToRay(hit, e.first, e.second, end) == 1;
    if (!within) {
        e.hitPoint = end;
        return false;
    }
    e.hitPoint = hit;
    if (!inFront(hit, pick.ray))
        return false;
    const double tolerance =
        std::max(solidTubeRadius(e.size), solidTubeRadius(MIN_STRAIGHT_PICK_SIZE));
    return tolerance * scaleAt(hit, POINTS_AND_STRAIGHTS, pick) > dist;
}

// ---- Circles and arcs -------------------------------------------------------------------------

struct RoundShape {
    Vec3 centre;
    Vec3 start;
    PointPair axis;
    double radius;
    double step; // radians per chord
    int chords;
    int size;
};

// The right-handed turn of one chord about the axis through the centre. It is the turn
// rotateAboutAxis makes, with its cosine and sine found once rather than at every chord:
// a circle is tested on every mouse move.
struct ChordTurn {
    Vec3 centre;
    Vec3 axis; // unit
    double cosine;
    double sine;

    Vec3 operator()(Vec3 p) const {
        const Vec3 v = p - centre;
        const double along = dot(axis, v);
        return centre + cosine * v + sine * cross(axis, v) + (along * (1.0 - cosine)) * axis;
    }
};

// The pick ray with what every chord of a circle needs of it, computed once.
struct RayLine {
    Vec3 nearPoint;
    Vec3 farPoint;
    Vec3 direction; // far − near
    double lengthSquared;
    double length;

    explicit RayLine(const PickRay& ray)
        : nearPoint(ray.nearPoint), farPoint(ray.farPoint), direction(ray.farPoint - ray.nearPoint),
          lengthSquared(dot(direction, direction)), length(distance(ray.nearPoint, ray.farPoint)) {}

    // footOnLine of x on the ray's line, for a ray known to be proper.
    double distanceTo(Vec3 x) const {
        const Vec3 foot = nearPoint + (dot(x - nearPoint, direction) / lengthSquared) * direction;
        return distance(x, foot);
    }

    // The point of line pq nearest to the ray's line: closestPointsOfLines (near, far, p, q)
    // as it places its second point, for a ray known to be proper. False for a degenerate pq.
    bool nearestOn(Vec3 p, Vec3 q, Vec3& out) const {
        if (!pointsDistinct(p, q))
            return false;
        const Vec3 d2 = q - p;
        const double cosine = std::fabs(dot(direction, d2) / (length * distance(p, q)));
        if (PARALLEL_LOW < cosine && cosine < PARALLEL_HIGH) {
            // Parallel lines: the foot of the ray's near point.
            out = p + (dot(nearPoint - p, d2) / dot(d2, d2)) * d2;
            return true;
        }
        const Vec3 n = cross(direction, d2);
        const double s = dot(cross(direction, nearPoint - p), n) / dot(n, n);
        out = p + s * d2;
        return true;
    }
};

// Walks the chords from the start point, each end the previous one turned about the axis; the
// chord's point nearest to the ray is moved onto the curve and tested as a point of a tube. The
// first chord that passes is the hit; on a miss the nearest point tested stands for the curve.
bool testRound(const RoundShape& r, Element& e, const PickContext& pick) {
    // The axis direction through the centre: the circle's plane as it is drawn.
    const Vec3 a1 = r.centre;
    const Vec3 a2 = r.centre + (r.axis.end - r.axis.start);
    if (r.chords < 1 || r.chords > MAX_PICK_CHORDS || !pointsDistinct(a1, a2) ||
        !pointsDistinct(pick.ray.nearPoint, pick.ray.farPoint))
        return false;
    const ChordTurn turn{r.centre, normalize({a1, a2}).end, std::cos(r.step), std::sin(r.step)};
    const RayLine ray(pick.ray);
    const double tube = solidTubeRadius(r.size);

    std::array<Vec3, MAX_PICK_CHORDS + 1> ends;
    std::array<double, MAX_PICK_CHORDS + 1> endDistance;
    ends[0] = r.start;
    for (int i = 0; i < r.chords; ++i)
        ends[static_cast<std::size_t>(i + 1)] = turn(ends[static_cast<std::size_t>(i)]);
    for (int i = 0; i <= r.chords; ++i)
        endDistance[static_cast<std::size_t>(i)] =
            ray.distanceTo(ends[static_cast<std::size_t>(i)]);

    struct Tested {
        bool valid = false;
        Vec3 point;
        double dist = 0.0;
    };
    auto test = [&](int i) {
        const Vec3 p = ends[static_cast<std::size_t>(i)];
        const Vec3 q = ends[static_cast<std::size_t>(i + 1)];
        Tested t;
        Vec3 onChord;
        if (!ray.nearestOn(p, q, onChord))
            return t;
        clampToSegment(onChord, p, q, onChord);
        t.point = pointAlong(r.centre, onChord, r.radius);
        t.dist = ray.distanceTo(t.point);
        t.valid = true;
        return t;
    };

    // Most chords lie far from the ray. Every point a chord can yield lies within `reach` of
    // both its ends (the chord's length, plus how far the move onto the curve can carry it),
    // so a chord whose ends are both farther than `reach` beyond the tolerance and beyond a
    // point already known cannot change the outcome and is passed over.
    const double r0 = distance(r.start, r.centre);
    const double chord = distance(ends[0], ends[1]);
    const double midDepth = std::sqrt(std::max(0.0, r0 * r0 - chord * chord / 4.0));
    const double reach =
        (chord + std::fabs(r.radius - r0) + (r0 - midDepth)) * (1.0 + 1e-9) + 1e-12;
    const double widest =
        tube *
        distanceScale(distance(pick.ray.nearPoint, r.centre) + r.radius, divisor(CURVES, pick)) *
        (1.0 + 1e-9);
    auto farSide = [&](int i) {
        return std::max(endDistance[static_cast<std::size_t>(i)],
                        endDistance[static_cast<std::size_t>(i + 1)]);
    };
    int closest = 0;
    for (int i = 1; i < r.chords; ++i)
        if (farSide(i) < farSide(closest))
            closest = i;
    const Tested seed = test(closest);
    const double known = seed.valid ? seed.dist : std::numeric_limits<double>::infinity();

    Vec3 nearest;
    double nearestDist = std::numeric_limits<double>::infinity();
    for (int i = 0; i < r.chords; ++i) {
        const double lower = farSide(i) - reach;
        if (lower >= widest && lower > known)
            continue;
        const Tested t = i == closest ? seed : test(i);
        if (!t.valid)
            continue;
        if (tube * scaleAt(t.point, CURVES, pick) > t.dist && inFront(t.point, pick.ray)) {
            e.hitPoint = t.point;
            return true;
        }
        if (t.dist < nearestDist) {
            nearestDist = t.dist;
            nearest = t.point;
        }
    }
    if (nearestDist < std::numeric_limits<double>::infinity())
        e.hitPoint = nearest;
    return false;
}

bool testCircle(CircleElement& e, const PickContext& pick) {
    const int n = std::min(circleChordCount(e.radius), MAX_PICK_CHORDS);
    return testRound(
        {e.centre, e.startPoint, e.axis, e.radius, n > 0 ? FULL_TURN / n : 0.0, n, e.size}, e,
        pick);
}

bool testArc(ArcElement& e, const PickContext& pick) {
    const int n = arcChordCount(e.radius * e.sweep);
    return testRound({e.centre, e.startPoint, e.axis, e.radius, e.sweep / n, n, e.size}, e, pick);
}

// ---- Flat elements and spheres ----------------------------------------------------------------

bool testPlane(PlaneElement& e, const PickContext& pick) {
    const PlanePoints& pp = e.planePoints;
    Vec3 x;
    if (!linePlaneIntersection(pick.ray.nearPoint, pick.ray.farPoint, pp.p0, pp.p1, pp.p2, x))
        return false;
    e.hitPoint = x;
    // The square drawn last, not the unbounded plane.
    return inFront(x, pick.ray) && pointInPolygon(x, 4, e.corners.data(), pp.p0, pp.p1, pp.p2);
}

bool testPolygon(PolygonElement& e, const PickContext& pick) {
    const int n = std::min(e.vertexCount, static_cast<int32_t>(e.vertices.size()));
    if (n < 3)
        return false;
    const PlanePoints& pp = e.planePoints;
    Vec3 x;
    if (!linePlaneIntersection(pick.ray.nearPoint, pick.ray.farPoint, pp.p0, pp.p1, pp.p2, x))
        return false;
    e.hitPoint = x;
    if (!inFront(x, pick.ray))
        return false;
    const Vec3* v = e.vertices.data();
    if (pointInPolygon(x, n, v, pp.p0, pp.p1, pp.p2))
        return true;
    // Outside: the nearest point of the boundary stands for the polygon.
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        const Vec3 a = v[i];
        const Vec3 b = v[(i + 1) % n];
        Vec3 foot;
        double dist = 0.0;
        if (!footOnLine(x, a, b, foot, dist))
            continue;
        clampToSegment(foot, a, b, foot);
        const double d = distance(x, foot);
        if (d < best) {
            best = d;
            e.hitPoint = foot;
        }
    }
    return false;
}

bool testSphere(SphereElement& e, const PickContext& pick) {
    const Vec3 nearPoint = pick.ray.nearPoint;
    const Vec3 farPoint = pick.ray.farPoint;
    Vec3 entry;
    Vec3 exit;
    if (lineSphereIntersection(nearPoint, farPoint, e.centre, e.surfacePoint, entry, exit)) {
        e.hitPoint = entry;
        return inFront(entry, pick.ray);
    }
    Vec3 foot;
    double dist = 0.0;
    if (footOnLine(e.centre, nearPoint, farPoint, foot, dist))
        e.hitPoint = pointAlong(e.centre, foot, e.radius);
    return false;
}

// ---- Compounds --------------------------------------------------------------------------------

bool testRegularPolygon(RegularPolygonElement& e, const PickContext& pick) {
    Element* face = nth(static_cast<Element*>(&e), subElementCount(e));
    if (face == nullptr || face == &e || face->kind != EK_POLYGON)
        return false;
    const bool hit = hitTest(*face, pick);
    e.hitPoint = face->hitPoint;
    return hit;
}

bool testPolyhedron(PolyhedronElement& e, const PickContext& pick) {
    Element* face = nth(static_cast<Element*>(&e), e.generatedVertexCount + 1);
    bool any = false;
    double heldDistance = 0.0;
    for (int j = 0; j < e.faceCount && face != nullptr; ++j, face = face->next()) {
        if (face->kind != EK_POLYGON || !face->defined || !hitTest(*face, pick))
            continue;
        const double d = distance(pick.ray.nearPoint, face->hitPoint);
        // A held hit at distance 0 gives way to any other.
        if (!any || d < heldDistance || heldDistance == 0.0) {
            e.hitPoint = face->hitPoint;
            heldDistance = d;
            any = true;
        }
    }
    return any;
}

// ---- Loci -------------------------------------------------------------------------------------

bool testTriangle(Vec3 a, Vec3 b, Vec3 c, Element& e, const PickContext& pick) {
    Vec3 x;
    if (!linePlaneIntersection(pick.ray.nearPoint, pick.ray.farPoint, a, b, c, x))
        return false;
    const Vec3 triangle[3] = {a, b, c};
    // A sheet behind the viewer is not on screen and must not be picked.
    if (!inFront(x, pick.ray) || !pointInPolygon(x, 3, triangle, a, b, c))
        return false;
    e.hitPoint = x;
    return true;
}

bool testPointLocus(LocusElement& e, const PickContext& pick) {
    const auto count = static_cast<int>(e.samples.size());
    const double tube = solidTubeRadius(e.size);
    for (int i = POINT_LOCUS_STRIDE; i < count; i += POINT_LOCUS_STRIDE) {
        if (!locusSamplesJoined(e, i - POINT_LOCUS_STRIDE, i))
            continue;
        const Vec3 a = e.samples[static_cast<std::size_t>(i - POINT_LOCUS_STRIDE)].first;
        const Vec3 b = e.samples[static_cast<std::size_t>(i)].first;
        Vec3 onRay;
        Vec3 onChord;
        double dist = 0.0;
        if (!closestPointsOfLines(pick.ray.nearPoint, pick.ray.farPoint, a, b, onRay, onChord,
                                  dist))
            continue;
        e.hitPoint = onChord;
        Vec3 unused;
        if (inFront(onChord, pick.ray) && clampToSegment(onChord, a, b, unused) &&
            tube * scaleAt(onChord, CURVES, pick) > dist)
            return true;
    }
    return false;
}

bool testSegmentLocus(LocusElement& e, const PickContext& pick) {
    const auto count = static_cast<int>(e.samples.size());
    for (int i = SEGMENT_LOCUS_STRIDE; i < count; i += SEGMENT_LOCUS_STRIDE) {
        if (!locusSamplesJoined(e, i - SEGMENT_LOCUS_STRIDE, i))
            continue;
        const LocusSample& u = e.samples[static_cast<std::size_t>(i - SEGMENT_LOCUS_STRIDE)];
        const LocusSample& v = e.samples[static_cast<std::size_t>(i)];
        if (testTriangle(u.first, u.second, v.first, e, pick) ||
            testTriangle(v.second, v.first, u.second, e, pick))
            return true;
    }
    return false;
}

bool testCircleLocus(LocusElement& e, const PickContext& pick) {
    if (e.rings.size() != e.samples.size())
        return false;
    const auto count = static_cast<int>(e.samples.size());
    for (int i = CIRCLE_LOCUS_STRIDE; i < count; i += CIRCLE_LOCUS_STRIDE) {
        if (!locusSamplesJoined(e, i - CIRCLE_LOCUS_STRIDE, i))
            continue;
        const LocusRing& u = e.rings[static_cast<std::size_t>(i - CIRCLE_LOCUS_STRIDE)];
        const LocusRing& v = e.rings[static_cast<std::size_t>(i)];
        for (int k = 0; k + 1 < RING_POINTS; ++k) {
            const auto k0 = static_cast<std::size_t>(k);
            const auto k1 = k0 + 1;
            if (testTriangle(u[k0], u[k1], v[k0], e, pick) ||
                testTriangle(v[k1], v[k0], u[k1], e, pick))
                return true;
        }
    }
    return false;
}

bool testSurfaceLocus(SurfaceLocusElement& e, const PickContext& pick) {
    if (e.grid.size() <
        static_cast<std::size_t>(e.rowCount) * static_cast<std::size_t>(e.columnCount))
        return false;
    const double radius = solidPointRadius(SURFACE_GRID_SIZE_INDEX);
    for (int i = 0; i < e.rowCount; i += SURFACE_LOCUS_STRIDE)
        for (int j = 0; j < e.columnCount; j += SURFACE_LOCUS_STRIDE) {
            const SurfaceCell& cell = e.grid[static_cast<std::size_t>(i * e.columnCount + j)];
            if (!cell.defined)
                continue;
            Vec3 foot;
            double dist = 0.0;
            if (!footOnLine(cell.position, pick.ray.nearPoint, pick.ray.farPoint, foot, dist))
                return false;
            if (radius * scaleAt(cell.position, SURFACE_GRID, pick) > dist &&
                inFront(cell.position, pick.ray)) {
                e.hitPoint = cell.position;
                return true;
            }
        }
    return false;
}

// ---- Screen-anchored elements -----------------------------------------------------------------

bool testLabel(const LabelRect& rect, Element& e, const PickContext& pick) {
    e.hitPoint = pick.ray.nearPoint;
    return rect.contains(labelPixel(pick.mouseX, pick.pixelRatio),
                         labelPixel(pick.mouseY, pick.pixelRatio));
}

} // namespace

double distanceScale(double distanceFromNear, double k) {
    const double scale = distanceFromNear / k;
    return scale >= 1.0 ? scale : 1.0;
}

double pointHitTolerance(int sizeIndex, double distanceFromNear, const PickContext& pick) {
    // The sphere radius even for screen points: a large flat point is picked like a small one.
    return solidPointRadius(sizeIndex) *
           distanceScale(distanceFromNear, divisor(POINTS_AND_STRAIGHTS, pick));
}

bool hitTest(Element& element, const PickContext& pick) {
    switch (element.kind) {
    case EK_POINT: return testPoint(static_cast<PointElement&>(element), pick);
    case EK_VECTOR:
    case EK_SEGMENT:
    case EK_LINE:
    case EK_RAY: return testStraight(static_cast<StraightElement&>(element), pick);
    case EK_CIRCLE: return testCircle(static_cast<CircleElement&>(element), pick);
    case EK_ARC: return testArc(static_cast<ArcElement&>(element), pick);
    case EK_PLANE: return testPlane(static_cast<PlaneElement&>(element), pick);
    case EK_POLYGON: return testPolygon(static_cast<PolygonElement&>(element), pick);
    case EK_REGULAR_POLYGON:
        return testRegularPolygon(static_cast<RegularPolygonElement&>(element), pick);
    case EK_POLYHEDRON: return testPolyhedron(static_cast<PolyhedronElement&>(element), pick);
    case EK_SPHERE: return testSphere(static_cast<SphereElement&>(element), pick);
    case EK_LOCUS_CURVE:
    case EK_LOCUS_SURFACE:
        switch (element.type) {
        case ET_LOCUS_OF_POINT: return testPointLocus(static_cast<LocusElement&>(element), pick);
        case ET_LOCUS_OF_SEGMENT:
            return testSegmentLocus(static_cast<LocusElement&>(element), pick);
        case ET_LOCUS_OF_CIRCLE: return testCircleLocus(static_cast<LocusElement&>(element), pick);
        case ET_LOCUS_OF_POINT_ON_SURFACE:
            return testSurfaceLocus(static_cast<SurfaceLocusElement&>(element), pick);
        default: return false;
        }
    case EK_NUMBER: return testLabel(static_cast<NumberElement&>(element).labelRect, element, pick);
    case EK_COORDINATES:
        return testLabel(static_cast<CoordinatesElement&>(element).labelRect, element, pick);
    case EK_TEXT: return testLabel(static_cast<TextElement&>(element).labelRect, element, pick);
    default: return false;
    }
}

} // namespace kaln
