#include "model/elements/arcs.h"

#include "geometry/vector_math.h"
#include "model/elements/circles.h"
#include "model/elements/parents.h"
#include "model/elements/transforms.h"

namespace kaln {

namespace {

// The arc's three defining points: the parents' positions, or the source arc's points moved by
// the image's transformation (all three or none).
bool definingPoints(const ArcElement& arc, AngleUnit unit, Vec3& first, Vec3& through, Vec3& last) {
    if (arc.type == ET_ARC_3_POINTS) {
        first = positionOf(arc.parent(0));
        through = positionOf(arc.parent(1));
        last = positionOf(arc.parent(2));
        return true;
    }
    ImageTransform t;
    if (!isImageType(arc.type) || !prepareImageTransform(arc, unit, t))
        return false;
    const auto* source = static_cast<const ArcElement*>(arc.parent(0));
    return transformPoint(t, source->first, first) && transformPoint(t, source->through, through) &&
           transformPoint(t, source->last, last);
}

} // namespace

void ArcElement::compute(ElementList&, AngleUnit unit) {
    Vec3 f;
    Vec3 b;
    Vec3 e;
    // planeEquation fails exactly for collinear points; built once, the plane serves both the
    // normal (planeUnitNormal's own formula) and the centre.
    PlaneEquation plane;
    if (definingPoints(*this, unit, f, b, e)) {
        first = f;
        through = b;
        last = e;
        defined = planeEquation(first, through, last, plane);
    } else {
        defined = 0;
    }
    startPoint = first;
    if (!defined)
        return;

    // The normal of first, through, last in this order makes the three follow each other in the
    // positive sense, so an image rebuilt from its moved points keeps a positive sweep.
    axis = unitVector({plane.a, plane.b, plane.c});
    if (!circumcentre(first, through, last, plane, centre)) {
        defined = 0;
        return;
    }
    axis = moveTo(axis, centre);
    radius = distance(centre, through);
    // Three points within a few POINT_EPSILON of each other can lie too close to their centre
    // to measure an angle; such an arc has no usable sweep.
    defined = angleAroundAxis(first, centre, axis, last, sweep);
}

bool ArcElement::pointParameters(Vec3 point, double& u, double&) const {
    double angle = 0.0;
    // Not clamped: a point of the circle beyond the arc's end gives u > 1.
    u = angleAroundAxis(startPoint, centre, axis, point, angle) ? angle / sweep : 0.0;
    return true;
}

} // namespace kaln
