#include "geometry/vector_math.h"

#include "expr/math_error.h"

#include <algorithm>
#include <cmath>

namespace kaln {

namespace {

constexpr Vec3 ORIGIN{};

Vec3 normalOf(const PlaneEquation& pl) {
    return {pl.a, pl.b, pl.c};
}

// The scaled plane of three points the caller has already found non-collinear.
PlaneEquation scaledPlane(Vec3 p0, Vec3 p1, Vec3 p2) {
    const Vec3 u = p1 - p0;
    const Vec3 w = p2 - p0;
    const double nx = u.y * w.z - w.y * u.z;
    const double ny = u.z * w.x - w.z * u.x;
    const double nz = u.x * w.y - w.x * u.y;
    const double d = -(nx * p0.x + ny * p0.y + nz * p0.z);
    return {PLANE_SCALE * nx, PLANE_SCALE * ny, PLANE_SCALE * nz, PLANE_SCALE * d};
}

// Gaussian elimination with partial pivoting on m in place; ties keep the upper row.
template <int N> ResultCode solve(double m[3][4], double* x) {
    for (int i = 0; i < N - 1; ++i) {
        int p = i;
        for (int r = i + 1; r < N; ++r) {
            if (std::fabs(m[r][i]) > std::fabs(m[p][i])) {
                p = r;
            }
        }
        if (std::fabs(m[p][i]) < PIVOT_EPSILON) {
            return 0;
        }
        if (p != i) {
            for (int k = 0; k <= N; ++k) {
                std::swap(m[i][k], m[p][k]);
            }
        }
        // One division per row; the entries below the pivot are never read again.
        for (int j = i + 1; j < N; ++j) {
            const double factor = m[j][i] / m[i][i];
            for (int k = N; k > i; --k) {
                m[j][k] = m[j][k] - m[i][k] * factor;
            }
            m[j][i] = 0.0;
        }
    }
    if (std::fabs(m[N - 1][N - 1]) < PIVOT_EPSILON) {
        return 0;
    }
    for (int i = N - 1; i >= 0; --i) {
        double sum = 0.0;
        for (int j = N - 1; j > i; --j) {
            sum += m[i][j] * x[j];
        }
        x[i] = (m[i][N] - sum) / m[i][i];
    }
    return 1;
}

// One row a·x + b·y + c·z = r of a three-plane system.
struct PlaneRow {
    double a, b, c, r;
};

// The same elimination as solve<3>, step for step, on rows held by value: with every row swap
// a named exchange the compiler keeps the system in registers, which more than halves the cost
// of the kernel's most frequent solve.
ResultCode solvePlaneRows(PlaneRow r0, PlaneRow r1, PlaneRow r2, Vec3& out) {
    double best = std::fabs(r0.a);
    int p = 0;
    if (std::fabs(r1.a) > best) {
        best = std::fabs(r1.a);
        p = 1;
    }
    if (std::fabs(r2.a) > best) {
        best = std::fabs(r2.a);
        p = 2;
    }
    if (best < PIVOT_EPSILON) {
        return 0;
    }
    if (p == 1) {
        std::swap(r0, r1);
    } else if (p == 2) {
        std::swap(r0, r2);
    }
    const double f1 = r1.a / r0.a;
    const double f2 = r2.a / r0.a;
    r1 = {0.0, r1.b - r0.b * f1, r1.c - r0.c * f1, r1.r - r0.r * f1};
    r2 = {0.0, r2.b - r0.b * f2, r2.c - r0.c * f2, r2.r - r0.r * f2};

    if (std::fabs(r2.b) > std::fabs(r1.b)) {
        std::swap(r1, r2);
    }
    if (std::fabs(r1.b) < PIVOT_EPSILON) {
        return 0;
    }
    const double f = r2.b / r1.b;
    r2 = {0.0, 0.0, r2.c - r1.c * f, r2.r - r1.r * f};
    if (std::fabs(r2.c) < PIVOT_EPSILON) {
        return 0;
    }

    const double z = r2.r / r2.c;
    const double y = (r1.r - r1.c * z) / r1.b;
    const double x = (r0.r - (r0.c * z + r0.b * y)) / r0.a;
    out = {x, y, z};
    return 1;
}

// The two planes through a line whose end points the caller has already found distinct.
void planesThroughDistinctLine(Vec3 p, Vec3 q, PlaneEquation& out1, PlaneEquation& out2) {
    const Vec3 n = perpendicularDirection({p, q}).end;
    const Vec3 m = unitCross({p, q}, {ORIGIN, n}).end;
    planeEquation(p, q, p + n, out1);
    planeEquation(p, q, p + m, out2);
}

// Where the line through distinct p, q meets pl.
ResultCode distinctLineMeetsPlane(Vec3 p, Vec3 q, const PlaneEquation& pl, Vec3& out) {
    PlaneEquation pl1;
    PlaneEquation pl2;
    planesThroughDistinctLine(p, q, pl1, pl2);
    return threePlanesIntersection(pl1, pl2, pl, out);
}

// Feet of perpendiculars on a plane the caller has found to be spanned by p0, p1, p2. The foot
// is the unique point of the plane on the normal through x, so it is projected in closed form.
struct FootPlane {
    Vec3 origin;
    Vec3 normal; // unscaled
    double normalSq;

