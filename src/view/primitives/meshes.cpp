/*
 * Generates indexed triangle meshes on the CPU, computes the rotations that place them and picks
 * out triangles by facing. The generators leave winding to Mesh::triangle, which compares a
 * triangle with its vertex normals, so vertices are added before the triangles that use them.
 * fillRing has to run before torusMesh with the same segment count, as its tables are read there.
 * Both facing tests share one margin and keep a triangle that is in doubt.
 */
#include "view/primitives/meshes.h"

#include <algorithm>
#include <utility>

namespace kaln::primitives {

// Stored as r[row][column], right-handed. A quarter turn about z has c = 0, s = 1, t = 1, so
// r[1][0] = 1 and r[0][1] = −1: x turns onto y.
void Placement::setRotation(double radians, Vec3 axis) {
    const Vec3 a = unitVector(axis).end;
    const double c = std::cos(radians), s = std::sin(radians), t = 1.0 - c;
    r[0][0] = a.x * a.x * t + c;
    r[0][1] = a.x * a.y * t - a.z * s;
    r[0][2] = a.x * a.z * t + a.y * s;
    r[1][0] = a.y * a.x * t + a.z * s;
    r[1][1] = a.y * a.y * t + c;
    r[1][2] = a.y * a.z * t - a.x * s;
    r[2][0] = a.z * a.x * t - a.y * s;
    r[2][1] = a.z * a.y * t + a.x * s;
    r[2][2] = a.z * a.z * t + c;
}

Placement alongDirection(Vec3 origin, Vec3 u) {
    Placement p;
    p.origin = origin;
    const Vec3 axis{-u.y, u.x, 0.0};
    // The axis is z × u, as long as the sine of the angle between them; below the threshold u
    // counts as lying on the z axis. The clamp keeps a u.z rounded past 1 from making acos return
    // NaN.
    if (std::sqrt(axis.x * axis.x + axis.y * axis.y) > 2e-4)
        p.setRotation(std::acos(std::clamp(u.z, -1.0, 1.0)), axis);
    else if (u.z < 0.0)
        p.setRotation(PI, {1, 0, 0});
    return p;
}

// Needs at least 2 stacks, and `rings`, if given, at least stacks − 1 angles. With 8 slices and 4
// stacks: 2 + 8 · 3 = 26 vertices and 8 + 32 + 8 = 48 triangles.
Mesh unitSphere(int slices, int stacks, const std::vector<double>& rings) {
    Mesh m;
    const uint32_t top = m.add({0, 0, 1}, {0, 0, 1});
    // The pole is one vertex repeated for every slice, so the first stack is indexed like the
    // others.
    std::vector<uint32_t> previous(static_cast<std::size_t>(slices), top);
    for (int j = 1; j <= stacks; ++j) {
        std::vector<uint32_t> ring(static_cast<std::size_t>(slices));
        if (j == stacks) {
            const uint32_t bottom = m.add({0, 0, -1}, {0, 0, -1});
            std::fill(ring.begin(), ring.end(), bottom);
        } else {
            const double phi =
                rings.empty() ? PI * j / stacks : rings[static_cast<std::size_t>(j - 1)];
            for (int i = 0; i < slices; ++i) {
                const double theta = 2.0 * PI * i / slices;
                const Vec3 v{std::sin(phi) * std::sin(theta), std::sin(phi) * std::cos(theta),
                             std::cos(phi)};
                ring[static_cast<std::size_t>(i)] = m.add(v, v);
            }
        }
        for (int i = 0; i < slices; ++i) {
            const auto a = static_cast<std::size_t>(i);
            const auto b = static_cast<std::size_t>((i + 1) % slices);
            if (j == 1)
                m.triangle(previous[a], ring[a], ring[b]);
            else if (j == stacks)
                m.triangle(previous[a], ring[a], previous[b]);
            else
                m.quad(previous[a], ring[a], ring[b], previous[b]);
        }
        previous = std::move(ring);
    }
    return m;
}

Mesh unitTube(int slices, double topRadius) {
    Mesh m;
    // The normal leans up by as much as the radius shrinks over the height of 1: a tube gets (s,
    // c, 0), a cone (s, c, 1) / √2.
    const double slope = 1.0 - topRadius;
    const double length = std::sqrt(slope * slope + 1.0);
    // The seam is doubled so that slice i uses vertices 2i to 2i + 3 without wrapping. i % slices
    // gives the last pair exactly the first pair's coordinates, which a computed sin(2π) would
    // miss.
    for (int i = 0; i <= slices; ++i) {
        const double theta = 2.0 * PI * (i % slices) / slices;
        const double s = std::sin(theta), c = std::cos(theta);
        const Vec3 n{s / length, c / length, slope / length};
        m.add({s, c, 0}, n);
        m.add({topRadius * s, topRadius * c, 1}, n);
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i) {
        const uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        if (topRadius > 0.0)
            m.quad(b0, b1, t1, t0);
        else
            m.triangle(b0, b1, t0); // the apex: a quad folded into one triangle
    }
    return m;
}

void fillRing(int segments, std::vector<double>& ringCos, std::vector<double>& ringSin) {
    const auto n = static_cast<std::size_t>(segments);
    ringCos.resize(n);
    ringSin.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const double t = 2.0 * PI * static_cast<double>(j) / segments;
        ringCos[j] = std::cos(t);
        ringSin[j] = std::sin(t);
    }
}

