#pragma once

#include "model/elements/element.h"
#include "scene/projection.h"

// Picking: whether the pick ray (or, for screen-anchored elements, the mouse position)
// touches an element, with tolerances that grow with the distance from the viewer.

namespace kaln {

struct PickContext {
    int mouseX = 0; // window pixels, y downwards
    int mouseY = 0;
    PickRay ray;
    int projectionKind = 0; // 0 central, 1 parallel
};

// The hit test of `element`: true on a hit. Writes element.hitPoint (also on a miss where
// the element's test names a nearest point).
bool hitTest(Element& element, const PickContext& pick);

// The tolerance scale max(1, d / k) for a hit point at distance d from the ray's near point.
double distanceScale(double distanceFromNear, double k);

// How near the pick ray a point of size `sizeIndex` must lie to be hit, when it lies
// `distanceFromNear` from the ray's near point; it never shrinks as that distance grows.
double pointHitTolerance(int sizeIndex, double distanceFromNear, const PickContext& pick);

} // namespace kaln
