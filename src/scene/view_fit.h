#pragma once

#include <functional>

#include "document/view_state.h"
#include "scene/drawn_scene.h"

// Show all: the camera distance and pan that bring everything a frame draws into the
// picture, turn, tilt and projection kept. Every drawn part counts as drawn: a line by its
// drawn length, a plane by its square, a ball by its sphere, a screen-sized point or line by
// its pixels, and a name label by its text block.

namespace kaln {

// The pixel extent of a label's text block (its lower-left corner sits at the label's
// raster point).
struct LabelExtent {
    int width = 0;
    int height = 0;
};
using LabelMeasure = std::function<LabelExtent(const DrawnNameLabel&)>;

// The margin Show all keeps free on each side of a width × height picture.
int showAllMargin(int width, int height);

// Moves `view`'s pan and distance so that `scene` fits a width × height picture with
// `margin` pixels to spare on every side, as close as that allows and centred in the room
// left over. A scene smaller than a ball of half a unit is shown as that ball. False, with
// the view unchanged, for an empty scene or an empty picture.
bool fitViewToScene(ViewState& view, int width, int height, const DrawnScene& scene,
                    const LabelMeasure& measure, int margin);

} // namespace kaln