    FootPlane(Vec3 p0, Vec3 p1, Vec3 p2)
        : origin(p0), normal(cross(p1 - p0, p2 - p0)), normalSq(dot(normal, normal)) {}

    void foot(Vec3 x, Vec3& foot, double& dist) const {
        foot = x - (dot(normal, x - origin) / normalSq) * normal;
        dist = distance(x, foot);
    }
};

// The plane-aligned basis of toPlaneCoordinates.
struct PlaneBasis {
    Vec3 e1;
    Vec3 e2;
    Vec3 normal;

    PlaneBasis(Vec3 p0, Vec3 p1, Vec3 p2)
        : e1(normalize({p0, p1}).end), e2(), normal(planeUnitNormal(p0, p1, p2).end) {
        e2 = unitCross({ORIGIN, normal}, {p0, p1}).end;
    }
};

} // namespace

// ---- Basic measures and tests ----------------------------------------------------------------

bool nonCollinear(Vec3 p0, Vec3 p1, Vec3 p2) {
    return pointsDistinct(p0, p1) && pointsDistinct(p0, p2) && pointsDistinct(p1, p2) &&
           !parallel({p0, p1}, {p0, p2});
}

ResultCode angleAtVertex(Vec3 a, Vec3 v, Vec3 b, double& angle) {
    const double la = distance(v, a);
    const double lb = distance(v, b);
    if (la < POINT_EPSILON || lb < POINT_EPSILON) {
        return 0;
    }
    const double c = std::clamp(dot({v, a}, {v, b}) / (la * lb), -1.0, 1.0);
    angle = std::acos(c);
    return 1;
}

// ---- Vectors and pairs ----------------------------------------------------------------------

PointPair perpendicularDirection(PointPair s) {
    // Snapping near-zero components keeps the case choice, and with it the result, stable for
    // directions that are axis-aligned up to rounding.
    const auto snap = [](double c) { return std::fabs(c) < POINT_EPSILON ? 0.0 : c; };
    const Vec3 raw = normalize(s).end;
    const Vec3 u{snap(raw.x), snap(raw.y), snap(raw.z)};
    Vec3 v;
    if (u.x != 0.0) {
        const double y = (u.y == 0.0 && u.z == 0.0) ? 1.0 : u.y;
        v = {0.0, -u.z, y};
    } else if (u.y != 0.0) {
        const double x = (u.z == 0.0) ? 1.0 : u.x;
        v = {-u.z, 0.0, x};
    } else if (u.z != 0.0) {
        v = {0.0, 1.0, 0.0};
    }
    return unitVector(v);
}

// ---- Planes, lines and feet -----------------------------------------------------------------

ResultCode planeEquation(Vec3 p0, Vec3 p1, Vec3 p2, PlaneEquation& out) {
    if (!nonCollinear(p0, p1, p2)) {
        return 0;
    }
    out = scaledPlane(p0, p1, p2);
    return 1;
}

PointPair planeUnitNormal(Vec3 p0, Vec3 p1, Vec3 p2) {
    PlaneEquation pl;
    planeEquation(p0, p1, p2, pl);
    return unitVector(normalOf(pl));
}

ResultCode planeNormalToLine(Vec3 a, Vec3 b, Vec3 x, PlaneEquation& out) {
    if (!pointsDistinct(a, b)) {
        return 0;
    }
    const Vec3 d = b - a;
    out = {d.x, d.y, d.z, -dot(x, d)};
    return 1;
}

ResultCode planesThroughLine(Vec3 p, Vec3 q, PlaneEquation& out1, PlaneEquation& out2) {
    if (!pointsDistinct(p, q)) {
        return 0;
    }
    planesThroughDistinctLine(p, q, out1, out2);
    return 1;
}

ResultCode perpendicularPlanePoints(Vec3 p, Vec3 q, Vec3 x, PlanePoints& out) {
    if (!pointsDistinct(p, q)) {
        return 0;
    }
    const Vec3 n = perpendicularDirection({p, q}).end;
    const Vec3 m = unitCross({p, q}, {ORIGIN, n}).end;
    out = {x, x + n, x + m};
    return 1;
}

ResultCode solveLinearSystem(int n, double m[3][4], double* x) {
    switch (n) {
    case 1: return solve<1>(m, x);
    case 2: return solve<2>(m, x);
    case 3: return solve<3>(m, x);
    default: return 0;
    }
}

ResultCode threePlanesIntersection(PlaneEquation pl1, PlaneEquation pl2, PlaneEquation pl3,
                                   Vec3& out) {
    return solvePlaneRows({pl1.a, pl1.b, pl1.c, -pl1.d}, {pl2.a, pl2.b, pl2.c, -pl2.d},
                          {pl3.a, pl3.b, pl3.c, -pl3.d}, out);
}

ResultCode lineEquationIntersection(Vec3 p, Vec3 q, PlaneEquation pl, Vec3& out) {
    if (!pointsDistinct(p, q)) {
        return 0;
    }
    return distinctLineMeetsPlane(p, q, pl, out);
}

ResultCode linePlaneIntersection(Vec3 p, Vec3 q, Vec3 p0, Vec3 p1, Vec3 p2, Vec3& out) {
    if (!pointsDistinct(p, q) || !nonCollinear(p0, p1, p2)) {
        return 0;
    }
    const Vec3 n = cross(p1 - p0, p2 - p0);
    // A cosine with the normal below POINT_EPSILON counts as parallel to the plane.
    if (perpendicular({p, q}, unitVector(n))) {
        return 0;
    }
    // Past these tests the line meets the plane in exactly one point.
    const Vec3 d = q - p;
    out = p + (dot(n, p0 - p) / dot(n, d)) * d;
    return 1;
}

ResultCode footOnLine(Vec3 x, Vec3 a, Vec3 b, Vec3& foot, double& dist) {
    if (!pointsDistinct(a, b)) {
        return 0;
    }
    // The foot is where the plane through x perpendicular to ab meets the line; that point is
    // unique for distinct a, b, so it is projected in closed form.
    const Vec3 d = b - a;
    foot = a + (dot(x - a, d) / dot(d, d)) * d;
    dist = distance(x, foot);
    return 1;
}

ResultCode footOnPlane(Vec3 x, Vec3 p0, Vec3 p1, Vec3 p2, Vec3& foot, double& dist) {
    if (!nonCollinear(p0, p1, p2)) {
        return 0;
    }
    FootPlane(p0, p1, p2).foot(x, foot, dist);
    return 1;
}

bool pointOnPlane(Vec3 x, Vec3 p0, Vec3 p1, Vec3 p2) {
    Vec3 foot;
    double dist = 0.0;
    return footOnPlane(x, p0, p1, p2, foot, dist) && dist < POINT_EPSILON;
}

ResultCode closestPointsOfLines(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& out1, Vec3& out2,
                                double& dist) {
    if (!pointsDistinct(p1, q1) || !pointsDistinct(p2, q2)) {
        return 0;
    }
    if (parallel({p1, q1}, {p2, q2})) {
        out1 = p1;
        footOnLine(p1, p2, q2, out2, dist);
        return 2;
    }
    // The point of line 2 nearest to line 1 is where the projection of line 1 onto the plane
    // through line 2 parallel to line 1 crosses line 2; for non-parallel lines it is unique:
    // p2 + s·d2 with s = ((d1 × w) · (d1 × d2)) / |d1 × d2|², w = p1 − p2.
    const Vec3 d1 = q1 - p1;
    const Vec3 d2 = q2 - p2;
    const Vec3 n = cross(d1, d2);
    const double s = dot(cross(d1, p1 - p2), n) / dot(n, n);
    const Vec3 onLine2 = p2 + s * d2;
    // out1 and out2 may be the same object: write out2 first, then out1.
    out2 = onLine2;
    footOnLine(onLine2, p1, q1, out1, dist);
    return 1;
}

ResultCode linesIntersect(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& out) {
    double dist = 0.0;
    return closestPointsOfLines(p1, q1, p2, q2, out, out, dist) == 1 && dist < POINT_EPSILON;
}

ResultCode planesIntersectionLine(PlaneEquation pl1, PlaneEquation pl2, PointPair& out) {
    const Vec3 w1 = unitVector(normalOf(pl1)).end;
    const Vec3 w2 = unitVector(normalOf(pl2)).end;
    const Vec3 u = unitCross({ORIGIN, w1}, {ORIGIN, w2}).end;
    // The third plane passes through the origin perpendicular to the line, so the solution is
    // the line's point nearest to the origin; parallel planes leave u ≈ 0 and a singular system.
    Vec3 x;
    if (!threePlanesIntersection(pl1, pl2, {u.x, u.y, u.z, 0.0}, x)) {
        return 0;
    }
    out = {x, x + u};
    return 1;
}

ResultCode clampToSegment(Vec3 x, Vec3 p, Vec3 q, Vec3& out) {
    if (dot(p - x, q - x) <= POINT_EPSILON) {
        return 1;
    }
    out = distance(x, q) > distance(x, p) ? p : q;
    return 0;
}

ResultCode clampToRay(Vec3 x, Vec3 p, Vec3 q, Vec3& out) {
    if (dot(p - x, q - p) <= POINT_EPSILON) {
        return 1;
    }
    out = p;
    return 0;
}

// ---- Transformations of a point -------------------------------------------------------------

ResultCode reflectInPoint(Vec3 p, Vec3 o, Vec3& out) {
    out = pointAlong(p, o, 2 * distance(p, o));
    return 1;
}

ResultCode reflectInLine(Vec3 p, Vec3 a, Vec3 b, Vec3& out) {
    Vec3 f;
    double d = 0.0;
    if (!footOnLine(p, a, b, f, d)) {
        return 0;
    }
    out = pointAlong(p, f, 2 * d);
    return 1;
}

ResultCode reflectInPlane(Vec3 p, Vec3 p0, Vec3 p1, Vec3 p2, Vec3& out) {
    Vec3 f;
    double d = 0.0;
    if (!footOnPlane(p, p0, p1, p2, f, d)) {
        return 0;
    }
    out = pointAlong(p, f, 2 * d);
    return 1;
}

ResultCode translatePoint(Vec3 p, Vec3 a, Vec3 b, Vec3& out) {
    out = p + (b - a);
    return 1;
}

namespace {

// A point's position relative to an axis, from which its rotations follow.
struct AxisFrame {
    Vec3 foot;   // on the axis
    double dist; // from the axis
    Vec3 u;      // unit, from the axis to the point
    Vec3 w;      // unit, axis direction × u

