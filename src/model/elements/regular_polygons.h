#pragma once

#include "model/elements/element.h"

namespace kaln {

// Owns n-1 generated vertices and one polygon, which follow it in the list.
class RegularPolygonElement : public Element {
  public:
    RegularPolygonElement(int32_t type, int32_t parentCount) : Element(type, parentCount) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<RegularPolygonElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;

    int32_t sideCount = 0;
    int32_t spare = 0; // stored after the side count in files, without meaning

    RegularPolygonElement(const RegularPolygonElement&) = default;
};

} // namespace kaln
