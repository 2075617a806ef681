/*
 * Carries points of a source element over to its image in two stages. prepareImageTransform reads
 * the parameters from the image's parents once, and transformPoint then applies them to one point
 * at a time. Only the fields that the chosen transformation uses are filled, so the two switches
 * must agree on them.
 */
#include "model/elements/transforms.h"

#include "expr/number_format.h"
#include "geometry/vector_math.h"
#include "model/elements/parents.h"

namespace kaln {

bool prepareImageTransform(const Element& image, AngleUnit unit, ImageTransform& out) {
    out.transformation = imageTransformation(image.type);
    const Element* by = image.parent(1);
    switch (out.transformation) {
    case TRANSFORM_CENTRAL_SYMMETRY: out.a = positionOf(by); break;
    case TRANSFORM_PLANE_SYMMETRY: out.mirror = by->supportingPlane(); break;
    case TRANSFORM_ROTATION: {
        const NumberElement* angle = numberOf(image.parent(2));
        if (!angle->valueValid)
            return false;
        out.angle = angleToRadians(angle->value, unit);
        // The axis of a rotation is read from parent 1 exactly like an axis or vector below.
        [[fallthrough]];
    }
    case TRANSFORM_AXIAL_SYMMETRY:
    case TRANSFORM_TRANSLATION:
        out.a = lineOf(by).start;
        out.b = lineOf(by).end;
        break;
    default: return false;
    }
    return true;
}

ResultCode transformPoint(const ImageTransform& t, Vec3 p, Vec3& out) {
    switch (t.transformation) {
    case TRANSFORM_CENTRAL_SYMMETRY: return reflectInPoint(p, t.a, out);
    case TRANSFORM_AXIAL_SYMMETRY: return reflectInLine(p, t.a, t.b, out);
    case TRANSFORM_PLANE_SYMMETRY:
        return reflectInPlane(p, t.mirror.p0, t.mirror.p1, t.mirror.p2, out);
    case TRANSFORM_TRANSLATION: return translatePoint(p, t.a, t.b, out);
    // Takes the axis before the point, unlike the calls above.
    case TRANSFORM_ROTATION: return rotateAboutAxis(t.a, t.b, p, t.angle, out);
    default: return 0;
    }
}

} // namespace kaln
