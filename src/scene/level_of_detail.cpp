/*
 * Chooses how many sides, slices or segments a round shape needs for its size in pixels, and finds
 * the pixels per scene unit from which that size follows. A DetailScale takes all it needs from
 * one frame's transform in its constructor; its const methods then only read that state. Each
 * scale is an upper bound for what is in view, so estimates err towards finer meshes. Where a
 * shape reaches the near plane the scale is infinite, and a pixel radius made from it fails the
 * isfinite tests, which return the fixed counts. A segment goes through clipSegment before
 * segmentScale.
 */
#include "scene/level_of_detail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "geometry/vector_math.h"

namespace kaln {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double INFINITE_SCALE = std::numeric_limits<double>::infinity();
// The view volume widened as for the batches' outcodes, so that rounding in the
// renderer's clipping never decides what is seen.
constexpr double SIDE_MARGIN = 1.02;

// Fewest n ≥ 1 with r (1 − cos(π/n)) ≤ tolerance; 0 when no count is fine enough.
int sidesWithin(double radius, double tolerance) {
    // A radius of 100 with tolerance 0.5 gives c = 0.995, a step of about 0.10004 and PI / step of
    // about 31.4, so 32 sides. A radius of 0 gives minus infinity, which the clamp turns into −1
    // and so into one side instead of a NaN.
    const double c = 1.0 - tolerance / radius;
    const double step = std::acos(std::clamp(c, -1.0, 1.0));
    // For a huge radius c rounds to 1 and the step to 0, which must not become a divisor.
    if (!(step > 0.0))
        return 0;
    const double n = std::ceil(PI / step);
    // Bounded while still a double: converting a value beyond int's range is undefined.
    return n > 1e6 ? 0 : static_cast<int>(n);
}

} // namespace

int polygonSidesFor(double radiusPixels, int minSides, int fixedSides) {
    if (!std::isfinite(radiusPixels))
        return fixedSides;
    const int n = sidesWithin(radiusPixels, SILHOUETTE_TOLERANCE_PIXELS);
    // Zero has to be caught before minSides is applied, which would turn "no count is fine enough"
    // into the coarsest polygon.
    if (n == 0 || n >= fixedSides)
        return fixedSides;
    return std::min(std::max(n, minSides), fixedSides);
}

SphereDivisions sphereDivisionsFor(double radiusPixels, SphereDivisions minimum,
                                   SphereDivisions fixed) {
    if (!std::isfinite(radiusPixels))
        return fixed;
    if (!(radiusPixels > 0.0))
        return minimum;
    const double inner = 1.0 - SILHOUETTE_TOLERANCE_PIXELS / radiusPixels;
    SphereDivisions best = fixed;
    long bestCost = static_cast<long>(fixed.slices) * fixed.stacks;
    // Tries every slice count with the fewest stacks that suit it. At 10 pixels inner is 0.95: 12
    // slices need 9 stacks (108 faces), 14 need 7 (98) and 16 need 7 (112), so 14 × 7 wins if the
    // limits allow it. If no pair is cheaper, the fixed counts stand.
    for (int s = minimum.slices; s <= fixed.slices; ++s) {
        // The stacks must bring the faces' nearest distance up to `inner` radii.
        const double needed = inner / std::cos(PI / s);
        // With this few slices no number of stacks is enough; going on would also divide by
        // acos(1) = 0 or take acos out of its range.
        if (needed >= 1.0)
            continue;
        int m = minimum.stacks;
        if (needed > std::cos(PI / (2.0 * m)))
            m = static_cast<int>(std::ceil(PI / (2.0 * std::acos(needed))));
        if (m > fixed.stacks)
            continue;
        const long cost = static_cast<long>(s) * m;
        if (cost < bestCost) {
            best = {s, m};
            bestCost = cost;
        }
    }
    return best;
}

