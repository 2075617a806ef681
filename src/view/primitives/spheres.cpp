// Transparent spheres: the inner half drawn before the outer half, each by a culled pass.

#include <algorithm>
#include <cmath>

#include "view/primitives/primitive_state.h"

namespace kaln {

using namespace primitives;

namespace {

// Stacks of a sphere turned to face the viewer are at most this far apart: the silhouette
// needs no more, and Gouraud shading over them stays within a level or two of the fixed
// mesh's.
constexpr double VIEWER_SPHERE_MAX_STEP = PI / 12.0;

} // namespace

// A transparent sphere turned with its +z pole towards the viewer and a ring of vertices
// exactly on its silhouette, the circle where the lines of sight touch it. Its outline is
// then that ring's polygon, inscribed in the true outline: the slices follow the half-pixel
// rule for the outline's radius alone, and the stacks only carry the shading. The front
// cap is the outer half, the back cap the inner; each culled pass takes its cap and the
// band beyond the silhouette, and the culling decides that band.
void DrawPrimitives::Cache::drawViewerSphere(Vec3 centre, double radius, double scale) {
    const Vec3 towards = eye - centre;
    const double d = std::sqrt(dot(towards, towards));
    const Vec3 u = parallelView ? towardsViewer : (1.0 / d) * towards;
    const double silhouette = parallelView ? PI / 2.0 : std::acos(std::min(1.0, radius / d));
    const int slices = polygonSidesFor(radius * std::sin(silhouette) * scale,
                                       SURFACE_SPHERE_MINIMUM.slices, SURFACE_SPHERE_DIVISIONS);
    const int front = std::max(2, static_cast<int>(std::ceil(silhouette / VIEWER_SPHERE_MAX_STEP)));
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
    shownIndices.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(start(front + 1)));
    drawPlaced(viewerSphere, torusVertices, at, shownIndices);
    want.cull = false;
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
                c.meshes.sphere(sphereDivisionsFor(radius * scale, SURFACE_SPHERE_MINIMUM, fixed));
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

} // namespace kaln
