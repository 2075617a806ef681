// Full-detail frames (`--render --full-detail`, print-quality pictures, the reference the
// adaptive frames are compared with): the fixed meshes placed on the CPU, their hidden and
// out-of-view triangles left out, and collected with their colours and fog coordinates into
// batches that go out in one draw each.

#include <cmath>

#include "view/primitives/primitive_state.h"

namespace kaln {

using namespace primitives;

void DrawPrimitives::Cache::flush() {
    if (batchIndices.empty())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(BatchVertex), batch.data()->position);
    glNormalPointer(GL_FLOAT, sizeof(BatchVertex), batch.data()->normal);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BatchVertex), batch.data()->colour);
    if (fogFrame) {
        glEnableClientState(GL_FOG_COORD_ARRAY);
        glFogCoordPointer(GL_FLOAT, sizeof(BatchVertex), &batch.data()->fog);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batchIndices.size()), GL_UNSIGNED_INT,
                   batchIndices.data());
    if (fogFrame) {
        glDisableClientState(GL_FOG_COORD_ARRAY);
        glFogCoordf(0.0f);
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    batch.clear();
    batchIndices.clear();
}

// A triangle whose three vertices share an outcode bit lies wholly outside the view volume
// and covers no pixel; the widening keeps rounding in the renderer's clipping from ever
// mattering (0.02 of the half-width is several pixels).
unsigned DrawPrimitives::Cache::outcode(Vec3 v) const {
    constexpr double SIDE_MARGIN = 1.02;
    constexpr double DEPTH_MARGIN = 1.001;
    const double* c = clip.m.data();
    const double x = c[0] * v.x + c[4] * v.y + c[8] * v.z + c[12];
    const double y = c[1] * v.x + c[5] * v.y + c[9] * v.z + c[13];
    const double z = c[2] * v.x + c[6] * v.y + c[10] * v.z + c[14];
    const double w = c[3] * v.x + c[7] * v.y + c[11] * v.z + c[15];
    const double ws = SIDE_MARGIN * w, wd = DEPTH_MARGIN * w;
    return (x < -ws ? 1u : 0u) | (x > ws ? 2u : 0u) | (y < -ws ? 4u : 0u) | (y > ws ? 8u : 0u) |
           (z < -wd ? 16u : 0u) | (z > wd ? 32u : 0u);
}

int DrawPrimitives::Cache::facing(Vec3 a, Vec3 b, Vec3 c) const {
    const Vec3 g = cross(b - a, c - a);
    const Vec3 v = parallelView ? towardsViewer : eye - a;
    const double s = dot(g, v);
    const double limit = FACING_MARGIN * std::sqrt(dot(g, g) * dot(v, v));
    return s > limit ? 1 : s < -limit ? -1 : 0;
}

Faces DrawPrimitives::Cache::closedOpaqueFaces(Vec3 centre, double radius) const {
    return beyondNearPlane(centre, radius) ? Faces::Front : Faces::All;
}

void DrawPrimitives::Cache::addMesh(const Mesh& mesh, const Placement& placement, Faces faces,
                                    bool oneSided, bool again) {
    // A quadric squashed flat in some direction covers no pixel.
    if (placement.scale.x == 0.0 || placement.scale.y == 0.0 || placement.scale.z == 0.0)
        return;
    if (!again) {
        placed.resize(mesh.positions.size());
        outside.resize(mesh.positions.size());
        meshOutside = ~0u;
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            placed[i] = placement.point(mesh.positions[i]);
            outside[i] = outcode(placed[i]);
            meshOutside &= outside[i];
        }
        sidesKnown = false;
    }
    // Wholly beyond one side of the view volume: clipping would leave nothing of it.
    if (meshOutside != 0)
        return;
    apply();
    if (batch.size() + 2 * mesh.positions.size() > BATCH_VERTEX_LIMIT)
        flush();
    // Only the vertices of triangles sent go into the batch: OpenGL shades every vertex
    // of the range a draw spans.
    remap.assign(mesh.positions.size(), NOT_IN_BATCH);
    remapFlipped.assign(oneSided ? mesh.positions.size() : 0, NOT_IN_BATCH);
    auto front = [&](GLuint v) {
        if (remap[v] == NOT_IN_BATCH) {
            remap[v] = static_cast<GLuint>(batch.size());
            push(placed[v], placement.normal(mesh.normals[v]));
        }
        return remap[v];
    };
    // The reversed-normal copies are shared between back-facing triangles too: every
    // vertex sent costs a lighting evaluation on the software renderer.
    auto back = [&](GLuint v) {
        if (remapFlipped[v] == NOT_IN_BATCH) {
            remapFlipped[v] = static_cast<GLuint>(batch.size());
            push(placed[v], -1.0 * placement.normal(mesh.normals[v]));
        }
        return remapFlipped[v];
    };
    const int dropped = faces == Faces::Front ? -1 : faces == Faces::Back ? 1 : 0;
    const bool sided = dropped != 0 || oneSided;
    if (sided && !sidesKnown) {
        sides.resize(mesh.indices.size() / 3);
        for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
            const GLuint a = mesh.indices[k], b = mesh.indices[k + 1], c = mesh.indices[k + 2];
            sides[k / 3] = static_cast<signed char>((outside[a] & outside[b] & outside[c]) != 0
                                                        ? 0
                                                        : facing(placed[a], placed[b], placed[c]));
        }
        sidesKnown = true;
    }
    for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
        const GLuint a = mesh.indices[k], b = mesh.indices[k + 1], c = mesh.indices[k + 2];
        if ((outside[a] & outside[b] & outside[c]) != 0)
            continue;
        const int side = sided ? sides[k / 3] : 0;
        if (dropped != 0 && side == dropped)
            continue;
        if (oneSided && side < 0) {
            batchIndices.insert(batchIndices.end(), {back(a), back(b), back(c)});
            continue;
        }
        batchIndices.insert(batchIndices.end(), {front(a), front(b), front(c)});
    }
}

void DrawPrimitives::Cache::push(Vec3 p, Vec3 n) {
    batch.push_back(
        {{static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y), static_cast<GLfloat>(p.z)},
         {static_cast<GLfloat>(n.x), static_cast<GLfloat>(n.y), static_cast<GLfloat>(n.z)},
         {colour[0], colour[1], colour[2], colour[3]},
         fogCoordinate(p)});
}

} // namespace kaln
