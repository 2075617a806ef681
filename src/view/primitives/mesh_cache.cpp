/*
 * Makes meshes on demand and hands out references or pointers to them. Spheres, tubes and cones go
 * into OpenGL buffers and stay until drop, so a first request needs a current context. Tori stay
 * in client memory: torus tries an exact match, then one to rescale, then builds into the map or a
 * single overflow slot. That choice rests on the frame counter and two sets of circles, which
 * endFrame advances once the frame's draws are done.
 */
#include "view/primitives/mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaln::primitives {

namespace {

// Leaves both bindings at 0, so that a client-memory pointer set later is not read as an offset
// into this mesh. The CPU copies serve captures and facing tests without reading buffers back.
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

// Used for spheres alone. Tubes and cones go through uploadMesh, so their faceNormals stay empty
// and facingTriangles would find nothing in them.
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

// try_emplace adds an empty mesh and tells whether it was new. Map nodes do not move, so the
// reference holds through later insertions, until drop.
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

std::size_t TorusMesh::bytes() const {
    return positions.size() * sizeof(Vec3) + vertices.size() * sizeof(MeshVertex) +
           indices.size() * sizeof(uint16_t);
}

ServedTorus MeshCache::torus(double tubeRadius, double ringRadius, TorusDivisions d,
                             double pixelsPerUnit) {
    const TorusKey key{d.sides, tubeRadius / ringRadius, d.segments, ringRadius, tubeRadius};
    // A ring without a size has no shape to share or to order by.
    if (!std::isfinite(key.ratio)) {
        // A ring radius of 0 gives infinity, or NaN if the tube is 0 too; a NaN in a key would
        // break the ordering of the map and the sets.
        build(key, overflow_);
        return {&overflow_, 1.0};
    }
    if (auto it = tori_.find(key); it != tori_.end()) {
        it->second.lastUsed = frame_;
        return {&it->second.mesh, 1.0};
    }
    if (!drawnUnkeptBefore_.contains(key))
        if (KeptTorus* shared = sharedTorus(key, pixelsPerUnit)) {
            // Marking it used takes it from the other circles of this frame and carries it through
            // endFrame. Built for a ring of 2, it serves a ring of 3 at scale 1.5.
            shared->lastUsed = frame_;
            drawnUnkept_.insert(key);
            ++thisFrame_.shared;
            return {&shared->mesh, ringRadius / shared->mesh.ringRadius};
        }
    // These are the counts torusMesh will produce, so the cap is tested before building with the
    // size bytes() reports afterwards. For 8 sides and 100 segments: 9 · 101 = 909 vertices, 4800
    // indices.
    const auto vertices = static_cast<std::size_t>(d.sides + 1) * (d.segments + 1);
    const auto indices = static_cast<std::size_t>(6) * d.sides * d.segments;
    if (toriBytes_ + vertices * (sizeof(Vec3) + sizeof(MeshVertex)) + indices * sizeof(uint16_t) >
        TORUS_CACHE_BYTES) {
        build(key, overflow_);
        drawnUnkept_.insert(key);
        return {&overflow_, 1.0};
    }
    KeptTorus& kept = tori_[key];
    build(key, kept.mesh);
    kept.lastUsed = frame_;
    toriBytes_ += kept.mesh.bytes();
    return {&kept.mesh, 1.0};
}

MeshCache::KeptTorus* MeshCache::sharedTorus(const TorusKey& key, double pixelsPerUnit) {
    const double tubePixels = key.tubeRadius * pixelsPerUnit;
    if (!(tubePixels > 0.0) || !std::isfinite(tubePixels))
        return nullptr;
    // A torus built for ratio ρ₀ draws this circle's tube at ringRadius · ρ₀.
    const double tolerance = SHARED_TUBE_TOLERANCE_PIXELS / tubePixels;
    // A tube radius of 5 pixels gives a tolerance of 0.25 / 5 = 0.05, so ratio 0.1 accepts 0.095
    // to 0.105; 64 segments accept up to 72.
    const double lowest = key.ratio * (1.0 - tolerance);
    const double highest = key.ratio * (1.0 + tolerance);
    const int mostSegments = key.segments + std::max(1, key.segments / 8);
    constexpr double NONE = -std::numeric_limits<double>::infinity();
    KeptTorus* best = nullptr;
    double bestError = std::numeric_limits<double>::infinity();
    // The lowest values in the remaining fields start the search ahead of every key with ratio
    // `lowest`. Segments sort after ratio, so an unfit count skips one entry but cannot end the
    // loop.
    for (auto it =
             tori_.lower_bound({key.sides, lowest, std::numeric_limits<int>::min(), NONE, NONE});
         it != tori_.end() && it->first.sides == key.sides && it->first.ratio <= highest; ++it) {
        KeptTorus& candidate = it->second;
        // Only a torus the previous frame drew and this one has not: the shape a circle left.
        if (candidate.lastUsed + 1 != frame_ || it->first.segments < key.segments ||
            it->first.segments > mostSegments)
            continue;
        const double error = std::fabs(it->first.ratio / key.ratio - 1.0);
        if (error < bestError) {
            best = &candidate;
            bestError = error;
        }
    }
    return best;
}

// Counts as built for the overflow slot too. Indices are narrowed to 16 bits, so a torus may have
// at most 65536 vertices.
void MeshCache::build(const TorusKey& key, TorusMesh& out) {
    fillRing(key.segments, ringCos_, ringSin_);
    torusMesh(key.tubeRadius, key.sides, key.ringRadius, key.segments, ringCos_.data(),
              ringSin_.data(), building_);
    out.tubeRadius = key.tubeRadius;
    out.ringRadius = key.ringRadius;
    out.sides = key.sides;
    out.segments = key.segments;
    out.positions = building_.positions;
    toMeshVertices(building_, out.vertices);
    out.indices.assign(building_.indices.begin(), building_.indices.end());
    ++thisFrame_.built;
}

void MeshCache::endFrame() {
    for (auto it = tori_.begin(); it != tori_.end();) {
        if (it->second.lastUsed != frame_) {
            toriBytes_ -= it->second.mesh.bytes();
            it = tori_.erase(it);
        } else {
            ++it;
        }
    }
    // This frame's set becomes the previous one, and the older set swapped in is emptied.
    drawnUnkeptBefore_.swap(drawnUnkept_);
    drawnUnkept_.clear();
    thisFrame_.kept = tori_.size();
    thisFrame_.bytes = toriBytes_;
    lastFrame_ = thisFrame_;
    thisFrame_ = {};
    // Raised last, because the loop above compares with the frame just drawn. The surviving tori
    // now satisfy lastUsed + 1 == frame_, which makes them candidates for sharing.
    ++frame_;
}

// Tori own no buffers and stay. References from sphere, tube and cone dangle afterwards, and the
// next request uploads again.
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
