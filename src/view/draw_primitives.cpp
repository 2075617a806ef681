#include "view/draw_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <utility>

// Fog coordinates (OpenGL 1.4) are declared with the extension prototypes.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include "geometry/vector_math.h"
#include "scene/drawn_geometry.h"
#include "scene/level_of_detail.h"

namespace kaln {

namespace {

constexpr double PI = 3.141592653589793;

// Subdivisions of the quadrics.
constexpr int POINT_SPHERE_DIVISIONS = 10;
constexpr int SURFACE_SPHERE_DIVISIONS = 49;
constexpr int TUBE_SLICES = 18;
constexpr int CONE_SLICES = 15;
constexpr int CIRCLE_TUBE_SIDES = 8;

// The coarsest meshes adaptive detail goes down to, though the silhouette rule would allow
// fewer: below these the shading across a quadric stops looking round.
constexpr SphereDivisions POINT_SPHERE_MINIMUM{6, 3};
constexpr SphereDivisions SURFACE_SPHERE_MINIMUM{8, 4};
constexpr int TUBE_MINIMUM_SLICES = 4;
constexpr int CONE_MINIMUM_SLICES = 4;
constexpr TorusDivisions CIRCLE_TUBE_MINIMUM{4, 8};

// A batch is drawn when it holds this many vertices, or earlier when a switch changes.
constexpr std::size_t BATCH_VERTEX_LIMIT = 1 << 16;

void vertex(Vec3 p) {
    glVertex3d(p.x, p.y, p.z);
}
void normal(Vec3 n) {
    glNormal3d(n.x, n.y, n.z);
}

Vec3 unitFrom(Vec3 from, Vec3 to) {
    return normalize({from, to}).end;
}

Vec3 planeNormal(Vec3 a, Vec3 b, Vec3 c) {
    return planeUnitNormal(a, b, c).end;
}

struct TessellatorDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

// A rotation, scale and translation applied to a mesh on the way into a batch: the
// model-view placement a quadric would otherwise get from the matrix stack.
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
    void setRotation(double radians, Vec3 axis) {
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
};

// The placement at `origin` whose z axis points along the unit direction u. A direction
// straight down the z axis is a half turn about x (the rotation axis −y, x of the general
// case vanishes there).
Placement alongDirection(Vec3 origin, Vec3 u) {
    Placement p;
    p.origin = origin;
    const Vec3 axis{-u.y, u.x, 0.0};
    if (std::sqrt(axis.x * axis.x + axis.y * axis.y) > 2e-4)
        p.setRotation(std::acos(std::clamp(u.z, -1.0, 1.0)), axis);
    else if (u.z < 0.0)
        p.setRotation(PI, {1, 0, 0});
    return p;
}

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
Mesh unitSphere(int slices, int stacks, const std::vector<double>& rings = {}) {
    Mesh m;
    const uint32_t top = m.add({0, 0, 1}, {0, 0, 1});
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

// A tube or cone of height 1 from radius 1 at z = 0 to radius `topRadius` at z = 1, one
// stack, no end caps.
Mesh unitTube(int slices, double topRadius) {
    Mesh m;
    const double slope = 1.0 - topRadius;
    const double length = std::sqrt(slope * slope + 1.0);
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

// Which triangles of a mesh can show: all, or only those facing the viewer or facing away
// (a culled pass, or the hidden back of a closed opaque mesh).
enum class Faces { All, Front, Back };

// A triangle whose facing is this close to edge-on is always kept: the rasteriser decides.
constexpr double FACING_MARGIN = 1e-3;

struct BatchVertex {
    GLfloat position[3];
    GLfloat normal[3];
    GLubyte colour[4];
    GLfloat fog; // the eye distance for fogged geometry, 0 (no fog) for the rest
};

// A unit mesh in vertex buffers, drawn where the model-view matrix places it.
struct MeshVertex {
    GLfloat position[3];
    GLfloat normal[3];
};

struct GpuMesh {
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    GLuint vertexCount = 0;
    // The vertices and indices as uploaded, and of a closed mesh, to tell its faces apart
    // in its own frame, each triangle's (unnormalised) normal and first corner.
    std::vector<Vec3> cpuPositions;
    std::vector<Vec3> cpuNormals;
    std::vector<GLuint> cpuIndices;
    std::vector<Vec3> faceNormals;
    std::vector<Vec3> faceCorners;
};

// The triangles of a mesh, in its own frame, that can show to a viewer at `viewer` (or,
// with `parallel`, in direction `viewer`): with `front` those facing it, otherwise those
// facing away; nearly edge-on ones in both, as the batches keep them.
void facingTriangles(const std::vector<GLuint>& indices, const std::vector<Vec3>& normals,
                     const std::vector<Vec3>& corners, Vec3 viewer, bool parallel, bool front,
                     std::vector<GLuint>& out) {
    out.clear();
    const int dropped = front ? -1 : 1;
    for (std::size_t t = 0; t < normals.size(); ++t) {
        const Vec3 g = normals[t];
        const Vec3 v = parallel ? viewer : viewer - corners[t];
        const double s = dot(g, v);
        const double limit = FACING_MARGIN * std::sqrt(dot(g, g) * dot(v, v));
        const int side = s > limit ? 1 : s < -limit ? -1 : 0;
        if (side != dropped)
            out.insert(out.end(), {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]});
    }
}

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

GpuMesh uploadMesh(const Mesh& mesh) {
    std::vector<MeshVertex> vertices(mesh.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 p = mesh.positions[i], n = mesh.normals[i];
        vertices[i] = {
            {static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y), static_cast<GLfloat>(p.z)},
            {static_cast<GLfloat>(n.x), static_cast<GLfloat>(n.y), static_cast<GLfloat>(n.z)}};
    }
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

// Adds a placed mesh's triangles to a capture.
void capturePlaced(TriangleCapture& capture, const std::vector<Vec3>& positions,
                   const std::vector<Vec3>& normals, const std::vector<GLuint>& indices,
                   const Placement& placement, const GLubyte colour[4]) {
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

// How far, in radii, the faces of a sphere mesh stray inside the sphere at most.
double meshStray(SphereDivisions d) {
    return 1.0 - std::cos(PI / d.slices) * std::cos(PI / (2.0 * d.stacks));
}

// Stacks of a sphere turned to face the viewer are at most this far apart: the silhouette
// needs no more, and Gouraud shading over them stays within a level or two of the fixed
// mesh's.
constexpr double VIEWER_SPHERE_MAX_STEP = PI / 12.0;

// The lowest and highest vertex a list of triangles uses: the renderer shades the whole
// range a draw names.
std::pair<GLuint, GLuint> vertexRange(const std::vector<GLuint>& indices) {
    const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
    return {*low, *high};
}

void torusMesh(double a, int sides, double ringRadius, int segments, const double* ringCos,
               const double* ringSin, Mesh& m);

void toMeshVertices(const Mesh& mesh, std::vector<MeshVertex>& out) {
    out.resize(mesh.positions.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Vec3 p = mesh.positions[i], n = mesh.normals[i];
        out[i] = {
            {static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y), static_cast<GLfloat>(p.z)},
            {static_cast<GLfloat>(n.x), static_cast<GLfloat>(n.y), static_cast<GLfloat>(n.z)}};
    }
}

// A circle's torus in the ring's own frame, its faces described and its vertices as drawn.
struct CachedTorus {
    Mesh mesh;
    std::vector<Vec3> faceNormals;
    std::vector<Vec3> faceCorners;
    std::vector<MeshVertex> vertices;
    bool used = true;
};

struct TorusKey {
    double tubeRadius;
    double ringRadius;
    int sides;
    int segments;
    friend auto operator<=>(const TorusKey&, const TorusKey&) = default;
};

// A placement as a column-major OpenGL matrix.
void placementMatrix(const Placement& p, double m[16]) {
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

} // namespace

// The switches the primitives change, as they want them and as OpenGL has them. A primitive
// restores what it changed, and the next one often changes it straight back: applying only
// the difference right before geometry goes out keeps such pairs from ever reaching
// OpenGL, whose state validation would otherwise dominate the frame.
struct Switches {
    bool lighting = true;
    bool twoSided = true;
    bool blend = false;
    bool cull = false;
    bool lineSmooth = false;
    bool lineStipple = false;
    GLenum cullFace = GL_BACK;
    GLenum polygonMode = GL_LINE;
    float lineWidth = 1.0f;
    float pointSize = 1.0f;
    float diffuseAlpha = 1.0f;

    friend bool operator==(const Switches&, const Switches&) = default;
};

namespace {

void setSwitch(GLenum cap, bool on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

} // namespace

struct DrawPrimitives::Cache {
    std::unique_ptr<GLUtesselator, TessellatorDeleter> tessellator;
    bool ready = false;

    Mesh pointSphere;
    Mesh surfaceSphere;
    Mesh tube;
    Mesh cone;

    GLfloat fogColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GLubyte colour[4] = {0, 0, 0, 255};

    std::function<void(const std::string&)> errorHandler;
    bool errorReportedThisFrame = false;

    // Scratch buffers, kept between calls so that drawing allocates nothing per element.
    std::vector<std::array<double, 3>> polygonVertices;
    std::deque<std::array<double, 3>> combinedVertices; // stable addresses for GLU
    std::vector<double> ringCos;
    std::vector<double> ringSin;
    Mesh torus;

    // Adaptive frames: the unit meshes in vertex buffers by subdivision level, each made
    // when first needed; which one the vertex arrays point at; the fog coordinate's source
    // (straight elements take the eye distance, the rest a coordinate of 0); how large
    // things show on screen.
    bool fullDetail = true;
    DetailScale detail;
    std::map<std::pair<int, int>, GpuMesh> sphereMeshes;
    std::map<int, GpuMesh> tubeMeshes;
    std::map<int, GpuMesh> coneMeshes;
    bool meshArrays = false;
    const GpuMesh* boundMesh = nullptr;
    GLint fogSource = GL_FRAGMENT_DEPTH;
    std::vector<MeshVertex> torusVertices;
    std::vector<GLuint> shownIndices; // scratch: the triangles of a mesh one draw sends
    TriangleCapture* capture = nullptr;
    Mesh viewerSphere;
    std::vector<double> sphereRings;

    const GpuMesh& sphereMesh(SphereDivisions d) {
        auto [it, made] = sphereMeshes.try_emplace({d.slices, d.stacks});
        if (made)
            it->second = uploadClosedMesh(unitSphere(d.slices, d.stacks));
        return it->second;
    }
    const GpuMesh& tubeMesh(int slices) {
        auto [it, made] = tubeMeshes.try_emplace(slices);
        if (made)
            it->second = uploadMesh(unitTube(slices, 1.0));
        return it->second;
    }
    const GpuMesh& coneMesh(int slices) {
        auto [it, made] = coneMeshes.try_emplace(slices);
        if (made)
            it->second = uploadMesh(unitTube(slices, 0.0));
        return it->second;
    }

    // Frees the buffers (the context current) or, with `contextGone`, only forgets them.
    void dropMeshes(bool contextGone) {
        auto drop = [contextGone](auto& meshes) {
            if (!contextGone)
                for (auto& [key, mesh] : meshes) {
                    const GLuint buffers[2] = {mesh.vertices, mesh.indices};
                    glDeleteBuffers(2, buffers);
                }
            meshes.clear();
        };
        drop(sphereMeshes);
        drop(tubeMeshes);
        drop(coneMeshes);
        meshArrays = false;
        boundMesh = nullptr;
    }

    void useFogSource(GLint source) {
        if (fogFrame && source != fogSource) {
            glFogi(GL_FOG_COORD_SRC, source);
            fogSource = source;
        }
    }

    void enableMeshArrays() {
        if (meshArrays)
            return;
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        meshArrays = true;
        boundMesh = nullptr;
    }

    void disableMeshArrays() {
        if (!meshArrays)
            return;
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        meshArrays = false;
        boundMesh = nullptr;
    }

    // A unit mesh placed by the model-view matrix, in the current colour under the wanted
    // switches: all its triangles, or those listed in `shown`.
    void drawPlaced(const GpuMesh& mesh, const Placement& placement,
                    const std::vector<GLuint>* shown = nullptr) {
        // A quadric squashed flat in some direction covers no pixel.
        if (placement.scale.x == 0.0 || placement.scale.y == 0.0 || placement.scale.z == 0.0 ||
            (shown && shown->empty()))
            return;
        apply();
        useFogSource(fogged ? GL_FRAGMENT_DEPTH : GL_FOG_COORD);
        enableMeshArrays();
        if (boundMesh != &mesh) {
            glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
            glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), nullptr);
            glNormalPointer(GL_FLOAT, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
            boundMesh = &mesh;
        }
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
            glDrawRangeElements(GL_TRIANGLES, 0, mesh.vertexCount - 1, mesh.indexCount,
                                GL_UNSIGNED_INT, nullptr);
        }
        glPopMatrix();
    }

    // A transparent sphere turned with its +z pole towards the viewer and a ring of
    // vertices exactly on its silhouette, the circle where the lines of sight touch it. Its
    // outline is then that ring's polygon, inscribed in the true outline: the slices follow
    // the half-pixel rule for the outline's radius alone, and the stacks only carry the
    // shading. The front cap is the outer half, the back cap the inner; each culled pass
    // takes its cap and the band beyond the silhouette, and the culling decides that band.
    void drawViewerSphere(Vec3 centre, double radius, double scale) {
        const Vec3 towards = eye - centre;
        const double d = std::sqrt(dot(towards, towards));
        const Vec3 u = parallelView ? towardsViewer : (1.0 / d) * towards;
        const double silhouette = parallelView ? PI / 2.0 : std::acos(std::min(1.0, radius / d));
        const int slices = polygonSidesFor(radius * std::sin(silhouette) * scale,
                                           SURFACE_SPHERE_MINIMUM.slices, SURFACE_SPHERE_DIVISIONS);
        const int front =
            std::max(2, static_cast<int>(std::ceil(silhouette / VIEWER_SPHERE_MAX_STEP)));
        const int back =
            std::max(2, static_cast<int>(std::ceil((PI - silhouette) / VIEWER_SPHERE_MAX_STEP)));
        sphereRings.clear();
        for (int k = 1; k <= front; ++k)
            sphereRings.push_back(silhouette * k / front);
        for (int k = 1; k < back; ++k)
            sphereRings.push_back(silhouette + (PI - silhouette) * k / back);
        const int stacks = front + back;
        viewerSphere = unitSphere(slices, stacks, sphereRings);
        // Stack j's triangles start here: the pole stack has one per slice, the others two.
        auto start = [slices, stacks](int j) {
            return static_cast<std::size_t>(j <= 0        ? 0
                                            : j >= stacks ? 6 * slices * (stacks - 1)
                                                          : 3 * slices * (2 * j - 1));
        };
        Placement at = alongDirection(centre, u);
        at.scale = {radius, radius, radius};
        const auto& all = viewerSphere.indices;
        toMeshVertices(viewerSphere, torusVertices);
        // The inner half first, then the outer half over it.
        want.cull = true;
        want.cullFace = GL_FRONT;
        shownIndices.assign(all.begin() + static_cast<std::ptrdiff_t>(start(front - 1)), all.end());
        drawPlaced(viewerSphere, torusVertices, at, shownIndices);
        want.cullFace = GL_BACK;
        shownIndices.assign(all.begin(),
                            all.begin() + static_cast<std::ptrdiff_t>(start(front + 1)));
        drawPlaced(viewerSphere, torusVertices, at, shownIndices);
        want.cull = false;
    }

    // The triangles of a closed unit mesh placed at `origin` with uniform `scale` and no
    // turn that can show to the viewer: facing it or, with `front` false, facing away.
    const std::vector<GLuint>& shownFaces(const GpuMesh& mesh, Vec3 origin, double scale,
                                          bool front) {
        const Vec3 viewer = parallelView ? towardsViewer : (1.0 / scale) * (eye - origin);
        facingTriangles(mesh.cpuIndices, mesh.faceNormals, mesh.faceCorners, viewer, parallelView,
                        front, shownIndices);
        return shownIndices;
    }

    // The torus of a circle, kept while frames keep drawing it: a circle that does not move
    // is not built again. The tori no frame used are dropped at its end.
    std::map<TorusKey, CachedTorus> tori;

    CachedTorus& torusFor(double tubeRadius, int sides, double ringRadius, int segments) {
        auto [it, made] = tori.try_emplace(TorusKey{tubeRadius, ringRadius, sides, segments});
        CachedTorus& t = it->second;
        t.used = true;
        if (made) {
            fillRing(segments);
            torusMesh(tubeRadius, sides, ringRadius, segments, ringCos.data(), ringSin.data(),
                      t.mesh);
            describeFaces(t.mesh, t.faceNormals, t.faceCorners);
            toMeshVertices(t.mesh, t.vertices);
        }
        return t;
    }

    void dropUnusedTori() {
        for (auto it = tori.begin(); it != tori.end();) {
            if (!it->second.used) {
                it = tori.erase(it);
            } else {
                it->second.used = false;
                ++it;
            }
        }
    }

    // A circle's torus: all its triangles, or with `frontOnly` those that can face the
    // viewer.
    void drawPlaced(const CachedTorus& torus, const Placement& placement, bool frontOnly) {
        if (frontOnly) {
            // The viewer in the mesh's frame: the placement is a turn and a shift.
            const Vec3 d = parallelView ? towardsViewer : eye - placement.origin;
            const Vec3 local{
                placement.r[0][0] * d.x + placement.r[1][0] * d.y + placement.r[2][0] * d.z,
                placement.r[0][1] * d.x + placement.r[1][1] * d.y + placement.r[2][1] * d.z,
                placement.r[0][2] * d.x + placement.r[1][2] * d.y + placement.r[2][2] * d.z};
            facingTriangles(torus.mesh.indices, torus.faceNormals, torus.faceCorners, local,
                            parallelView, /*front=*/true, shownIndices);
            drawPlaced(torus.mesh, torus.vertices, placement, shownIndices);
        } else {
            drawPlaced(torus.mesh, torus.vertices, placement, torus.mesh.indices);
        }
    }
    // A mesh from client memory, its vertices as drawn in `vertices`.
    void drawPlaced(const Mesh& mesh, const std::vector<MeshVertex>& vertices,
                    const Placement& placement, const std::vector<GLuint>& shown) {
        const std::vector<GLuint>* indices = &shown;
        if (indices->empty())
            return;
        apply();
        useFogSource(fogged ? GL_FRAGMENT_DEPTH : GL_FOG_COORD);
        enableMeshArrays();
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
            capturePlaced(*capture, mesh.positions, mesh.normals, *indices, placement, colour);
        const auto [low, high] = vertexRange(*indices);
        glDrawRangeElements(GL_TRIANGLES, low, high, static_cast<GLsizei>(indices->size()),
                            GL_UNSIGNED_INT, indices->data());
        glPopMatrix();
    }

    // The cosines and sines of `segments` equal steps around a ring.
    void fillRing(int segments) {
        const auto n = static_cast<std::size_t>(segments);
        ringCos.resize(n);
        ringSin.resize(n);
        for (std::size_t j = 0; j < n; ++j) {
            const double t = 2.0 * PI * static_cast<double>(j) / segments;
            ringCos[j] = std::cos(t);
            ringSin[j] = std::sin(t);
        }
    }

    // Filled triangles waiting to be drawn under the switches applied now: consecutive
    // quadrics go out in one draw instead of one each.
    std::vector<BatchVertex> batch;
    std::vector<GLuint> batchIndices;

    Switches want;
    Switches applied;
    float pixelScale = 1.0f;

    // Depth fog. Switching OpenGL's fog on and off around every straight element costs a
    // state validation each time; instead fog stays on for a central-projection frame and
    // every vertex carries a fog coordinate: its eye distance where fog is wanted, 0 (a fog
    // factor of exactly 1) elsewhere.
    bool fogFrame = false;
    bool fogged = false;

    float fogCoordinate(Vec3 p) const {
        return fogged ? static_cast<float>(std::fabs(dot(depthAxis, p) + depthOffset)) : 0.0f;
    }
    // An immediate-mode vertex with its fog coordinate.
    void vertexAt(Vec3 p) const {
        if (fogFrame)
            glFogCoordf(fogCoordinate(p));
        glVertex3d(p.x, p.y, p.z);
    }

    // The viewer, for telling the faces of a mesh apart: the eye position (central
    // projection) or the direction towards the viewer (parallel), and the near plane.
    bool parallelView = false;
    Vec3 eye;
    Vec3 towardsViewer{0, 0, 1};
    Vec3 depthAxis{0, 0, 1}; // world direction of eye-space z
    double depthOffset = 0.0;
    double nearDistance = 0.0;
    std::vector<Vec3> placed;       // scratch: a mesh's vertices in the scene
    std::vector<unsigned> outside;  // scratch: a mesh vertex's outcode
    unsigned meshOutside = 0;       // the outcode bits all of them share
    std::vector<signed char> sides; // scratch: a mesh triangle's facing
    bool sidesKnown = false;
    std::vector<GLuint> remap;        // scratch: mesh vertex → batch vertex
    std::vector<GLuint> remapFlipped; // scratch: mesh vertex → its reversed-normal batch copy
    static constexpr GLuint NOT_IN_BATCH = ~GLuint{0};

    void setView(const SceneTransform& t) {
        const auto& m = t.modelView.m;
        const auto& p = t.projection.m;
        parallelView = t.projectionKind == 1;
        // World to eye is R·w + t with R's rows (m0 m4 m8), (m1 m5 m9), (m2 m6 m10).
        const Vec3 translation{m[12], m[13], m[14]};
        const Vec3 rows[3] = {{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {m[2], m[6], m[10]}};
        eye =
            -1.0 * Vec3{dot({m[0], m[1], m[2]}, translation), dot({m[4], m[5], m[6]}, translation),
                        dot({m[8], m[9], m[10]}, translation)};
        towardsViewer = rows[2];
        depthAxis = rows[2];
        depthOffset = m[14];
        clip = t.projection * t.modelView;
        nearDistance = parallelView ? (p[10] != 0.0 ? (p[14] + 1.0) / p[10] : 0.0)
                                    : (p[10] != 1.0 ? p[14] / (p[10] - 1.0) : 0.0);
        detail = DetailScale(t);
    }

    // World to clip coordinates, for the outcodes.
    Matrix4 clip = Matrix4::identity();

    // Which sides of a slightly widened view volume a point lies beyond, one bit each. A
    // triangle whose three vertices share a bit lies wholly outside the view volume and
    // covers no pixel; the widening keeps rounding in the renderer's clipping from ever
    // mattering (0.02 of the half-width is several pixels).
    unsigned outcode(Vec3 v) const {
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

    // Whether a ball lies wholly beyond the near plane, so that nothing of a closed mesh
    // inside it can be cut open by clipping or seen from within.
    bool beyondNearPlane(Vec3 centre, double radius) const {
        const double depth = -(dot(depthAxis, centre) + depthOffset);
        return depth - radius > nearDistance;
    }

    // +1 facing the viewer, −1 facing away, 0 too close to edge-on to tell.
    int facing(Vec3 a, Vec3 b, Vec3 c) const {
        const Vec3 g = cross(b - a, c - a);
        const Vec3 v = parallelView ? towardsViewer : eye - a;
        const double s = dot(g, v);
        const double limit = FACING_MARGIN * std::sqrt(dot(g, g) * dot(v, v));
        return s > limit ? 1 : s < -limit ? -1 : 0;
    }

    void setColour(uint32_t c, GLubyte alpha = 255) {
        colour[0] = static_cast<GLubyte>(c & 0xFF);
        colour[1] = static_cast<GLubyte>((c >> 8) & 0xFF);
        colour[2] = static_cast<GLubyte>((c >> 16) & 0xFF);
        colour[3] = alpha;
    }

    void flush() {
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

    // Brings OpenGL's switches to `want`; with `all`, every one of them. Geometry batched
    // under the old switches is drawn first.
    void apply(bool all = false) {
        const Switches& w = want;
        Switches& a = applied;
        if (!all && w == a)
            return;
        flush();
        if (all || w.lighting != a.lighting)
            setSwitch(GL_LIGHTING, w.lighting);
        if (all || w.twoSided != a.twoSided)
            glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, w.twoSided ? 1 : 0);
        if (all || w.blend != a.blend)
            setSwitch(GL_BLEND, w.blend);
        if (all || w.cull != a.cull)
            setSwitch(GL_CULL_FACE, w.cull);
        if (all || w.lineSmooth != a.lineSmooth)
            setSwitch(GL_LINE_SMOOTH, w.lineSmooth);
        if (all || w.lineStipple != a.lineStipple)
            setSwitch(GL_LINE_STIPPLE, w.lineStipple);
        if (all || w.cullFace != a.cullFace)
            glCullFace(w.cullFace);
        if (all || w.polygonMode != a.polygonMode)
            glPolygonMode(GL_FRONT_AND_BACK, w.polygonMode);
        if (all || w.lineWidth != a.lineWidth)
            glLineWidth(w.lineWidth * pixelScale);
        if (all || w.pointSize != a.pointSize)
            glPointSize(w.pointSize * pixelScale);
        if (all || w.diffuseAlpha != a.diffuseAlpha) {
            const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, w.diffuseAlpha};
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        }
        a = w;
    }

    // Before immediate-mode geometry: the switches applied, the batch drawn (it comes
    // first), and the current colour set again (drawing the batch leaves it undefined).
    void beginImmediate() {
        apply();
        flush();
        // Immediate-mode vertices carry their own fog coordinates.
        if (!fullDetail)
            useFogSource(GL_FOG_COORD);
        glColor4ubv(colour);
    }

    // A mesh placed in the scene, in the current colour, under the wanted switches; of
    // its triangles only those that can show under `faces` are sent. A one-sided mesh is
    // lit on its back with the front's normals, as with two-sided lighting off: its
    // back-facing triangles get reversed normals, which two-sided lighting reverses again.
    // `again` sends the mesh of the previous call with the same placement once more (the
    // second pass of a sphere): its vertices are placed and its faces told apart already.
    void addMesh(const Mesh& mesh, const Placement& placement, Faces faces = Faces::All,
                 bool oneSided = false, bool again = false) {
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
                sides[k / 3] =
                    static_cast<signed char>((outside[a] & outside[b] & outside[c]) != 0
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

    void push(Vec3 p, Vec3 n) {
        batch.push_back(
            {{static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y), static_cast<GLfloat>(p.z)},
             {static_cast<GLfloat>(n.x), static_cast<GLfloat>(n.y), static_cast<GLfloat>(n.z)},
             {colour[0], colour[1], colour[2], colour[3]},
             fogCoordinate(p)});
    }

    // The faces of a closed opaque mesh within `radius` of `centre` that can show: its back
    // is always behind its front unless the near plane cuts into it.
    Faces closedOpaqueFaces(Vec3 centre, double radius) const {
        return beyondNearPlane(centre, radius) ? Faces::Front : Faces::All;
    }

    void reportTessellationError(GLenum code) {
        if (errorReportedThisFrame || !errorHandler)
            return;
        errorReportedThisFrame = true;
        char text[160];
        std::snprintf(text, sizeof text, "Tessellation Error: %s\n",
                      reinterpret_cast<const char*>(gluErrorString(code)));
        errorHandler(text);
    }
};

namespace {

// GLU tessellator callbacks; the polygon data is the primitives' cache.
void tessBegin(GLenum mode) {
    glBegin(mode);
}
void tessEnd() {
    glEnd();
}
void tessVertex(void* data) {
    glVertex3dv(static_cast<const GLdouble*>(data));
}
void tessCombine(GLdouble coords[3], void* /*vertexData*/[4], GLfloat /*weight*/[4], void** outData,
                 void* polygonData) {
    auto* cache = static_cast<DrawPrimitives::Cache*>(polygonData);
    cache->combinedVertices.push_back({coords[0], coords[1], coords[2]});
    *outData = cache->combinedVertices.back().data();
}
void tessError(GLenum code, void* polygonData) {
    static_cast<DrawPrimitives::Cache*>(polygonData)->reportTessellationError(code);
}

using GluCallback = void (*)();

} // namespace

DrawPrimitives::DrawPrimitives() : cache_(std::make_unique<Cache>()) {}
DrawPrimitives::~DrawPrimitives() = default;

bool DrawPrimitives::initialized() const {
    return cache_->ready;
}

void DrawPrimitives::initialize() {
    Cache& c = *cache_;
    c.tessellator.reset(gluNewTess());
    if (c.tessellator) {
        GLUtesselator* t = c.tessellator.get();
        gluTessProperty(t, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
        gluTessCallback(t, GLU_TESS_BEGIN, reinterpret_cast<GluCallback>(&tessBegin));
        gluTessCallback(t, GLU_TESS_VERTEX, reinterpret_cast<GluCallback>(&tessVertex));
        gluTessCallback(t, GLU_TESS_END, reinterpret_cast<GluCallback>(&tessEnd));
        gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<GluCallback>(&tessCombine));
        gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<GluCallback>(&tessError));
    }
    // Buffers of an earlier context went with it.
    c.dropMeshes(/*contextGone=*/true);
    // The quadrics are built once at unit size; drawing places and scales them.
    if (!c.ready) {
        c.pointSphere = unitSphere(POINT_SPHERE_DIVISIONS, POINT_SPHERE_DIVISIONS);
        c.surfaceSphere = unitSphere(SURFACE_SPHERE_DIVISIONS, SURFACE_SPHERE_DIVISIONS);
        c.tube = unitTube(TUBE_SLICES, 1.0);
        c.cone = unitTube(CONE_SLICES, 0.0);
        c.batch.reserve(BATCH_VERTEX_LIMIT);
        c.batchIndices.reserve(BATCH_VERTEX_LIMIT * 6);
    }
    c.ready = true;
}

void DrawPrimitives::release() {
    cache_->batch.clear();
    cache_->batchIndices.clear();
    cache_->disableMeshArrays();
    cache_->dropMeshes(/*contextGone=*/false);
}

void DrawPrimitives::beginFrame(const SceneTransform& transform, float clearRed, float clearGreen,
                                float clearBlue, bool antialiasing, bool fullDetail) {
    Cache& c = *cache_;
    c.fullDetail = fullDetail;
    c.setView(transform);
    c.fogColour[0] = clearRed;
    c.fogColour[1] = clearGreen;
    c.fogColour[2] = clearBlue;
    c.errorReportedThisFrame = false;
    c.batch.clear();
    c.batchIndices.clear();
    // The fog parameters hold for the whole frame; the straight primitives only switch it.
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogf(GL_FOG_START, 10.0f);
    glFogf(GL_FOG_END, 100.0f);
    glFogf(GL_FOG_DENSITY, 0.02f);
    glFogfv(GL_FOG_COLOR, c.fogColour);
    c.fogFrame = transform.projectionKind == 0;
    c.fogged = false;
    if (c.fogFrame) {
        glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
        c.fogSource = GL_FOG_COORD;
        glFogCoordf(0.0f);
        glEnable(GL_FOG);
    } else {
        glDisable(GL_FOG);
    }
    // The unit meshes are scaled by the model-view matrix, their normals with them.
    if (!fullDetail)
        glEnable(GL_NORMALIZE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    Switches& w = c.want;
    w.lighting = true;
    w.twoSided = true;
    w.blend = antialiasing;
    w.cull = false;
    w.lineSmooth = antialiasing;
    w.lineStipple = false;
    w.diffuseAlpha = 1.0f;
    c.apply(/*all=*/true);
}

void DrawPrimitives::setPixelScale(float scale) {
    // Set before beginFrame, which hands every switch to OpenGL again.
    cache_->pixelScale = scale > 0.0f ? scale : 1.0f;
}

void DrawPrimitives::endFrame() {
    Cache& c = *cache_;
    c.apply();
    c.flush();
    c.disableMeshArrays();
    if (!c.fullDetail) {
        glDisable(GL_NORMALIZE);
        c.dropUnusedTori();
    }
    if (c.fogFrame) {
        glDisable(GL_FOG);
        glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
        c.fogSource = GL_FRAGMENT_DEPTH;
        glFogCoordf(0.0f);
    }
    c.fogFrame = false;
    c.fogged = false;
}

void DrawPrimitives::applyState() {
    Cache& c = *cache_;
    c.apply();
    c.flush();
    c.disableMeshArrays();
    if (!c.fullDetail)
        c.useFogSource(GL_FOG_COORD);
    // A raster position takes the current fog coordinate: texts are never fogged.
    if (c.fogFrame)
        glFogCoordf(0.0f);
}

void DrawPrimitives::setTriangleCapture(TriangleCapture* capture) {
    cache_->capture = capture;
}

void DrawPrimitives::setTessellationErrorHandler(std::function<void(const std::string&)> handler) {
    cache_->errorHandler = std::move(handler);
}

// ---- Fog ------------------------------------------------------------------------------------

void DrawPrimitives::fogOn(int projection) {
    if (projection == 0)
        cache_->fogged = cache_->fogFrame;
}

void DrawPrimitives::fogOff() {
    Cache& c = *cache_;
    c.fogged = false;
    if (c.fogFrame)
        glFogCoordf(0.0f);
}

// ---- Points and straight elements -----------------------------------------------------------

void DrawPrimitives::drawPoint(Vec3 position, uint32_t colour, int sizeIndex, int shapeIndex) {
    Cache& c = *cache_;
    c.setColour(colour);
    if (shapeIndex == 1) {
        const float size = flatPointSize(sizeIndex);
        if (size <= 0.0f)
            return;
        c.want.pointSize = size;
        c.beginImmediate();
        glBegin(GL_POINTS);
        vertex(position);
        glEnd();
        return;
    }
    const double radius = solidPointRadius(sizeIndex);
    c.want.polygonMode = GL_FILL;
    if (radius <= 0.0)
        return;
    if (!c.fullDetail) {
        if (!c.detail.ballInView(position, radius))
            return;
        const SphereDivisions fixed{POINT_SPHERE_DIVISIONS, POINT_SPHERE_DIVISIONS};
        const GpuMesh& mesh = c.sphereMesh(sphereDivisionsFor(
            radius * c.detail.sphereOutlineScale(position, radius), POINT_SPHERE_MINIMUM, fixed));
        Placement at;
        at.origin = position;
        at.scale = {radius, radius, radius};
        if (c.beyondNearPlane(position, radius)) {
            // Its back is hidden behind its front: only the faces that can face the viewer,
            // lit alike with either light model.
            c.drawPlaced(mesh, at, &c.shownFaces(mesh, position, radius, /*front=*/true));
        } else {
            c.want.twoSided = true;
            c.drawPlaced(mesh, at);
        }
        return;
    }
    Placement at;
    at.origin = position;
    at.scale = {radius, radius, radius};
    c.addMesh(c.pointSphere, at, c.closedOpaqueFaces(position, radius));
}

void DrawPrimitives::drawSegment(Vec3 a, Vec3 b, uint32_t colour, int sizeIndex, int shapeIndex,
                                 int projection) {
    Cache& c = *cache_;
    fogOn(projection);
    c.setColour(colour);
    if (shapeIndex == 1) {
        const float width = flatLineWidth(sizeIndex);
        if (width > 0.0f) {
            const bool lit = c.want.lighting;
            c.want.lighting = false;
            c.want.lineWidth = width;
            c.beginImmediate();
            glBegin(GL_LINES);
            c.vertexAt(a);
            c.vertexAt(b);
            glEnd();
            c.want.lighting = lit;
        }
    } else {
        const double length = distance(a, b);
        const double radius = solidTubeRadius(sizeIndex);
        // Two-sided lighting off for the tube, by its one-sided mesh.
        c.want.polygonMode = GL_FILL;
        if (radius > 0.0) {
            // From B (z = 0) to A (z = length): the z axis turned onto B → A.
            const Vec3 u = unitFrom(b, a);
            Placement at = alongDirection(a - length * u, u);
            at.scale = {radius, radius, length};
            if (c.fullDetail) {
                c.addMesh(c.tube, at, Faces::All, /*oneSided=*/true);
            } else {
                Vec3 shownA = a, shownB = b;
                if (c.detail.clipSegment(shownA, shownB, radius)) {
                    c.want.twoSided = false;
                    c.drawPlaced(c.tubeMesh(polygonSidesFor(
                                     radius * c.detail.segmentScale(shownA, shownB, radius),
                                     TUBE_MINIMUM_SLICES, TUBE_SLICES)),
                                 at);
                }
            }
        }
    }
    fogOff();
}

void DrawPrimitives::drawArrow(Vec3 tail, Vec3 head, uint32_t colour, int sizeIndex, int shapeIndex,
                               int projection, double axesLength) {
    Cache& c = *cache_;
    fogOn(projection);
    c.setColour(colour);
    const bool axis = sizeIndex == -1;
    const bool flat = !axis && shapeIndex == 1;
    const double shaft = axis   ? axesLength * AXIS_SHAFT_FRACTION
                         : flat ? flatLineWidth(sizeIndex)
                                : solidTubeRadius(sizeIndex);
    if (flat && shaft > 0.0) {
        c.want.lineWidth = static_cast<float>(shaft);
        c.beginImmediate();
        glBegin(GL_LINES);
        c.vertexAt(tail);
        c.vertexAt(head);
        glEnd();
    }
    const double length = distance(tail, head);
    const double headLength = axis ? length / AXIS_HEAD_DIVISOR : ARROW_HEAD_LENGTH;
    const double headRadius = axis ? headLength / 2.0 : ARROW_HEAD_RADIUS;

    // Two-sided lighting off for cone and shaft, by their one-sided meshes.
    c.want.polygonMode = GL_FILL;
    const Vec3 u = unitFrom(tail, head);
    Placement at = alongDirection(head, u);
    // The cone stands on the shaft and ends at the head.
    at.origin = head - headLength * u;
    at.scale = {headRadius, headRadius, headLength};
    if (c.fullDetail) {
        c.addMesh(c.cone, at, Faces::All, /*oneSided=*/true);
    } else {
        Vec3 base = at.origin, tip = head;
        if (c.detail.clipSegment(base, tip, headRadius)) {
            c.want.twoSided = false;
            c.drawPlaced(c.coneMesh(polygonSidesFor(
                             headRadius * c.detail.segmentScale(base, tip, headRadius),
                             CONE_MINIMUM_SLICES, CONE_SLICES)),
                         at);
        }
    }
    if (!flat && shaft > 0.0) {
        at.origin = head - length * u;
        at.scale = {shaft, shaft, length - headLength};
        if (c.fullDetail) {
            c.addMesh(c.tube, at, Faces::All, /*oneSided=*/true);
        } else {
            Vec3 from = at.origin, to = head - headLength * u;
            if (c.detail.clipSegment(from, to, shaft)) {
                c.want.twoSided = false;
                c.drawPlaced(
                    c.tubeMesh(polygonSidesFor(shaft * c.detail.segmentScale(from, to, shaft),
                                               TUBE_MINIMUM_SLICES, TUBE_SLICES)),
                    at);
            }
        }
    }
    fogOff();
}

void DrawPrimitives::drawAxes(bool arrowStyle, double axesLength, int projection) {
    Cache& c = *cache_;
    const double l = axesLength;
    constexpr uint32_t RED = 0x0000FF, GREEN = 0x00FF00, BLUE = 0xFF0000;
    if (arrowStyle) {
        drawArrow({}, {l, 0, 0}, RED, -1, 0, projection, l);
        drawArrow({}, {0, l, 0}, GREEN, -1, 0, projection, l);
        drawArrow({}, {0, 0, l}, BLUE, -1, 0, projection, l);
        return;
    }
    c.want.lineWidth = 1.0f;
    c.beginImmediate();
    auto colour = [&c](uint32_t rgb) {
        c.setColour(rgb);
        glColor4ubv(c.colour);
    };
    glBegin(GL_LINES);
    colour(RED);
    glVertex3d(0, 0, 0);
    glVertex3d(l, 0, 0);
    colour(GREEN);
    glVertex3d(0, 0, 0);
    glVertex3d(0, l, 0);
    colour(BLUE);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 0, l);
    glEnd();

    // Arrow tips and the letters X, Y and Z, in units of the axes length.
    static constexpr double X_MARKS[][6] = {{1.1, 0.05, 0, 1.2, -0.05, 0},
                                            {1.2, 0.05, 0, 1.1, -0.05, 0},
                                            {1, 0, 0, 0.9, 0.1, 0},
                                            {1, 0, 0, 0.9, -0.1, 0}};
    static constexpr double Y_MARKS[][6] = {{-0.05, 1.2, 0, 0, 1.15, 0},
                                            {0.05, 1.2, 0, 0, 1.15, 0},
                                            {0, 1.15, 0, 0, 1.1, 0},
                                            {0, 1, 0, 0.1, 0.9, 0},
                                            {0, 1, 0, -0.1, 0.9, 0}};
    static constexpr double Z_MARKS[][6] = {{0, -0.05, 1.2, 0, 0.05, 1.2},
                                            {0, 0.05, 1.2, 0, -0.05, 1.1},
                                            {0, -0.05, 1.1, 0, 0.05, 1.1},
                                            {0, 0, 1, 0, 0.1, 0.9},
                                            {0, 0, 1, 0, -0.1, 0.9}};
    auto marks = [l](std::span<const double[6]> lines) {
        for (const auto& m : lines) {
            glVertex3d(m[0] * l, m[1] * l, m[2] * l);
            glVertex3d(m[3] * l, m[4] * l, m[5] * l);
        }
    };
    glBegin(GL_LINES);
    colour(RED);
    marks(X_MARKS);
    colour(GREEN);
    marks(Y_MARKS);
    colour(BLUE);
    marks(Z_MARKS);
    glEnd();
}

// ---- Surfaces -------------------------------------------------------------------------------

void DrawPrimitives::drawPlaneSquare(const std::array<Vec3, 4>& corners, uint32_t colour) {
    Cache& c = *cache_;
    const bool blending = c.want.blend;
    c.want.lighting = false;
    c.want.blend = true;
    c.setColour(colour, SURFACE_COLOUR_ALPHA);
    c.want.polygonMode = GL_FILL;
    c.beginImmediate();
    glBegin(GL_POLYGON);
    for (const Vec3& corner : corners)
        vertex(corner);
    glEnd();
    c.want.blend = blending;
    c.want.lighting = true;
}

void DrawPrimitives::drawPolygon(std::span<const Vec3> vertices, Vec3 n, uint32_t colour) {
    Cache& c = *cache_;
    const bool blending = c.want.blend;
    c.want.blend = true;
    c.want.twoSided = true;
    c.setColour(colour);
    c.want.polygonMode = GL_FILL;
    c.want.diffuseAlpha = POLYGON_DIFFUSE_ALPHA;
    c.beginImmediate();

    // GLU keeps pointers to the vertices until the polygon ends: the buffer is filled
    // completely before the first vertex goes in.
    cleanPolygonVertices(vertices, c.polygonVertices);
    if (GLUtesselator* t = c.tessellator.get()) {
        gluTessBeginPolygon(t, &c);
        gluTessBeginContour(t);
        normal(n);
        gluTessNormal(t, n.x, n.y, n.z);
        for (auto& v : c.polygonVertices)
            gluTessVertex(t, v.data(), v.data());
        gluTessEndContour(t);
        gluTessEndPolygon(t);
    }
    c.combinedVertices.clear();

    c.want.diffuseAlpha = 1.0f;
    c.want.blend = blending;
}

void DrawPrimitives::drawSphere(Vec3 centre, double radius, uint32_t colour) {
    Cache& c = *cache_;
    const bool blending = c.want.blend;
    c.want.blend = true;
    c.want.polygonMode = GL_FILL;
    c.setColour(colour, SURFACE_COLOUR_ALPHA);
    c.want.diffuseAlpha = SPHERE_DIFFUSE_ALPHA;
    if (radius > 0.0 && !c.fullDetail) {
        c.want.twoSided = true;
        const double scale = c.detail.sphereOutlineScale(centre, radius);
        if (!c.detail.ballInView(centre, radius)) {
            // Nothing of it shows.
        } else if (c.beyondNearPlane(centre, radius) &&
                   radius * scale *
                           meshStray({SURFACE_SPHERE_DIVISIONS, SURFACE_SPHERE_DIVISIONS}) <=
                       SILHOUETTE_TOLERANCE_PIXELS) {
            c.drawViewerSphere(centre, radius, scale);
        } else {
            const SphereDivisions fixed{SURFACE_SPHERE_DIVISIONS, SURFACE_SPHERE_DIVISIONS};
            const GpuMesh& mesh =
                c.sphereMesh(sphereDivisionsFor(radius * scale, SURFACE_SPHERE_MINIMUM, fixed));
            Placement at;
            at.origin = centre;
            at.scale = {radius, radius, radius};
            // The inner half first, then the outer half over it; each culled pass sends only
            // the faces it can keep.
            c.want.cull = true;
            c.want.cullFace = GL_FRONT;
            c.drawPlaced(mesh, at, &c.shownFaces(mesh, centre, radius, /*front=*/false));
            c.want.cullFace = GL_BACK;
            c.drawPlaced(mesh, at, &c.shownFaces(mesh, centre, radius, /*front=*/true));
            c.want.cull = false;
        }
    } else if (radius > 0.0) {
        Placement at;
        at.origin = centre;
        at.scale = {radius, radius, radius};
        // The inner half first, then the outer half over it.
        c.want.cull = true;
        c.want.cullFace = GL_FRONT;
        c.addMesh(c.surfaceSphere, at, Faces::Back);
        c.want.cullFace = GL_BACK;
        c.addMesh(c.surfaceSphere, at, Faces::Front, /*oneSided=*/false, /*again=*/true);
        c.want.cull = false;
    }
    c.want.diffuseAlpha = 1.0f;
    c.want.blend = blending;
}

// ---- Circles and arcs -----------------------------------------------------------------------

namespace {

// The torus of drawTorus as a mesh: side i runs from tube angle i to i + 1, ring position
// j at ring angle 2πj/n.
void torusMesh(double a, int sides, double ringRadius, int segments, const double* ringCos,
               const double* ringSin, Mesh& m) {
    m.positions.clear();
    m.normals.clear();
    m.indices.clear();
    for (int i = 0; i <= sides; ++i) {
        const double phi = 2.0 * PI * (i % sides + 0.5) / sides;
        const double cp = std::cos(phi), sp = std::sin(phi);
        for (int j = 0; j <= segments; ++j) {
            const auto ring = static_cast<std::size_t>(j % segments);
            const double r = ringRadius + a * cp;
            m.add({r * ringCos[ring], r * ringSin[ring], a * sp},
                  {ringCos[ring] * cp, ringSin[ring] * cp, sp});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(sides); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j)
            m.quad(i * row + j, (i + 1) * row + j, (i + 1) * row + j + 1, i * row + j + 1);
}

} // namespace

void DrawPrimitives::drawCircle(Vec3 centre, double radius, Vec3 unitNormal, uint32_t colour,
                                int sizeIndex, int shapeIndex) {
    Cache& c = *cache_;
    c.setColour(colour);
    const int segments = circleChordCount(radius);
    if (shapeIndex == 1) {
        const float width = flatLineWidth(sizeIndex);
        c.want.twoSided = false;
        c.want.polygonMode = GL_LINE;
        if (width > 0.0f) {
            c.want.lineWidth = width;
            c.beginImmediate();
            const Placement at = alongDirection(centre, unitNormal);
            // The quad strips of a tube of radius 0 and one side, drawn as outlines: the
            // circle itself.
            const double m[16] = {
                at.r[0][0], at.r[1][0], at.r[2][0], 0, at.r[0][1], at.r[1][1], at.r[2][1], 0,
                at.r[0][2], at.r[1][2], at.r[2][2], 0, centre.x,   centre.y,   centre.z,   1};
            glPushMatrix();
            glMultMatrixd(m);
            drawTorus(0.0, 1, radius, segments);
            glPopMatrix();
        }
        c.want.twoSided = true;
    } else {
        // Two-sided lighting off, by the one-sided mesh.
        c.want.polygonMode = GL_FILL;
        const double tubeRadius = solidTubeRadius(sizeIndex);
        if (segments > 0 && tubeRadius > 0.0 && c.fullDetail) {
            c.fillRing(segments);
            torusMesh(tubeRadius, CIRCLE_TUBE_SIDES, radius, segments, c.ringCos.data(),
                      c.ringSin.data(), c.torus);
            c.addMesh(c.torus, alongDirection(centre, unitNormal),
                      c.closedOpaqueFaces(centre, radius + tubeRadius), /*oneSided=*/true);
        } else if (segments > 0 && tubeRadius > 0.0) {
            const double outer = radius + tubeRadius;
            if (c.detail.ballInView(centre, outer)) {
                const double scale = c.detail.ballScale(centre, outer);
                const TorusDivisions d = torusDivisionsFor(
                    tubeRadius * scale, outer * scale,
                    {CIRCLE_TUBE_MINIMUM.sides, std::min(CIRCLE_TUBE_MINIMUM.segments, segments)},
                    {CIRCLE_TUBE_SIDES, segments});
                const CachedTorus& torus = c.torusFor(tubeRadius, d.sides, radius, d.segments);
                c.want.twoSided = false;
                // A closed opaque ring: its back can show only where the near plane cuts it.
                c.drawPlaced(torus, alongDirection(centre, unitNormal),
                             /*frontOnly=*/c.beyondNearPlane(centre, outer));
            }
        }
    }
}

void DrawPrimitives::drawTorus(double a, int sides, double ringRadius, int segments) {
    if (segments <= 0 || sides <= 0)
        return;
    Cache& c = *cache_;
    c.beginImmediate();
    c.fillRing(segments);
    for (int i = 0; i < sides; ++i) {
        double cp[2];
        double sp[2];
        for (int k = 0; k < 2; ++k) {
            const double phi = 2.0 * PI * ((i + k) % sides + 0.5) / sides;
            cp[k] = std::cos(phi);
            sp[k] = std::sin(phi);
        }
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j <= segments; ++j) {
            const std::size_t ring = static_cast<std::size_t>(j % segments);
            const double ct = c.ringCos[ring];
            const double st = c.ringSin[ring];
            for (int k = 1; k >= 0; --k) {
                glNormal3d(ct * cp[k], st * cp[k], sp[k]);
                const double r = ringRadius + a * cp[k];
                glVertex3d(r * ct, r * st, a * sp[k]);
            }
        }
        glEnd();
    }
}

void DrawPrimitives::drawArc(Vec3 start, Vec3 axis1, Vec3 axis2, double angle, uint32_t colour,
                             int sizeIndex, int shapeIndex, int projection) {
    const double radius = distance(axis1, start);
    const int chords = arcChordCount(radius * angle);
    if (chords <= 0)
        return;
    const double step = angle / chords;
    Vec3 current = start;
    for (int i = 0; i < chords; ++i) {
        Vec3 next = current;
        rotateAboutAxis(axis1, axis2, current, step, next);
        const Vec3 end =
            i < chords - 1 ? pointAlong(current, next, ARC_CHORD_OVERLAP * distance(next, current))
                           : next;
        drawSegment(current, end, colour, sizeIndex, shapeIndex, projection);
        current = next;
    }
}

// ---- Sampled loci ---------------------------------------------------------------------------

void DrawPrimitives::drawTrace(std::span<const LocusSample> samples, uint32_t colour, int sizeIndex,
                               int shapeIndex, int projection) {
    if (shapeIndex != 0 && shapeIndex != 1)
        return;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const LocusSample& previous = samples[i - 1];
        const LocusSample& current = samples[i];
        if (!locusPointsJoined(previous.defined, current.defined, previous.first, current.first))
            continue;
        const Vec3 end =
            shapeIndex == 0
                ? pointAlong(previous.first, current.first,
                             TRACE_STEP_OVERLAP * distance(previous.first, current.first))
                : current.first;
        drawSegment(previous.first, end, colour, sizeIndex, shapeIndex, projection);
    }
}

void DrawPrimitives::drawSweptSegments(std::span<const LocusSample> samples, uint32_t colour) {
    Cache& c = *cache_;
    const bool blending = c.want.blend;
    c.want.blend = true;
    c.want.twoSided = true;
    c.want.polygonMode = GL_FILL;
    c.setColour(colour);
    c.beginImmediate();
    glBegin(GL_TRIANGLES);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const LocusSample& u = samples[i - 1];
        const LocusSample& v = samples[i];
        if (!locusPointsJoined(u.defined, v.defined, u.first, v.first))
            continue;
        Vec3 u0 = u.first, u1 = u.second, v0 = v.first, v1 = v.second;
        // Segments that share their first point fan out from it: sweep from the other ends.
        if (distance(u0, v0) < DISTANCE_EPSILON) {
            std::swap(u0, u1);
            std::swap(v0, v1);
        }
        normal(planeNormal(u0, u1, v0));
        const double du = distance(u1, u0) / 10.0;
        const double dv = distance(v1, v0) / 10.0;
        Vec3 uj = u0, vj = v0;
        for (int j = 0; j < 10; ++j) {
            const Vec3 uNext = pointAlong(u0, u1, (j + 1) * du);
            const Vec3 vNext = pointAlong(v0, v1, (j + 1) * dv);
            vertex(uj);
            vertex(uNext);
            vertex(vj);
            vertex(vNext);
            vertex(vj);
            vertex(uNext);
            uj = uNext;
            vj = vNext;
        }
    }
    glEnd();
    c.want.blend = blending;
}

void DrawPrimitives::drawSweptCircles(std::span<const LocusRing> rings,
                                      std::span<const LocusSample> samples, uint32_t colour) {
    Cache& c = *cache_;
    const bool blending = c.want.blend;
    c.want.blend = true;
    c.want.twoSided = true;
    c.want.polygonMode = GL_FILL;
    c.setColour(colour);
    c.beginImmediate();
    const std::size_t count = std::min(rings.size(), samples.size());
    glBegin(GL_TRIANGLES);
    for (std::size_t i = 1; i < count; ++i) {
        const LocusRing& u = rings[i - 1];
        const LocusRing& v = rings[i];
        if (!locusPointsJoined(samples[i - 1].defined, samples[i].defined, u[0], v[0]))
            continue;
        for (std::size_t k = 0; k + 1 < u.size(); ++k) {
            normal(planeNormal(u[k], u[k + 1], v[k]));
            vertex(u[k]);
            vertex(u[k + 1]);
            vertex(v[k]);
            vertex(v[k + 1]);
            vertex(v[k]);
            vertex(u[k + 1]);
        }
    }
    glEnd();
    c.want.blend = blending;
}

void DrawPrimitives::drawSurfaceGrid(int rows, int columns, std::span<const SurfaceCell> grid,
                                     uint32_t colour) {
    if (rows < 2 || columns < 2 ||
        grid.size() < static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))
        return;
    Cache& c = *cache_;
    const bool blending = c.want.blend;
    c.want.blend = true;
    c.want.twoSided = true;
    c.want.polygonMode = GL_FILL;
    c.setColour(colour);
    c.beginImmediate();
    auto cell = [&](int i, int j) -> const SurfaceCell& {
        return grid[static_cast<std::size_t>(i * columns + j)];
    };
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < rows - 1; ++i) {
        for (int j = 0; j < columns - 1; ++j) {
            const SurfaceCell& a = cell(i, j);
            const SurfaceCell& b = cell(i, j + 1);
            const SurfaceCell& c = cell(i + 1, j);
            const SurfaceCell& d = cell(i + 1, j + 1);
            if (!a.defined || !b.defined || !c.defined || !d.defined ||
                distance(c.position, b.position) >= LOCUS_JUMP_DISTANCE ||
                distance(a.position, d.position) >= LOCUS_JUMP_DISTANCE)
                continue;
            normal(planeNormal(a.position, c.position, b.position));
            vertex(a.position);
            vertex(c.position);
            vertex(b.position);
            normal(planeNormal(c.position, d.position, b.position));
            vertex(c.position);
            vertex(d.position);
            vertex(b.position);
        }
    }
    glEnd();
    c.want.blend = blending;
}

