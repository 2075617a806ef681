/*
 * Counts triangles and examines a body's shell without changing it. checkShell() tallies in which
 * direction the triangles run along each edge and takes the volume from signedVolume(). Corners
 * are compared by position index, so two positions with equal coordinates count as different
 * points.
 */
#include "export/print_mesh.h"

#include <algorithm>
#include <map>
#include <utility>

namespace kaln {

std::size_t MeshBody::triangleCount() const {
    std::size_t n = 0;
    for (const MeshPart& part : parts)
        n += part.triangles.size();
    return n;
}

std::size_t PrintModel::triangleCount() const {
    std::size_t n = 0;
    for (const MeshBody& body : bodies)
        n += body.triangleCount();
    return n;
}

// Adds the signed tetrahedra from the origin to each triangle. For the corner tetrahedron with
// unit legs, only the slanted face counts and gives 1/6.
double signedVolume(const MeshBody& body) {
    double six = 0.0;
    for (const MeshPart& part : body.parts)
        for (const MeshTriangle& t : part.triangles) {
            const Vec3 a = body.positions[t.position[0]];
            const Vec3 b = body.positions[t.position[1]];
            const Vec3 c = body.positions[t.position[2]];
            six += dot(a, cross(b, c));
        }
    return six / 6.0;
}

ShellCheck checkShell(const MeshBody& body) {
    ShellCheck check;
    // Per undirected edge (low, high): how often it runs low → high and high → low.
    std::map<std::pair<uint32_t, uint32_t>, std::pair<int, int>> uses;
    for (const MeshPart& part : body.parts)
        for (const MeshTriangle& t : part.triangles) {
            const auto& p = t.position;
            // Skipped entirely, so that a collapsed triangle adds no edges to the tally.
            if (p[0] == p[1] || p[1] == p[2] || p[2] == p[0]) {
                ++check.degenerate;
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                const uint32_t from = p[static_cast<std::size_t>(k)];
                const uint32_t to = p[static_cast<std::size_t>((k + 1) % 3)];
                auto& use = uses[{std::min(from, to), std::max(from, to)}];
                if (from < to)
                    ++use.first;
                else
                    ++use.second;
            }
        }
    check.edges = uses.size();
    for (const auto& [edge, use] : uses) {
        // Neighbours with matching orientation run along their edge in opposite directions; two
        // runs in the same direction count as overused.
        if (use.first == 1 && use.second == 1)
            continue;
        if (use.first + use.second == 1)
            ++check.openEdges;
        else
            ++check.overusedEdges;
    }
    check.volume = signedVolume(body);
    return check;
}

} // namespace kaln
