// Adaptive frames (the windows, export, `--render`): each mesh is kept from frame to frame,
// in vertex buffers or client memory, and placed in the scene by the model-view matrix, so
// that the CPU does no per-vertex work; only the triangles that can show are sent.

#include <algorithm>
#include <cstddef>
#include <utility>

#include "view/primitives/primitive_state.h"

namespace kaln {

using namespace primitives;

namespace {

// A placement as a column-major OpenGL matrix.
void placementMatrix(const Placement& p, double m[16]) {
    // Scale, then rotation, then shift, in the order of Placement::point: each axis's scale
    // multiplies a whole column.
    const double scale[3] = {p.scale.x, p.scale.y, p.scale.z};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            m[column * 4 + row] = p.r[row][column] * scale[column];
        m[column * 4 + 3] = 0.0;
    }
    m[12] = p.origin.x;
    m[13] = p.origin.y;
    m[14] = p.origin.z;
    m[15] = 1.0;
}

// Adds a placed mesh's triangles to a capture.
void capturePlaced(TriangleCapture& capture, const std::vector<Vec3>& positions,
                   const std::vector<Vec3>& normals, const std::vector<GLuint>& indices,
                   const Placement& placement, const GLubyte colour[4]) {
    // All vertices are added, even if `indices` uses few, so one offset fits every index. After
    // 100 vertices and 300 indices, a mesh of 26 vertices and 144 indices turns index 3 into 103
    // and records {300, 144, 100, 125}.
    const auto base = static_cast<uint32_t>(capture.vertices.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vec3 p = placement.point(positions[i]);
        const Vec3 n = placement.normal(normals[i]);
        capture.vertices.push_back(
            {{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)},
             {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)},
             {colour[0], colour[1], colour[2], colour[3]}});
    }
    const auto first = static_cast<uint32_t>(capture.indices.size());
    for (GLuint i : indices)
        capture.indices.push_back(base + i);
    capture.draws.push_back({first, static_cast<uint32_t>(indices.size()), base,
                             static_cast<uint32_t>(capture.vertices.size() - 1)});
}

// The lowest and highest vertex a list of triangles uses: the renderer shades the whole
// range a draw names.
std::pair<GLuint, GLuint> vertexRange(const std::vector<GLuint>& indices) {
    // The list must not be empty, or the end iterator would be dereferenced; the drawPlaced
    // overloads return before that.
    const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
    return {*low, *high};
}

} // namespace

// The vertex pointers may have changed while the arrays were off, so boundMesh is cleared and the
// next draw sets them again.
void DrawPrimitives::Cache::enableMeshArrays() {
    if (meshArrays)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    meshArrays = true;
    boundMesh = nullptr;
}

// The buffers are unbound because a client address set while one is bound would be read as an
// offset into it.
void DrawPrimitives::Cache::disableMeshArrays() {
    if (!meshArrays)
        return;
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    meshArrays = false;
    boundMesh = nullptr;
}

// boundMesh points into the maps being cleared. Left as it was, it could equal the address of a
// mesh made later, and drawPlaced would skip setting that mesh's pointers.
void DrawPrimitives::Cache::dropMeshes(bool contextGone) {
    meshes.drop(contextGone);
    meshArrays = false;
    boundMesh = nullptr;
}

// `shown` holds indices into the mesh's vertices, in client memory. Null draws the whole mesh from
// its index buffer, while an empty list draws nothing.
void DrawPrimitives::Cache::drawPlaced(const GpuMesh& mesh, const Placement& placement,
                                       const std::vector<GLuint>* shown) {
    // A quadric squashed flat in some direction covers no pixel.
    if (placement.scale.x == 0.0 || placement.scale.y == 0.0 || placement.scale.z == 0.0 ||
        (shown && shown->empty()))
        return;
    apply();
    useFogSource(fogged ? GL_FRAGMENT_DEPTH : GL_FOG_COORD);
    enableMeshArrays();
    // A vertex pointer remembers the buffer bound when it is set, so binding comes first, and
    // drawing the same mesh again needs neither step.
    if (boundMesh != &mesh) {
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
        glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), nullptr);
        glNormalPointer(GL_FLOAT, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        boundMesh = &mesh;
    }
    // Set for every draw, as boundMesh covers only the vertex pointers. A client list needs 0
    // here, or its address would count as an offset.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shown ? 0 : mesh.indices);
    glColor4ubv(colour);
    double m[16];
    placementMatrix(placement, m);
    glPushMatrix();
    glMultMatrixd(m);
    if (capture)
        capturePlaced(*capture, mesh.cpuPositions, mesh.cpuNormals,
                      shown ? *shown : mesh.cpuIndices, placement, colour);
    if (shown) {
        const auto [low, high] = vertexRange(*shown);
        glDrawRangeElements(GL_TRIANGLES, low, high, static_cast<GLsizei>(shown->size()),
                            GL_UNSIGNED_INT, shown->data());
    } else {
        glDrawRangeElements(GL_TRIANGLES, 0, mesh.vertexCount - 1, mesh.indexCount, GL_UNSIGNED_INT,
                            nullptr);
    }
    glPopMatrix();
}