    Vec3 rotated(double angle) const {
        const Vec3 c = pointAlong(ORIGIN, u, std::cos(angle));
        const Vec3 s = pointAlong(ORIGIN, w, std::sin(angle));
        return foot + dist * unitVector(c + s).end;
    }
};

ResultCode axisFrame(Vec3 a, Vec3 b, Vec3 p, AxisFrame& frame) {
    if (!footOnLine(p, a, b, frame.foot, frame.dist)) {
        return 0;
    }
    frame.u = normalize({frame.foot, p}).end;
    frame.w = unitCross({a, b}, {ORIGIN, frame.u}).end;
    return 1;
}

} // namespace

ResultCode rotateAboutAxis(Vec3 a, Vec3 b, Vec3 p, double angle, Vec3& out) {
    AxisFrame frame{};
    if (!axisFrame(a, b, p, frame)) {
        return 0;
    }
    out = frame.rotated(angle);
    return 1;
}

// ---- Circles and spheres --------------------------------------------------------------------

namespace {

// A circle's plane: through the centre, normal to the axis. This is the plane that
// perpendicularPlanePoints spans for the axis and the centre; working with its normal directly
// spares constructing three points only to recover that normal from them.
struct CirclePlane {
    Vec3 centre;
    Vec3 normal; // n − m of a non-degenerate axis

