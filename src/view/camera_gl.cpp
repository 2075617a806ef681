/*
 * Feeds the view's matrices to OpenGL's fixed-function stacks; applyProjection goes first, as its
 * reset gives applyCamera a clean model-view to multiply onto.
 */
#include "view/camera_gl.h"

#include <GL/gl.h>

namespace kaln {

void applyProjection(const ViewState& view, int width, int height) {
    glViewport(0, 0, width, height);
    const Matrix4 p = projectionMatrix(view, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(p.m.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void applyCamera(const ViewState& view) {
    const Matrix4 c = cameraMatrix(view);
    glMatrixMode(GL_MODELVIEW);
    // Multiplies instead of loading, so a second call without a reset applies the camera twice.
    glMultMatrixd(c.m.data());
}

} // namespace kaln
