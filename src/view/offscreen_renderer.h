#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "document/construction.h"
#include "view/picture_renderer.h"
#include "view/scene_renderer.h"

// Frames rendered without any window or display: an EGL surfaceless Mesa context with a
// framebuffer object. Serves `kaln3d --render`, the pixel tests and the render benchmark.

namespace kaln {

class OffscreenRenderer {
  public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Creates the context; false (with a reason) when no OpenGL context can be had.
    bool initialize(std::string& error);

    // One frame of `construction` at width × height, read back top row first.
    QImage render(Construction& construction, const FrameInputs& inputs, int width, int height);

    // A picture as `request` asks: multisampled, transparent, tiled where it is larger than a
    // framebuffer may be (view/picture_renderer.h). Null with `error` set on failure.
    QImage renderPicture(Construction& construction, const FrameInputs& inputs,
                         const PictureSpec& request, std::string& error);
    // The most samples per pixel renderPicture can use, and the largest side render can
    // draw in one framebuffer.
    int maxSamples();
    int maxFramebufferSide();

    // The depth buffer of the last frame rendered, window depths 0 (near) to 1 (far), rows
    // bottom-up as OpenGL keeps them; empty without a frame.
    std::vector<float> lastFrameDepth();

    // The scene renderer behind the frames (its tessellation error handler, for one).
    SceneRenderer& sceneRenderer() { return renderer_; }

  private:
    struct Context;
    std::unique_ptr<Context> context_;
    SceneRenderer renderer_;
};

} // namespace kaln
