#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/vec3.h"

// A model for 3D printers and other programs: closed triangle bodies in millimetres, the
// construction's own axes (z up). Every body is a closed shell by construction: each edge of
// its triangles is met by exactly two of them, once in each direction, and the triangles turn
// counter-clockwise seen from outside.

namespace kaln {

// One triangle: three corners, each naming a position and a normal of its body. Positions
// are shared between the triangles that meet, which is what makes a body watertight; normals
// are shared only where the surface is smooth.
struct MeshTriangle {
    std::array<uint32_t, 3> position;
    std::array<uint32_t, 3> normal;
};

// The triangles of a body in one colour.
struct MeshPart {
    uint32_t colour = 0;  // 0x00BBGGRR, the element's colour
    float opacity = 1.0f; // 1 opaque; the figure's transparent surfaces below 1
    std::vector<MeshTriangle> triangles;
};

// One element's shape.
struct MeshBody {
    std::string name;
    int32_t elementPosition = -1; // the element's position in its construction's list
    std::vector<Vec3> positions;
    std::vector<Vec3> normals; // unit vectors
    std::vector<MeshPart> parts;

    std::size_t triangleCount() const;
};

struct PrintModel {
    std::vector<MeshBody> bodies;

    std::size_t triangleCount() const;
    bool empty() const { return triangleCount() == 0; }
};

// What makes a body's shell closed and turned outwards, for checks of a finished body.
struct ShellCheck {
    std::size_t edges = 0;         // undirected edges
    std::size_t openEdges = 0;     // met by one triangle only
    std::size_t overusedEdges = 0; // met by more than two, or twice in the same direction
    std::size_t degenerate = 0;    // triangles naming one position twice
    double volume = 0.0;           // signed: positive when the triangles face outwards

    bool watertight() const { return edges > 0 && openEdges == 0 && overusedEdges == 0; }
};

ShellCheck checkShell(const MeshBody& body);

// The volume the body's triangles enclose, positive when they face outwards.
double signedVolume(const MeshBody& body);

} // namespace kaln
