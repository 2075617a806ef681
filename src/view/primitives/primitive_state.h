#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "view/primitives/opengl.h"

#include "scene/camera.h"
#include "scene/level_of_detail.h"
#include "view/draw_primitives.h"
#include "view/primitives/mesh_cache.h"
#include "view/primitives/meshes.h"

// What the primitives share within one OpenGL context: the switches as they want them and
// as OpenGL has them, the viewer, the colour and fog of the geometry going out, and the two
// ways a mesh is drawn.
//
// Why two ways: an adaptive frame (the windows, export, `--render`) fits each quadric's
// subdivisions to its size on screen and lets the model-view matrix place a mesh kept from
// frame to frame (placed_meshes.cpp), so that the CPU does no per-vertex work; a full-detail
// frame (`--render --full-detail`, print-quality pictures and the reference the adaptive
// frames are compared with) keeps the fixed subdivisions and places them on the CPU into
// batches (cpu_batches.cpp), as the frames were drawn before adaptive detail, and stays
// byte for byte what it was.

namespace kaln {

namespace primitives {

// Subdivisions of the quadrics.
inline constexpr int POINT_SPHERE_DIVISIONS = 10;
inline constexpr int SURFACE_SPHERE_DIVISIONS = 49;
inline constexpr int TUBE_SLICES = 18;
inline constexpr int CONE_SLICES = 15;
inline constexpr int CIRCLE_TUBE_SIDES = 8;

// The coarsest meshes adaptive detail goes down to, though the silhouette rule would allow
// fewer: below these the shading across a quadric stops looking round.
inline constexpr SphereDivisions POINT_SPHERE_MINIMUM{6, 3};
inline constexpr SphereDivisions SURFACE_SPHERE_MINIMUM{8, 4};
inline constexpr int TUBE_MINIMUM_SLICES = 4;
inline constexpr int CONE_MINIMUM_SLICES = 4;
inline constexpr TorusDivisions CIRCLE_TUBE_MINIMUM{4, 8};

// A batch is drawn when it holds this many vertices, or earlier when a switch changes.
inline constexpr std::size_t BATCH_VERTEX_LIMIT = 1 << 16;

inline void vertex(Vec3 p) {
    glVertex3d(p.x, p.y, p.z);
}
inline void normal(Vec3 n) {
    glNormal3d(n.x, n.y, n.z);
}

// The switches the primitives change, as they want them and as OpenGL has them. A
// primitive restores what it changed, and the next one often changes it straight back:
// applying only the difference right before geometry goes out keeps such pairs from ever
// reaching OpenGL, whose state validation would otherwise dominate the frame.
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

struct BatchVertex {
    GLfloat position[3];
    GLfloat normal[3];
    GLubyte colour[4];
    GLfloat fog; // the eye distance for fogged geometry, 0 (no fog) for the rest
};

struct TessellatorDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

// Sets the odd winding rule and the callbacks polygons are drawn with (surfaces.cpp).
void configureTessellator(GLUtesselator* tessellator);

} // namespace primitives

struct DrawPrimitives::Cache {
    using Mesh = primitives::Mesh;
    using Placement = primitives::Placement;
    using GpuMesh = primitives::GpuMesh;
    using ServedTorus = primitives::ServedTorus;
    using MeshVertex = primitives::MeshVertex;
    using Faces = primitives::Faces;

    std::unique_ptr<GLUtesselator, primitives::TessellatorDeleter> tessellator;
    bool ready = false;

    // The fixed meshes of full-detail frames, built once at unit size.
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

    // Adaptive frames: the meshes kept between frames; which one the vertex arrays point
    // at; the fog coordinate's source (straight elements take the eye distance, the rest a
    // coordinate of 0); how large things show on screen.
    bool fullDetail = true;
    DetailScale detail;
    primitives::MeshCache meshes;
    bool meshArrays = false;
    const GpuMesh* boundMesh = nullptr;
    GLint fogSource = GL_FRAGMENT_DEPTH;
    std::vector<MeshVertex> torusVertices;
    std::vector<GLuint> shownIndices; // scratch: the triangles of a mesh one draw sends
    std::vector<Vec3> normalScratch;  // scratch: a torus's normals for a capture
    TriangleCapture* capture = nullptr;
    Mesh viewerSphere;
    std::vector<double> sphereRings;

    // Filled triangles waiting to be drawn under the switches applied now: consecutive
    // quadrics go out in one draw instead of one each.
    std::vector<primitives::BatchVertex> batch;
    std::vector<GLuint> batchIndices;

    primitives::Switches want;
    primitives::Switches applied;
    float pixelScale = 1.0f;

    // Depth fog. Switching OpenGL's fog on and off around every straight element costs a
    // state validation each time; instead fog stays on for a central-projection frame and
    // every vertex carries a fog coordinate: its eye distance where fog is wanted, 0 (a fog
    // factor of exactly 1) elsewhere.
    bool fogFrame = false;
    bool fogged = false;

