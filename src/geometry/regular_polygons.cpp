#include "geometry/regular_polygons.h"

namespace kaln {

// Computation not written yet: the element stays undefined.
void RegularPolygonElement::compute(ElementList&, AngleUnit) { defined = 0; }

} // namespace kaln
