#include "geometry/arcs.h"

namespace kaln {

// Computation not written yet: the element stays undefined.
void ArcElement::compute(ElementList&, AngleUnit) { defined = 0; }

bool ArcElement::pointParameters(Vec3, double&, double&) const { return false; }

} // namespace kaln
