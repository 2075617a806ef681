#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The core headers come before Qt's: Qt's keyword macros would break their member names.
#include "geometry/vec3.h"
#include "model/elements/numbers.h"
#include "model/font_record.h"
#include "scene/camera.h"

#include <QColor>
#include <QFont>

// Text in the 3D view. Every text is drawn with QPainter into an image and put into the
// frame with glDrawPixels at a raster position: name labels at a point in space, numbers,
// coordinates, the cursor message and the variable letters at a window position just
// behind the near plane (in front of every element), rich texts at the far plane (behind
// every element).

namespace kaln {

class DrawPrimitives;

// The extent of a drawn text in pixels: its advance width and the font's cell height.
struct TextSize {
    int width = 0;
    int height = 0;
};

// A stored logical font as a QFont: face, character height in pixels at 96 dpi (a positive
// record height is a cell height), weight, italic, underline and strike-out.
// `scale` multiplies the pixel size (device pixels per 96-dpi pixel).
QFont fontFromRecord(const FontRecord& record, double scale = 1.0);

// 0x00BBGGRR colours as the elements keep them.
QColor qcolourOf(uint32_t colour);
uint32_t colourOfQColor(const QColor& colour);

// `colour` (0x00BBGGRR) when text in it reads well on `background`; otherwise the colour
// mixed towards white on a dark background, towards black on a light one, just enough that
// it does (a contrast of 4.5 to 1): the message keeps the hue of its element.
uint32_t readableOn(uint32_t colour, uint32_t background);

// The name as the cursor message shows it: without surrounding blanks and without one
// trailing "=".
std::string cursorMessageName(std::string_view name);

class SceneText {
  public:
    SceneText();
    ~SceneText();
    SceneText(const SceneText&) = delete;
    SceneText& operator=(const SceneText&) = delete;

    // The frame's transform (window points are unprojected with it), clear colour
    // (0x00BBGGRR, the background of every text block) and primitives, whose pending
    // switches (fog, for one) are applied before a text goes out.
    // `pixelScale` enlarges every text's font (device pixels per 96-dpi pixel). Over a
    // `transparentGround` texts are their antialiased letters only, without boxes, blended
    // as premultiplied colours.
    void beginFrame(const SceneTransform& transform, uint32_t clearColour,
                    DrawPrimitives* primitives, double pixelScale = 1.0,
                    bool transparentGround = false);

    // Device pixels per pixel of the frame begun last: texts are drawn this much larger.
    double pixelRatio() const;

    TextSize measure(std::string_view text, const FontRecord& font);

    // A text block with its lower-left corner at the raster position of `point`. With
    // `transparent` only the letters are drawn (as glyphs over the scene), else they sit on
    // a box of the background colour. Nothing is drawn when the point lies outside the view
    // volume.
    TextSize drawSpaceText(std::string_view text, Vec3 point, const FontRecord& font,
                           uint32_t colour, bool transparent);

    // A text block whose top-left corner is window pixel (x, y), y downwards, at window
    // depth `depth`; cut, not shifted, where it crosses the left or bottom window edge.
    // The block goes into the frame with endFrame, together with the others of its depth.
    TextSize drawScreenText(std::string_view text, int x, int y, const FontRecord& font,
                            uint32_t colour, double depth);

    // A rich text in `rect` scaled by screenPixelsPerInch / composedPixelsPerInch, on a box
    // of the background colour, framed 2 pixels wide unless frameColour is NO_COLOUR, behind
    // everything. An empty rectangle takes the extent of the laid-out text.
    void drawRichText(uint32_t frameColour, LabelRect& rect, int composedPixelsPerInch,
                      std::string_view rtf, int screenPixelsPerInch);

    // Puts the window-anchored blocks of the frame into it, one draw per depth layer.
    void endFrame();

    // Drops the cached fonts and laid-out rich texts.
    void clearCaches();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kaln
