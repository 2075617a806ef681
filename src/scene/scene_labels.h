#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/vec3.h"
#include "model/elements/element.h"
#include "scene/camera.h"

// What the drawing of a list decides before anything is drawn, the same for the desktop's
// OpenGL frames and the web module's drawn geometry: which elements show and in which
// colour, where name labels go, and the texts numbers and coordinates displays show.

namespace kaln {

class NumberElement;
class CoordinatesElement;

// Whether the element has a name to show.
bool hasName(const Element& e);
// The name a number's or a display's text starts with: its name while its label is shown.
std::string shownName(const Element& e);
// The number sub-elements of a coordinates display, null when the list is cut short.
std::array<NumberElement*, 3> coordinateNumbers(const CoordinatesElement& display);

// A defined element that is visible, or any defined one with the show-hidden switch.
inline bool elementShown(const Element& e, bool showHidden) {
    return e.defined && (e.visible || showHidden);
}

// The colour an element is drawn in: the selection colour while selected, its own when
// visible, the hidden colour otherwise.
inline uint32_t drawnColour(const Element& e, uint32_t hiddenColour, uint32_t selectionColour) {
    return e.selected ? selectionColour : e.visible ? e.colour : hiddenColour;
}

// The point a name label is anchored at and how far it is pulled towards the viewer (a
// negative pull: the anchor itself is the raster point). False for kinds without a label.
bool labelAnchor(const Element& element, Vec3& anchor, double& pull);

// Where the name label of `element` is drawn in the scene: its anchor pulled towards the
// near plane. False when the element has no name label or the anchor has no near point.
bool nameLabelPoint(const Element& element, const SceneTransform& transform, Vec3& point);

// The texts numbers and coordinates displays show: the name when its label is shown, then
// the value (or `invalidValueText`), or "(x,y,z)" with the decimals of the x number.
std::string numberLabelText(const NumberElement& number, std::string_view invalidValueText);
std::string coordinatesLabelText(const CoordinatesElement& display,
                                 std::string_view invalidValueText);

} // namespace kaln
