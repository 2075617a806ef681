#pragma once

// The geometry kernel's vector-math library: stateless free functions over points passed by
// value. Outputs go to caller-supplied references and are written only on success unless a
// function's comment says otherwise; success is reported as a ResultCode. Nothing allocates:
// these run for every element at every mouse move.

#include "geometry/vec3.h"

#include <cmath>

namespace kaln {

// Distances below this are exactly 0; also the end-point test of pointOnArc.
inline constexpr double DISTANCE_EPSILON = 1e-8;
// Points closer than this are the same point; also the slack of the perpendicular,
// point-on-plane, lines-meeting, clamping, tangency and polygon-boundary tests.
inline constexpr double POINT_EPSILON = 1e-6;
// Two directions are parallel when |cos| lies strictly inside this window.
inline constexpr double PARALLEL_LOW = 0.999999;
inline constexpr double PARALLEL_HIGH = 1.000001;
// Coplanar circles meet when the cosine at the second centre lies in [-this, this].
inline constexpr double COPLANAR_CIRCLE_COS_LIMIT = 1.000001;
// The linear solver rejects smaller pivots.
inline constexpr double PIVOT_EPSILON = 1e-10;
// Factor applied to every coefficient of a plane built from three points.
inline constexpr double PLANE_SCALE = 100000;
inline constexpr double FULL_TURN = 6.283185307179586;

// ---- Basic measures and tests ----------------------------------------------------------------

// |p − q|, snapped to exactly 0 below DISTANCE_EPSILON so that nothing downstream divides by a
// vanishing length.
inline double distance(Vec3 p, Vec3 q) {
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    const double dz = p.z - q.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    return d < DISTANCE_EPSILON ? 0.0 : d;
}

inline double distance2D(double x1, double y1, double x2, double y2) {
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

inline double pairLength(PointPair s) {
    return distance(s.start, s.end);
}

inline bool pointsDistinct(Vec3 p, Vec3 q) {
    return distance(p, q) > POINT_EPSILON;
}

// (end1 − start1)·(end2 − start2)
inline double dot(PointPair s1, PointPair s2) {
    const Vec3 d1 = s1.end - s1.start;
    const Vec3 d2 = s2.end - s2.start;
    return d1.x * d2.x + d1.y * d2.y + d1.z * d2.z;
}

// |cos| of the angle between the pairs' directions; both must have non-zero length, and a
// zero-length pair gives a non-finite value that neither test below accepts.
inline double absCosine(PointPair s1, PointPair s2) {
    return std::fabs(dot(s1, s2) / (pairLength(s1) * pairLength(s2)));
}

inline bool parallel(PointPair s1, PointPair s2) {
    const double q = absCosine(s1, s2);
    return PARALLEL_LOW < q && q < PARALLEL_HIGH;
}

inline bool perpendicular(PointPair s1, PointPair s2) {
    return absCosine(s1, s2) < POINT_EPSILON;
}

// All three pairs distinct and (p0, p1), (p0, p2) not parallel.
bool nonCollinear(Vec3 p0, Vec3 p1, Vec3 p2);

// The angle A–V–B in [0, π]; 0 when V is closer than POINT_EPSILON to A or to B.
ResultCode angleAtVertex(Vec3 a, Vec3 v, Vec3 b, double& angle);

inline bool pointInRect(int x, int y, int left, int top, int right, int bottom) {
    return left <= x && x <= right && top <= y && y <= bottom;
}

// ---- Vectors and pairs ----------------------------------------------------------------------
// Directions are returned as pairs starting at the origin.

inline PointPair freeVector(PointPair s) {
    return {Vec3{}, s.end - s.start};
}

inline PointPair moveTo(PointPair s, Vec3 r) {
    return {r, r + (s.end - s.start)};
}

// Scales the end, not the direction: meant for free vectors.
inline PointPair scaleEnd(PointPair s, double k) {
    return {s.start, k * s.end};
}

// A vector whose length counts as 0 is returned unscaled.
inline PointPair normalize(PointPair s) {
    const Vec3 v = s.end - s.start;
    const double len = pairLength(s);
    if (len == 0.0) {
        return {Vec3{}, v};
    }
    return {Vec3{}, Vec3{v.x / len, v.y / len, v.z / len}};
}

inline PointPair unitVector(Vec3 v) {
    return normalize({Vec3{}, v});
}

// Unit of d1 × d2 for the directions of the two pairs.
inline PointPair unitCross(PointPair s1, PointPair s2) {
    const Vec3 d1 = s1.end - s1.start;
    const Vec3 d2 = s2.end - s2.start;
    return unitVector(
        {d1.y * d2.z - d1.z * d2.y, d1.z * d2.x - d1.x * d2.z, d1.x * d2.y - d1.y * d2.x});
}

inline PointPair vectorSum(PointPair s1, PointPair s2) {
    return {Vec3{}, (s1.end - s1.start) + (s2.end - s2.start)};
}

// p + d·unit(q − p); when p and q coincide the raw difference is used, so the result is p.
inline Vec3 pointAlong(Vec3 p, Vec3 q, double d) {
    return p + d * normalize({p, q}).end;
}

// A unit direction perpendicular to the pair's, chosen from the direction alone so that derived
// planes and circles do not jump while their parents move.
PointPair perpendicularDirection(PointPair s);

inline Vec3 midpoint(Vec3 a, Vec3 b) {
    return {a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, a.z + (b.z - a.z) / 2};
}

inline PlanePoints horizontalPlanePoints(double z) {
    return {Vec3{0, 0, z}, Vec3{1, 0, z}, Vec3{0, 1, z}};
}

// The pair whose start is the second argument.
inline PointPair reversedPair(Vec3 e, Vec3 s) {
    return {s, e};
}

// ---- Planes, lines and feet -----------------------------------------------------------------

// Coefficients scaled by PLANE_SCALE; 0 (out untouched) for collinear points.
ResultCode planeEquation(Vec3 p0, Vec3 p1, Vec3 p2, PlaneEquation& out);
// Callers guarantee non-collinear points.
PointPair planeUnitNormal(Vec3 p0, Vec3 p1, Vec3 p2);
// The plane through x perpendicular to ab, unscaled.
ResultCode planeNormalToLine(Vec3 a, Vec3 b, Vec3 x, PlaneEquation& out);
// Two perpendicular planes that contain line pq.
ResultCode planesThroughLine(Vec3 p, Vec3 q, PlaneEquation& out1, PlaneEquation& out2);
// The plane through x perpendicular to pq, as three points starting at x.
ResultCode perpendicularPlanePoints(Vec3 p, Vec3 q, Vec3 x, PlanePoints& out);

// Gaussian elimination with partial pivoting on n ≤ 3 rows of n + 1 columns (right-hand side
// last); m is modified. 0 (x untouched) when singular.
ResultCode solveLinearSystem(int n, double m[3][4], double* x);
ResultCode threePlanesIntersection(PlaneEquation pl1, PlaneEquation pl2, PlaneEquation pl3,
                                   Vec3& out);
ResultCode lineEquationIntersection(Vec3 p, Vec3 q, PlaneEquation pl, Vec3& out);
// 0 for a degenerate line, collinear plane points, or a line parallel to the plane.
ResultCode linePlaneIntersection(Vec3 p, Vec3 q, Vec3 p0, Vec3 p1, Vec3 p2, Vec3& out);
ResultCode footOnLine(Vec3 x, Vec3 a, Vec3 b, Vec3& foot, double& dist);
ResultCode footOnPlane(Vec3 x, Vec3 p0, Vec3 p1, Vec3 p2, Vec3& foot, double& dist);
bool pointOnPlane(Vec3 x, Vec3 p0, Vec3 p1, Vec3 p2);
// 1: out1 on line 1 and out2 on line 2 closest to each other; 2: parallel lines, out1 = p1 and
// out2 its foot on line 2; 0: a degenerate line.
ResultCode closestPointsOfLines(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& out1, Vec3& out2,
                                double& dist);
// 1 when the lines meet, out being the point. out is written for any pair of proper lines: for
// skew lines it is the point of line 1 nearest to line 2, for parallel ones a point of line 2.
ResultCode linesIntersect(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& out);
// (X, X + unit direction) with X the line's point nearest to the origin; 0 for parallel planes.
ResultCode planesIntersectionLine(PlaneEquation pl1, PlaneEquation pl2, PointPair& out);
// 1 when x lies within the span of pq; else 0 and out = the nearer end point.
ResultCode clampToSegment(Vec3 x, Vec3 p, Vec3 q, Vec3& out);
// 1 when x is not behind p on the ray from p through q; else 0 and out = p.
ResultCode clampToRay(Vec3 x, Vec3 p, Vec3 q, Vec3& out);

// ---- Transformations of a point -------------------------------------------------------------

ResultCode reflectInPoint(Vec3 p, Vec3 o, Vec3& out);
ResultCode reflectInLine(Vec3 p, Vec3 a, Vec3 b, Vec3& out);
ResultCode reflectInPlane(Vec3 p, Vec3 p0, Vec3 p1, Vec3 p2, Vec3& out);
ResultCode translatePoint(Vec3 p, Vec3 a, Vec3 b, Vec3& out);
// Right-handed about the direction from a to b; a point on the axis maps to its foot.
ResultCode rotateAboutAxis(Vec3 a, Vec3 b, Vec3 p, double angle, Vec3& out);

// ---- Circles and spheres --------------------------------------------------------------------
// A circle is a centre o, a radius and an axis m–n (the normal of its plane); a sphere is a
// centre o and a point s on it. The order of two results is part of each contract.

// The circle has centre o and passes through r.
ResultCode nearestPointOnCircle(Vec3 x, Vec3 o, Vec3 r, Vec3 m, Vec3 n, double& dist, Vec3& point);
// Two points ordered against the direction of pq: out1 = F − h·u, out2 = F + h·u.
ResultCode lineSphereIntersection(Vec3 p, Vec3 q, Vec3 o, Vec3 s, Vec3& out1, Vec3& out2);
// Two points ordered along the direction of pq: out1 = F + h·u, out2 = F − h·u.
ResultCode lineCircleIntersection(Vec3 p, Vec3 q, Vec3 o, double r, Vec3 m, Vec3 n, Vec3& out1,
                                  Vec3& out2);
ResultCode circlePlaneIntersection(Vec3 o, double r, Vec3 m, Vec3 n, Vec3 p0, Vec3 p1, Vec3 p2,
                                   Vec3& out1, Vec3& out2);
ResultCode circleSphereIntersection(Vec3 o1, double r, Vec3 m, Vec3 n, Vec3 o2, Vec3 s, Vec3& out1,
                                    Vec3& out2);
ResultCode circleCircleIntersection(Vec3 o1, double r1, Vec3 m1, Vec3 n1, Vec3 o2, double r2,
                                    Vec3 m2, Vec3 n2, Vec3& out1, Vec3& out2);
// The circle where two spheres meet; axis = (o1, o2) is written even on failure.
ResultCode sphereSphereCircle(Vec3 o1, Vec3 s1, Vec3 o2, Vec3 s2, Vec3& centre, Vec3& point,
                              PointPair& axis);
// The circle where the plane p0 p1 p2 cuts the sphere; axis = the plane's unit normal is written
// even on failure.
ResultCode spherePlaneCircle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 o, Vec3 s, Vec3& centre, Vec3& point,
                             PointPair& axis);
// For x on the circle of the arc from a through b to e: whether x is on the arc.
bool pointOnArc(Vec3 x, Vec3 a, Vec3 b, Vec3 e);

// ---- Polygons -------------------------------------------------------------------------------

// 1 when the polygon spans a plane and all its vertices lie in it.
ResultCode planarBasis(int n, const Vec3* vertices, PlanePoints& out);
double polygonPerimeter(int n, const Vec3* vertices);
// xy holds n (x, y) pairs.
double polygonArea2D(int n, const double* xy);
// (x·e1, x·e2, x·e3) with e_k the unit direction of s_k.
Vec3 toBasis(Vec3 x, PointPair s1, PointPair s2, PointPair s3);
// Replaces each vertex by its coordinates in the basis (unit p1 − p0, normal × that, normal);
// the coordinates are not shifted to p0.
void toPlaneCoordinates(int n, Vec3* vertices, Vec3 p0, Vec3 p1, Vec3 p2);
ResultCode polygonArea(int n, const Vec3* vertices, double& area);
// Inside or on the boundary; xy holds n (x, y) pairs.
bool pointInPolygon2D(double x, double y, int n, const double* xy);
bool pointInPolygon(Vec3 x, int n, const Vec3* vertices, Vec3 p0, Vec3 p1, Vec3 p2);
// n vertices turned about the axis through o with direction nn − m, starting at p itself.
// 0 (nothing written) when the axis is degenerate or n < 1.
ResultCode regularPolygonVertices(int n, Vec3 o, Vec3 p, Vec3 m, Vec3 nn, Vec3* out);

// ---- Areas and volumes of the sphere and the regular solids ---------------------------------
// x is the sphere's radius or the solid's edge.

ResultCode sphereArea(double x, double& out);
ResultCode sphereVolume(double x, double& out);
ResultCode tetrahedronArea(double x, double& out);
ResultCode tetrahedronVolume(double x, double& out);
ResultCode cubeArea(double x, double& out);
ResultCode cubeVolume(double x, double& out);
ResultCode octahedronArea(double x, double& out);
ResultCode octahedronVolume(double x, double& out);
ResultCode dodecahedronArea(double x, double& out);
ResultCode dodecahedronVolume(double x, double& out);
ResultCode icosahedronArea(double x, double& out);
ResultCode icosahedronVolume(double x, double& out);

} // namespace kaln
