/*
 * Carries points from the scene to window pixels and depth, and back. The forward way multiplies
 * by the model-view and then the projection matrix, divides by w and scales into the viewport; the
 * backward way undoes this with the inverse of the two matrices combined. Pick rays and near-plane
 * points are built from these two mappings. No state is kept between calls, and a false result
 * leaves the caller's output untouched.
 */
#include "scene/projection.h"

#include <cmath>

namespace kaln {

namespace {

using Vec4 = std::array<double, 4>;

// Matrices are stored column by column, so row `row` of column `k` is m[k * 4 + row]. Row 0
// therefore uses m[0], m[4], m[8] and m[12], and a translation sits in m[12] to m[14].
Vec4 transform(const Matrix4& a, const Vec4& v) {
    Vec4 r{};
    for (int row = 0; row < 4; ++row) {
        double sum = 0.0;
        for (int k = 0; k < 4; ++k)
            sum += a.m[static_cast<std::size_t>(k * 4 + row)] * v[static_cast<std::size_t>(k)];
        r[static_cast<std::size_t>(row)] = sum;
    }
    return r;
}

// The inverse by cofactors, as GLU computes it; false for a singular matrix.
bool invert(const Matrix4& a, Matrix4& out) {
    const auto& m = a.m;
    // Working in a local matrix keeps `out` unchanged on failure and lets it be the same object as
    // `a`. The entries below are signed 3x3 determinants, already in transposed place but not yet
    // divided by the determinant.
    Matrix4 inv;
    auto& r = inv.m;
    r[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    r[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    r[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    r[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    r[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    r[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    r[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    r[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    r[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
           m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    r[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    r[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    r[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    r[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
           m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    r[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
           m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    r[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
            m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    r[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
            m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // The first row of the unscaled inverse times the first column of the matrix gives the
    // determinant, so no further minors are needed.
    const double det = m[0] * r[0] + m[1] * r[4] + m[2] * r[8] + m[3] * r[12];
    if (det == 0.0)
        return false;
    const double reciprocal = 1.0 / det;
    for (double& x : r)
        x *= reciprocal;
    out = inv;
    return true;
}

bool viewportUsable(const SceneTransform& t) {
    return t.viewport[2] != 0 && t.viewport[3] != 0;
}

} // namespace

bool projectPoint(const SceneTransform& t, Vec3 point, WindowPoint& out) {
    const Vec4 clip =
        transform(t.projection, transform(t.modelView, {point.x, point.y, point.z, 1.0}));
    if (clip[3] == 0.0)
        return false;
    // Maps -1..1 to 0..1 before scaling: with a viewport 800 wide starting at 0, clip x 1 and w 2
    // give 0.5, then 0.75, then pixel 600.
    const double x = clip[0] / clip[3] * 0.5 + 0.5;
    const double y = clip[1] / clip[3] * 0.5 + 0.5;
    const double z = clip[2] / clip[3] * 0.5 + 0.5;
    out.x = x * t.viewport[2] + t.viewport[0];
    out.y = y * t.viewport[3] + t.viewport[1];
    out.depth = z;
    return true;
}

bool unprojectPoint(const SceneTransform& t, WindowPoint window, Vec3& out) {
    // A zero-sized viewport would divide by zero below.
    Matrix4 inverse;
    if (!viewportUsable(t) || !invert(t.projection * t.modelView, inverse))
        return false;
    // Reverses projectPoint's scaling: pixel 600 of 800 becomes 0.75 and then 0.5. The original w
    // is lost, so 1 stands in for it, and dividing by r[3] afterwards restores the scale.
    const Vec4 ndc{(window.x - t.viewport[0]) / t.viewport[2] * 2.0 - 1.0,
                   (window.y - t.viewport[1]) / t.viewport[3] * 2.0 - 1.0, window.depth * 2.0 - 1.0,
                   1.0};
    const Vec4 r = transform(inverse, ndc);
    if (r[3] == 0.0)
        return false;
    out = {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
    return true;
}

PickRay pickRay(const SceneTransform& t, int mouseX, int mouseY, double nearDepth) {
    const double x = mouseX;
    // Mouse rows count downwards and OpenGL rows upwards: in a viewport of 600 rows, mouse row 100
    // becomes 500.
    const double y = t.viewport[3] - mouseY;
    PickRay ray;
    // A ray that cannot be built keeps both ends at the origin, which no hit test accepts.
    if (!unprojectPoint(t, {x, y, nearDepth}, ray.nearPoint) ||
        !unprojectPoint(t, {x, y, PICK_FAR_DEPTH}, ray.farPoint))
        return PickRay{};
    return ray;
}

bool nearPlanePoint(const SceneTransform& t, Vec3 point, Vec3& out) {
    WindowPoint w;
    if (!projectPoint(t, point, w))
        return false;
    // Window x and y stay as projected, so the result falls on the same pixel as `point`.
    w.depth = 0.0;
    return unprojectPoint(t, w, out);
}

} // namespace kaln
