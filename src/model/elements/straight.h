#pragma once

#include "model/elements/element.h"

namespace kaln {

// Vectors, segments, lines and rays (kinds 2-5).
class StraightElement : public Element {
  public:
    StraightElement(int32_t type, int32_t parentCount) : Element(type, parentCount) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<StraightElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;
    bool pointParameters(Vec3 point, double& u, double& v) const override;

    Vec3 first;
    Vec3 second;
    PointPair line; // (first, second) as of the last compute; rebuilt, never copied

    // `line` is not copied: the copy's recomputation rebuilds it.
    StraightElement(const StraightElement& o) : Element(o), first(o.first), second(o.second) {}
};

} // namespace kaln
