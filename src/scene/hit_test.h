#pragma once

#include <cmath>
#include <cstdint>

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
    // Window pixels per pixel of the window-anchored rectangles (the screen's device pixel
    // ratio, where the mouse is given in device pixels).
    double pixelRatio = 1.0;
};

// The pixel of the window-anchored rectangles (numbers, coordinates displays, texts) that
// holds window pixel `windowPixel` of a screen of `pixelRatio` window pixels per pixel.
inline int32_t labelPixel(int windowPixel, double pixelRatio) {
    return static_cast<int32_t>(pixelRatio > 0.0 ? std::floor(windowPixel / pixelRatio)
                                                 : windowPixel);
}

// The hit test of `element`: true on a hit. Writes element.hitPoint (also on a miss where
// the element's test names a nearest point).
bool hitTest(Element& element, const PickContext& pick);

// The tolerance scale max(1, d / k) for a hit point at distance d from the ray's near point.
double distanceScale(double distanceFromNear, double k);

// How near the pick ray a point of size `sizeIndex` must lie to be hit, when it lies
// `distanceFromNear` from the ray's near point; it never shrinks as that distance grows.
double pointHitTolerance(int sizeIndex, double distanceFromNear, const PickContext& pick);

} // namespace kaln