    // The crossing of line pq; 0 for a degenerate line or one parallel to the plane.
    ResultCode meetLine(Vec3 p, Vec3 q, Vec3& out) const {
        if (!pointsDistinct(p, q) || perpendicular({p, q}, {ORIGIN, normal})) {
            return 0;
        }
        const Vec3 d = q - p;
        out = p + (dot(normal, centre - p) / dot(normal, d)) * d;
        return 1;
    }

    Vec3 foot(Vec3 x) const { return x - (dot(normal, x - centre) / dot(normal, normal)) * normal; }

    bool contains(Vec3 x) const { return distance(x, foot(x)) < POINT_EPSILON; }
};

} // namespace

ResultCode nearestPointOnCircle(Vec3 x, Vec3 o, Vec3 r, Vec3 m, Vec3 n, double& dist, Vec3& point) {
    if (!pointsDistinct(m, n)) {
        return 0;
    }
    const Vec3 f = CirclePlane{o, n - m}.foot(x);
    point = pointAlong(o, f, distance(o, r));
    dist = distance(x, point);
    return 1;
}

ResultCode lineSphereIntersection(Vec3 p, Vec3 q, Vec3 o, Vec3 s, Vec3& out1, Vec3& out2) {
    if (!pointsDistinct(p, q) || !pointsDistinct(o, s)) {
        return 0;
    }
    const double r = distance(o, s);
    Vec3 f;
    double d = 0.0;
    footOnLine(o, p, q, f, d);
    if (d == r) {
        out1 = f;
        return 1;
    }
    if (d > r) {
        return 0;
    }
    const double h = std::sqrt(r * r - d * d); // d < r, so the radicand is not negative
    const Vec3 u = normalize({p, q}).end;
    out1 = f - h * u;
    out2 = f + h * u;
    return 2;
}

ResultCode lineCircleIntersection(Vec3 p, Vec3 q, Vec3 o, double r, Vec3 m, Vec3 n, Vec3& out1,
                                  Vec3& out2) {
    if (!pointsDistinct(m, n)) {
        return 0; // no plane
    }
    const CirclePlane plane{o, n - m};
    if (plane.meetLine(p, q, out1)) {
        return std::fabs(distance(o, out1) - r) <= POINT_EPSILON ? 1 : 0;
    }
    if (!plane.contains(p)) {
        return 0;
    }
    // The line lies in the circle's plane.
    Vec3 f;
    double d = 0.0;
    if (!footOnLine(o, p, q, f, d)) {
        return 0; // a degenerate line has no direction to meet the circle along
    }
    if (!(r + POINT_EPSILON > d)) {
        return 0;
    }
    // A tangent within the slack may leave a slightly negative radicand: it counts as 0.
    const double h = checkedSqrt(r * r - d * d);
    const Vec3 u = normalize({p, q}).end;
    out1 = f + h * u;
    out2 = f - h * u;
    return 2;
}

ResultCode circlePlaneIntersection(Vec3 o, double r, Vec3 m, Vec3 n, Vec3 p0, Vec3 p1, Vec3 p2,
                                   Vec3& out1, Vec3& out2) {
    PlaneEquation pl;
    PlaneEquation cp;
    planeEquation(p0, p1, p2, pl);
    planeNormalToLine(m, n, o, cp);
    PointPair line;
    if (!planesIntersectionLine(cp, pl, line)) {
        return 0; // a circle parallel to the plane, even one lying in it, gives no point
    }
    return lineCircleIntersection(line.start, line.end, o, r, m, n, out1, out2);
}

ResultCode circleSphereIntersection(Vec3 o1, double r, Vec3 m, Vec3 n, Vec3 o2, Vec3 s, Vec3& out1,
                                    Vec3& out2) {
    PlanePoints plane;
    perpendicularPlanePoints(m, n, o1, plane);
    Vec3 k;
    Vec3 t;
    PointPair axis;
    if (!spherePlaneCircle(plane.p0, plane.p1, plane.p2, o2, s, k, t, axis)) {
        return 0;
    }
    return circleCircleIntersection(o1, r, m, n, k, distance(k, t), axis.start, axis.end, out1,
                                    out2);
}

ResultCode circleCircleIntersection(Vec3 o1, double r1, Vec3 m1, Vec3 n1, Vec3 o2, double r2,
                                    Vec3 m2, Vec3 n2, Vec3& out1, Vec3& out2) {
    PlaneEquation pl1;
    PlaneEquation pl2;
    planeNormalToLine(m1, n1, o1, pl1);
    planeNormalToLine(m2, n2, o2, pl2);
    PointPair line;
    if (planesIntersectionLine(pl1, pl2, line)) {
        const auto onBoth = [&](Vec3 p) {
            return std::fabs(distance(p, o1) - r1) <= POINT_EPSILON &&
                   std::fabs(distance(p, o2) - r2) <= POINT_EPSILON;
        };
        const ResultCode s =
            lineCircleIntersection(line.start, line.end, o1, r1, m1, n1, out1, out2);
        if (s == 1) {
            return onBoth(out1) ? 1 : 0;
        }
        if (s != 2) {
            return 0;
        }
        const bool first = onBoth(out1);
        const bool second = onBoth(out2);
        if (first && second) {
            return 2;
        }
        if (first) {
            return 1;
        }
        if (second) {
            out1 = out2;
            return 1;
        }
        return 0;
    }

    // Parallel planes: the circles meet only when they are coplanar.
    PlanePoints plane2;
    perpendicularPlanePoints(m2, n2, o2, plane2);
    if (!pointOnPlane(o1, plane2.p0, plane2.p1, plane2.p2)) {
        return 0;
    }
    const double e = distance(o1, o2);
    if (e == 0.0) {
        return 0; // concentric
    }
    // Circle 2 shrunk to a point of circle 1 has no angle at its centre; take it as the point.
    const double c = (r2 < POINT_EPSILON && std::fabs(e - r1) < POINT_EPSILON)
                         ? 0.0
                         : (r2 * r2 + e * e - r1 * r1) / (2 * r2 * e);
    if (!(-COPLANAR_CIRCLE_COS_LIMIT <= c && c <= COPLANAR_CIRCLE_COS_LIMIT)) {
        return 0;
    }
    const double a = r2 * c;
    const Vec3 k = pointAlong(o2, o1, a);
    const Vec3 w = unitCross({m1, n1}, {o2, o1}).end;
    // Touching circles may leave a slightly negative radicand: it counts as 0.
    const double h = checkedSqrt(r2 * r2 - a * a);
    if (std::fabs(h) < POINT_EPSILON) {
        out1 = k;
        return 1;
    }
    out1 = k + h * w;
    out2 = k - h * w;
    return 2;
}

ResultCode sphereSphereCircle(Vec3 o1, Vec3 s1, Vec3 o2, Vec3 s2, Vec3& centre, Vec3& point,
                              PointPair& axis) {
    axis = {o1, o2};
    if (!pointsDistinct(o1, o2)) {
        return 0;
    }
    const double e = distance(o1, o2);
    const double r1 = distance(o1, s1);
    const double r2 = distance(o2, s2);
    const double c = (r2 * r2 + e * e - r1 * r1) / (2 * r2 * e);
    if (!(-1.0 < c && c < 1.0)) {
        return 0; // touching spheres give no circle
    }
    const double h = e - r2 * c;
    const double rho = checkedSqrt(r1 * r1 - h * h);
    centre = pointAlong(o1, o2, h);
    point = centre + rho * perpendicularDirection({o1, o2}).end;
    return 1;
}

ResultCode spherePlaneCircle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 o, Vec3 s, Vec3& centre, Vec3& point,
                             PointPair& axis) {
    axis = planeUnitNormal(p0, p1, p2);
    const double r = distance(o, s);
    Vec3 foot;
    double d = 0.0;
    if (!footOnPlane(o, p0, p1, p2, foot, d)) {
        return 0; // no plane
    }
    if (!(r + POINT_EPSILON > d)) {
        return 0;
    }
    // A plane touching the sphere within the slack gives a circle of radius 0.
    const double rho = checkedSqrt(r * r - d * d);
    centre = foot;
    point = foot + rho * perpendicularDirection(axis).end;
    return 1;
}

