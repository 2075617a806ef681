#include "model/elements/spheres.h"

#include "geometry/vector_math.h"
#include "model/elements/parents.h"
#include "model/elements/transforms.h"

namespace kaln {

void SphereElement::compute(ElementList&, AngleUnit unit) {
    if (type == ET_SPHERE) {
        centre = positionOf(parent(0));
        surfacePoint = positionOf(parent(1));
        // A sphere of radius 0 stays defined; it simply cannot be hit or intersected.
        radius = distance(centre, surfacePoint);
        defined = 1;
        return;
    }
    ImageTransform t;
    if (!isImageType(type) || !prepareImageTransform(*this, unit, t)) {
        defined = 0;
        return;
    }
    const auto* source = static_cast<const SphereElement*>(parent(0));
    radius = source->radius;
    Vec3 c;
    Vec3 s;
    defined = transformPoint(t, source->centre, c) && transformPoint(t, source->surfacePoint, s);
    if (!defined)
        return;
    centre = c;
    surfacePoint = s;
}

// The parameters a point on the sphere is placed from: u the latitude in [−π/2, π/2], positive
// above the horizontal plane through the centre (the turn of centre + (r, 0, 0) about −y), and
// v the longitude in [0, 2π) from +x towards +y (the turn about +z that follows). Placing the
// point from them gives it back.
bool SphereElement::pointParameters(Vec3 point, double& u, double& v) const {
    const Vec3 up = centre + Vec3{0, 0, 1};
    const Vec3 reference = centre + Vec3{radius, 0, 0};
    const Vec3 horizontal = pointAlong(centre, {point.x, point.y, centre.z}, radius);

    double longitude = 0.0; // straight above or below the centre
    if (angleAtVertex(reference, centre, horizontal, longitude)) {
        Vec3 turned = horizontal;
        rotateAboutAxis(centre, up, reference, longitude, turned);
        if (distance(turned, horizontal) > POINT_EPSILON)
            longitude = FULL_TURN - longitude;
    }

    // Turned back into the half-plane of the reference point, the latitude is a plain angle.
    Vec3 meridian = point;
    rotateAboutAxis(centre, up, point, -longitude, meridian);
    double latitude = 0.0;
    if (angleAtVertex(meridian, centre, reference, latitude)) {
        Vec3 turned = reference;
        rotateAboutAxis(centre, centre - Vec3{0, 1, 0}, meridian, -latitude, turned);
        if (distance(turned, reference) > POINT_EPSILON)
            latitude = -latitude;
    }
    u = latitude;
    v = longitude;
    return true;
}

} // namespace kaln