// Takes the viewer into the mesh's frame by shift and scale alone, so the placement must have no
// rotation and one scale for all axes: an eye 10 units away at scale 2 is 5 away in the mesh.
// Without face normals the list comes out empty. The next call, or a torus draw, overwrites the
// returned list.
const std::vector<GLuint>& DrawPrimitives::Cache::shownFaces(const GpuMesh& mesh, Vec3 origin,
                                                             double scale, bool front) {
    const Vec3 viewer = parallelView ? towardsViewer : (1.0 / scale) * (eye - origin);
    facingTriangles(mesh.cpuIndices, mesh.faceNormals, mesh.faceCorners, viewer, parallelView,
                    front, shownIndices);
    return shownIndices;
}

// `placement` is a copy because the torus's scale replaces the caller's. Draw before the next
// MeshCache::torus call, which may overwrite the mesh.
void DrawPrimitives::Cache::drawPlaced(const ServedTorus& torus, Placement placement,
                                       bool frontOnly) {
    const TorusMesh& mesh = *torus.mesh;
    if (frontOnly) {
        // The viewer in the mesh's frame: the placement turns, shifts and scales it.
        const Vec3 d = parallelView ? towardsViewer : eye - placement.origin;
        // Multiplying by the transpose undoes the rotation. If a torus built for a ring of 2
        // serves a ring of 3, the scale is 1.5 and an eye 6 units away comes to 4.
        const Vec3 turned{
            placement.r[0][0] * d.x + placement.r[1][0] * d.y + placement.r[2][0] * d.z,
            placement.r[0][1] * d.x + placement.r[1][1] * d.y + placement.r[2][1] * d.z,
            placement.r[0][2] * d.x + placement.r[1][2] * d.y + placement.r[2][2] * d.z};
        const Vec3 local = parallelView ? turned : (1.0 / torus.scale) * turned;
        facingTrianglesOf(mesh.indices, mesh.positions, local, parallelView, /*front=*/true,
                          shownIndices);
    } else {
        shownIndices.assign(mesh.indices.begin(), mesh.indices.end());
    }
    if (shownIndices.empty())
        return;
    placement.scale = {torus.scale, torus.scale, torus.scale};
    // Torus normals exist only as floats inside the vertices and are unpacked for a capture.
    // Otherwise normalScratch may hold an earlier torus's normals, which go unread.
    if (capture) {
        normalScratch.resize(mesh.vertices.size());
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const GLfloat* n = mesh.vertices[i].normal;
            normalScratch[i] = {n[0], n[1], n[2]};
        }
    }
    drawFromClientMemory(mesh.vertices, placement, shownIndices, mesh.positions, normalScratch);
}

// OpenGL draws `vertices` and a capture reads `mesh`, so both must list the same vertices in the
// same order, as toMeshVertices makes them.
void DrawPrimitives::Cache::drawPlaced(const Mesh& mesh, const std::vector<MeshVertex>& vertices,
                                       const Placement& placement,
                                       const std::vector<GLuint>& shown) {
    if (shown.empty())
        return;
    drawFromClientMemory(vertices, placement, shown, mesh.positions, mesh.normals);
}

void DrawPrimitives::Cache::drawFromClientMemory(const std::vector<MeshVertex>& vertices,
                                                 const Placement& placement,
                                                 const std::vector<GLuint>& shown,
                                                 const std::vector<Vec3>& positions,
                                                 const std::vector<Vec3>& normals) {
    const std::vector<GLuint>* indices = &shown;
    apply();
    useFogSource(fogged ? GL_FRAGMENT_DEPTH : GL_FOG_COORD);
    enableMeshArrays();
    // With no buffer bound, the pointers below are plain addresses, read during the draw call.
    // They replace those of the last buffered mesh, so boundMesh is cleared to have them set
    // again.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    boundMesh = nullptr;
    glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), vertices.data()->position);
    glNormalPointer(GL_FLOAT, sizeof(MeshVertex), vertices.data()->normal);
    glColor4ubv(colour);
    double m[16];
    placementMatrix(placement, m);
    glPushMatrix();
    glMultMatrixd(m);
    if (capture)
        capturePlaced(*capture, positions, normals, *indices, placement, colour);
    const auto [low, high] = vertexRange(*indices);
    glDrawRangeElements(GL_TRIANGLES, low, high, static_cast<GLsizei>(indices->size()),
                        GL_UNSIGNED_INT, indices->data());
    glPopMatrix();
}

} // namespace kaln
