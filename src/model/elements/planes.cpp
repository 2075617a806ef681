/*
 * Computes planes and locates points within them. A plane is held as three points, whichever way
 * it was constructed, so that dependents can read it through supportingPlane without knowing its
 * type. Each case of compute fills those points, and one common test at the end decides whether
 * they really span a plane.
 */
#include "model/elements/planes.h"

#include "geometry/vector_math.h"
#include "model/elements/parents.h"
#include "model/elements/transforms.h"

namespace kaln {

namespace {

// Writes the points one by one, so a failure part-way leaves the earlier ones transformed.
bool transformPlane(const ImageTransform& t, const PlanePoints& source, PlanePoints& out) {
    return transformPoint(t, source.p0, out.p0) && transformPoint(t, source.p1, out.p1) &&
           transformPoint(t, source.p2, out.p2);
}

} // namespace

void PlaneElement::compute(ElementList&, AngleUnit unit) {
    bool built = true;
    switch (type) {
    case ET_PLANE_3_POINTS:
        planePoints = {positionOf(parent(0)), positionOf(parent(1)), positionOf(parent(2))};
        break;
    case ET_MEDIATOR_PLANE: {
        const PointPair ab{positionOf(parent(0)), positionOf(parent(1))};
        const Vec3 m = midpoint(ab.start, ab.end);
        // Both directions added to the midpoint are perpendicular to AB. For A (0,0,0) and B
        // (2,0,0) the result is the plane x = 1.
        const PointPair n = perpendicularDirection(ab);
        planePoints = {m, m + n.end, m + unitCross(ab, n).end};
        break;
    }
    case ET_PARALLEL_PLANE: {
        const PlanePoints f = parent(0)->supportingPlane();
        const Vec3 p = positionOf(parent(1));
        // Moves the parent's two spanning vectors to the new point, which keeps their lengths and
        // the angle between them.
        planePoints = {p, p + (f.p1 - f.p0), p + (f.p2 - f.p0)};
        break;
    }
    case ET_PERPENDICULAR_PLANE: {
        const PointPair& s = lineOf(parent(0));
        built = perpendicularPlanePoints(s.start, s.end, positionOf(parent(1)), planePoints);
        break;
    }
    default:
        if (isImageType(type)) {
            ImageTransform t;
            built = prepareImageTransform(*this, unit, t) &&
                    transformPlane(t, parent(0)->supportingPlane(), planePoints);
        } else {
            built = false;
        }
        break;
    }
    // Three points on one line span no plane, so coinciding or aligned parents end as undefined
    // here.
    defined = built && nonCollinear(planePoints.p0, planePoints.p1, planePoints.p2);
}

// Draws parallels to both directions through x and measures where they cut the two lines through
// p0. With p0 (0,0,0), p1 (1,0,0), p2 (1,1,0) and x (3,2,0), the cuts are (1,0,0) and (2,2,0), so
// u is 1 and v is about 2.83.
void obliqueCoordinates(const PlanePoints& plane, Vec3 x, double& u, double& v) {
    const PointPair l1{plane.p0, plane.p1};
    const PointPair l2{plane.p0, plane.p2};
    const PointPair a = moveTo(l1, x);
    const PointPair b = moveTo(l2, x);
    // The lines cross by construction; only the degenerate case leaves the start value.
    Vec3 i1 = plane.p0;
    Vec3 i2 = plane.p0;
    linesIntersect(l1.start, l1.end, b.start, b.end, i1);
    linesIntersect(l2.start, l2.end, a.start, a.end, i2);
    u = distance(i1, plane.p0);
    v = distance(i2, plane.p0);
    Vec3 clamped;
    // A distance has no sign, so a cut lying behind p0 as seen from p1 makes u negative; v is
    // treated likewise.
    if (!clampToRay(i1, plane.p0, plane.p1, clamped))
        u = -u;
    if (!clampToRay(i2, plane.p0, plane.p2, clamped))
        v = -v;
}

bool PlaneElement::pointParameters(Vec3 point, double& u, double& v) const {
    obliqueCoordinates(planePoints, point, u, v);
    return true;
}

} // namespace kaln
