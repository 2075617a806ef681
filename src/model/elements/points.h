#pragma once

#include "model/elements/element.h"

namespace kaln {

// Every kind-1 type; the position is the first class field of every point class.
class PointElement : public Element {
  public:
    PointElement(int32_t type, int32_t parentCount) : Element(type, parentCount) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<PointElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;

    Vec3 position;

    PointElement(const PointElement&) = default;
};

// The intersection types 11100-11135; solutionIndex picks which of two solutions it follows.
class IntersectionPointElement : public PointElement {
  public:
    IntersectionPointElement(int32_t type, int32_t parentCount) : PointElement(type, parentCount) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<IntersectionPointElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;

    int32_t solutionIndex = 0;

    IntersectionPointElement(const IntersectionPointElement&) = default;
};

// ET_POINT_ON_ELEMENT: a point bound to its carrier by the carrier's own parameters.
class PointOnElement : public PointElement {
  public:
    PointOnElement(int32_t type, int32_t parentCount) : PointElement(type, parentCount) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<PointOnElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;

    double parameterU = 0.0;
    double parameterV = 0.0;

    PointOnElement(const PointOnElement&) = default;
};

} // namespace kaln
