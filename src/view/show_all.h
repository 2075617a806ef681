#pragma once

#include "document/construction.h"

// Show all for a frame of a given size: the construction's camera fitted to what the frame
// draws (scene/view_fit.h), with the name labels measured in the font they are drawn in.

namespace kaln {

// Fits `construction`'s view to a width × height frame of device pixels drawn `pixelRatio`
// times as large as at 96 dpi. The axes count only when nothing else is drawn. False, with
// the view unchanged, when nothing is drawn.
bool showAll(Construction& construction, int width, int height, bool showHidden,
             double pixelRatio = 1.0);

} // namespace kaln
