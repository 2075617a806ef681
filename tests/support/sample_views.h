#pragma once

// A few camera set-ups and scene points that the projection tests map back and forth.

#include <vector>

#include "scene/camera.h"

namespace kaln::test {

inline ViewState turnedView() {
    ViewState v;
    v.panX = 0.4f;
    v.panY = -0.6f;
    v.viewDistance = -12.0f;
    v.tilt = -70.0f;
    v.turn = 20.0f;
    return v;
}

inline std::vector<SceneTransform> transforms() {
    ViewState central;
    ViewState parallel;
    parallel.projection = 1;
    ViewState turned = turnedView();
    ViewState turnedParallel = turned;
    turnedParallel.projection = 1;
    return {sceneTransform(central, 800, 600), sceneTransform(parallel, 800, 600),
            sceneTransform(turned, 640, 480), sceneTransform(turnedParallel, 333, 517)};
}

inline const Vec3 SCENE_POINTS[] = {
    {0, 0, 0}, {1, 2, 3}, {-2.5, 0.5, 1}, {3, -3, -1}, {0.1, 0.2, -4}};

} // namespace kaln::test
