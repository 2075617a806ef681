#pragma once

#include <array>

#include "model/elements/element.h"

namespace kaln {

class PlaneElement : public Element {
  public:
    PlaneElement(int32_t type, int32_t parentCount) : Element(type, parentCount) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<PlaneElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;
    PlanePoints supportingPlane() const override { return planePoints; }
    bool pointParameters(Vec3 point, double& u, double& v) const override;

    PlanePoints planePoints;
    // The square drawn for the plane, written by drawing and read by picking; never copied.
    std::array<Vec3, 4> corners{};

    PlaneElement(const PlaneElement& o) : Element(o), planePoints(o.planePoints) {}
};

// The coordinates (u, v) of a point x of the plane as lengths along p1 − p0 and p2 − p0 from
// p0, so that x = p0 + u·unit(p1 − p0) + v·unit(p2 − p0). The two directions need not be
// perpendicular. Shared by planes and polygons.
void obliqueCoordinates(const PlanePoints& plane, Vec3 x, double& u, double& v);

} // namespace kaln
