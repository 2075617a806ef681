#pragma once

#include <map>
#include <utility>
#include <vector>

#include "view/primitives/opengl.h"

#include "scene/level_of_detail.h"
#include "view/primitives/meshes.h"

// The meshes adaptive frames keep between frames, per OpenGL context: the unit quadrics
// (spheres, tubes, cones) in vertex buffers by subdivision level, each made when first
// needed, and the circles' tori.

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

// A circle's torus in the ring's own frame, its faces described and its vertices as drawn.
struct CachedTorus {
    Mesh mesh;
    std::vector<Vec3> faceNormals;
    std::vector<Vec3> faceCorners;
    std::vector<MeshVertex> vertices;
    bool used = true;
};

class MeshCache {
  public:
    const GpuMesh& sphere(SphereDivisions d);
    const GpuMesh& tube(int slices);
    const GpuMesh& cone(int slices);

    // The torus of a circle, kept while frames keep drawing it: a circle that does not move
    // is not built again.
    const CachedTorus& torus(double tubeRadius, int sides, double ringRadius, int segments);
    // At the end of an adaptive frame: the tori it did not use go.
    void dropUnusedTori();

    // Frees the buffers (the context current) or, with `contextGone`, only forgets them.
    void drop(bool contextGone);

  private:
    struct TorusKey {
        double tubeRadius;
        double ringRadius;
        int sides;
        int segments;
        friend auto operator<=>(const TorusKey&, const TorusKey&) = default;
    };

    std::map<std::pair<int, int>, GpuMesh> spheres_;
    std::map<int, GpuMesh> tubes_;
    std::map<int, GpuMesh> cones_;
    std::map<TorusKey, CachedTorus> tori_;
    std::vector<double> ringCos_; // scratch for building tori
    std::vector<double> ringSin_;
};

} // namespace kaln::primitives
