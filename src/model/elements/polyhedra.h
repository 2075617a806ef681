#pragma once

#include "model/elements/element.h"

namespace kaln {

// The five regular solids. Owns its generated vertices and faces, which follow it.
class PolyhedronElement : public Element {
  public:
    PolyhedronElement(int32_t type, int32_t parentCount);
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<PolyhedronElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;

    int32_t generatedVertexCount = 0;
    int32_t faceCount = 0;
    int32_t verticesPerFace = 0;
    int32_t spare = 0; // stored after the counts in files, without meaning

    PolyhedronElement(const PolyhedronElement&) = default;
};

} // namespace kaln
