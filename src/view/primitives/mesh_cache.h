#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "view/primitives/opengl.h"

#include "scene/level_of_detail.h"
#include "view/draw_primitives.h"
#include "view/primitives/meshes.h"

// The meshes adaptive frames keep between frames, per OpenGL context: the unit quadrics
// (spheres, tubes, cones) in vertex buffers by subdivision level, each made when first
// needed, and the circles' tori by shape, within a memory cap.

namespace kaln::primitives {

// A vertex as the placed meshes draw it.
struct MeshVertex {
    GLfloat position[3];
    GLfloat normal[3];
};

void toMeshVertices(const Mesh& mesh, std::vector<MeshVertex>& out);

// A unit mesh in vertex buffers, drawn where the model-view matrix places it.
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

// A circle's torus in the ring's own frame, at the size it was built for: its vertices as
// built (to tell its faces apart) and as drawn, and its triangles (a torus has at most
// 9 × 2000 vertices: 16-bit indices serve).
struct TorusMesh {
    double tubeRadius = 0.0;
    double ringRadius = 0.0;
    int sides = 0;
    int segments = 0;
    std::vector<Vec3> positions;
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;

    std::size_t bytes() const;
};

// The torus that draws a circle, and the uniform scale that takes it onto the circle's ring:
// 1 when it was built for this circle's tube and ring.
struct ServedTorus {
    const TorusMesh* mesh = nullptr;
    double scale = 1.0;
};

// The memory the kept tori may take; tori beyond it are built for their draw and not kept.
inline constexpr std::size_t TORUS_CACHE_BYTES = std::size_t{16} << 20;

// While a circle changes from frame to frame, a torus kept from the previous frame serves it
// when the tube it draws is within this much of the circle's own on screen (it has the
// circle's tube sides and at least its ring segments, at most an eighth more); otherwise
// every move of a drag would rebuild the torus of every circle that follows the point.
inline constexpr double SHARED_TUBE_TOLERANCE_PIXELS = 0.25;

class MeshCache {
  public:
    const GpuMesh& sphere(SphereDivisions d);
    const GpuMesh& tube(int slices);
    const GpuMesh& cone(int slices);

    // The torus of a circle of tube `tubeRadius` on a ring of `ringRadius` at the
    // subdivisions `d`, shown at up to `pixelsPerUnit` on screen. A torus kept for the same
    // tube, ring and subdivisions serves at scale 1 (a circle that stands still, or its
    // copies); a circle that changed since the last frame takes one of that frame's tori
    // that no circle of this frame took yet and that serves it within the tolerance (the
    // nearest); any other circle, and a circle that stood still since it was drawn without
    // a kept torus of its own, gets a torus built for it, kept within the cap. The result
    // holds until the next call.
    ServedTorus torus(double tubeRadius, double ringRadius, TorusDivisions d, double pixelsPerUnit);
    // At the end of an adaptive frame: the tori it did not use go.
    void endFrame();
    TorusCacheStats torusStats() const { return lastFrame_; }

    // Frees the buffers (the context current) or, with `contextGone`, only forgets them.
    void drop(bool contextGone);

  private:
    // Ordered by sides and shape first, so that the tori that may serve a circle lie together.
    struct TorusKey {
        int sides;
        double ratio; // tube to ring
        int segments;
        double ringRadius;
        double tubeRadius;
        friend auto operator<=>(const TorusKey&, const TorusKey&) = default;
    };
    struct KeptTorus {
        TorusMesh mesh;
        uint64_t lastUsed = 0; // the frame that drew with it last
    };

    KeptTorus* sharedTorus(const TorusKey& key, double pixelsPerUnit);
    void build(const TorusKey& key, TorusMesh& out);

    std::map<std::pair<int, int>, GpuMesh> spheres_;
    std::map<int, GpuMesh> tubes_;
    std::map<int, GpuMesh> cones_;
    std::map<TorusKey, KeptTorus> tori_;
    std::size_t toriBytes_ = 0;
    uint64_t frame_ = 1;
    // The circles drawn without a kept torus of their own (with a shared one, or one built
    // for its draw alone), in the previous frame and in this one: a circle found there again
    // stands still, and gets its own torus, so that frames of a still figure draw alike.
    std::set<TorusKey> drawnUnkept_;
    std::set<TorusKey> drawnUnkeptBefore_;
    TorusCacheStats thisFrame_;
    TorusCacheStats lastFrame_;
    Mesh building_;      // scratch: the torus being built
    TorusMesh overflow_; // a torus not kept, for its one draw
    std::vector<double> ringCos_;
    std::vector<double> ringSin_;
};

} // namespace kaln::primitives
