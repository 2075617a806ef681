/*
 * Builds closed triangle solids (balls, rods, rings, arrows, slabs, thickened surfaces, convex
 * solids) and appends them to a MeshBody. Positions and normals go into arrays shared by the whole
 * body, while the triangles, which index into both, go to the part the caller names; that part
 * must exist already. Each shape therefore notes the array sizes before it appends and offsets its
 * own indices by them. Tubes, tori and arrows only lay out rings and leave the triangles to
 * addSweep. Triangles are wound counter-clockwise as seen from outside the solid, and code that
 * adds faces has to keep to that.
 */
#include "export/mesh_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kaln::mesh {

namespace {

constexpr double PI = std::numbers::pi;
// Points of a chain closer than this (mm) are one point.
constexpr double CHAIN_POINT_MM = 1e-3;

double length(Vec3 a) {
    return std::sqrt(dot(a, a));
}

// A vector without length gives the zero vector instead of a division by zero; several callers
// compare with Vec3{} to notice a degenerate direction.
Vec3 unit(Vec3 a) {
    const double l = length(a);
    return l > 0.0 ? (1.0 / l) * a : Vec3{};
}

// A unit vector perpendicular to the unit vector t.
Vec3 anyPerpendicular(Vec3 t) {
    // The cross product with a nearly parallel axis would be close to zero. Below 0.9 in x, t is
    // more than 25° away from the x axis; otherwise its y component is at most about 0.44, so the
    // y axis serves.
    const Vec3 other = std::fabs(t.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    return unit(cross(t, other));
}

// The radius of a regular n-gon whose area is that of the circle of radius 1.
double equalAreaRadius(int n) {
    // An n-gon with corners at distance r has the area n / 2 · r² · sin(2π / n); setting that
    // equal to π gives r. For n = 6 it is about 1.10, so the corners lie outside the circle and
    // the middles of the sides inside.
    return std::sqrt(2.0 * PI / (n * std::sin(2.0 * PI / n)));
}

uint32_t addPosition(MeshBody& body, Vec3 p) {
    body.positions.push_back(p);
    return static_cast<uint32_t>(body.positions.size() - 1);
}

uint32_t addNormal(MeshBody& body, Vec3 n) {
    body.normals.push_back(n);
    return static_cast<uint32_t>(body.normals.size() - 1);
}

// A triangle with one flat normal of its own.
void addFlat(MeshBody& body, std::size_t part, uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 pa = body.positions[a];
    Vec3 n = unit(cross(body.positions[b] - pa, body.positions[c] - pa));
    // A triangle without area has no direction of its own; a fixed one keeps the stored normal at
    // unit length.
    if (n == Vec3{})
        n = {0, 0, 1};
    const uint32_t ni = addNormal(body, n);
    body.parts[part].triangles.push_back({{a, b, c}, {ni, ni, ni}});
}

void addSmooth(MeshBody& body, std::size_t part, std::array<uint32_t, 3> p,
               std::array<uint32_t, 3> n) {
    body.parts[part].triangles.push_back({p, n});
}

} // namespace

int roundSides(double radius, int minimum) {
    minimum = std::clamp(minimum, 3, MAX_ROUND_SIDES);
    // Up to this radius the formula below would ask for two sides at most, and under half the
    // tolerance acos would get an argument below -1. The negated test sends NaN this way too.
    if (!(radius > CHORD_TOLERANCE_MM))
        return minimum;
    // The sagitta r (1 − cos(π / n)) of each chord within the tolerance.
    const double half = std::acos(1.0 - CHORD_TOLERANCE_MM / radius);
    // The smallest n whose chords stay within the tolerance. For a radius of 100 tolerances, half
    // = acos(0.99) ≈ 0.1415 and π / half ≈ 22.2, so n = 23.
    const double n = std::ceil(PI / half);
    // Compared as a double before the cast: for a huge radius half can become 0 and n infinite,
    // which no int can hold.
    if (!(n < MAX_ROUND_SIDES))
        return MAX_ROUND_SIDES;
    return std::max(minimum, static_cast<int>(n));
}

void addBall(MeshBody& body, std::size_t part, Vec3 centre, double radius, int slices) {
    // Three slices and two bands are the least that enclose a volume: two poles and one ring of
    // three, 5 points and 6 triangles.
    const int n = std::max(3, slices);
    const int m = std::max(2, n / 2);
    // Directions: the north pole, m − 1 rings of n, the south pole.
    std::vector<Vec3> directions;
    directions.reserve(static_cast<std::size_t>((m - 1) * n + 2));
    directions.push_back({0, 0, 1});
    for (int k = 1; k < m; ++k) {
        const double theta = PI * k / m;
        for (int j = 0; j < n; ++j) {
            const double phi = 2.0 * PI * j / n;
            directions.push_back({std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                                  std::cos(theta)});
        }
    }
    directions.push_back({0, 0, -1});
    // Rings count from 1 because index 0 is the north pole. j % n lets j + 1 close the ring: for n
    // = 8, ring(2, 8) is 1 + 8 + 0 = 9, the first point of the second ring.
    const auto ring = [n](int k, int j) {
        return static_cast<uint32_t>(1 + (k - 1) * n + (j % n));
    };
    const auto south = static_cast<uint32_t>(directions.size() - 1);
    std::vector<std::array<uint32_t, 3>> faces;
    for (int j = 0; j < n; ++j)
        faces.push_back({0, ring(1, j), ring(1, j + 1)});
    // The quads between neighbouring rings, each split along a–c. With m = 2 there is a single
    // ring and only the two pole fans are made.
    for (int k = 1; k + 1 < m; ++k)
        for (int j = 0; j < n; ++j) {
            const uint32_t a = ring(k, j), b = ring(k, j + 1), c = ring(k + 1, j + 1),
                           d = ring(k + 1, j);
            faces.push_back({a, d, c});
            faces.push_back({a, c, b});
        }
    for (int j = 0; j < n; ++j)
        faces.push_back({ring(m - 1, j), south, ring(m - 1, j + 1)});

    // The unit mesh's volume, to push the vertices out until the ball's volume is the
    // sphere's.
    double volume = 0.0;
    // Each face forms a tetrahedron with the origin, whose volume is a sixth of the triple
    // product. The sum comes out positive only because the faces are wound outwards.
    for (const auto& f : faces)
        volume += dot(directions[f[0]], cross(directions[f[1]], directions[f[2]])) / 6.0;
    // Volume grows with the cube of the scale, hence the cube root. The unit mesh lies inside its
    // sphere and has less volume, so scale is a little more than radius.
    const double scale = radius * std::cbrt(4.0 * PI / 3.0 / volume);

    // Taken before anything is appended: the faces count from 0 within this ball. Positions and
    // normals are appended in step, so f[0] fits both once each base is added.
    const auto base = static_cast<uint32_t>(body.positions.size());
    const auto normalBase = static_cast<uint32_t>(body.normals.size());
    for (Vec3 d : directions) {
        body.positions.push_back(centre + scale * d);
        body.normals.push_back(d);
    }
    for (const auto& f : faces)
        addSmooth(body, part, {base + f[0], base + f[1], base + f[2]},
                  {normalBase + f[0], normalBase + f[1], normalBase + f[2]});
}

// Joins consecutive rings by strips of triangles. In each ring u and v must be perpendicular unit
// vectors with u × v pointing along the path; turned the other way, the walls would face inwards.
// The caps are single points, each joined to its end ring by a fan.
void addSweep(MeshBody& body, std::size_t part, std::span<const SweepRing> rings, int sides,
              bool loop, Vec3 startCap, Vec3 endCap) {
    const int n = std::max(3, sides);
    const auto count = static_cast<int>(rings.size());
    // An open sweep may have one ring, since the two caps alone close it (an arrow that is all
    // head). A loop has no caps and needs three rings to go round.
    if (count < (loop ? 3 : 1))
        return;
    const double k = equalAreaRadius(n);
    const auto base = static_cast<uint32_t>(body.positions.size());
    const auto normalBase = static_cast<uint32_t>(body.normals.size());
    for (const SweepRing& r : rings)
        for (int j = 0; j < n; ++j) {
            const double phi = 2.0 * PI * j / n;
            const Vec3 radial = std::cos(phi) * r.u + std::sin(phi) * r.v;
            body.positions.push_back(r.centre + (k * r.radius) * radial);
            body.normals.push_back(radial);
        }
    // i % count leads the last strip of a loop back to ring 0, and j % n closes each ring.
    const auto at = [&](int i, int j) {
        return static_cast<uint32_t>(((i % count) * n) + (j % n));
    };
    const int strips = loop ? count : count - 1;
    for (int i = 0; i < strips; ++i) {
        // Between equal radii the radial directions are the wall's normals and can be shared for
        // smooth shading. Where the radius changes, the wall slants or is a flat shoulder, and
        // radial normals would shade it wrongly, so each triangle gets its own. The exact
        // comparison works because callers hand the same value to each ring of a rod.
        const bool smooth = rings[static_cast<std::size_t>(i)].radius ==
                            rings[static_cast<std::size_t>((i + 1) % count)].radius;
        for (int j = 0; j < n; ++j) {
            const uint32_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            if (smooth) {
                addSmooth(body, part, {base + a, base + b, base + c},
                          {normalBase + a, normalBase + b, normalBase + c});
                addSmooth(body, part, {base + a, base + c, base + d},
                          {normalBase + a, normalBase + c, normalBase + d});
            } else {
                addFlat(body, part, base + a, base + b, base + c);
                addFlat(body, part, base + a, base + c, base + d);
            }
        }
    }
    if (loop)
        return;
    // A cap point need not lie in the plane of its ring: addArrow passes the tip here, which turns
    // the end fan into a cone.
    const uint32_t start = addPosition(body, startCap);
    const uint32_t end = addPosition(body, endCap);
    // The two fans run round in opposite senses, so that the start faces backwards and the end
    // forwards, both out of the solid.
    for (int j = 0; j < n; ++j) {
        addFlat(body, part, start, base + at(0, j + 1), base + at(0, j));
        addFlat(body, part, end, base + at(count - 1, j), base + at(count - 1, j + 1));
    }
}

void addTube(MeshBody& body, std::size_t part, std::span<const Vec3> chain, double radius,
             int sides) {
    std::vector<Vec3> points;
    // A piece without length would have no direction. The distance is taken from the last point
    // kept, so small steps add up: with steps of 0.0004 mm the third point is kept, at 0.0012 mm.
    for (Vec3 p : chain)
        if (points.empty() || length(p - points.back()) > CHAIN_POINT_MM)
            points.push_back(p);
    if (points.size() < 2 || !(radius > 0.0))
        return;
    const std::size_t count = points.size();
    std::vector<SweepRing> rings(count);
    Vec3 u;
    for (std::size_t i = 0; i < count; ++i) {
        // At the ends of the chain one of the two is the zero vector, so the ring there stands
        // square to its only piece.
        const Vec3 in = i > 0 ? unit(points[i] - points[i - 1]) : Vec3{};
        const Vec3 out = i + 1 < count ? unit(points[i + 1] - points[i]) : Vec3{};
        // Each ring stands across the mean direction of its two pieces.
        Vec3 t = unit(in + out);
        // The two directions cancel out where the chain doubles straight back; the ring then
        // stands across the incoming piece.
        if (t == Vec3{})
            t = in == Vec3{} ? out : in;
        // The frame is carried along without turning about the chain, so the rod does not
        // twist.
        if (i == 0) {
            u = anyPerpendicular(t);
        } else {
            // Taking away the part of u along the new t leaves what is perpendicular to it, the
            // least change of the frame. If u is almost parallel to t nothing usable is left, and
            // the previous v, perpendicular to that u, takes its place.
            Vec3 carried = u - dot(u, t) * t;
            if (length(carried) < 1e-6)
                carried = rings[i - 1].v - dot(rings[i - 1].v, t) * t;
            u = length(carried) < 1e-6 ? anyPerpendicular(t) : unit(carried);
        }
        // With v = t × u, u × v is t again, the orientation addSweep needs.
        rings[i] = {points[i], u, cross(t, u), radius};
    }
    addSweep(body, part, rings, sides, /*loop=*/false, points.front(), points.back());
}

void addTorus(MeshBody& body, std::size_t part, Vec3 centre, Vec3 unitNormal, double ringRadius,
              double tubeRadius, int ringSegments, int sides) {
    const int segments = std::max(3, ringSegments);
    if (!(tubeRadius > 0.0) || !(ringRadius > 0.0))
        return;
    const Vec3 n = unit(unitNormal);
    if (n == Vec3{})
        return;
    const Vec3 e1 = anyPerpendicular(n);
    const Vec3 e2 = cross(n, e1);
    // The ring's path keeps the circle's length: its chords' midpoints lie outside the circle
    // as much as its corners inside.
    const double pathRadius = ringRadius * (2.0 * PI / segments) / (2.0 * std::sin(PI / segments));
    std::vector<SweepRing> rings(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const double theta = 2.0 * PI * i / segments;
        const Vec3 radial = std::cos(theta) * e1 + std::sin(theta) * e2;
        // n × radial is the direction of travel.
        rings[static_cast<std::size_t>(i)] = {centre + pathRadius * radial, n, radial, tubeRadius};
    }
    // A loop returns before the caps, so the two centres only fill the arguments.
    addSweep(body, part, rings, sides, /*loop=*/true, centre, centre);
}

void addArrow(MeshBody& body, std::size_t part, Vec3 tail, Vec3 head, double shaftRadius,
              double headRadius, double headLength, int sides) {
    const double l = length(head - tail);
    if (!(l > CHAIN_POINT_MM))
        return;
    const Vec3 t = (1.0 / l) * (head - tail);
    const Vec3 u = anyPerpendicular(t);
    const Vec3 v = cross(t, u);
    // A head longer than the arrow is shortened to it: with length 10 and head length 12, h is 10,
    // the neck falls on the tail and the shaft is left out.
    const double h = std::min(headLength, l);
    const Vec3 neck = tail + (l - h) * t;
    std::vector<SweepRing> rings;
    if (l - h > CHAIN_POINT_MM) {
        rings.push_back({tail, u, v, shaftRadius});
        rings.push_back({neck, u, v, shaftRadius});
    }
    // The second ring at the neck has the same centre but the head's radius, so the strip between
    // the two is the flat shoulder under the head.
    rings.push_back({neck, u, v, headRadius});
    // The start cap closes the shaft, or the base of the head when there is no shaft.
    addSweep(body, part, rings, sides, /*loop=*/false, rings.front().centre, head);
}

namespace {

// Twice the signed area of the triangle a, b, c: positive when it turns counter-clockwise, zero
// when the points are in line.
double cross2(std::array<double, 2> a, std::array<double, 2> b, std::array<double, 2> c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Holds for a counter-clockwise triangle. The border counts as inside, so a corner that merely
// touches a candidate ear also prevents the cut.
bool insideTriangle(std::array<double, 2> p, std::array<double, 2> a, std::array<double, 2> b,
                    std::array<double, 2> c) {
    return cross2(a, b, p) >= 0.0 && cross2(b, c, p) >= 0.0 && cross2(c, a, p) >= 0.0;
}

// Triangles of a polygon given counter-clockwise in its plane, by ear clipping; a polygon
// that has no ear left (it crosses itself) is finished as a fan.
std::vector<std::array<uint32_t, 3>> earClip(const std::vector<std::array<double, 2>>& xy) {
    std::vector<uint32_t> left(xy.size());
    for (uint32_t i = 0; i < left.size(); ++i)
        left[i] = i;
    std::vector<std::array<uint32_t, 3>> out;
    while (left.size() > 3) {
        bool clipped = false;
        const std::size_t n = left.size();
        for (std::size_t i = 0; i < n && !clipped; ++i) {
            const uint32_t a = left[(i + n - 1) % n], b = left[i], c = left[(i + 1) % n];
            // A reflex or straight corner b is no ear. Passing this test also means that a, b, c
            // turn counter-clockwise, as insideTriangle requires.
            if (!(cross2(xy[a], xy[b], xy[c]) > 0.0))
                continue;
            bool empty = true;
            for (uint32_t other : left)
                if (other != a && other != b && other != c &&
                    insideTriangle(xy[other], xy[a], xy[b], xy[c])) {
                    empty = false;
                    break;
                }
            if (!empty)
                continue;
            out.push_back({a, b, c});
            // Without b its neighbours a and c become adjacent, and the cut edge a–c is a side of
            // the remaining polygon. The order of the rest, and so its turning sense, stays.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped)
            break;
    }
    // Normally three corners are left and give the last triangle; after a failed search the whole
    // rest is fanned from its first corner. Either way a polygon of n corners gives n - 2
    // triangles, a pentagon two ears and this one.
    for (std::size_t i = 1; i + 1 < left.size(); ++i)
        out.push_back({left[0], left[i], left[i + 1]});
    return out;
}

// The area vector of a closed polygon (Newell's method): its normal, by its turning sense.
Vec3 areaNormal(std::span<const Vec3> p) {
    Vec3 n;
    // The terms depend on the origin, but round a closed outline that share cancels. The unit
    // square (0,0), (1,0), (1,1), (0,1) in the plane z = 0 gives 0 + 1 + 1 + 0 along z, halved to
    // its area 1.
    for (std::size_t i = 0; i < p.size(); ++i)
        n = n + cross(p[i], p[(i + 1) % p.size()]);
    return 0.5 * n;
}

} // namespace

void addSlab(MeshBody& body, std::size_t part, std::span<const Vec3> polygon, double thickness) {
    std::vector<Vec3> p;
    for (Vec3 q : polygon)
        if (p.empty() || length(q - p.back()) > CHAIN_POINT_MM)
            p.push_back(q);
    // An outline that repeats its first corner at the end would get a side without length, so the
    // repeated corners are dropped.
    while (p.size() > 1 && length(p.back() - p.front()) <= CHAIN_POINT_MM)
        p.pop_back();
    if (p.size() < 3 || !(thickness > 0.0))
        return;
    // The normal follows the turning sense of the outline, so seen in the axes e1, e2 it runs
    // counter-clockwise, as earClip needs, whichever way the caller listed it. Points in one line
    // have no normal and give no slab.
    const Vec3 n = unit(areaNormal(p));
    if (n == Vec3{})
        return;
    const Vec3 e1 = anyPerpendicular(n);
    const Vec3 e2 = cross(n, e1);
    std::vector<std::array<double, 2>> xy;
    for (Vec3 q : p)
        xy.push_back({dot(q - p[0], e1), dot(q - p[0], e2)});
    const auto count = static_cast<uint32_t>(p.size());
    const auto top = static_cast<uint32_t>(body.positions.size());
    const uint32_t bottom = top + count;
    const Vec3 half = (0.5 * thickness) * n;
    // The upper copies come first and the lower ones follow in the same order, so bottom + i lies
    // straight under top + i.
    for (Vec3 q : p)
        body.positions.push_back(q + half);
    for (Vec3 q : p)
        body.positions.push_back(q - half);
    const uint32_t up = addNormal(body, n);
    const uint32_t down = addNormal(body, -1.0 * n);
    for (const auto& t : earClip(xy)) {
        addSmooth(body, part, {top + t[0], top + t[1], top + t[2]}, {up, up, up});
        // The same triangle in reverse order, so that the underside faces down.
        addSmooth(body, part, {bottom + t[2], bottom + t[1], bottom + t[0]}, {down, down, down});
    }
    // The walls share the positions of the two faces but have flat normals of their own, which
    // keeps the rims sharp.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t j = (i + 1) % count;
        addFlat(body, part, bottom + i, bottom + j, top + j);
        addFlat(body, part, bottom + i, top + j, top + i);
    }
}

// Turns the grid into a shell: each point is moved half the thickness to either side along the
// normal averaged from its cells, both skins repeat the grid's triangles, and walls close the
// borders and the holes left by undefined cells.
void addThickSurface(MeshBody& body, std::size_t part, const SurfaceGrid& grid, double thickness) {
    const int rows = grid.rows;
    const int columns = grid.columns;
    const int cellRows = grid.cellRows();
    const int cellColumns = grid.cellColumns();
    // The helpers below index points and cellValid without a check of their own, so the sizes have
    // to agree before they run.
    if (rows < 2 || columns < 2 || !(thickness > 0.0) ||
        grid.points.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) ||
        grid.cellValid.size() !=
            static_cast<std::size_t>(cellRows) * static_cast<std::size_t>(cellColumns))
        return;
    const auto column = [&](int j) {
        return grid.wrapColumns ? (j % columns + columns) % columns : j;
    };
    const auto point = [&](int i, int j) {
        return grid.points[static_cast<std::size_t>(i) * static_cast<std::size_t>(columns) +
                           static_cast<std::size_t>(column(j))];
    };
    // -1 stands for a cell beyond the border as well as for an undefined one, so borders and holes
    // are handled alike further on.
    const auto cellIndex = [&](int i, int j) -> int {
        if (i < 0 || i >= cellRows)
            return -1;
        // The extra + cellColumns turns a negative remainder round: with 12 cell columns, j = -1
        // gives (-1 + 12) % 12 = 11, the cell across the seam.
        if (grid.wrapColumns)
            j = (j % cellColumns + cellColumns) % cellColumns;
        else if (j < 0 || j >= cellColumns)
            return -1;
        const int c = i * cellColumns + j;
        return grid.cellValid[static_cast<std::size_t>(c)] ? c : -1;
    };
    // Each cell's corners: 0 (i, j), 1 (i, j + 1), 2 (i + 1, j), 3 (i + 1, j + 1); its
    // triangles (0, 2, 1) and (2, 3, 1) as the surface is drawn.
    const std::size_t cells = grid.cellValid.size();
    std::vector<Vec3> cellNormal(cells);
    for (int i = 0; i < cellRows; ++i)
        for (int j = 0; j < cellColumns; ++j) {
            const int c = cellIndex(i, j);
            if (c < 0)
                continue;
            const Vec3 p0 = point(i, j), p1 = point(i, j + 1), p2 = point(i + 1, j),
                       p3 = point(i + 1, j + 1);
            // Left at their full length, which grows with the area, so that larger cells weigh
            // more in the normal of a shared point.
            cellNormal[static_cast<std::size_t>(c)] =
                cross(p2 - p0, p1 - p0) + cross(p3 - p2, p1 - p2);
        }
    // A point is shared by the defined cells around it that follow one another across common
    // edges (a fan); cells that only touch at the point get copies of their own, so that no
    // edge of the shell is met by more than two triangles.
    constexpr uint32_t NONE = 0xFFFFFFFFu;
    // Kept for each cell and corner, not for each grid point, because cells that meet at one point
    // may use different copies of it.
    std::vector<std::array<uint32_t, 4>> topCorner(cells, {NONE, NONE, NONE, NONE});
    std::vector<std::array<uint32_t, 4>> bottomCorner = topCorner;
    std::vector<std::array<uint32_t, 4>> topNormal = topCorner;
    std::vector<std::array<uint32_t, 4>> bottomNormal = topCorner;
    const double half = 0.5 * thickness;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            // The cells around the point in turn, each with the corner the point is for it.
            const int around[4] = {cellIndex(i, j), cellIndex(i - 1, j), cellIndex(i - 1, j - 1),
                                   cellIndex(i, j - 1)};
            // In the order of around: the point is corner 0 of cell (i, j), 2 of (i - 1, j), 3 of
            // (i - 1, j - 1) and 1 of (i, j - 1). The two arrays must be changed together.
            constexpr int CORNER[4] = {0, 2, 3, 1};
            // The walk round the point begins just after a gap, so that a fan running from index 3
            // on to 0 is not split. With around = {5, -1, -1, 8}, start is 1 and the walk visits
            // 2, 3, 0, 1: cells 8 and 5 form one fan.
            int start = -1;
            for (int k = 0; k < 4; ++k)
                if (around[k] < 0) {
                    start = k;
                    break;
                }
            int fans[4] = {-1, -1, -1, -1};
            int fanCount = 0;
            // Without a gap the four cells close round the point and share it.
            if (start < 0) {
                fans[0] = fans[1] = fans[2] = fans[3] = 0;
                fanCount = 1;
            } else {
                bool inFan = false;
                // Each gap ends the current fan. Two cells that are only diagonal neighbours, as
                // in {5, -1, 7, -1}, become fans 0 and 1 and get separate copies of the point.
                for (int s = 1; s <= 4; ++s) {
                    const int k = (start + s) % 4;
                    if (around[k] < 0) {
                        inFan = false;
                        continue;
                    }
                    if (!inFan)
                        ++fanCount;
                    inFan = true;
                    fans[k] = fanCount - 1;
                }
            }
            // A point with no defined cell around it has no fan and adds nothing to the body.
            for (int f = 0; f < fanCount; ++f) {
                Vec3 sum;
                for (int k = 0; k < 4; ++k)
                    if (fans[k] == f)
                        sum = sum + cellNormal[static_cast<std::size_t>(around[k])];
                Vec3 n = unit(sum);
                // Cell normals can cancel out at a sharp fold; a fixed direction still keeps the
                // two skins a full thickness apart.
                if (n == Vec3{})
                    n = {0, 0, 1};
                const Vec3 p = point(i, j);
                const uint32_t top = addPosition(body, p + half * n);
                const uint32_t bottom = addPosition(body, p - half * n);
                const uint32_t up = addNormal(body, n);
                const uint32_t down = addNormal(body, -1.0 * n);
                for (int k = 0; k < 4; ++k)
                    if (fans[k] == f) {
                        const auto c = static_cast<std::size_t>(around[k]);
                        topCorner[c][static_cast<std::size_t>(CORNER[k])] = top;
                        bottomCorner[c][static_cast<std::size_t>(CORNER[k])] = bottom;
                        topNormal[c][static_cast<std::size_t>(CORNER[k])] = up;
                        bottomNormal[c][static_cast<std::size_t>(CORNER[k])] = down;
                    }
            }
        }
    for (int i = 0; i < cellRows; ++i)
        for (int j = 0; j < cellColumns; ++j) {
            const int ci = cellIndex(i, j);
            if (ci < 0)
                continue;
            const auto c = static_cast<std::size_t>(ci);
            const auto& t = topCorner[c];
            const auto& b = bottomCorner[c];
            const auto& tn = topNormal[c];
            const auto& bn = bottomNormal[c];
            addSmooth(body, part, {t[0], t[2], t[1]}, {tn[0], tn[2], tn[1]});
            addSmooth(body, part, {t[2], t[3], t[1]}, {tn[2], tn[3], tn[1]});
            // The lower skin uses the same diagonal with the corners in reverse order, so that it
            // faces away from the upper one.
            addSmooth(body, part, {b[1], b[2], b[0]}, {bn[1], bn[2], bn[0]});
            addSmooth(body, part, {b[1], b[3], b[2]}, {bn[1], bn[3], bn[2]});
            // The top's outline runs 0 → 2 → 3 → 1 → 0; a wall stands on each piece of it
            // that no defined neighbour shares.
            struct Edge {
                int from, to, di, dj;
            };
            // di, dj lead to the cell on the other side of the edge: 0 → 2 runs along column j, so
            // its neighbour is (i, j - 1).
            constexpr Edge EDGES[4] = {{0, 2, 0, -1}, {2, 3, 1, 0}, {3, 1, 0, 1}, {1, 0, -1, 0}};
            for (const Edge& e : EDGES) {
                // On a wrapped grid cellIndex finds the neighbour across the seam, so no wall is
                // put up there between defined cells.
                if (cellIndex(i + e.di, j + e.dj) >= 0)
                    continue;
                const auto from = static_cast<std::size_t>(e.from);
                const auto to = static_cast<std::size_t>(e.to);
                // The direction of from → to, taken with the lower edge first, makes the wall face
                // away from its cell; reversing an entry of EDGES would turn it inwards.
                addFlat(body, part, b[from], b[to], t[to]);
                addFlat(body, part, b[from], t[to], t[from]);
            }
        }
}

