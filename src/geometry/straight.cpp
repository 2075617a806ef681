#include "geometry/straight.h"

namespace kaln {

// Computation not written yet: the element stays undefined.
void StraightElement::compute(ElementList&, AngleUnit) { defined = 0; }

bool StraightElement::pointParameters(Vec3, double&, double&) const { return false; }

} // namespace kaln
