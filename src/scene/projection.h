#pragma once

#include "geometry/vec3.h"
#include "scene/camera.h"

// Mapping between window pixels and scene coordinates with a frame's SceneTransform:
// the same arithmetic as gluProject and gluUnProject, without needing a GL context.

namespace kaln {

// Window depths of the pick ray's ends and of the overlay layers.
inline constexpr double PICK_NEAR_DEPTH = 0.0001;
inline constexpr double PICK_FAR_DEPTH = 0.9999;
inline constexpr double OVERLAY_DEPTH_MESSAGE = 0.00005; // cursor message, variable letters
inline constexpr double OVERLAY_DEPTH_NUMBER = 0.0001;
inline constexpr double OVERLAY_DEPTH_COORDINATES = 0.0005;

struct WindowPoint {
    double x = 0.0;
    double y = 0.0;     // OpenGL window y (upwards)
    double depth = 0.0; // 0 near plane, 1 far plane
};

struct PickRay {
    Vec3 nearPoint;
    Vec3 farPoint;
};

bool projectPoint(const SceneTransform& t, Vec3 point, WindowPoint& out);
bool unprojectPoint(const SceneTransform& t, WindowPoint window, Vec3& out);

// The ray through the mouse position (x, y in window pixels, y downwards, relative to the
// top of a viewport of t.viewport[3] rows), from depth `nearDepth` to PICK_FAR_DEPTH.
PickRay pickRay(const SceneTransform& t, int mouseX, int mouseY,
                double nearDepth = PICK_NEAR_DEPTH);

// The point on the near plane in front of `point` (labels are pulled towards the viewer).
bool nearPlanePoint(const SceneTransform& t, Vec3 point, Vec3& out);

} // namespace kaln