// The faces may be listed in either turning sense; each is turned outwards here. This relies on
// the solid being convex, so that the mean of its vertices lies inside, and on convex faces, which
// a fan from the first corner covers exactly.
void addConvexSolid(MeshBody& body, std::span<const Vec3> vertices,
                    const std::vector<std::vector<uint32_t>>& faces,
                    std::span<const std::size_t> faceParts) {
    if (vertices.empty() || faces.size() != faceParts.size())
        return;
    Vec3 centre;
    for (Vec3 v : vertices)
        centre = centre + v;
    centre = (1.0 / static_cast<double>(vertices.size())) * centre;
    const auto base = static_cast<uint32_t>(body.positions.size());
    // The vertices are added once and shared by the faces. The numbers in faces count within
    // `vertices` and get base added when the triangles are made.
    body.positions.insert(body.positions.end(), vertices.begin(), vertices.end());
    for (std::size_t k = 0; k < faces.size(); ++k) {
        // A copy, because it may have to be reversed.
        std::vector<uint32_t> face = faces[k];
        if (face.size() < 3)
            continue;
        std::vector<Vec3> corners;
        Vec3 middle;
        for (uint32_t v : face) {
            corners.push_back(vertices[v]);
            middle = middle + vertices[v];
        }
        middle = (1.0 / static_cast<double>(face.size())) * middle;
        Vec3 n = areaNormal(corners);
        // From the solid's centre to the middle of a face is outwards. For a cube of side 2 about
        // the origin, the face at z = 1 listed clockwise has n = (0, 0, -4); the product is -4, so
        // corners and normal are both turned.
        if (dot(n, middle - centre) < 0.0) {
            std::reverse(face.begin(), face.end());
            n = -1.0 * n;
        }
        // One normal for the whole face, not shared with its neighbours, so the edges of the solid
        // stay sharp.
        const uint32_t ni = addNormal(body, unit(n));
        for (std::size_t i = 1; i + 1 < face.size(); ++i)
            addSmooth(body, faceParts[k], {base + face[0], base + face[i], base + face[i + 1]},
                      {ni, ni, ni});
    }
}

} // namespace kaln::mesh