bool pointOnArc(Vec3 x, Vec3 a, Vec3 b, Vec3 e) {
    if (distance(x, a) == 0.0 || distance(x, e) == 0.0) {
        return true;
    }
    // X is on the arc exactly when it lies on the same side of the chord AE as B, that is when
    // the line XB crosses the chord's line outside the chord.
    Vec3 crossing;
    if (!linesIntersect(a, e, x, b, crossing)) {
        return true;
    }
    Vec3 unused;
    return clampToSegment(crossing, a, e, unused) == 0;
}

// ---- Polygons -------------------------------------------------------------------------------

ResultCode planarBasis(int n, const Vec3* vertices, PlanePoints& out) {
    if (n <= 2) {
        return 0;
    }
    const Vec3 p0 = vertices[0];
    int i = 1;
    while (i <= n - 2 && !pointsDistinct(p0, vertices[i])) {
        ++i;
    }
    if (i > n - 2) {
        return 0; // the last vertex is never taken as the second point
    }
    const Vec3 p1 = vertices[i];
    int j = i + 1;
    while (j <= n - 1 && !nonCollinear(p0, p1, vertices[j])) {
        ++j;
    }
    if (j > n - 1) {
        return 0;
    }
    const Vec3 p2 = vertices[j];
    const FootPlane plane(p0, p1, p2);
    for (int k = j + 1; k < n; ++k) {
        Vec3 foot;
        double dist = 0.0;
        plane.foot(vertices[k], foot, dist);
        if (!(dist < POINT_EPSILON)) {
            return 0;
        }
    }
    out = {p0, p1, p2};
    return 1;
}

