#pragma once

#include <functional>
#include <string>

#include <QImage>

#include "document/construction.h"
#include "view/scene_renderer.h"

// Pictures at print quality from the current OpenGL context: any size up to
// MAX_PICTURE_SIDE pixels a side, multisampled, on an opaque or a transparent background.
// A picture larger than the framebuffers the driver allows (or than `maxTile`) is drawn in
// tiles: each tile draws the whole frame through a viewport shifted onto it, so every tile
// rasterises exactly the pixels the whole frame would and the tiles join without a seam.

namespace kaln {

// The largest picture side the window offers; the command line goes up to what the
// driver's viewports allow.
inline constexpr int MAX_PICTURE_SIDE = 8192;
inline constexpr int MAX_PICTURE_SAMPLES = 16;

struct PictureSpec {
    int width = 0;
    int height = 0;
    int samples = 1;          // multisampled antialiasing: samples per pixel (1: none)
    bool transparent = false; // the background left transparent (alpha 0)
    int maxTile = 0;          // largest tile side; 0: as large as the driver allows
};

// The OpenGL entry points beyond 1.1 come through the context's own loader.
using GlProcLoader = std::function<void*(const char*)>;

// Renders `construction` as `request` asks on the current context, whose framebuffer binding is
// restored afterwards. The image is top row first: Format_RGBX8888 when opaque,
// Format_RGBA8888_Premultiplied when transparent. Null with `error` set when the context
// cannot give the framebuffers.
QImage renderPicture(SceneRenderer& renderer, Construction& construction, FrameInputs inputs,
                     const PictureSpec& request, const GlProcLoader& loader, std::string& error);

// The samples the current context's framebuffers can take at most.
int maxPictureSamples(const GlProcLoader& loader);
// The largest framebuffer side of the current context: larger pictures are tiled.
int maxFramebufferSide();

} // namespace kaln
