/*
 * Draws a picture of the size asked into framebuffers of its own and reads it back into an image.
 * The later OpenGL entry points are loaded first, then one target is made to draw into and, with
 * more than one sample, a second to resolve into. For each tile the scene renderer draws the whole
 * frame through a shifted viewport, and the pixels are copied to their place in the picture. The
 * OpenGL context must stay current from start to end, because the targets delete their objects in
 * their destructors and the caller's framebuffer binding is put back after that.
 */
#include "view/picture_renderer.h"

#include <algorithm>
#include <cstring>

#include <GL/gl.h>

namespace kaln {

namespace {

// Without the GL_ prefix these names cannot clash with the macros an OpenGL header may define for
// the same values.
constexpr GLenum FRAMEBUFFER = 0x8D40;
constexpr GLenum READ_FRAMEBUFFER = 0x8CA8;
constexpr GLenum DRAW_FRAMEBUFFER = 0x8CA9;
constexpr GLenum RENDERBUFFER = 0x8D41;
constexpr GLenum COLOR_ATTACHMENT0 = 0x8CE0;
constexpr GLenum DEPTH_STENCIL_ATTACHMENT = 0x821A;
constexpr GLenum DEPTH24_STENCIL8 = 0x88F0;
constexpr GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;
constexpr GLenum RGBA8 = 0x8058;
constexpr GLenum MAX_RENDERBUFFER_SIZE = 0x84E8;
constexpr GLenum MAX_SAMPLES = 0x8D57;
constexpr GLenum DRAW_FRAMEBUFFER_BINDING = 0x8CA6;
constexpr GLenum READ_FRAMEBUFFER_BINDING = 0x8CAA;

// Tiles stay at most this large even where the driver allows more: a multisampled tile of
// 4096² with 16 samples already takes two gigabytes.
constexpr int TILE_SIDE_LIMIT = 4096;

// The pointers may be called only after load(loader) has returned true; after a failed load some
// are still null.
struct Functions {
    void (*genFramebuffers)(GLsizei, GLuint*) = nullptr;
    void (*deleteFramebuffers)(GLsizei, const GLuint*) = nullptr;
    void (*bindFramebuffer)(GLenum, GLuint) = nullptr;
    void (*genRenderbuffers)(GLsizei, GLuint*) = nullptr;
    void (*deleteRenderbuffers)(GLsizei, const GLuint*) = nullptr;
    void (*bindRenderbuffer)(GLenum, GLuint) = nullptr;
    void (*renderbufferStorageMultisample)(GLenum, GLsizei, GLenum, GLsizei, GLsizei) = nullptr;
    void (*framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint) = nullptr;
    GLenum (*checkFramebufferStatus)(GLenum) = nullptr;
    void (*blitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                            GLenum) = nullptr;

    // F is deduced from the member passed in, so the cast follows the member's declared signature
    // and the two cannot drift apart.
    template <class F> static bool load(F& f, const GlProcLoader& loader, const char* name) {
        f = reinterpret_cast<F>(loader(name));
        return f != nullptr;
    }

