#include "geometry/planes.h"

namespace kaln {

// Computation not written yet: the element stays undefined.
void PlaneElement::compute(ElementList&, AngleUnit) { defined = 0; }

bool PlaneElement::pointParameters(Vec3, double&, double&) const { return false; }

} // namespace kaln