TorusDivisions torusDivisionsFor(double tubePixels, double outerPixels, TorusDivisions minimum,
                                 TorusDivisions fixed) {
    if (!std::isfinite(tubePixels) || !std::isfinite(outerPixels))
        return fixed;
    TorusDivisions best = fixed;
    long bestCost = static_cast<long>(fixed.sides) * fixed.segments;
    for (int c = minimum.sides; c <= fixed.sides; ++c) {
        // The tube's polygon spends part of the half pixel and the ring gets the rest. For a tube
        // of 4 pixels, 6 sides stray by 0.54 and are rejected, while 8 stray by 0.30 and leave
        // about 0.20.
        const double left =
            SILHOUETTE_TOLERANCE_PIXELS - std::max(tubePixels, 0.0) * (1.0 - std::cos(PI / c));
        if (!(left > 0.0))
            continue;
        const int n = std::max(sidesWithin(std::max(outerPixels, 0.0), left), minimum.segments);
        if (n == 0 || n > fixed.segments)
            continue;
        const long cost = static_cast<long>(c) * n;
        if (cost < bestCost) {
            best = {c, n};
            bestCost = cost;
        }
    }
    return best;
}

DetailScale::DetailScale(const SceneTransform& t) {
    const auto& m = t.modelView.m;
    const auto& p = t.projection.m;
    parallel_ = t.projectionKind == 1;
    // The matrices are stored by columns, so a row is read with a stride of 4.
    rows_[0] = {m[0], m[4], m[8]};
    rows_[1] = {m[1], m[5], m[9]};
    rows_[2] = {m[2], m[6], m[10]};
    translation_ = {m[12], m[13], m[14]};
    const double halfWidth = t.viewport[2] / 2.0;
    const double halfHeight = t.viewport[3] / 2.0;
    // The axis with more pixels per unit counts, so neither direction is underestimated.
    pixelsPerUnit_ = std::max(std::fabs(p[0]) * halfWidth, std::fabs(p[5]) * halfHeight);
    tanX_ = p[0] != 0.0 ? SIDE_MARGIN / std::fabs(p[0]) : 0.0;
    tanY_ = p[5] != 0.0 ? SIDE_MARGIN / std::fabs(p[5]) : 0.0;
    // Solves the perspective matrix's depth terms for the near distance: near 1 and far 3 give
    // p[10] = −2 and p[14] = −3, hence −3 / −3 = 1. Parallel scales return before reading it.
    near_ = parallel_ ? 0.0 : (p[10] != 1.0 ? p[14] / (p[10] - 1.0) : 0.0);

    // World to clip coordinates; each plane is w ± one clip coordinate ≥ 0.
    const Matrix4 clipMatrix = t.projection * t.modelView;
    const auto& clip = clipMatrix.m;
    auto row = [&clip](int r) {
        return std::array<double, 4>{clip[r], clip[4 + r], clip[8 + r], clip[12 + r]};
    };
    const auto w = row(3);
    int plane = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const auto c = row(axis);
        // The sides widened like the outcodes; near and far exact.
        const double widen = axis < 2 ? SIDE_MARGIN : 1.0;
        for (const double sign : {1.0, -1.0}) {
            const Vec3 n{widen * w[0] + sign * c[0], widen * w[1] + sign * c[1],
                         widen * w[2] + sign * c[2]};
            const double length = std::sqrt(dot(n, n));
            const double d = widen * w[3] + sign * c[3];
            if (length > 0.0) {
                // Normal and offset are divided by the same length, so a plane's value at a point
                // is a distance in scene units, comparable with a radius or margin.
                planeNormals_[plane] = (1.0 / length) * n;
                planeOffsets_[plane] = d / length;
            } else {
                // A degenerate plane holds everything or nothing; keep everything.
                planeNormals_[plane] = {};
                planeOffsets_[plane] = 1.0;
            }
            ++plane;
        }
    }
}

double DetailScale::eyeDepth(Vec3 p) const {
    // The eye looks along negative z, hence the sign.
    return -(dot(rows_[2], p) + translation_.z);
}

double DetailScale::scaleAtDepth(double depth, double offAxisX, double offAxisY) const {
    // Directions beyond the widened view are not seen, so they may not raise the scale.
    const double tx = std::min(offAxisX, tanX_);
    const double ty = std::min(offAxisY, tanY_);
    return pixelsPerUnit_ * std::sqrt(1.0 + tx * tx + ty * ty) / depth;
}

