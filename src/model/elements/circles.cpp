#include "model/elements/circles.h"

#include "geometry/vector_math.h"
#include "model/elements/parents.h"
#include "model/elements/spheres.h"
#include "model/elements/transforms.h"

namespace kaln {

ResultCode circumcentre(Vec3 p1, Vec3 p2, Vec3 p3, const PlaneEquation& plane, Vec3& centre) {
    PlaneEquation bisector12;
    PlaneEquation bisector13;
    if (!planeNormalToLine(p1, p2, midpoint(p1, p2), bisector12) ||
        !planeNormalToLine(p1, p3, midpoint(p1, p3), bisector13))
        return 0;
    return threePlanesIntersection(bisector12, bisector13, plane, centre);
}

ResultCode angleAroundAxis(Vec3 from, Vec3 centre, PointPair axis, Vec3 to, double& angle) {
    double theta = 0.0;
    if (!angleAtVertex(from, centre, to, theta))
        return 0;
    // acos cannot tell the two sides apart: turn by theta and see whether that lands on `to`.
    const PointPair turn = moveTo(axis, centre);
    Vec3 turned = to;
    rotateAboutAxis(turn.start, turn.end, from, theta, turned);
    if (distance(turned, to) > POINT_EPSILON)
        theta = FULL_TURN - theta;
    angle = theta;
    return 1;
}

namespace {

const SphereElement* sphereOf(const Element* sphere) {
    return static_cast<const SphereElement*>(sphere);
}

} // namespace

void CircleElement::compute(ElementList&, AngleUnit unit) {
    switch (type) {
    case ET_CIRCLE_3_POINTS: {
        const Vec3 p1 = positionOf(parent(0));
        const Vec3 p2 = positionOf(parent(1));
        const Vec3 p3 = positionOf(parent(2));
        // planeEquation fails exactly for collinear points; built once, the plane serves both
        // the normal (planeUnitNormal's own formula) and the centre.
        PlaneEquation plane;
        defined = planeEquation(p1, p2, p3, plane);
        if (!defined)
            return;
        axis = unitVector({plane.a, plane.b, plane.c});
        if (!circumcentre(p1, p2, p3, plane, centre)) {
            defined = 0;
            return;
        }
        axis = moveTo(axis, centre);
        radius = distance(centre, p2);
        // Angles start at P1, so positive ones run towards P2 and P3.
        startPoint = p1;
        return;
    }
    case ET_CIRCLE_AROUND_AXIS: {
        const Vec3 p = positionOf(parent(0));
        const auto* s = static_cast<const StraightElement*>(parent(1));
        // The axis element's own points, neither moved nor normalised.
        axis = {s->first, s->second};
        if (!footOnLine(p, s->first, s->second, centre, radius)) {
            defined = 0;
            return;
        }
        startPoint = p;
        defined = radius > POINT_EPSILON; // a point on the axis describes no circle
        return;
    }
    case ET_SPHERES_INTERSECTION_CIRCLE: {
        const SphereElement* a = sphereOf(parent(0));
        const SphereElement* b = sphereOf(parent(1));
        defined = sphereSphereCircle(a->centre, a->surfacePoint, b->centre, b->surfacePoint, centre,
                                     startPoint, axis);
        if (defined)
            radius = distance(centre, startPoint);
        return;
    }
    case ET_PLANE_SPHERE_INTERSECTION_CIRCLE: {
        const PlanePoints plane = parent(0)->supportingPlane();
        const SphereElement* sphere = sphereOf(parent(1));
        defined = spherePlaneCircle(plane.p0, plane.p1, plane.p2, sphere->centre,
                                    sphere->surfacePoint, centre, startPoint, axis);
        if (defined)
            radius = distance(centre, startPoint);
        return;
    }
    default: break;
    }

    ImageTransform t;
    if (!isImageType(type) || !prepareImageTransform(*this, unit, t)) {
        defined = 0;
        return;
    }
    const auto* source = static_cast<const CircleElement*>(parent(0));
    radius = source->radius;
    // Moving the axis's two points, rather than its direction, lets a central symmetry reverse
    // it: the image then turns the other way.
    Vec3 c;
    Vec3 s;
    PointPair a;
    defined = transformPoint(t, source->centre, c) && transformPoint(t, source->startPoint, s) &&
              transformPoint(t, source->axis.start, a.start) &&
              transformPoint(t, source->axis.end, a.end);
    if (!defined)
        return;
    centre = c;
    startPoint = s;
    axis = a;
}

bool CircleElement::pointParameters(Vec3 point, double& u, double&) const {
    double angle = 0.0;
    u = angleAroundAxis(startPoint, centre, axis, point, angle) ? angle : 0.0;
    return true;
}

} // namespace kaln
