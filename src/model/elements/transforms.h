#pragma once

#include "expr/angle_unit.h"
#include "geometry/vec3.h"
#include "model/elements/element.h"

namespace kaln {

// The transformation of an image element (types 10800-10894), read from its parents after
// the source: a centre point, an axis, a mirror, a vector, or an axis and an angle.
struct ImageTransform {
    int32_t transformation = 0; // ImageTransformation
    Vec3 a;                     // centre; axis or vector start
    Vec3 b;                     // axis or vector end
    PlanePoints mirror;
    double angle = 0.0; // radians
};

// False when the angle number of a rotation is not valid; nothing may be transformed then.
bool prepareImageTransform(const Element& image, AngleUnit unit, ImageTransform& out);

// The image of one point; the point operation's result code (out untouched on 0).
ResultCode transformPoint(const ImageTransform& t, Vec3 p, Vec3& out);

} // namespace kaln
