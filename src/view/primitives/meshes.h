#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/vec3.h"
#include "geometry/vector_math.h"
#include "scene/level_of_detail.h"

// The meshes the primitives are made of, as triangles with per-vertex normals in their own
// frame, and the placement that puts one into the scene: no OpenGL here, so that both ways
// of drawing (placed by the model-view matrix, or placed on the CPU into batches) build
// from the same geometry.

namespace kaln::primitives {

inline constexpr double PI = 3.141592653589793;

// A rotation, scale and translation applied to a mesh: the model-view placement a quadric
// gets from the matrix stack, or the CPU applies on the way into a batch.
struct Placement {
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 scale{1, 1, 1};
    Vec3 origin;

    Vec3 rotate(Vec3 v) const {
        return {r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z,
                r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
                r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
    }
    Vec3 point(Vec3 v) const {
        return origin + rotate({v.x * scale.x, v.y * scale.y, v.z * scale.z});
    }
    // Normals follow the inverse transpose and are normalised again, as OpenGL does.
    Vec3 normal(Vec3 n) const {
        return unitVector(rotate({n.x / scale.x, n.y / scale.y, n.z / scale.z})).end;
    }
    // The same rotation as glRotated(degrees, axis).
    void setRotation(double radians, Vec3 axis);
};

// The placement at `origin` whose z axis points along the unit direction u. A direction
// straight down the z axis is a half turn about x (the rotation axis −y, x of the general
// case vanishes there).
Placement alongDirection(Vec3 origin, Vec3 u);

// A triangle mesh with per-vertex normals, every triangle counter-clockwise seen from the
// side its normals point to.
struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<uint32_t> indices;

    uint32_t add(Vec3 p, Vec3 n) {
        positions.push_back(p);
        normals.push_back(n);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 facing = cross(positions[b] - positions[a], positions[c] - positions[a]);
        const Vec3 n = normals[a] + normals[b] + normals[c];
        if (dot(facing, n) < 0.0)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
};

// The quadrics as GLU builds them (GLU_FILL, smooth normals, outside orientation): slice
// i at angle 2πi/slices with x = sin, y = cos; stacks from +z down, between rings at the
// polar angles `rings` (empty: equal steps).
Mesh unitSphere(int slices, int stacks, const std::vector<double>& rings = {});

// A tube or cone of height 1 from radius 1 at z = 0 to radius `topRadius` at z = 1, one
// stack, no end caps.
Mesh unitTube(int slices, double topRadius);

// The cosines and sines of `segments` equal steps around a ring.
void fillRing(int segments, std::vector<double>& ringCos, std::vector<double>& ringSin);

// A circle's torus as a mesh, in the ring's own frame: side i runs from tube angle i to
// i + 1, ring position j at ring angle 2πj/n (the steps of fillRing).
void torusMesh(double a, int sides, double ringRadius, int segments, const double* ringCos,
               const double* ringSin, Mesh& m);

// Which triangles of a mesh can show: all, or only those facing the viewer or facing away
// (a culled pass, or the hidden back of a closed opaque mesh).
enum class Faces { All, Front, Back };

// A triangle whose facing is this close to edge-on is always kept: the rasteriser decides.
inline constexpr double FACING_MARGIN = 1e-3;

// Each triangle's (unnormalised) normal and first corner, to tell a closed mesh's faces
// apart in its own frame.
void describeFaces(const Mesh& mesh, std::vector<Vec3>& normals, std::vector<Vec3>& corners);

// The triangles of a mesh, in its own frame, that can show to a viewer at `viewer` (or,
// with `parallel`, in direction `viewer`): with `front` those facing it, otherwise those
// facing away; nearly edge-on ones in both, as the batches keep them.
void facingTriangles(const std::vector<uint32_t>& indices, const std::vector<Vec3>& normals,
                     const std::vector<Vec3>& corners, Vec3 viewer, bool parallel, bool front,
                     std::vector<uint32_t>& out);

// The same, each triangle's normal and first corner taken from its vertices (as
// describeFaces makes them).
void facingTrianglesOf(const std::vector<uint16_t>& indices, const std::vector<Vec3>& positions,
                       Vec3 viewer, bool parallel, bool front, std::vector<uint32_t>& out);

// How far, in radii, the faces of a sphere mesh stray inside the sphere at most.
inline double meshStray(SphereDivisions d) {
    return 1.0 - std::cos(PI / d.slices) * std::cos(PI / (2.0 * d.stacks));
}

} // namespace kaln::primitives
