#pragma once

#include <vector>

#include "model/elements/element.h"

namespace kaln {

class PolygonElement : public Element {
  public:
    // For ET_POLYGON the vertex count is the parent count; an image of a polygon takes its
    // source's count through setVertexCount when it is created.
    PolygonElement(int32_t type, int32_t parentCount)
        : Element(type, parentCount), vertexCount(type == ET_POLYGON ? parentCount : 0),
          vertices(static_cast<std::size_t>(vertexCount)) {}
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<PolygonElement>(*this);
    }
    void compute(ElementList& list, AngleUnit unit) override;
    PlanePoints supportingPlane() const override { return planePoints; }
    bool pointParameters(Vec3 point, double& u, double& v) const override;

    void setVertexCount(int32_t n) {
        vertexCount = n < 0 ? 0 : n;
        vertices.assign(static_cast<std::size_t>(vertexCount), Vec3{});
    }

    int32_t vertexCount;
    std::vector<Vec3> vertices; // allocated at creation; compute only overwrites
    PlanePoints planePoints;

    PolygonElement(const PolygonElement&) = default;
};

} // namespace kaln
