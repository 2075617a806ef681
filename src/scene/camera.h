#pragma once

#include <array>

#include "document/view_state.h"
#include "geometry/vec3.h"

// The camera of a construction: the projection and model-view matrices a frame uses, the
// standard views, mouse navigation and automatic rotation. The matrices are computed here,
// once; the view loads them into OpenGL as they are (view/camera_gl.h), so that drawing and
// picking use exactly the same transform.

namespace kaln {

// A 4 × 4 matrix in OpenGL's column-major order: m[col * 4 + row].
struct Matrix4 {
    std::array<double, 16> m{};
    static Matrix4 identity();
    friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
};

// Everything needed to map between scene and window for one frame of a w × h area.
struct SceneTransform {
    Matrix4 projection;
    Matrix4 modelView;             // the camera applied to the identity
    std::array<int, 4> viewport{}; // x, y, width, height (OpenGL, y upwards)
    int projectionKind = 0;        // 0 central, 1 parallel
};

// The projection for w × h pixels (aspect w / h, or w when h is 0) and the camera.
Matrix4 projectionMatrix(const ViewState& view, int width, int height);
Matrix4 cameraMatrix(const ViewState& view);
SceneTransform sceneTransform(const ViewState& view, int width, int height);

// Standard view commands 32802-32808.
inline constexpr int CMD_VIEW_CENTRED = 32802;
inline constexpr int CMD_VIEW_XY_DOWN = 32804;
inline constexpr int CMD_VIEW_YZ_DOWN = 32808;
void setStandardView(ViewState& view, int command);

// Navigation modes carry the numbers of the three navigation tools.
enum NavigationMode : int { NAV_MOVE_VIEW = 42, NAV_ZOOM = 43, NAV_ROTATE_VIEW = 44 };

// One navigation step from (x0, y0) to (x1, y1), window pixels with y downwards. The Ctrl
// form of move view (dragging the screen-anchored elements) belongs to the caller.
void navigate(ViewState& view, NavigationMode mode, bool shift, int x0, int y0, int x1, int y1,
              double screenScale);

// The turn of one automatic-rotation tick, in degrees, and the tick itself.
double autoRotateStepDegrees(const ViewState& view);
void autoRotateStep(ViewState& view);

// Screen height in pixels / 600: mouse steps are divided by it so a drag over the same
// fraction of the screen moves the view the same on any screen.
inline double screenScaleFor(int screenHeight) {
    return screenHeight / 600.0;
}

} // namespace kaln
