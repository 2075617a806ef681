/*
 * Renders constructions without a window: it creates an OpenGL context on a surfaceless EGL
 * display, draws into a framebuffer object and reads the pixels back into a QImage. initialize
 * must succeed first; until then the other calls return an empty result or a fallback value. Calls
 * that need OpenGL make the context current themselves, so several renderers can take turns on one
 * thread. The context and the scene renderer's caches live as long as the object, and the
 * framebuffer is rebuilt only when the requested size changes.
 */
#include "view/offscreen_renderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

namespace kaln {

namespace {

// Framebuffer-object entry points (OpenGL 3.0 / ARB_framebuffer_object), taken from EGL so
// that nothing depends on what the GL library exports statically.
constexpr GLenum FRAMEBUFFER = 0x8D40;
constexpr GLenum RENDERBUFFER = 0x8D41;
constexpr GLenum COLOR_ATTACHMENT0 = 0x8CE0;
// A single attachment point for depth and stencil, matching the packed 24 + 8 bit format below, so
// one renderbuffer serves both.
constexpr GLenum DEPTH_STENCIL_ATTACHMENT = 0x821A;
constexpr GLenum DEPTH24_STENCIL8 = 0x88F0;
constexpr GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;
constexpr GLenum RGBA8 = 0x8058;

using GenObjects = void (*)(GLsizei, GLuint*);
using DeleteObjects = void (*)(GLsizei, const GLuint*);
using BindObject = void (*)(GLenum, GLuint);
using RenderbufferStorage = void (*)(GLenum, GLenum, GLsizei, GLsizei);
using FramebufferRenderbuffer = void (*)(GLenum, GLenum, GLenum, GLuint);
using CheckFramebufferStatus = GLenum (*)(GLenum);

// Stores the entry point and reports whether there is one, which lets loadFramebufferFunctions
// chain the calls and stop at the first missing name.
template <class F> bool load(F& f, const char* name) {
    f = reinterpret_cast<F>(eglGetProcAddress(name));
    return f != nullptr;
}

} // namespace

// Owns the EGL context and the framebuffer objects made in it. initialize fills a local instance,
// so an early return on error lets the destructor clean up whatever had been created by then.
struct OffscreenRenderer::Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // Set once the scene renderer has been initialized in this context; the outer destructor
    // releases the renderer's caches only then.
    bool rendererReady = false;

    GenObjects genFramebuffers = nullptr;
    DeleteObjects deleteFramebuffers = nullptr;
    BindObject bindFramebuffer = nullptr;
    GenObjects genRenderbuffers = nullptr;
    DeleteObjects deleteRenderbuffers = nullptr;
    BindObject bindRenderbuffer = nullptr;
    RenderbufferStorage renderbufferStorage = nullptr;
    FramebufferRenderbuffer framebufferRenderbuffer = nullptr;
    CheckFramebufferStatus checkFramebufferStatus = nullptr;

    // Zero means not created. A nonzero framebuffer also implies that the function pointers above
    // are loaded.
    GLuint framebuffer = 0;
    GLuint colourBuffer = 0;
    GLuint depthBuffer = 0;
    // Size of the complete framebuffer, 0 × 0 when there is none. prepareFramebuffer compares
    // against it, and lastFrameDepth sizes its result by it.
    int width = 0;
    int height = 0;

    // Binds no surface for drawing or reading, so the context has no window-system buffer and
    // output needs a framebuffer object.
    bool makeCurrent() const {
        return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
    }

