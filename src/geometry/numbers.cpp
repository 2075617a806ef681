/*
 * Recompute step of the number elements, which reports through the defined and valueValid flags
 * whether a number can be used.
 */
#include "geometry/numbers.h"

namespace kaln {

CalculatedNumberElement::CalculatedNumberElement(int32_t type_, int32_t parentCount_)
    : NumberElement(type_, parentCount_) {}

// Reads neither the list nor the unit; the stored number itself is left untouched.
void NumberElement::compute(ElementList&, AngleUnit) {
    defined = 1;
    valueValid = 1;
}

void MeasurementElement::compute(ElementList&, AngleUnit) { defined = 0; }

void ParameterElement::compute(ElementList&, AngleUnit) {
    defined = 1;
    valueValid = 1;
}

void CalculatedNumberElement::compute(ElementList&, AngleUnit) { defined = 0; }

void CoordinatesElement::compute(ElementList&, AngleUnit) { defined = 0; }

} // namespace kaln
