#pragma once

// Value types of the geometry kernel: points, point pairs, plane equations and plane frames.

namespace kaln {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(double k, Vec3 a) { return {k * a.x, k * a.y, k * a.z}; }
    friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
};

constexpr double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A segment or line through two points, a bound vector from start to end, or a free
// vector (start at the origin, end the direction).
struct PointPair {
    Vec3 start;
    Vec3 end;
    friend constexpr bool operator==(const PointPair&, const PointPair&) = default;
};

// a·x + b·y + c·z + d = 0
struct PlaneEquation {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
};

// Three points spanning a plane.
struct PlanePoints {
    Vec3 p0;
    Vec3 p1;
    Vec3 p2;
    friend constexpr bool operator==(const PlanePoints&, const PlanePoints&) = default;
};

// 0 failure or no solution, 1 success or one solution, 2 two solutions.
using ResultCode = int;

} // namespace kaln
