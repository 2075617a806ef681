#include "scene/view_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "scene/camera.h"

namespace kaln {

namespace {

// The vertical field of view of the central projection.
constexpr double HALF_FIELD_OF_VIEW = 22.5 * std::numbers::pi / 180.0;
// The parallel box's half height per unit of distance.
constexpr double PARALLEL_BOX_FACTOR = 0.4;
// The central projection's near plane is at most this far from the eye; what is shown stays
// beyond it.
constexpr double NEAR_PLANE_CLEARANCE = 0.11;
constexpr double MIN_DISTANCE = 1e-3;
// A scene smaller than this ball is shown as the ball: a lone point is not blown up to fill
// the window.
constexpr double MIN_FIT_RADIUS = 0.5;
// At least this much of the picture is left to a part however large its pixels.
constexpr double MIN_ROOM = 0.05;
constexpr double MARGIN_FRACTION = 0.03;
constexpr int MIN_MARGIN = 8;
constexpr int BISECTION_STEPS = 100;

// A part to fit, turned into the camera's frame (eye coordinates without pan and distance):
// a ball of `radius` scene units around `q`, its projection widened by the pixels given for
// each side.
struct FitPart {
    Vec3 q;
    double radius = 0.0;
    double left = 0.0, right = 0.0, down = 0.0, up = 0.0; // pixels
    double depth = 0.0; // scene units in front of `q` that must stay beyond the near plane
};

// The camera's turn and tilt without pan and distance.
Vec3 turned(const Matrix4& m, Vec3 p) {
    const auto& a = m.m;
    return {a[0] * p.x + a[4] * p.y + a[8] * p.z, a[1] * p.x + a[5] * p.y + a[9] * p.z,
            a[2] * p.x + a[6] * p.y + a[10] * p.z};
}

// The constraints of one axis: for each part, pan ≥ lower(D) and pan ≤ upper(D), both linear
// in the distance D (< 0); lower rises and upper falls as D grows towards 0.
struct Bound {
    double constant;
    double slope;
    double at(double d) const { return constant + slope * d; }
};

struct AxisBounds {
    std::vector<Bound> lower;
    std::vector<Bound> upper;

