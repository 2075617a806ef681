#include "scene/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kaln {

namespace {

constexpr double FIELD_OF_VIEW_DEGREES = 45.0;
constexpr double FAR_PLANE = 1000.0;
constexpr double MAX_NEAR_PLANE = 0.1;
constexpr float PARALLEL_BOX_FACTOR = -0.4f;
constexpr double ORTHO_DEPTH = 1000.0;

// Zoom never reaches the eye: a step that would bring the camera closer than this stops
// here, so the distance stays negative and the scene can always be zoomed out again.
constexpr double MIN_VIEW_DISTANCE = 1e-3;

constexpr double FOLD_LIMIT = 360.0;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

double& at(Matrix4& a, int row, int col) {
    return a.m[static_cast<std::size_t>(col * 4 + row)];
}

double aspectOf(int width, int height) {
    return height == 0 ? static_cast<double>(width)
                       : static_cast<double>(width) / static_cast<double>(height);
}

// gluPerspective; like GLU it leaves the identity for a degenerate frustum.
Matrix4 perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
    Matrix4 p = Matrix4::identity();
    const double half = radians(fovyDegrees / 2.0);
    const double depth = zFar - zNear;
    const double sine = std::sin(half);
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0)
        return p;
    const double cotangent = std::cos(half) / sine;
    at(p, 0, 0) = cotangent / aspect;
    at(p, 1, 1) = cotangent;
    at(p, 2, 2) = -(zFar + zNear) / depth;
    at(p, 3, 2) = -1.0;
    at(p, 2, 3) = -2.0 * zNear * zFar / depth;
    at(p, 3, 3) = 0.0;
    return p;
}

// glOrtho; an empty box is refused by OpenGL and leaves the identity.
Matrix4 orthographic(double left, double right, double bottom, double top, double zNear,
                     double zFar) {
    Matrix4 p = Matrix4::identity();
    if (left == right || bottom == top || zNear == zFar)
        return p;
    at(p, 0, 0) = 2.0 / (right - left);
    at(p, 1, 1) = 2.0 / (top - bottom);
    at(p, 2, 2) = -2.0 / (zFar - zNear);
    at(p, 0, 3) = -(right + left) / (right - left);
    at(p, 1, 3) = -(top + bottom) / (top - bottom);
    at(p, 2, 3) = -(zFar + zNear) / (zFar - zNear);
    return p;
}

Matrix4 translation(double x, double y, double z) {
    Matrix4 t = Matrix4::identity();
    at(t, 0, 3) = x;
    at(t, 1, 3) = y;
    at(t, 2, 3) = z;
    return t;
}

// A turn in the plane of axes i and j (0 x, 1 y, 2 z), from i towards j.
Matrix4 planeRotation(int i, int j, double degrees) {
    Matrix4 r = Matrix4::identity();
    const double c = std::cos(radians(degrees));
    const double s = std::sin(radians(degrees));
    at(r, i, i) = c;
    at(r, i, j) = -s;
    at(r, j, i) = s;
    at(r, j, j) = c;
    return r;
}

Matrix4 rotationX(double degrees) {
    return planeRotation(1, 2, degrees);
}
Matrix4 rotationZ(double degrees) {
    return planeRotation(0, 1, degrees);
}

// Only once per step: an angle pushed past two turns comes back over several steps.
float foldOnce(double degrees) {
    if (degrees > FOLD_LIMIT)
        degrees -= FOLD_LIMIT;
    else if (degrees < -FOLD_LIMIT)
        degrees += FOLD_LIMIT;
    return static_cast<float>(degrees);
}

struct StandardView {
    int command;
    float tilt;
    float turn;
};

constexpr StandardView STANDARD_VIEWS[] = {
    {32802, CENTRED_VIEW_TILT, CENTRED_VIEW_TURN}, // "Centrar vista"
    {32803, 0.0f, 0.0f},                           // XY (up)
    {32804, 180.0f, 0.0f},                         // XY (down)
    {32805, 90.0f, 0.0f},                          // XZ (up)
    {32806, -90.0f, 0.0f},                         // XZ (down)
    {32807, 90.0f, 90.0f},                         // YZ (up)
    {32808, -90.0f, 90.0f},                        // YZ (down)
};

} // namespace

