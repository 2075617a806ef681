#pragma once

#include "geometry/vec3.h"
#include "scene/projection.h"

// The 3D cursor: the point in space the mouse designates, moving in the horizontal plane
// through its height, or along the vertical in height mode.

namespace kaln {

struct CursorState {
    Vec3 cursorPoint;
    Vec3 previousCursorPoint;
    bool cursorPointValid = false;
    bool heightMode = false;
};

// Moves the cursor to the mouse position (one frame's transform). Clears `cursorShown` when
// the mouse is above the horizon of the cursor's plane. Returns whether the marker is to be
// drawn (the cursor-shown flag was still set; it is cleared).
bool updateCursorPoint(const SceneTransform& t, int mouseX, int mouseY, CursorState& cursor,
                       bool& cursorShown);

} // namespace kaln