    // The chain stops at the first failure. An empty loader is caught before it is called, which
    // would throw std::bad_function_call.
    bool load(const GlProcLoader& loader) {
        return loader && load(genFramebuffers, loader, "glGenFramebuffers") &&
               load(deleteFramebuffers, loader, "glDeleteFramebuffers") &&
               load(bindFramebuffer, loader, "glBindFramebuffer") &&
               load(genRenderbuffers, loader, "glGenRenderbuffers") &&
               load(deleteRenderbuffers, loader, "glDeleteRenderbuffers") &&
               load(bindRenderbuffer, loader, "glBindRenderbuffer") &&
               load(renderbufferStorageMultisample, loader, "glRenderbufferStorageMultisample") &&
               load(framebufferRenderbuffer, loader, "glFramebufferRenderbuffer") &&
               load(checkFramebufferStatus, loader, "glCheckFramebufferStatus") &&
               load(blitFramebuffer, loader, "glBlitFramebuffer");
    }
};

// A colour and depth-stencil target, multisampled or not, freed with the object.
class Target {
  public:
    // Only a reference is kept, so the Functions object must outlive the target, whose destructor
    // still calls through it.
    explicit Target(const Functions& gl) : gl_(gl) {}
    ~Target() {
        // A name of 0 was never generated: create was not called, or was called without depth. A
        // create that failed its completeness check still leaves its names here, so they are freed
        // too.
        if (framebuffer_)
            gl_.deleteFramebuffers(1, &framebuffer_);
        if (colour_)
            gl_.deleteRenderbuffers(1, &colour_);
        if (depth_)
            gl_.deleteRenderbuffers(1, &depth_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // To be called once per object: a second call would overwrite the names and leak the first
    // set. With `samples` 0 the storage is single-sampled. The new framebuffer is left bound for
    // both drawing and reading.
    bool create(int width, int height, int samples, bool withDepth) {
        gl_.genFramebuffers(1, &framebuffer_);
        gl_.genRenderbuffers(1, &colour_);
        gl_.bindRenderbuffer(RENDERBUFFER, colour_);
        gl_.renderbufferStorageMultisample(RENDERBUFFER, samples, RGBA8, width, height);
        if (withDepth) {
            gl_.genRenderbuffers(1, &depth_);
            gl_.bindRenderbuffer(RENDERBUFFER, depth_);
            gl_.renderbufferStorageMultisample(RENDERBUFFER, samples, DEPTH24_STENCIL8, width,
                                               height);
        }
        gl_.bindRenderbuffer(RENDERBUFFER, 0);
        gl_.bindFramebuffer(FRAMEBUFFER, framebuffer_);
        gl_.framebufferRenderbuffer(FRAMEBUFFER, COLOR_ATTACHMENT0, RENDERBUFFER, colour_);
        if (withDepth)
            gl_.framebufferRenderbuffer(FRAMEBUFFER, DEPTH_STENCIL_ATTACHMENT, RENDERBUFFER,
                                        depth_);
        // The storage calls above are not checked one by one. An attachment that got no storage
        // makes the framebuffer incomplete, so this test catches their failure as well.
        return gl_.checkFramebufferStatus(FRAMEBUFFER) == FRAMEBUFFER_COMPLETE;
    }
    GLuint framebuffer() const { return framebuffer_; }

  private:
    const Functions& gl_;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
};

// A query that fails leaves 0 in place, which becomes 1, so callers can use the result as an upper
// bound.
int maxSamplesOf() {
    GLint samples = 0;
    glGetIntegerv(MAX_SAMPLES, &samples);
    return std::max(1, static_cast<int>(samples));
}

} // namespace

// This is the driver's limit alone. renderPicture also applies TILE_SIDE_LIMIT, so with a limit of
// 16384 its tiles still end at 4096.
int maxFramebufferSide() {
    GLint side = 0;
    glGetIntegerv(MAX_RENDERBUFFER_SIZE, &side);
    return static_cast<int>(side);
}

// Without the framebuffer entry points the answer is 1, meaning no multisampling. Otherwise a
// driver limit of 32 gives 16 and one of 8 gives 8.
int maxPictureSamples(const GlProcLoader& loader) {
    Functions gl;
    if (!gl.load(loader))
        return 1;
    return std::min(MAX_PICTURE_SAMPLES, maxSamplesOf());
}

// `inputs` is taken by value because the tile offsets and the background flag are written into it
// below.
QImage renderPicture(SceneRenderer& renderer, Construction& construction, FrameInputs inputs,
                     const PictureSpec& request, const GlProcLoader& loader, std::string& error) {
    if (request.width < 1 || request.height < 1) {
        error = "an empty picture";
        return {};
    }
    Functions gl;
    if (!gl.load(loader)) {
        error = "OpenGL has no framebuffer objects";
        return {};
    }
    GLint viewportLimit[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportLimit);
    if (request.width > viewportLimit[0] || request.height > viewportLimit[1]) {
        // Tiles are windows onto one viewport of the whole picture.
        error = "OpenGL's viewports end at " + std::to_string(viewportLimit[0]) + "x" +
                std::to_string(viewportLimit[1]);
        return {};
    }
    GLint bufferLimit = 0;
    glGetIntegerv(MAX_RENDERBUFFER_SIZE, &bufferLimit);
    // A driver limit of 16384 gives 4096 here, and a maxTile of 1000 then lowers it to 1000. A
    // maxTile of 0 or less changes nothing.
    int tile = std::min(static_cast<int>(bufferLimit), TILE_SIDE_LIMIT);
    if (request.maxTile > 0)
        tile = std::min(tile, request.maxTile);
    // A request for 0 samples becomes 1, and one for 64 becomes 16 or the driver's lower limit.
    // The upper bound is at least 1, as std::clamp needs.
    const int samples =
        std::clamp(request.samples, 1, std::min(MAX_PICTURE_SAMPLES, maxSamplesOf()));
    const int tileWidth = std::min(tile, request.width);
    const int tileHeight = std::min(tile, request.height);

    GLint drawBinding = 0;
    GLint readBinding = 0;
    glGetIntegerv(DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    glGetIntegerv(READ_FRAMEBUFFER_BINDING, &readBinding);
    // Declared before the targets, so it is destroyed after them. Deleting a framebuffer that is
    // bound resets the binding to 0, and the caller's bindings have to be set after that. It also
    // covers the early returns below.
    struct RestoreBinding {
        const Functions& gl;
        GLint draw;
        GLint read;
        ~RestoreBinding() {
            gl.bindFramebuffer(DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
            gl.bindFramebuffer(READ_FRAMEBUFFER, static_cast<GLuint>(read));
        }
    } restore{gl, drawBinding, readBinding};

    // Multisampled frames are drawn into one target and resolved into another to be read.
    Target drawn(gl);
    if (!drawn.create(tileWidth, tileHeight, samples > 1 ? samples : 0, /*withDepth=*/true)) {
        error = "the driver refuses a framebuffer of " + std::to_string(tileWidth) + "x" +
                std::to_string(tileHeight) +
                (samples > 1 ? " with " + std::to_string(samples) + " samples" : std::string());
        return {};
    }
    Target resolved(gl);
    // The second target needs no depth, since only colour is resolved and read. With one sample it
    // is never created and its destructor has nothing to free.
    if (samples > 1 && !resolved.create(tileWidth, tileHeight, 0, /*withDepth=*/false)) {
        error = "the driver refuses a framebuffer to resolve the samples into";
        return {};
    }

    QImage picture(request.width, request.height,
                   request.transparent ? QImage::Format_RGBA8888_Premultiplied
                                       : QImage::Format_RGBX8888);
    if (picture.isNull()) {
        error = "no memory for a picture of " + std::to_string(request.width) + "x" +
                std::to_string(request.height);
        return {};
    }
    // One buffer serves all tiles. Both formats take 4 bytes per pixel, which the row copy below
    // relies on.
    QImage tileImage(tileWidth, tileHeight, picture.format());
    inputs.transparentBackground = request.transparent;
    // The last column and row may be narrower: 5000x3000 with a tile limit of 4096 gives tiles of
    // 4096x3000 at x0 = 0 and 904x3000 at x0 = 4096.
    for (int y0 = 0; y0 < request.height; y0 += tileHeight) {
        for (int x0 = 0; x0 < request.width; x0 += tileWidth) {
            const int w = std::min(tileWidth, request.width - x0);
            const int h = std::min(tileHeight, request.height - y0);
            // Bound anew for each tile, because resolving the previous one left the other target
            // bound.
            gl.bindFramebuffer(FRAMEBUFFER, drawn.framebuffer());
            inputs.viewportX = x0;
            inputs.viewportY = y0;
            renderer.renderFrame(construction, inputs, request.width, request.height);
            if (samples > 1) {
                // glReadPixels cannot read a multisampled framebuffer, so the samples are first
                // blitted into the single-sampled one. Source and destination rectangles are
                // equal, as a multisample resolve must not scale.
                gl.bindFramebuffer(READ_FRAMEBUFFER, drawn.framebuffer());
                gl.bindFramebuffer(DRAW_FRAMEBUFFER, resolved.framebuffer());
                gl.blitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                gl.bindFramebuffer(READ_FRAMEBUFFER, resolved.framebuffer());
            }
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            // Rows are packed at the full tile width even when w is smaller, so they start where
            // constScanLine expects them. The setting belongs to the context and is put back to 0
            // for later reads.
            glPixelStorei(GL_PACK_ROW_LENGTH, tileWidth);
            glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, tileImage.bits());
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            // OpenGL rows run bottom-up; window row y0 is the picture's row height − 1 − y0.
            for (int row = 0; row < h; ++row)
                std::memcpy(picture.scanLine(request.height - 1 - (y0 + row)) + 4 * x0,
                            tileImage.constScanLine(row), static_cast<std::size_t>(4 * w));
        }
    }
    return picture;
}

} // namespace kaln