double polygonPerimeter(int n, const Vec3* vertices) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        sum += distance(vertices[i], vertices[i + 1 < n ? i + 1 : 0]);
    }
    return sum;
}

double polygonArea2D(int n, const double* xy) {
    if (n < 1) {
        return 0.0;
    }
    double sum = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        sum += xy[2 * i] * xy[2 * i + 3] - xy[2 * i + 2] * xy[2 * i + 1];
    }
    const int last = 2 * (n - 1);
    sum += xy[last] * xy[1] - xy[0] * xy[last + 1];
    return std::fabs(sum) / 2;
}

Vec3 toBasis(Vec3 x, PointPair s1, PointPair s2, PointPair s3) {
    return {dot(x, normalize(s1).end), dot(x, normalize(s2).end), dot(x, normalize(s3).end)};
}

void toPlaneCoordinates(int n, Vec3* vertices, Vec3 p0, Vec3 p1, Vec3 p2) {
    const PlaneBasis basis(p0, p1, p2);
    for (int i = 0; i < n; ++i) {
        const Vec3 p = vertices[i];
        vertices[i] = {dot(p, basis.e1), dot(p, basis.e2), dot(p, basis.normal)};
    }
}

// The polygon functions read plane coordinates vertex by vertex as they go, instead of
// converting a copy of the whole array first: same arithmetic, no buffer.