bool DetailScale::ballInView(Vec3 centre, double radius) const {
    // A ball wholly behind one plane is out of view. One just outside a corner may still pass,
    // which costs drawing but loses nothing.
    for (int i = 0; i < 6; ++i)
        if (dot(planeNormals_[i], centre) + planeOffsets_[i] < -radius)
            return false;
    return true;
}

double DetailScale::ballScale(Vec3 centre, double radius) const {
    if (parallel_)
        return pixelsPerUnit_;
    const double nearest = eyeDepth(centre) - radius;
    if (!(nearest > near_))
        return INFINITE_SCALE;
    // Pairs the ball's largest offset with its least depth; no single point need have both, but
    // the result is a bound.
    const double x = std::fabs(dot(rows_[0], centre) + translation_.x) + radius;
    const double y = std::fabs(dot(rows_[1], centre) + translation_.y) + radius;
    return scaleAtDepth(nearest, x / nearest, y / nearest);
}

double DetailScale::sphereOutlineScale(Vec3 centre, double radius) const {
    if (parallel_)
        return pixelsPerUnit_;
    const Vec3 eye{dot(rows_[0], centre) + translation_.x, dot(rows_[1], centre) + translation_.y,
                   dot(rows_[2], centre) + translation_.z}; // the centre in eye space
    const double d = std::sqrt(dot(eye, eye));
    // Requiring d > radius also keeps the square root and asin below within their domains.
    if (!(eyeDepth(centre) - radius > near_) || !(d > radius))
        return INFINITE_SCALE;
    const double tangent = std::sqrt(d * d - radius * radius);
    // The outline's lines of sight lie within asin(r / d) of the line to the centre, and
    // what is seen of them within the view's corners.
    const double offAxis = std::acos(std::clamp(-eye.z / d, -1.0, 1.0)) + std::asin(radius / d);
    const double corner = std::atan(std::sqrt(tanX_ * tanX_ + tanY_ * tanY_));
    // For a centre straight ahead with d = 5 and radius 3, tangent is 4 and c is 0.8 if the view
    // is wide enough, giving pixelsPerUnit_ / 2.56. The corner angle stays below a right angle, so
    // c cannot reach 0.
    const double c = std::cos(std::min(offAxis, corner));
    return pixelsPerUnit_ / (tangent * c * c);
}

bool DetailScale::clipSegment(Vec3& a, Vec3& b, double margin) const {
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 6; ++i) {
        // Adding the margin moves each plane outward by that distance.
        const double da = dot(planeNormals_[i], a) + planeOffsets_[i] + margin;
        const double db = dot(planeNormals_[i], b) + planeOffsets_[i] + margin;
        if (da < 0.0 && db < 0.0)
            return false;
        // The ends lie on different sides here, so da − db is not 0. With da = −1 and db = 3 the
        // segment enters at t = 0.25.
        if (da < 0.0)
            t0 = std::max(t0, da / (da - db));
        else if (db < 0.0)
            t1 = std::min(t1, da / (da - db));
        if (t0 > t1)
            return false;
    }
    // Both new ends are measured from the old a, so a is overwritten last; on a false return
    // neither end has changed.
    const Vec3 d = b - a;
    const Vec3 start = a + t0 * d;
    b = a + t1 * d;
    a = start;
    return true;
}

double DetailScale::segmentScale(Vec3 a, Vec3 b, double margin) const {
    if (parallel_)
        return pixelsPerUnit_;
    // Depth is linear along the segment, so its least value is at an end; the same holds for the
    // greatest offsets below.
    const double nearest = std::min(eyeDepth(a), eyeDepth(b)) - margin;
    if (!(nearest > near_))
        return INFINITE_SCALE;
    const double x = std::max(std::fabs(dot(rows_[0], a) + translation_.x),
                              std::fabs(dot(rows_[0], b) + translation_.x)) +
                     margin;
    const double y = std::max(std::fabs(dot(rows_[1], a) + translation_.y),
                              std::fabs(dot(rows_[1], b) + translation_.y)) +
                     margin;
    return scaleAtDepth(nearest, x / nearest, y / nearest);
}

} // namespace kaln