void torusMesh(double a, int sides, double ringRadius, int segments, const double* ringCos,
               const double* ringSin, Mesh& m) {
    m.positions.clear();
    m.normals.clear();
    m.indices.clear();
    for (int i = 0; i <= sides; ++i) {
        // The half step puts the middle of a flat side on the outermost line: 8 sides have corners
        // at 22.5°, 67.5° and so on to 337.5°. The last row repeats the first.
        const double phi = 2.0 * PI * (i % sides + 0.5) / sides;
        const double cp = std::cos(phi), sp = std::sin(phi);
        for (int j = 0; j <= segments; ++j) {
            const auto ring = static_cast<std::size_t>(j % segments);
            const double r = ringRadius + a * cp;
            m.add({r * ringCos[ring], r * ringSin[ring], a * sp},
                  {ringCos[ring] * cp, ringSin[ring] * cp, sp});
        }
    }
    // With 100 segments, side 2 at ring position 3 is vertex 2 · 101 + 3 = 205. Both triangles of
    // a quad start at its first corner, which facingTrianglesOf makes use of.
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(sides); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j)
            m.quad(i * row + j, (i + 1) * row + j, (i + 1) * row + j + 1, i * row + j + 1);
}

namespace {

// +1 facing the viewer, −1 facing away, 0 within `limit` of edge-on.
int facingSide(double s, double limit) {
    return s > limit ? 1 : s < -limit ? -1 : 0;
}

// Whether a triangle whose normal meets the way to the viewer at `s` is turned the way a
// pass drops (away from the viewer for the front faces): only then is its margin from
// edge-on worth finding.
bool mayBeDropped(double s, bool front) {
    // Written as negations so that NaN passes; facingSide then returns 0 for it and the triangle
    // is kept.
    return front ? !(s >= 0.0) : !(s <= 0.0);
}

} // namespace

void describeFaces(const Mesh& mesh, std::vector<Vec3>& normals, std::vector<Vec3>& corners) {
    const std::size_t count = mesh.indices.size() / 3;
    normals.resize(count);
    corners.resize(count);
    for (std::size_t t = 0; t < count; ++t) {
        const Vec3 a = mesh.positions[mesh.indices[3 * t]];
        const Vec3 b = mesh.positions[mesh.indices[3 * t + 1]];
        const Vec3 c = mesh.positions[mesh.indices[3 * t + 2]];
        normals[t] = cross(b - a, c - a);
        corners[t] = a;
    }
}

// Runs over `normals`, which must come from describeFaces for these same indices.
void facingTriangles(const std::vector<uint32_t>& indices, const std::vector<Vec3>& normals,
                     const std::vector<Vec3>& corners, Vec3 viewer, bool parallel, bool front,
                     std::vector<uint32_t>& out) {
    out.clear();
    const int dropped = front ? -1 : 1;
    for (std::size_t t = 0; t < normals.size(); ++t) {
        const Vec3 g = normals[t];
        const Vec3 v = parallel ? viewer : viewer - corners[t];
        const double s = dot(g, v);
        // Scaled by both lengths, the margin is an angle, about 0.06° from edge-on. The sign test
        // comes first and spares triangles on the kept side the square root.
        if (!mayBeDropped(s, front) ||
            facingSide(s, FACING_MARGIN * std::sqrt(dot(g, g) * dot(v, v))) != dropped)
            out.insert(out.end(), {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]});
    }
}

void facingTrianglesOf(const std::vector<uint16_t>& indices, const std::vector<Vec3>& positions,
                       Vec3 viewer, bool parallel, bool front, std::vector<uint32_t>& out) {
    out.clear();
    const int dropped = front ? -1 : 1;
    // The two triangles of a quad share their first corner: its way to the viewer is found
    // once for both.
    uint32_t corner = UINT32_MAX;
    Vec3 a, v;
    double vv = 0.0;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        // No 16-bit index equals UINT32_MAX, so the first triangle fills a, v and vv. Another
        // triangle order would cost time but not change the result.
        if (indices[t] != corner) {
            corner = indices[t];
            a = positions[corner];
            v = parallel ? viewer : viewer - a;
            vv = dot(v, v);
        }
        const Vec3 g = cross(positions[indices[t + 1]] - a, positions[indices[t + 2]] - a);
        const double s = dot(g, v);
        if (!mayBeDropped(s, front) ||
            facingSide(s, FACING_MARGIN * std::sqrt(dot(g, g) * vv)) != dropped)
            out.insert(out.end(), {indices[t], indices[t + 1], indices[t + 2]});
    }
}

} // namespace kaln::primitives
