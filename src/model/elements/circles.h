#pragma once

#include "model/elements/element.h"

namespace kaln {

class CircleElement : public Element {
  public:
    CircleElement(int32_t type, int32_t parentCount) : Element(type, parentCount) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<CircleElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;
    bool pointParameters(Vec3 point, double& u, double& v) const override;

    Vec3 centre;
    Vec3 startPoint; // angle 0 for points on the circle
    double radius = 0.0;
    PointPair axis; // its direction is the normal of the circle's plane

    CircleElement(const CircleElement&) = default;
};

// The centre of the circle through three non-collinear points: where the perpendicular bisector
// planes of p1p2 and p1p3 meet `plane`, the points' planeEquation. 0 (centre untouched) when
// that system is singular.
ResultCode circumcentre(Vec3 p1, Vec3 p2, Vec3 p3, const PlaneEquation& plane, Vec3& centre);

// The angle in [0, 2π) that turns `from` into `to` about the axis direction moved to `centre`,
// right-handed. 0 (angle untouched) when either point is within POINT_EPSILON of the centre.
ResultCode angleAroundAxis(Vec3 from, Vec3 centre, PointPair axis, Vec3 to, double& angle);

} // namespace kaln
