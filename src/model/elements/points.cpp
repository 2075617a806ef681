/*
 * Computes the positions of points: plain points, intersections, and points bound to a carrier
 * element. Positions come from parents that must already be computed, and the results are read by
 * dependents through positionOf. Intersections are found on unbounded carriers first and then
 * checked against the real extent of the parents. A point on an element goes the other way, from
 * stored parameters to a position on its carrier. Many failures leave the previous position in
 * place, so the defined flag must be read before the position.
 */
#include "model/elements/points.h"

#include "geometry/vector_math.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/parents.h"
#include "model/elements/polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/transforms.h"

namespace kaln {

namespace {

// This cast and the ones below are unchecked; callers have settled the class by the point's type
// or the parent's kind.
const CircleElement* circleOf(const Element* e) {
    return static_cast<const CircleElement*>(e);
}
const ArcElement* arcOf(const Element* e) {
    return static_cast<const ArcElement*>(e);
}
const SphereElement* sphereOf(const Element* e) {
    return static_cast<const SphereElement*>(e);
}
const PolygonElement* polygonOf(const Element* e) {
    return static_cast<const PolygonElement*>(e);
}

// The whole circle a circle or an arc lies on, as the intersection operations take it.
struct Round {
    Vec3 centre;
    double radius;
    PointPair axis;
};

Round roundOf(const Element* e) {
    // Anything that is not an arc is taken for a circle, so the parent must be one of the two.
    if (e->kind == EK_ARC) {
        const ArcElement* a = arcOf(e);
        return {a->centre, a->radius, a->axis};
    }
    const CircleElement* c = circleOf(e);
    return {c->centre, c->radius, c->axis};
}

bool insidePolygon(Vec3 x, const PolygonElement* polygon) {
    const PlanePoints& f = polygon->planePoints;
    return pointInPolygon(x, polygon->vertexCount, polygon->vertices.data(), f.p0, f.p1, f.p2);
}

// Whether an intersection found on the unbounded carrier also lies on the element itself.
bool withinBounds(Vec3 x, const Element* e) {
    Vec3 unused;
    switch (e->kind) {
    case EK_VECTOR:
    // A result of exactly 1 is required, meaning the point was already on the segment and did not
    // have to be moved to an end.
    case EK_SEGMENT: return clampToSegment(x, lineOf(e).start, lineOf(e).end, unused) == 1;
    case EK_RAY: return clampToRay(x, lineOf(e).start, lineOf(e).end, unused) == 1;
    case EK_ARC: {
        const ArcElement* a = arcOf(e);
        return pointOnArc(x, a->first, a->through, a->last);
    }
    case EK_POLYGON: return insidePolygon(x, polygonOf(e));
    // Lines, whole circles, planes and spheres have no bounds beyond the carrier, so whatever was
    // found on them stands.
    default: return true;
    }
}

} // namespace

// ---- Plain points -------------------------------------------------------------------------------

void PointElement::compute(ElementList&, AngleUnit unit) {
    switch (type) {
    case ET_FREE_POINT:
    // These have no parents to follow: their position is set elsewhere and is just declared usable
    // here.
    case ET_FIXED_POINT: defined = 1; return;
    case ET_POINT_FROM_NUMBERS: {
        const NumberElement* x = numberOf(parent(0));
        const NumberElement* y = numberOf(parent(1));
        const NumberElement* z = numberOf(parent(2));
        // Asks for valid values rather than defined numbers, since a number may exist without a
        // usable value.
        defined = x->valueValid && y->valueValid && z->valueValid;
        if (defined)
            position = {x->value, y->value, z->value};
        return;
    }
    case ET_MIDPOINT:
        position = midpoint(positionOf(parent(0)), positionOf(parent(1)));
        defined = 1;
        return;
    case ET_CIRCLE_CENTRE:
        position = circleOf(parent(0))->centre;
        defined = 1;
        return;
    case ET_ARC_CENTRE:
        position = arcOf(parent(0))->centre;
        defined = 1;
        return;
    case ET_POINT_BY_NUMBER: {
        const Vec3 a = positionOf(parent(0));
        const Vec3 b = positionOf(parent(1));
        const NumberElement* d = numberOf(parent(2));
        // Coinciding A and B give no direction to measure along.
        defined = d->valueValid && pointsDistinct(a, b);
        if (defined)
            position = pointAlong(a, b, d->value);
        return;
    }
    case ET_POINT_CENTRAL_SYMMETRY:
    case ET_POINT_AXIAL_SYMMETRY:
    case ET_POINT_PLANE_SYMMETRY:
    case ET_POINT_TRANSLATION:
    case ET_POINT_ROTATION: {
        ImageTransform t;
        // The image goes to a local first, so a failed transform cannot disturb the stored
        // position.
        Vec3 image;
        defined = prepareImageTransform(*this, unit, t) &&
                  transformPoint(t, positionOf(parent(0)), image);
        if (defined)
            position = image;
        return;
    }
    // The owner computes its vertices.
    case ET_REGULAR_POLYGON_VERTEX:
    // Returns without touching the position or the defined flag, because writing here would
    // overwrite what the owner has set.
    case ET_POLYHEDRON_VERTEX: return;
    default: defined = 0; return;
    }
}

// ---- Intersection points ------------------------------------------------------------------------

void IntersectionPointElement::compute(ElementList&, AngleUnit) {
    // The cases only collect candidates and a solution count in found. Choosing between the
    // candidates and testing bounds happens once, after the switch, for all types.
    Vec3 first;
    Vec3 second;
    ResultCode found = 0;
    bool twoSolutions = true;
    switch (type) {
    case ET_INTERSECTION_STRAIGHT_FLAT: {
        const PointPair& l = lineOf(parent(0));
        const PlanePoints f = parent(1)->supportingPlane();
        found = linePlaneIntersection(l.start, l.end, f.p0, f.p1, f.p2, first);
        twoSolutions = false;
        break;
    }
    case ET_INTERSECTION_STRAIGHT_SPHERE: {
        const PointPair& l = lineOf(parent(0));
        const SphereElement* s = sphereOf(parent(1));
        found = lineSphereIntersection(l.start, l.end, s->centre, s->surfacePoint, first, second);
        break;
    }
    case ET_INTERSECTION_STRAIGHT_STRAIGHT: {
        const PointPair& l0 = lineOf(parent(0));
        const PointPair& l1 = lineOf(parent(1));
        found = linesIntersect(l0.start, l0.end, l1.start, l1.end, first);
        twoSolutions = false;
        break;
    }
    case ET_INTERSECTION_ROUND_FLAT: {
        const Round c = roundOf(parent(0));
        const PlanePoints f = parent(1)->supportingPlane();
        found = circlePlaneIntersection(c.centre, c.radius, c.axis.start, c.axis.end, f.p0, f.p1,
                                        f.p2, first, second);
        break;
    }
    case ET_INTERSECTION_ROUND_SPHERE: {
        const Round c = roundOf(parent(0));
        const SphereElement* s = sphereOf(parent(1));
        found = circleSphereIntersection(c.centre, c.radius, c.axis.start, c.axis.end, s->centre,
                                         s->surfacePoint, first, second);
        break;
    }
    case ET_INTERSECTION_ROUND_ROUND: {
        const Round c0 = roundOf(parent(0));
        const Round c1 = roundOf(parent(1));
        found =
            circleCircleIntersection(c0.centre, c0.radius, c0.axis.start, c0.axis.end, c1.centre,
                                     c1.radius, c1.axis.start, c1.axis.end, first, second);
        break;
    }
    case ET_INTERSECTION_STRAIGHT_ROUND: {
        const PointPair& l = lineOf(parent(0));
        const Round c = roundOf(parent(1));
        found = lineCircleIntersection(l.start, l.end, c.centre, c.radius, c.axis.start, c.axis.end,
                                       first, second);
        break;
    }
    case ET_INTERSECTION_THREE_FLATS: {
        PlaneEquation pl[3];
        found = 1;
        // Stops at the first parent whose points give no plane equation; found is then 0 and the
        // intersection ends undefined.
        for (int k = 0; k < 3 && found; ++k) {
            const PlanePoints f = parent(k)->supportingPlane();
            found = planeEquation(f.p0, f.p1, f.p2, pl[k]);
        }
        if (found)
            found = threePlanesIntersection(pl[0], pl[1], pl[2], first);
        twoSolutions = false;
        break;
    }
    // An unlisted type leaves found at 0 and so ends undefined for either solution index.
    default: break;
    }

    if (!twoSolutions) {
        // Any result other than 1 is rejected, including codes for special positions that give no
        // single point.
        defined = found == 1;
        if (defined)
            position = first;
    } else if (solutionIndex == 0) {
        // One solution is enough for index 0. When a line moves from cutting a sphere to touching
        // it, found drops from 2 to 1: this point lives on while its partner becomes undefined.
        defined = found >= 1;
        if (defined)
            position = first;
    } else {
        // A tangent contact reported as one solution has no second one to follow.
        defined = found == 2;
        if (defined)
            position = second;
    }
    if (!defined)
        return;

    // Bounded parents reject the point but leave it where the unbounded carriers meet.
    for (int k = 0; k < parentCount; ++k) {
        // A segment from (0,0,0) to (1,0,0) and a line that crosses its extension at x = 3 give
        // the position (3,0,0) with defined set to 0.
        if (!withinBounds(position, parent(k))) {
            defined = 0;
            return;
        }
    }
}

// ---- Points on elements -------------------------------------------------------------------------

void PointOnElement::compute(ElementList&, AngleUnit) {
    // What the parameters mean depends on the carrier: a multiple of a length, an angle, a
    // fraction of a sweep, or two lengths. The curve loci choose their sweep ranges to match, so a
    // change here must be made there as well.
    const Element* carrier = parent(0);
    const double u = parameterU;
    const double v = parameterV;
    Vec3 p;
    switch (carrier->kind) {
    case EK_VECTOR:
    case EK_SEGMENT:
    case EK_LINE:
    case EK_RAY: {
        const PointPair& l = lineOf(carrier);
        // u counts in units of the distance between the two points. With the points 4 apart, u =
        // 0.25 lies 1 unit from the start; on a line or ray u may exceed 1.
        position = pointAlong(l.start, l.end, u * pairLength(l));
        break;
    }
    case EK_CIRCLE: {
        const CircleElement* c = circleOf(carrier);
        // The axis is moved so that it passes through the centre; turning about a parallel line
        // elsewhere would carry the point off the circle.
        const PointPair axis = moveTo(c->axis, c->centre);
        if (rotateAboutAxis(axis.start, axis.end, c->startPoint, u, p))
            position = p;
        break;
    }
    case EK_ARC: {
        const ArcElement* a = arcOf(carrier);
        const PointPair axis = moveTo(a->axis, a->centre);
        // u is a fraction of the sweep, so the point keeps its relative place when the arc grows:
        // u = 0.5 is the middle of the arc.
        if (rotateAboutAxis(axis.start, axis.end, a->startPoint, u * a->sweep, p))
            position = p;
        break;
    }
    case EK_PLANE:
    case EK_POLYGON: {
        const PlanePoints f = carrier->supportingPlane();
        // Inverse of obliqueCoordinates: u and v are lengths along the two directions, which need
        // not be perpendicular. With p0 (0,0,0), p1 (4,0,0), p2 (0,2,0), u = 3 and v = 1 the point
        // is (3,1,0).
        position = f.p0 + u * unitVector(f.p1 - f.p0).end + v * unitVector(f.p2 - f.p0).end;
        if (carrier->kind == EK_POLYGON) {
            const PolygonElement* polygon = polygonOf(carrier);
            // Parameters that lead outside put the point on the first edge; a polygon without
            // a first edge has nowhere else to put it.
            if (polygon->vertexCount >= 2 && !insidePolygon(position, polygon))
                position = midpoint(polygon->vertices[0], polygon->vertices[1]);
        }
        break;
    }
    case EK_SPHERE: {
        const SphereElement* s = sphereOf(carrier);
        const Vec3 o = s->centre;
        // Starts on the sphere in the x direction, tilts by u about the y direction and then turns
        // by v about the vertical z axis, like latitude and longitude. The order matters: a
        // quarter turn of u reaches a pole, where v no longer moves the point. With both at 0 the
        // point is the centre plus (radius, 0, 0).
        const Vec3 start = o + Vec3{s->radius, 0, 0};
        Vec3 turned;
        if (rotateAboutAxis(o, o + Vec3{0, -1, 0}, start, u, turned) &&
            rotateAboutAxis(o, o + Vec3{0, 0, 1}, turned, v, p))
            position = p;
        break;
    }
    default: break;
    }
    defined = 1;
}

} // namespace kaln
