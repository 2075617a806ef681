#include "geometry/spheres.h"

namespace kaln {

// Computation not written yet: the element stays undefined.
void SphereElement::compute(ElementList&, AngleUnit) { defined = 0; }

bool SphereElement::pointParameters(Vec3, double&, double&) const { return false; }

} // namespace kaln
