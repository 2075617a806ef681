#include "model/elements/regular_polygons.h"

#include <array>

#include "geometry/vector_math.h"
#include "model/elements/compounds.h"
#include "model/elements/parents.h"

namespace kaln {

// The first vertex turned about the axis by equal steps gives the other vertices; the face
// polygon then follows from its parents like any polygon.
void RegularPolygonElement::compute(ElementList& list, AngleUnit unit) {
    const PointPair& axis = lineOf(parent(1));
    std::array<Vec3, MAX_SIDE_COUNT> vertices;
    // Coinciding axis points give no direction to turn about: nothing sound to show. Side
    // counts beyond the tool's range come only from damaged files.
    if (sideCount < 1 || sideCount > MAX_SIDE_COUNT ||
        !regularPolygonVertices(sideCount, axis.start, positionOf(parent(0)), axis.start, axis.end,
                                vertices.data())) {
        markCompoundUndefined(*this);
        return;
    }
    Element* sub = next();
    for (int i = 1; i < sideCount; ++i, sub = sub->next()) {
        if (!sub || sub->kind != EK_POINT) {
            markCompoundUndefined(*this);
            return;
        }
        static_cast<PointElement*>(sub)->position = vertices[static_cast<std::size_t>(i)];
        sub->defined = 1;
    }
    if (!sub) {
        markCompoundUndefined(*this);
        return;
    }
    sub->compute(list, unit);
    defined = 1;
}

} // namespace kaln
