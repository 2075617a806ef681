#pragma once

// How elements read the geometry of their parents. Each accessor expects a parent of the
// family named; the catalogue's parent slots guarantee it.

#include "model/elements/element.h"
#include "model/elements/numbers.h"
#include "model/elements/points.h"
#include "model/elements/straight.h"

namespace kaln {

inline Vec3 positionOf(const Element* point) {
    return static_cast<const PointElement*>(point)->position;
}

// The line of a straight element as of its last computation.
inline const PointPair& lineOf(const Element* straight) {
    return static_cast<const StraightElement*>(straight)->line;
}

inline const NumberElement* numberOf(const Element* number) {
    return static_cast<const NumberElement*>(number);
}

} // namespace kaln