ResultCode polygonArea(int n, const Vec3* vertices, double& area) {
    PlanePoints plane;
    if (!planarBasis(n, vertices, plane)) {
        return 0;
    }
    const PlaneBasis basis(plane.p0, plane.p1, plane.p2);
    const double x0 = dot(vertices[0], basis.e1);
    const double y0 = dot(vertices[0], basis.e2);
    double xPrev = x0;
    double yPrev = y0;
    double sum = 0.0;
    for (int i = 1; i < n; ++i) {
        const double x = dot(vertices[i], basis.e1);
        const double y = dot(vertices[i], basis.e2);
        sum += xPrev * y - x * yPrev;
        xPrev = x;
        yPrev = y;
    }
    sum += xPrev * y0 - x0 * yPrev;
    area = std::fabs(sum) / 2;
    return 1;
}

namespace {

struct Point2 {
    double x;
    double y;
};

// Inside or on the boundary of the polygon whose vertex i is vertexAt(i). One pass over the
// edges serves both the boundary test and the crossing count of a ray cast towards +y.
template <class VertexAt> bool insidePolygon(double x, double y, int n, VertexAt vertexAt) {
    if (n < 1) {
        return false;
    }
    const Point2 first = vertexAt(0);
    Point2 pi = first;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const Point2 pj = i + 1 < n ? vertexAt(i + 1) : first;
        if (std::fabs(distance2D(x, y, pi.x, pi.y) + distance2D(x, y, pj.x, pj.y) -
                      distance2D(pi.x, pi.y, pj.x, pj.y)) < POINT_EPSILON) {
            return true;
        }
        // Vertical edges never count; the half-open span counts a shared vertex once.
        if (pj.x - pi.x != 0.0) {
            const double slope = (pj.y - pi.y) / (pj.x - pi.x);
            const bool spans = (pi.x <= x && x < pj.x) || (pj.x <= x && x < pi.x);
            if (spans && (x - pi.x) * slope + pi.y > y) {
                ++count;
            }
        }
        pi = pj;
    }
    return count % 2 == 1;
}

} // namespace

