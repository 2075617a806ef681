#include "model/elements/polygons.h"

#include "geometry/vector_math.h"
#include "model/elements/parents.h"
#include "model/elements/planes.h"
#include "model/elements/transforms.h"

namespace kaln {

namespace {

const PolygonElement* polygonOf(const Element* e) {
    return static_cast<const PolygonElement*>(e);
}

} // namespace

void PolygonElement::compute(ElementList&, AngleUnit unit) {
    const int n = vertexCount;
    if (type == ET_POLYGON) {
        // A record whose vertex count disagrees with its parents would read past them.
        if (n != parentCount) {
            defined = 0;
            return;
        }
        for (int i = 0; i < n; ++i)
            vertices[static_cast<std::size_t>(i)] = positionOf(parent(i));
    } else if (isImageType(type)) {
        const PolygonElement* source = polygonOf(parent(0));
        ImageTransform t;
        // Only a source of the same size has a vertex for every vertex of the image.
        if (source->vertexCount != n || !prepareImageTransform(*this, unit, t)) {
            defined = 0;
            return;
        }
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (!transformPoint(t, source->vertices[k], vertices[k])) {
                defined = 0; // the vertices before this one stay transformed
                return;
            }
        }
    } else {
        defined = 0;
        return;
    }
    defined = planarBasis(n, vertices.data(), planePoints);
}

bool PolygonElement::pointParameters(Vec3 point, double& u, double& v) const {
    obliqueCoordinates(planePoints, point, u, v);
    return true;
}

} // namespace kaln
