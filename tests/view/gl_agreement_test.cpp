// The camera and projection maths agree with OpenGL's and GLU's own matrices and mappings.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/vector_math.h"
#include "scene/camera.h"
#include "scene/projection.h"
#include "support/sample_views.h"
#include "view/camera_gl.h"

namespace kaln {
namespace {

using test::SCENE_POINTS;
using test::transforms;

// GLU takes the matrices and the viewport as arguments, so this runs without an OpenGL context.
// Passing the arrays straight through also requires SceneTransform to store its matrices column by
// column, as OpenGL does.
TEST(ProjectionMapping, ProjectMatchesGluProject) {
    for (const SceneTransform& t : transforms())
        for (Vec3 p : SCENE_POINTS) {
            WindowPoint w;
            ASSERT_TRUE(projectPoint(t, p, w));
            GLdouble x = 0, y = 0, z = 0;
            ASSERT_EQ(gluProject(p.x, p.y, p.z, t.modelView.m.data(), t.projection.m.data(),
                                 t.viewport.data(), &x, &y, &z),
                      GL_TRUE);
            EXPECT_NEAR(w.x, x, 1e-9);
            EXPECT_NEAR(w.y, y, 1e-9);
            EXPECT_NEAR(w.depth, z, 1e-12);
        }
}

TEST(ProjectionMapping, UnprojectMatchesGluUnProject) {
    // The depths stay strictly inside the range 0 to 1 apart from the first, which lies on the
    // near plane.
    const WindowPoint windows[] = {
        {0, 0, 0}, {400, 300, 0.5}, {17.5, 590, 0.0001}, {799, 1, 0.9999}, {123, 456, 0.99}};
    for (const SceneTransform& t : transforms())
        for (WindowPoint w : windows) {
            Vec3 p;
            ASSERT_TRUE(unprojectPoint(t, w, p));
            GLdouble x = 0, y = 0, z = 0;
            ASSERT_EQ(gluUnProject(w.x, w.y, w.depth, t.modelView.m.data(), t.projection.m.data(),
                                   t.viewport.data(), &x, &y, &z),
                      GL_TRUE);
            // The tolerance grows with the size of the result, because depths close to 1 can land
            // far from the origin. A point at (300, 400, 299) gives a scale of 1000 and so allows
            // 1e-6 per coordinate.
            const double scale = 1 + std::fabs(x) + std::fabs(y) + std::fabs(z);
            EXPECT_NEAR(p.x, x, 1e-9 * scale);
            EXPECT_NEAR(p.y, y, 1e-9 * scale);
            EXPECT_NEAR(p.z, z, 1e-9 * scale);
        }
}

// A surfaceless Mesa context: enough for matrix state, needs no display.
class EglContext {
  public:
    // Each early return leaves current_ false, which the caller has to check before making OpenGL
    // calls. Whatever was acquired up to then stays in the members for the destructor.
    EglContext() {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr)
            return;
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr))
            return;
        // EGL creates OpenGL ES contexts unless told otherwise, so this must come before
        // eglCreateContext.
        if (!eglBindAPI(EGL_OPENGL_API))
            return;
        // Matrix state needs no framebuffer: any config, or none at all.
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = EGL_NO_CONFIG_KHR;
        EGLint count = 0;
        // eglChooseConfig can succeed and still match nothing, hence the test of the count as
        // well.
        if (!eglChooseConfig(display_, attributes, &config, 1, &count) || count < 1)
            config = EGL_NO_CONFIG_KHR;
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
        if (context_ == EGL_NO_CONTEXT)
            return;
        current_ = eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    }
    ~EglContext() {
        if (display_ == EGL_NO_DISPLAY)
            return;
        // The context is released from the thread first, since destroying a current one is only
        // deferred, and the display goes last because the other calls need it.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT)
            eglDestroyContext(display_, context_);
        eglTerminate(display_);
    }
    // A copy would destroy the same context and terminate the same display a second time.
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;
    bool current() const { return current_; }

  private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool current_ = false;
};

// Reads one of OpenGL's current matrices, column by column; it needs a current context.
std::array<double, 16> glMatrix(GLenum which) {
    std::array<double, 16> m{};
    glGetDoublev(which, m.data());
    return m;
}

TEST(CameraOpenGl, MatricesMatchGluPerspectiveOrthoAndRotations) {
    EglContext gl;
    if (!gl.current())
        GTEST_SKIP() << "no surfaceless OpenGL context here; the formulas are checked above";
    // Four cases: the default view and a moved, tilted and turned one, each in perspective and,
    // with projection set to 1, in parallel projection.
    ViewState views[4];
    views[1].projection = 1;
    views[2].panX = 0.7f;
    views[2].panY = -1.3f;
    views[2].viewDistance = -6.0f;
    views[2].tilt = 33.0f;
    views[2].turn = 250.0f;
    views[3] = views[2];
    views[3].projection = 1;
    for (const ViewState& v : views) {
        const int w = 640;
        const int h = 480;
        applyProjection(v, w, h);
        applyCamera(v);
        // Read back now, because the classic calls below overwrite the same two matrices.
        const auto projection = glMatrix(GL_PROJECTION_MATRIX);
        const auto modelView = glMatrix(GL_MODELVIEW_MATRIX);
        // The test sets no viewport itself, so the expected one must come from the calls above.
        std::array<GLint, 4> viewport{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, w, h}));

        // The same frame built the classic way.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double a = static_cast<double>(w) / h;
        if (v.projection == 1) {
            // Half the visible height: a viewDistance of -6 gives 2.4, and at 640 by 480 a half
            // width of 3.2.
            const double d = v.viewDistance * -0.4f;
            glOrtho(-d * a, d * a, -d, d, -1000, 1000);
        } else {
            // The near plane moves in with the eye: a distance of 6 gives 0.06, and from 10 on it
            // stays at 0.1.
            gluPerspective(45.0, a, std::min(std::fabs(v.viewDistance) / 100.0, 0.1), 1000.0);
        }
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // OpenGL applies the last call to a point first, so the scene is turned about z, then
        // tilted about x, then moved. Another order gives another matrix.
        glTranslatef(v.panX, v.panY, v.viewDistance);
        glRotatef(v.tilt, 1, 0, 0);
        glRotatef(v.turn, 0, 0, 1);
        const auto classicProjection = glMatrix(GL_PROJECTION_MATRIX);
        const auto classicModelView = glMatrix(GL_MODELVIEW_MATRIX);
        for (int i = 0; i < 16; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // OpenGL keeps single-precision matrices.
            EXPECT_NEAR(projection[k], classicProjection[k], 1e-5 * (1 + std::fabs(projection[k])))
                << i;
            EXPECT_NEAR(modelView[k], classicModelView[k], 1e-5 * (1 + std::fabs(modelView[k])))
                << i;
        }
        // OpenGL keeps an error until it is read, so one check per view covers the calls made for
        // it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

} // namespace
} // namespace kaln