    // The viewer, for telling the faces of a mesh apart: the eye position (central
    // projection) or the direction towards the viewer (parallel), and the near plane.
    bool parallelView = false;
    Vec3 eye;
    Vec3 towardsViewer{0, 0, 1};
    Vec3 depthAxis{0, 0, 1}; // world direction of eye-space z
    double depthOffset = 0.0;
    double nearDistance = 0.0;
    // World to clip coordinates, for the outcodes.
    Matrix4 clip = Matrix4::identity();

    // Full-detail scratch: a mesh's vertices in the scene, their outcodes and the bits all
    // of them share, its triangles' facing, and where its vertices went in the batch.
    std::vector<Vec3> placed;
    std::vector<unsigned> outside;
    unsigned meshOutside = 0;
    std::vector<signed char> sides;
    bool sidesKnown = false;
    std::vector<GLuint> remap;        // mesh vertex → batch vertex
    std::vector<GLuint> remapFlipped; // mesh vertex → its reversed-normal batch copy
    static constexpr GLuint NOT_IN_BATCH = ~GLuint{0};

    // ---- State (primitive_state.cpp) ----
    void setView(const SceneTransform& t);
    void setColour(uint32_t c, GLubyte alpha = 255);
    // Brings OpenGL's switches to `want`; with `all`, every one of them. Geometry batched
    // under the old switches is drawn first.
    void apply(bool all = false);
    // Before immediate-mode geometry: the switches applied, the batch drawn (it comes
    // first), and the current colour set again (drawing the batch leaves it undefined).
    void beginImmediate();
    void useFogSource(GLint source);
    float fogCoordinate(Vec3 p) const;
    // An immediate-mode vertex with its fog coordinate.
    void vertexAt(Vec3 p) const;
    // Whether a ball lies wholly beyond the near plane, so that nothing of a closed mesh
    // inside it can be cut open by clipping or seen from within.
    bool beyondNearPlane(Vec3 centre, double radius) const;
    void reportTessellationError(GLenum code);

    // ---- Adaptive frames: meshes placed by the model-view matrix (placed_meshes.cpp) ----
    void enableMeshArrays();
    void disableMeshArrays();
    // Frees the buffers (the context current) or, with `contextGone`, only forgets them.
    void dropMeshes(bool contextGone);
    // A unit mesh placed by the model-view matrix, in the current colour under the wanted
    // switches: all its triangles, or those listed in `shown`.
    void drawPlaced(const GpuMesh& mesh, const Placement& placement,
                    const std::vector<GLuint>* shown = nullptr);
    // A circle's torus at `placement` (a turn and a shift), scaled onto the circle's ring:
    // all its triangles, or with `frontOnly` those that can face the viewer.
    void drawPlaced(const ServedTorus& torus, Placement placement, bool frontOnly);
    // A mesh from client memory, its vertices as drawn in `vertices`.
    void drawPlaced(const Mesh& mesh, const std::vector<MeshVertex>& vertices,
                    const Placement& placement, const std::vector<GLuint>& shown);
    // The triangles `shown` of vertices in client memory; `positions` and `normals` as
    // built, for a capture.
    void drawFromClientMemory(const std::vector<MeshVertex>& vertices, const Placement& placement,
                              const std::vector<GLuint>& shown, const std::vector<Vec3>& positions,
                              const std::vector<Vec3>& normals);
    // The triangles of a closed unit mesh placed at `origin` with uniform `scale` and no
    // turn that can show to the viewer: facing it or, with `front` false, facing away.
    const std::vector<GLuint>& shownFaces(const GpuMesh& mesh, Vec3 origin, double scale,
                                          bool front);
    // A transparent sphere turned to face the viewer (spheres.cpp).
    void drawViewerSphere(Vec3 centre, double radius, double scale);

    // ---- Full-detail frames: meshes placed on the CPU into batches (cpu_batches.cpp) ----
    void flush();
    // A mesh placed in the scene, in the current colour, under the wanted switches; of
    // its triangles only those that can show under `faces` are sent. A one-sided mesh is
    // lit on its back with the front's normals, as with two-sided lighting off: its
    // back-facing triangles get reversed normals, which two-sided lighting reverses again.
    // `again` sends the mesh of the previous call with the same placement once more (the
    // second pass of a sphere): its vertices are placed and its faces told apart already.
    void addMesh(const Mesh& mesh, const Placement& placement, Faces faces = Faces::All,
                 bool oneSided = false, bool again = false);
    void push(Vec3 p, Vec3 n);
    // Which sides of a slightly widened view volume a point lies beyond, one bit each.
    unsigned outcode(Vec3 v) const;
    // +1 facing the viewer, −1 facing away, 0 too close to edge-on to tell.
    int facing(Vec3 a, Vec3 b, Vec3 c) const;
    // The faces of a closed opaque mesh within `radius` of `centre` that can show: its back
    // is always behind its front unless the near plane cuts into it.
    Faces closedOpaqueFaces(Vec3 centre, double radius) const;
};

} // namespace kaln
