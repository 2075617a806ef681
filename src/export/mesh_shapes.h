#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "export/print_mesh.h"

// The closed shapes a printed model is made of, each added to a body's positions, normals and
// one of its parts. Every shape is a closed shell turned outwards; round shapes keep the
// volume of the true shape (their vertices lie a little outside it, their faces a little
// inside), so that a printed ball or rod weighs what it should.

namespace kaln::mesh {

// How far the chords of a round shape may stray from the true surface, in millimetres:
// finer than a printer's nozzle lays.
inline constexpr double CHORD_TOLERANCE_MM = 0.02;
inline constexpr int MIN_ROUND_SIDES = 12;
inline constexpr int MAX_ROUND_SIDES = 256;

// The sides of a circle of `radius` (mm) whose chords stay within CHORD_TOLERANCE_MM, between
// `minimum` and MAX_ROUND_SIDES.
int roundSides(double radius, int minimum = MIN_ROUND_SIDES);

// A ball of `slices` meridians and half as many stacks.
void addBall(MeshBody& body, std::size_t part, Vec3 centre, double radius, int slices);

// One ring of a swept tube: its centre, two unit vectors across the tube with u × v along the
// direction of travel, and its radius.
struct SweepRing {
    Vec3 centre;
    Vec3 u;
    Vec3 v;
    double radius = 0.0;
};

// A tube through `rings` of `sides` vertices each: a closed loop (the last ring joins the
// first), or open with its two ends closed by fans to `startCap` and `endCap` (the ring's
// centre for a flat end, a point beyond it for a cone).
void addSweep(MeshBody& body, std::size_t part, std::span<const SweepRing> rings, int sides,
              bool loop, Vec3 startCap, Vec3 endCap);

// A rod of `radius` along a chain of points, its ends closed flat. Consecutive points closer
// than a thousandth of a millimetre count as one; fewer than two points add nothing.
void addTube(MeshBody& body, std::size_t part, std::span<const Vec3> chain, double radius,
             int sides);

// A ring-shaped rod (a torus) around `centre` in the plane normal to `unitNormal`.
void addTorus(MeshBody& body, std::size_t part, Vec3 centre, Vec3 unitNormal, double ringRadius,
              double tubeRadius, int ringSegments, int sides);

// A rod from `tail` ending in a cone at `head`.
void addArrow(MeshBody& body, std::size_t part, Vec3 tail, Vec3 head, double shaftRadius,
              double headRadius, double headLength, int sides);

// A flat polygon thickened into a plate of `thickness`, half on each side of its plane.
// Non-convex polygons are cut into triangles by ear clipping. Nothing for fewer than three
// distinct vertices or a polygon without area.
void addSlab(MeshBody& body, std::size_t part, std::span<const Vec3> polygon, double thickness);

// A surface sampled on a grid of rows × columns points, thickened into a shell of
// `thickness`: each defined cell (the quad between points (i, j) and (i + 1, j + 1)) becomes a
// piece of plate, and the plate is closed by walls where a defined cell meets an undefined one
// or the grid's edge. With `wrapColumns` the last column of cells joins the last column of
// points to the first (a tube).
struct SurfaceGrid {
    int rows = 0;
    int columns = 0;
    bool wrapColumns = false;
    std::vector<Vec3> points;       // point (i, j) at i * columns + j
    std::vector<uint8_t> cellValid; // cell (i, j) at i * cellColumns() + j

    int cellRows() const { return rows > 0 ? rows - 1 : 0; }
    int cellColumns() const { return wrapColumns ? columns : (columns > 0 ? columns - 1 : 0); }
};
void addThickSurface(MeshBody& body, std::size_t part, const SurfaceGrid& grid, double thickness);

// A convex solid from its vertices and its faces (vertex numbers in either turning sense);
// face k goes to part `faceParts[k]`. Each face is turned to face away from the solid's centre
// and cut into a fan of triangles.
void addConvexSolid(MeshBody& body, std::span<const Vec3> vertices,
                    const std::vector<std::vector<uint32_t>>& faces,
                    std::span<const std::size_t> faceParts);

} // namespace kaln::mesh