bool pointInPolygon2D(double x, double y, int n, const double* xy) {
    return insidePolygon(x, y, n, [xy](int i) { return Point2{xy[2 * i], xy[2 * i + 1]}; });
}

bool pointInPolygon(Vec3 x, int n, const Vec3* vertices, Vec3 p0, Vec3 p1, Vec3 p2) {
    const PlaneBasis basis(p0, p1, p2);
    return insidePolygon(dot(x, basis.e1), dot(x, basis.e2), n, [&](int i) {
        return Point2{dot(vertices[i], basis.e1), dot(vertices[i], basis.e2)};
    });
}

ResultCode regularPolygonVertices(int n, Vec3 o, Vec3 p, Vec3 m, Vec3 nn, Vec3* out) {
    if (n < 1) {
        return 0;
    }
    // Every vertex turns the same point about the same axis: find its frame once.
    AxisFrame frame{};
    if (!axisFrame(o, o + (nn - m), p, frame)) {
        return 0;
    }
    const double step = FULL_TURN / n;
    out[0] = p;
    for (int i = 1; i < n; ++i) {
        out[i] = frame.rotated(i * step);
    }
    return 1;
}

// ---- Areas and volumes ----------------------------------------------------------------------

ResultCode sphereArea(double x, double& out) {
    out = 12.566370614359172 * x * x;
    return 1;
}

ResultCode sphereVolume(double x, double& out) {
    out = 4.1887902047863905 * x * x * x;
    return 1;
}

ResultCode tetrahedronArea(double x, double& out) {
    out = x * x * std::sqrt(3.0);
    return 1;
}

ResultCode tetrahedronVolume(double x, double& out) {
    out = x * x * x * std::sqrt(2.0) / 12;
    return 1;
}

ResultCode cubeArea(double x, double& out) {
    out = 6 * x * x;
    return 1;
}

ResultCode cubeVolume(double x, double& out) {
    out = x * x * x;
    return 1;
}

ResultCode octahedronArea(double x, double& out) {
    out = 2 * x * x * std::sqrt(3.0);
    return 1;
}

ResultCode octahedronVolume(double x, double& out) {
    out = x * x * x * std::sqrt(2.0) / 3;
    return 1;
}

ResultCode dodecahedronArea(double x, double& out) {
    out = 3 * x * x * std::sqrt(5 * (5 + 2 * std::sqrt(5.0)));
    return 1;
}

ResultCode dodecahedronVolume(double x, double& out) {
    out = x * x * x * (15 + 7 * std::sqrt(5.0)) / 4;
    return 1;
}

ResultCode icosahedronArea(double x, double& out) {
    out = 5 * x * x * std::sqrt(3.0);
    return 1;
}

ResultCode icosahedronVolume(double x, double& out) {
    out = 5 * x * x * x * (3 + std::sqrt(5.0)) / 12;
    return 1;
}

} // namespace kaln
