#include "view/primitives/mesh_cache.h"

namespace kaln::primitives {

namespace {

GpuMesh uploadMesh(const Mesh& mesh) {
    std::vector<MeshVertex> vertices;
    toMeshVertices(mesh, vertices);
    GpuMesh g;
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    g.vertices = buffers[0];
    g.indices = buffers[1];
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    g.vertexCount = static_cast<GLuint>(mesh.positions.size());
    g.cpuPositions = mesh.positions;
    g.cpuNormals = mesh.normals;
    g.cpuIndices.assign(mesh.indices.begin(), mesh.indices.end());
    return g;
}

GpuMesh uploadClosedMesh(const Mesh& mesh) {
    GpuMesh g = uploadMesh(mesh);
    describeFaces(mesh, g.faceNormals, g.faceCorners);
    return g;
}

} // namespace

void toMeshVertices(const Mesh& mesh, std::vector<MeshVertex>& out) {
    out.resize(mesh.positions.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Vec3 p = mesh.positions[i], n = mesh.normals[i];
        out[i] = {
            {static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y), static_cast<GLfloat>(p.z)},
            {static_cast<GLfloat>(n.x), static_cast<GLfloat>(n.y), static_cast<GLfloat>(n.z)}};
    }
}

const GpuMesh& MeshCache::sphere(SphereDivisions d) {
    auto [it, made] = spheres_.try_emplace({d.slices, d.stacks});
    if (made)
        it->second = uploadClosedMesh(unitSphere(d.slices, d.stacks));
    return it->second;
}

const GpuMesh& MeshCache::tube(int slices) {
    auto [it, made] = tubes_.try_emplace(slices);
    if (made)
        it->second = uploadMesh(unitTube(slices, 1.0));
    return it->second;
}

const GpuMesh& MeshCache::cone(int slices) {
    auto [it, made] = cones_.try_emplace(slices);
    if (made)
        it->second = uploadMesh(unitTube(slices, 0.0));
    return it->second;
}

const CachedTorus& MeshCache::torus(double tubeRadius, int sides, double ringRadius, int segments) {
    auto [it, made] = tori_.try_emplace(TorusKey{tubeRadius, ringRadius, sides, segments});
    CachedTorus& t = it->second;
    t.used = true;
    if (made) {
        fillRing(segments, ringCos_, ringSin_);
        torusMesh(tubeRadius, sides, ringRadius, segments, ringCos_.data(), ringSin_.data(),
                  t.mesh);
        describeFaces(t.mesh, t.faceNormals, t.faceCorners);
        toMeshVertices(t.mesh, t.vertices);
    }
    return t;
}

void MeshCache::dropUnusedTori() {
    for (auto it = tori_.begin(); it != tori_.end();) {
        if (!it->second.used) {
            it = tori_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void MeshCache::drop(bool contextGone) {
    auto dropAll = [contextGone](auto& meshes) {
        if (!contextGone)
            for (auto& [key, mesh] : meshes) {
                const GLuint buffers[2] = {mesh.vertices, mesh.indices};
                glDeleteBuffers(2, buffers);
            }
        meshes.clear();
    };
    dropAll(spheres_);
    dropAll(tubes_);
    dropAll(cones_);
}

} // namespace kaln::primitives
