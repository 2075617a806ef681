#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "geometry/vec3.h"
#include "model/elements/loci.h"
#include "scene/camera.h"
#include "scene/drawn_geometry.h"

// The OpenGL primitives every element is drawn with: screen and solid points, tubes and
// lines with depth fog, arrows and axes, plane squares, tessellated polygons, circles as
// tori, arcs as chains of chords, transparent spheres and the sampled loci. Each primitive
// restores the switches it changes (lighting, two-sided lighting, blending, fog, culling,
// diffuse material) and leaves polygon mode and line width as it set them.
//
// One object per OpenGL context. It owns the tessellator and the unit meshes of the
// quadrics (spheres, tubes, cones, with the subdivisions and normals of GLU's), built once.
// A frame draws them in one of two ways:
// - adaptive (the default): each quadric gets the fewest subdivisions that keep its
//   silhouette within half a pixel of the fixed mesh's (view/level_of_detail.h), and its
//   unit mesh, kept in a vertex buffer per subdivision level, is placed by the model-view
//   matrix; closed meshes send only the faces that can show, told apart per triangle in
//   the mesh's own frame. A transparent sphere whose fixed mesh is itself within the rule
//   is turned to face the viewer with a ring of vertices on its outline, so that only the
//   outline's polygon needs the rule and the stacks carry the shading. A circle's torus,
//   whose proportions vary, is built in the ring's own frame for its tube, ring and
//   subdivisions and kept while frames draw it, within a memory cap; while circles move,
//   a torus the previous frame drew serves one whose tube it matches within a quarter
//   pixel, scaled onto its ring by the matrix, instead of a new one built at every move;
// - full detail: the fixed subdivisions, placed on the CPU and collected into batches, for
//   print-quality pictures and as the reference the adaptive frames are compared with.
// The switches go to OpenGL only when geometry needs them, and straight elements are fogged
// by a fog coordinate rather than by switching fog: on a software renderer each state change
// costs as much as hundreds of triangles.
//
// The implementation is in view/primitives/, a file for each thing drawn (points, straight
// elements, circles and arcs, surfaces, spheres, loci), the mesh cache, and one file for
// each way meshes go out (placed_meshes.cpp, cpu_batches.cpp; primitive_state.h says why
// there are two).

namespace kaln {

// Colours are 0x00BBGGRR; this value means "no colour".
inline constexpr uint32_t NO_COLOUR = 0xFFFFFFFFu;

// The triangles of the meshes an adaptive frame draws, placed in the scene with their
// normals and colours: what the renderer is sent, to measure it drawing them on its own.
struct TriangleCapture {
    struct Vertex {
        float position[3];
        float normal[3];
        uint8_t colour[4];
    };
    // One mesh drawn: its indices [first, first + count), its vertices from..to.
    struct Draw {
        uint32_t first;
        uint32_t count;
        uint32_t from;
        uint32_t to;
    };
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Draw> draws;
};

// What the circles' tori cost: how many are kept after the last adaptive frame and their
// bytes, how many that frame built, and how many circles it drew with a torus built for
// another circle's shape.
struct TorusCacheStats {
    std::size_t kept = 0;
    std::size_t bytes = 0;
    int built = 0;
    int shared = 0;
};

class DrawPrimitives {
  public:
    DrawPrimitives();
    ~DrawPrimitives();
    DrawPrimitives(const DrawPrimitives&) = delete;
    DrawPrimitives& operator=(const DrawPrimitives&) = delete;

    // Makes the tessellator and the unit meshes; call with the context current.
    void initialize();
    // Drops geometry still waiting to be drawn and frees the vertex buffers; call with the
    // context current.
    void release();
    bool initialized() const;

    // Starts a frame whose clear colour (red, green, blue in 0..1) is the fog colour, with
    // the switches of the frame's antialiasing; the transform tells which faces of the
    // quadrics face the viewer, how far each vertex is from it and how large it shows.
    // `fullDetail` draws every quadric with its fixed subdivisions.
    void beginFrame(const SceneTransform& transform, float clearRed, float clearGreen,
                    float clearBlue, bool antialiasing, bool fullDetail = false);
    // Device pixels per pixel of the stored sizes: flat points, line widths and stipples
    // are that much wider, so that a high-resolution screen shows the same picture. Takes
    // effect at the next beginFrame.
    void setPixelScale(float scale);
    void endFrame();
    // The primitives hand their switches to OpenGL only when geometry goes out; anything
    // else drawing in between (texts) brings them up to date first.
    void applyState();

    // While set, the meshes of adaptive frames are also added to `capture`.
    void setTriangleCapture(TriangleCapture* capture);

    TorusCacheStats torusCacheStats() const;

    // Receives "Tessellation Error: <GLU error>\n" for a polygon the tessellator refuses,
    // at most once per frame so that a bad polygon cannot flood the user.
    void setTessellationErrorHandler(std::function<void(const std::string&)> handler);

    // Depth fog around straight elements, only in central projection (0).
    void fogOn(int projection);
    void fogOff();

    void drawPoint(Vec3 position, uint32_t colour, int sizeIndex, int shapeIndex);
    void drawSegment(Vec3 a, Vec3 b, uint32_t colour, int sizeIndex, int shapeIndex,
                     int projection);
    // sizeIndex −1 draws an axis arrow, its shaft and head scaled by `axesLength`.
    void drawArrow(Vec3 tail, Vec3 head, uint32_t colour, int sizeIndex, int shapeIndex,
                   int projection, double axesLength);
    void drawAxes(bool arrowStyle, double axesLength, int projection);
    void drawPlaneSquare(const std::array<Vec3, 4>& corners, uint32_t colour);
    void drawPolygon(std::span<const Vec3> vertices, Vec3 normal, uint32_t colour);
    void drawCircle(Vec3 centre, double radius, Vec3 unitNormal, uint32_t colour, int sizeIndex,
                    int shapeIndex);
    void drawTorus(double tubeRadius, int tubeSides, double ringRadius, int ringSegments);
    void drawArc(Vec3 start, Vec3 axis1, Vec3 axis2, double angle, uint32_t colour, int sizeIndex,
                 int shapeIndex, int projection);
    void drawSphere(Vec3 centre, double radius, uint32_t colour);

    // The sampled loci; a sample's `defined` is its valid flag.
    void drawTrace(std::span<const LocusSample> samples, uint32_t colour, int sizeIndex,
                   int shapeIndex, int projection);
    void drawSweptSegments(std::span<const LocusSample> samples, uint32_t colour);
    void drawSweptCircles(std::span<const LocusRing> rings, std::span<const LocusSample> samples,
                          uint32_t colour);
    void drawSurfaceGrid(int rows, int columns, std::span<const SurfaceCell> grid, uint32_t colour);

    // The marker of the 3D cursor: the lines from its feet on the three coordinate planes,
    // stippled where its coordinate is negative.
    void drawCursorMarker(Vec3 cursor, uint32_t selectionColour, uint32_t backgroundColour);

    // The per-context state: tessellator, unit meshes, the batch and scratch buffers.
    struct Cache;

  private:
    std::unique_ptr<Cache> cache_;
};

} // namespace kaln
