/*
 * Finds the two points that fix a vector, segment, line or ray, and converts a point on it to a
 * parameter. compute picks the construction by type, writes first and second, then rebuilds line
 * from them. pointParameters measures against that stored line, so a compute must come first, also
 * on a fresh copy.
 */
#include "model/elements/straight.h"

#include "geometry/vector_math.h"
#include "model/elements/parents.h"
#include "model/elements/transforms.h"

namespace kaln {

namespace {

const StraightElement* straightOf(const Element* e) {
    return static_cast<const StraightElement*>(e);
}

} // namespace

void StraightElement::compute(ElementList&, AngleUnit unit) {
    defined = 1;
    switch (type) {
    case ET_VECTOR:
    case ET_SEGMENT:
    case ET_LINE:
    case ET_RAY:
        first = positionOf(parent(0));
        second = positionOf(parent(1));
        break;
    case ET_PARALLEL_LINE: {
        const StraightElement* s = straightOf(parent(0));
        first = positionOf(parent(1));
        // The parent's direction is added to the given point: a parent from (0,0,0) to (2,1,0) and
        // the point (5,5,0) give second = (7,6,0).
        second = first + (s->second - s->first);
        break;
    }
    case ET_PERPENDICULAR_LINE: {
        const StraightElement* s = straightOf(parent(0));
        const Vec3 p = positionOf(parent(1));
        Vec3 foot;
        double dist = 0.0;
        if (footOnLine(p, s->first, s->second, foot, dist)) {
            first = p;
            second = foot;
        } else {
            defined = 0;
        }
        break;
    }
    case ET_NORMAL_LINE: {
        const PlanePoints f = parent(0)->supportingPlane();
        first = positionOf(parent(1));
        second = first + planeUnitNormal(f.p0, f.p1, f.p2).end;
        break;
    }
    case ET_VECTOR_SUM:
        first = positionOf(parent(2));
        // The sum is moved to start at the third parent, so only its end is still needed.
        second = moveTo(vectorSum(lineOf(parent(0)), lineOf(parent(1))), first).end;
        break;
    case ET_PLANES_INTERSECTION_LINE: {
        const PlanePoints e = parent(0)->supportingPlane();
        const PlanePoints g = parent(1)->supportingPlane();
        PlaneEquation pe;
        PlaneEquation pg;
        PointPair common;
        if (planeEquation(e.p0, e.p1, e.p2, pe) && planeEquation(g.p0, g.p1, g.p2, pg) &&
            planesIntersectionLine(pe, pg, common)) {
            first = common.start;
            second = common.end;
        } else {
            defined = 0; // parallel planes: the previous points stay
        }
        break;
    }
    default:
        if (isImageType(type)) {
            const StraightElement* source = straightOf(parent(0));
            ImageTransform t;
            // An invalid rotation angle transforms nothing; a failing second point leaves the
            // first one already moved.
            if (!prepareImageTransform(*this, unit, t) ||
                !transformPoint(t, source->first, first) ||
                !transformPoint(t, source->second, second))
                defined = 0;
        } else {
            defined = 0;
        }
        break;
    }
    // Also runs after a failed case, so line matches whatever first and second now hold.
    line = {first, second};
    if (defined)
        defined = pointsDistinct(first, second);
}

bool StraightElement::pointParameters(Vec3 point, double& u, double&) const {
    // Scaled to be 0 at first and 1 at second, so the two must differ. With first (0,0,0), second
    // (4,0,0) and point (-2,0,0), t is 2/4 and the sign test makes it -0.5; a segment clamps that
    // to 0, a line keeps it.
    double t = distance(first, point) / pairLength(line);
    if (dot({point, first}, line) > POINT_EPSILON)
        t = -t; // behind the first point
    switch (kind) {
    case EK_VECTOR:
    case EK_SEGMENT:
        if (t < 0)
            t = 0;
        else if (t > 1)
            t = 1;
        break;
    case EK_RAY:
        if (t < 0)
            t = 0;
        break;
    default: break;
    }
    u = t;
    return true;
}

} // namespace kaln