    bool loadFramebufferFunctions() {
        return load(genFramebuffers, "glGenFramebuffers") &&
               load(deleteFramebuffers, "glDeleteFramebuffers") &&
               load(bindFramebuffer, "glBindFramebuffer") &&
               load(genRenderbuffers, "glGenRenderbuffers") &&
               load(deleteRenderbuffers, "glDeleteRenderbuffers") &&
               load(bindRenderbuffer, "glBindRenderbuffer") &&
               load(renderbufferStorage, "glRenderbufferStorage") &&
               load(framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
               load(checkFramebufferStatus, "glCheckFramebufferStatus");
    }

    void deleteFramebuffer() {
        // The context must be current here, as object names mean something only within it. The
        // test also keeps the null function pointers from being called when loading them failed.
        if (framebuffer) {
            bindFramebuffer(FRAMEBUFFER, 0);
            deleteFramebuffers(1, &framebuffer);
            deleteRenderbuffers(1, &colourBuffer);
            deleteRenderbuffers(1, &depthBuffer);
        }
        framebuffer = colourBuffer = depthBuffer = 0;
        width = height = 0;
    }

    // A colour and depth-stencil target of w × h; kept while the size stays.
    bool prepareFramebuffer(int w, int h) {
        // The binding is renewed because it may have changed since the last frame. A second frame
        // of 800 × 600 reuses the buffers; one of 1024 × 768 replaces them.
        if (framebuffer && w == width && h == height) {
            bindFramebuffer(FRAMEBUFFER, framebuffer);
            return true;
        }
        deleteFramebuffer();
        genFramebuffers(1, &framebuffer);
        genRenderbuffers(1, &colourBuffer);
        genRenderbuffers(1, &depthBuffer);
        // Storage is allocated for whichever renderbuffer is bound, so each has to be bound just
        // before its own call.
        bindRenderbuffer(RENDERBUFFER, colourBuffer);
        renderbufferStorage(RENDERBUFFER, RGBA8, w, h);
        bindRenderbuffer(RENDERBUFFER, depthBuffer);
        renderbufferStorage(RENDERBUFFER, DEPTH24_STENCIL8, w, h);
        bindRenderbuffer(RENDERBUFFER, 0);
        bindFramebuffer(FRAMEBUFFER, framebuffer);
        framebufferRenderbuffer(FRAMEBUFFER, COLOR_ATTACHMENT0, RENDERBUFFER, colourBuffer);
        framebufferRenderbuffer(FRAMEBUFFER, DEPTH_STENCIL_ATTACHMENT, RENDERBUFFER, depthBuffer);
        // On failure the names go back to zero, so the next call starts afresh instead of reusing
        // a broken target.
        if (checkFramebufferStatus(FRAMEBUFFER) != FRAMEBUFFER_COMPLETE) {
            deleteFramebuffer();
            return false;
        }
        // Recorded only after the completeness check, so the size never describes an unusable
        // framebuffer.
        width = w;
        height = h;
        return true;
    }

    ~Context() {
        if (context != EGL_NO_CONTEXT) {
            // If the context cannot be made current, the explicit deletion is skipped. Afterwards
            // the context is released from the thread, because EGL puts off destroying one that is
            // still current.
            if (makeCurrent())
                deleteFramebuffer();
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        // The display is not terminated: EGL shares it process-wide, and terminating it
        // would take the contexts of every other renderer with it.
    }
};

OffscreenRenderer::OffscreenRenderer() = default;

OffscreenRenderer::~OffscreenRenderer() {
    // The renderer's caches belong to this context: free them while it is current.
    if (context_ && context_->rendererReady && context_->makeCurrent())
        renderer_.release();
}

bool OffscreenRenderer::initialize(std::string& error) {
    // A repeated call is harmless: it keeps the working context and the renderer's caches.
    if (context_ && context_->rendererReady)
        return true;
    auto c = std::make_unique<Context>();

    // An extension function, so it is looked up at run time and its absence reported as an error.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    // The surfaceless platform needs no display server at all.
    c->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (c->display == EGL_NO_DISPLAY) {
        error = "no surfaceless EGL display";
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(c->display, &major, &minor)) {
        c->display = EGL_NO_DISPLAY;
        error = "eglInitialize failed";
        return false;
    }
    // eglCreateContext makes a context for the API bound to the thread, which is OpenGL ES by
    // default; without this step the desktop profile asked for below would not apply.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL cannot bind desktop OpenGL";
        return false;
    }
    // Surfaceless configurations offer pixel buffers at most, never windows.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // The call can succeed while matching nothing, so the count is tested as well.
    if (!eglChooseConfig(c->display, configAttributes, &config, 1, &configCount) ||
        configCount < 1) {
        error = "no EGL configuration for desktop OpenGL";
        return false;
    }
    // A compatibility profile: the scene is drawn in immediate mode.
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        2,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        1,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    // Shares no objects with other contexts: textures and lists made here are unknown elsewhere.
    c->context = eglCreateContext(c->display, config, EGL_NO_CONTEXT, contextAttributes);
    if (c->context == EGL_NO_CONTEXT) {
        error = "eglCreateContext failed";
        return false;
    }
    if (!c->makeCurrent()) {
        error = "eglMakeCurrent without a surface failed";
        return false;
    }
    if (!c->loadFramebufferFunctions()) {
        error = "OpenGL has no framebuffer objects";
        return false;
    }
    // The fixed state belongs to the framebuffer object's context, set with it bound.
    if (!c->prepareFramebuffer(1, 1)) {
        error = "framebuffer object incomplete";
        return false;
    }
    // The 1 × 1 framebuffer bound above is only a placeholder; render replaces it when another
    // size is requested.
    renderer_.initialize();
    c->rendererReady = true;
    // Handed over only after the last step has succeeded, so a failed attempt leaves context_ null
    // and initialize can be called again.
    context_ = std::move(c);
    return true;
}

QImage OffscreenRenderer::render(Construction& construction, const FrameInputs& inputs, int width,
                                 int height) {
    if (!context_ || width <= 0 || height <= 0 || !context_->makeCurrent())
        return {};
    if (!context_->prepareFramebuffer(width, height))
        return {};
    renderer_.renderFrame(construction, inputs, width, height);

    // Four bytes per pixel in the order red, green, blue, unused, which is how GL_RGBA with
    // unsigned bytes arrives. The alpha read back falls into the unused byte, so the image is
    // opaque.
    QImage image(width, height, QImage::Format_RGBX8888);
    // Rows of 4 × width bytes already meet this alignment, so OpenGL's rows fall exactly on the
    // image's scan lines: width 3 gives 12 bytes in both.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // OpenGL rows run bottom-up.
    image.mirror(/*horizontally=*/false, /*vertically=*/true);
    return image;
}

namespace {

// Gives the lookup the plain void* result that renderPicture and maxPictureSamples are passed.
void* eglProc(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

} // namespace

QImage OffscreenRenderer::renderPicture(Construction& construction, const FrameInputs& inputs,
                                        const PictureSpec& request, std::string& error) {
    if (!context_ || !context_->makeCurrent()) {
        error = "no OpenGL context";
        return {};
    }
    // The namespace is spelled out because the member of the same name hides the free function.
    return kaln::renderPicture(renderer_, construction, inputs, request, eglProc, error);
}

int OffscreenRenderer::maxSamples() {
    // One sample per pixel, meaning no multisampling, is the answer without a context.
    if (!context_ || !context_->makeCurrent())
        return 1;
    return maxPictureSamples(eglProc);
}

int OffscreenRenderer::maxFramebufferSide() {
    if (!context_ || !context_->makeCurrent())
        return 0;
    // Unqualified, this would call the member itself without end.
    return kaln::maxFramebufferSide();
}

std::vector<float> OffscreenRenderer::lastFrameDepth() {
    if (!context_ || !context_->framebuffer || !context_->makeCurrent())
        return {};
    // One value per pixel, from 0 to 1. The rows stay bottom-up, unlike those of render's image:
    // with height 600, the image's top row is row 599 here. Between initialize and the first
    // render the placeholder size gives a single value.
    std::vector<float> depth(static_cast<std::size_t>(context_->width) * context_->height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, context_->width, context_->height, GL_DEPTH_COMPONENT, GL_FLOAT,
                 depth.data());
    return depth;
}

} // namespace kaln
