#pragma once

#include "scene/camera.h"

namespace kaln {

// Loads the camera's matrices into OpenGL: the viewport and projection (with a reset
// model-view), and the camera on top of the current model-view matrix.
void applyProjection(const ViewState& view, int width, int height);
void applyCamera(const ViewState& view);

} // namespace kaln