    double lowest(double d) const {
        double v = -std::numeric_limits<double>::infinity();
        for (const Bound& b : lower)
            v = std::max(v, b.at(d));
        return v;
    }
    double highest(double d) const {
        double v = std::numeric_limits<double>::infinity();
        for (const Bound& b : upper)
            v = std::min(v, b.at(d));
        return v;
    }
    bool feasible(double d) const { return lowest(d) <= highest(d); }
    double centre(double d) const { return 0.5 * (lowest(d) + highest(d)); }
};

// Room left in normalised device units on a side after the margin and the part's pixels.
double room(double margin, double pixels, double size) {
    return std::max(MIN_ROOM, 1.0 - 2.0 * (margin + pixels) / size);
}

// Adds the bounds of one axis. `coordinate` is the part's eye coordinate on the axis and
// `scale` turns eye units at depth 1 (central) or at distance 1 (parallel) into device units.
void addBounds(AxisBounds& axis, double coordinate, double qz, double radius, double roomLow,
               double roomHigh, double scale, bool central) {
    if (central) {
        // scale·(c + pan) ≤ room·(−(qz + D)) − radius·√(scale² + room²), and the mirror.
        const double nh = std::sqrt(scale * scale + roomHigh * roomHigh);
        const double nl = std::sqrt(scale * scale + roomLow * roomLow);
        axis.upper.push_back(
            {(-radius * nh - roomHigh * qz) / scale - coordinate, -roomHigh / scale});
        axis.lower.push_back({(radius * nl + roomLow * qz) / scale - coordinate, roomLow / scale});
    } else {
        // c + pan ≤ room·(−0.4·D)/scale − radius, and the mirror.
        axis.upper.push_back({-radius - coordinate, -PARALLEL_BOX_FACTOR * roomHigh / scale});
        axis.lower.push_back({radius - coordinate, PARALLEL_BOX_FACTOR * roomLow / scale});
    }
}

std::vector<FitPart> partsOf(const DrawnScene& scene, const Matrix4& camera,
                             const LabelMeasure& measure) {
    std::vector<FitPart> parts;
    auto add = [&](Vec3 p, double radius, double pixels) {
        FitPart f;
        f.q = turned(camera, p);
        f.radius = radius;
        f.left = f.right = f.down = f.up = pixels;
        parts.push_back(f);
    };
    for (const DrawnFace& face : scene.faces)
        for (const Vec3& v : face.vertices)
            add(v, 0.0, 0.0);
    for (const DrawnStroke& line : scene.lines) {
        add(line.a, line.radius, line.pixelWidth / 2.0);
        add(line.b, line.radius, line.pixelWidth / 2.0);
    }
    for (const DrawnBall& ball : scene.balls)
        add(ball.centre, ball.radius, 0.0);
    for (const DrawnDot& dot : scene.dots)
        add(dot.position, 0.0, dot.pixelSize / 2.0);
    for (const DrawnNameLabel& label : scene.labels) {
        const LabelExtent extent = measure ? measure(label) : LabelExtent{};
        FitPart f;
        f.q = turned(camera, label.anchor);
        // The block stands right of and above its raster point.
        f.right = extent.width;
        f.up = extent.height;
        f.depth = std::max(label.pull, 0.0);
        parts.push_back(f);
    }
    return parts;
}

} // namespace

int showAllMargin(int width, int height) {
    return std::max(MIN_MARGIN,
                    static_cast<int>(std::lround(MARGIN_FRACTION * std::min(width, height))));
}

bool fitViewToScene(ViewState& view, int width, int height, const DrawnScene& scene,
                    const LabelMeasure& measure, int margin) {
    if (width <= 0 || height <= 0 || scene.empty())
        return false;
    const Matrix4 camera = cameraMatrix(view);
    std::vector<FitPart> parts = partsOf(scene, camera, measure);
    if (parts.empty())
        return false;

    // A scene smaller than the smallest ball shown is fitted as that ball.
    Vec3 low = parts.front().q, high = parts.front().q;
    for (const FitPart& p : parts) {
        low = {std::min(low.x, p.q.x - p.radius), std::min(low.y, p.q.y - p.radius),
               std::min(low.z, p.q.z - p.radius)};
        high = {std::max(high.x, p.q.x + p.radius), std::max(high.y, p.q.y + p.radius),
                std::max(high.z, p.q.z + p.radius)};
    }
    if (0.5 * std::sqrt(dot(high - low, high - low)) < MIN_FIT_RADIUS) {
        FitPart ball;
        ball.q = 0.5 * (low + high);
        ball.radius = MIN_FIT_RADIUS;
        parts.push_back(ball);
    }

    const bool central = view.projection != 1;
    const double aspect = static_cast<double>(width) / height;
    // Device units per eye unit: at depth 1 (central) or per unit of the parallel box.
    const double cotangent = 1.0 / std::tan(HALF_FIELD_OF_VIEW);
    const double scaleX = central ? cotangent / aspect : 1.0 / aspect;
    const double scaleY = central ? cotangent : 1.0;

    AxisBounds x, y;
    double nearest = -MIN_DISTANCE; // the largest distance allowed
    for (const FitPart& p : parts) {
        addBounds(x, p.q.x, p.q.z, p.radius, room(margin, p.left, width),
                  room(margin, p.right, width), scaleX, central);
        addBounds(y, p.q.y, p.q.z, p.radius, room(margin, p.down, height),
                  room(margin, p.up, height), scaleY, central);
        if (central)
            nearest =
                std::min(nearest, -(p.q.z + std::max(p.radius, p.depth)) - NEAR_PLANE_CLEARANCE);
    }

    auto fits = [&](double d) { return x.feasible(d) && y.feasible(d); };
    // Far enough always fits: every bound's room grows with the distance.
    double far = std::min(nearest, -1.0);
    for (int i = 0; i < 64 && !fits(far); ++i)
        far *= 2.0;
    if (!fits(far))
        return false;
    double d = far;
    if (fits(nearest)) {
        d = nearest;
    } else {
        double near = nearest;
        for (int i = 0; i < BISECTION_STEPS; ++i) {
            const double mid = 0.5 * (near + far);
            (fits(mid) ? far : near) = mid;
        }
        d = far;
    }
    view.viewDistance = static_cast<float>(d);
    view.panX = static_cast<float>(x.centre(d));
    view.panY = static_cast<float>(y.centre(d));
    return true;
}

} // namespace kaln
