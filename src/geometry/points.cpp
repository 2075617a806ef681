/*
 * Sets the defined flag of point elements on recompute, by type.
 */
#include "geometry/points.h"

namespace kaln {

void PointElement::compute(ElementList&, AngleUnit) {
    switch (type) {
    case ET_FREE_POINT:
    case ET_FIXED_POINT: defined = 1; return;
    // The owner computes its vertices.
    case ET_REGULAR_POLYGON_VERTEX:
    // Returns without touching defined, so the state the owner gave the vertex survives this call.
    case ET_POLYHEDRON_VERTEX: return;
    default: defined = 0; return;
    }
}

void IntersectionPointElement::compute(ElementList&, AngleUnit) { defined = 0; }

void PointOnElement::compute(ElementList&, AngleUnit) { defined = 0; }

} // namespace kaln
