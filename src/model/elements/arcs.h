/*
 * An arc of a circle, held as three defining points plus the centre, axis and sweep that compute
 * derives from them.
 */
#pragma once

#include "model/elements/element.h"

namespace kaln {

class ArcElement : public Element {
  public:
    ArcElement(int32_t type, int32_t parentCount) : Element(type, parentCount) {}
    std::unique_ptr<Element> clone() const override { return std::make_unique<ArcElement>(*this); }
    void compute(ElementList& list, AngleUnit unit) override;
    bool pointParameters(Vec3 point, double& u, double& v) const override;

    // When compute gets no defining points, these three keep their previous values.
    Vec3 first;
    Vec3 through;
    Vec3 last;
    Vec3 centre;
    Vec3 startPoint;
    double radius = 0.0;
    double sweep = 0.0; // radians from first to last, right-handed about axis
    PointPair axis;

    ArcElement(const ArcElement&) = default;
};

} // namespace kaln