// ---- The 3D cursor --------------------------------------------------------------------------

void DrawPrimitives::drawCursorMarker(Vec3 k, uint32_t selectionColour, uint32_t backgroundColour) {
    // On a black background the selection colour may vanish: dark axis colours instead.
    const bool black = backgroundColour == 0;
    const uint32_t colours[3] = {black ? 0x000078u : selectionColour,
                                 black ? 0x007800u : selectionColour,
                                 black ? 0x780000u : selectionColour};
    const Vec3 feet[3] = {{0, k.y, k.z}, {k.x, 0, k.z}, {k.x, k.y, 0}};
    const double coordinates[3] = {k.x, k.y, k.z};
    Cache& c = *cache_;
    for (int i = 0; i < 3; ++i) {
        c.setColour(colours[i]);
        c.want.lineWidth = 1.0f;
        const bool smooth = c.want.lineSmooth;
        const bool lit = c.want.lighting;
        c.want.lineSmooth = false;
        c.want.lighting = false;
        if (coordinates[i] < 0.0) {
            glLineStipple(std::max(1, static_cast<int>(std::lround(5 * c.pixelScale))), 0x5555);
            c.want.lineStipple = true;
        }
        c.want.pointSize = 3.0f;
        c.beginImmediate();
        glBegin(GL_LINES);
        vertex(feet[i]);
        vertex(k);
        glEnd();
        glBegin(GL_POINTS);
        vertex(feet[i]);
        glEnd();
        c.want.lineSmooth = smooth;
        c.want.lighting = lit;
        c.want.lineStipple = false;
    }
}

} // namespace kaln
