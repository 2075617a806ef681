// Points: flat screen points of a pixel size, or small solid spheres.

#include "scene/drawn_geometry.h"
#include "view/primitives/primitive_state.h"

namespace kaln {

using namespace primitives;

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
        const GpuMesh& mesh = c.meshes.sphere(sphereDivisionsFor(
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

} // namespace kaln
