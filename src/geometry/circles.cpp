#include "geometry/circles.h"

namespace kaln {

// Computation not written yet: the element stays undefined.
void CircleElement::compute(ElementList&, AngleUnit) { defined = 0; }

bool CircleElement::pointParameters(Vec3, double&, double&) const { return false; }

} // namespace kaln
