#pragma once

#include "model/element.h"

namespace kaln {

class CircleElement : public Element {
public:
    CircleElement(int32_t type, int32_t parentCount) : Element(type, parentCount) {}
    std::unique_ptr<Element> clone() const override { return std::make_unique<CircleElement>(*this); }
    void compute(ElementList& list, AngleUnit unit) override;
    bool pointParameters(Vec3 point, double& u, double& v) const override;

    Vec3 centre;
    Vec3 startPoint; // angle 0 for points on the circle
    double radius = 0.0;
    PointPair axis;  // its direction is the normal of the circle's plane

    CircleElement(const CircleElement&) = default;
};

} // namespace kaln
