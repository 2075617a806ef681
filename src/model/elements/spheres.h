/*
 * Keeps a sphere as centre, surface point and radius; compute fills all three from two points or a
 * source sphere, and pointParameters measures from centre and radius.
 */
#pragma once

#include "model/elements/element.h"

namespace kaln {

class SphereElement : public Element {
  public:
    SphereElement(int32_t type, int32_t parentCount) : Element(type, parentCount) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<SphereElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;
    bool pointParameters(Vec3 point, double& u, double& v) const override;

    Vec3 centre;
    Vec3 surfacePoint;
    double radius = 0.0;

    SphereElement(const SphereElement&) = default;
};

} // namespace kaln
