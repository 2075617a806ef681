#include "geometry/polygons.h"

namespace kaln {

// Computation not written yet: the element stays undefined.
void PolygonElement::compute(ElementList&, AngleUnit) { defined = 0; }

bool PolygonElement::pointParameters(Vec3, double&, double&) const { return false; }

} // namespace kaln