Matrix4 Matrix4::identity() {
    Matrix4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0;
    return r;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[static_cast<std::size_t>(k * 4 + row)] *
                       b.m[static_cast<std::size_t>(col * 4 + k)];
            r.m[static_cast<std::size_t>(col * 4 + row)] = sum;
        }
    return r;
}

Matrix4 projectionMatrix(const ViewState& view, int width, int height) {
    const double aspect = aspectOf(width, height);
    if (view.projection == 1) {
        // The box follows the distance, so zooming works alike in both projections.
        const double d = view.viewDistance * PARALLEL_BOX_FACTOR;
        return orthographic(-d * aspect, d * aspect, -d, d, -ORTHO_DEPTH, ORTHO_DEPTH);
    }
    double zNear = std::fabs(static_cast<double>(view.viewDistance)) / 100.0;
    if (zNear > MAX_NEAR_PLANE)
        zNear = MAX_NEAR_PLANE;
    return perspective(FIELD_OF_VIEW_DEGREES, aspect, zNear, FAR_PLANE);
}

Matrix4 cameraMatrix(const ViewState& view) {
    return translation(view.panX, view.panY, view.viewDistance) * rotationX(view.tilt) *
           rotationZ(view.turn);
}

SceneTransform sceneTransform(const ViewState& view, int width, int height) {
    SceneTransform t;
    t.projection = projectionMatrix(view, width, height);
    t.modelView = cameraMatrix(view);
    t.viewport = {0, 0, width, height};
    t.projectionKind = view.projection == 1 ? 1 : 0;
    return t;
}

void setStandardView(ViewState& view, int command) {
    for (const StandardView& s : STANDARD_VIEWS) {
        if (s.command != command)
            continue;
        view.panX = 0.0f;
        view.panY = 0.0f;
        view.viewDistance = CENTRED_VIEW_DISTANCE;
        view.spareAngle = 0.0f;
        view.tilt = s.tilt;
        view.turn = s.turn;
        return;
    }
}

void navigate(ViewState& view, NavigationMode mode, bool shift, int x0, int y0, int x1, int y1,
              double screenScale) {
    const double ex = x0 - x1;
    const double dy = y1 - y0;
    const double s = screenScale;
    switch (mode) {
    case NAV_MOVE_VIEW: {
        // Without Shift the pan follows the distance, so the scene keeps up with the mouse
        // at any zoom.
        const double unit =
            shift ? 100.0 * s : 800.0 * s / std::fabs(static_cast<double>(view.viewDistance));
        view.panX = static_cast<float>(view.panX - ex / unit);
        view.panY = static_cast<float>(view.panY - dy / unit);
        return;
    }
    case NAV_ZOOM: {
        const double f = std::fabs(dy) / ((shift ? 1500.0 : 500.0) * s);
        double factor = dy < 0 ? std::fabs(1.0 - f) : std::fabs(1.0 + f);
        double distance = view.viewDistance;
        if (distance == 0.0)
            distance = -MIN_VIEW_DISTANCE; // a camera stuck at the eye gets a way back
        // At f = 1 the factor would be 0 and the camera would sit on the eye for good.
        factor = std::max(factor, std::min(MIN_VIEW_DISTANCE / std::fabs(distance), 1.0));
        view.viewDistance = static_cast<float>(distance * factor);
        return;
    }
    case NAV_ROTATE_VIEW: {
        const double c = (shift ? 1200.0 : 400.0) * s;
        view.tilt = foldOnce(view.tilt + dy * 180.0 / c);
        view.turn = foldOnce(view.turn - ex * 180.0 / c);
        return;
    }
    }
}

double autoRotateStepDegrees(const ViewState& view) {
    double step = 1.5;
    if (view.rotationSpeed == 1)
        step = 0.5;
    else if (view.rotationSpeed == 2)
        step = 1.0;
    return view.rotationReverse ? -step : step;
}

void autoRotateStep(ViewState& view) {
    view.turn = static_cast<float>(foldOnce(view.turn) + autoRotateStepDegrees(view));
}

} // namespace kaln
