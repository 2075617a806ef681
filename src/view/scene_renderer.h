#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "document/construction.h"
#include "geometry/vec3.h"

// One scene frame of a construction on the current OpenGL context: projection, background,
// camera, axes, the tool's picks, the 3D cursor, every element in two passes, the labels and
// overlays. The same renderer serves the document windows, image export, printing and
// `kaln3d --render`.

namespace kaln {

struct TorusCacheStats;
struct TriangleCapture;

struct FrameInputs {
    bool showHidden = false;          // the application's "view hidden elements" switch
    std::span<Element* const> picks;  // the current tool's picks, drawn in the selection colour
    std::optional<Vec3> cursorMarker; // where the 3D cursor's marker is drawn, if it is
    int mouseX = 0;                   // window pixels, y downwards
    int mouseY = 0;
    std::string cursorMessage; // drawn next to the mouse when not empty
    // The element the message names: beside a window-anchored one (a number, a coordinates
    // display, a text) the message stands right of it, not over what lies below it.
    const Element* cursorMessageElement = nullptr;
    uint32_t cursorMessageColour = 0;
    FontRecord cursorMessageFont;        // the "FontMC" font
    bool constructionCursor = false;     // the construction cursor is up: message nearer the mouse
    bool showVariableLetters = false;    // calculator or parameter tool active
    std::span<Element* const> variables; // the calculator's variables, A first
    Element* underEdit = nullptr;        // the element an editor has open (a calculated
                                         // number's variables are lettered)
    FontRecord variableLetterFont = DocumentDefaults::defaultLabelFont(); // the "Font_nom" font
    std::string invalidValueText;       // shown by numbers without a valid value
    bool glyphLabels = false;           // name labels as letters only, without a box
    int screenPixelsPerInch = 96;       // vertical resolution rich texts are scaled to
    double pixelRatio = 1.0;            // device pixels per pixel: texts, flat points and
                                        // line widths grow with it
    bool fullDetail = false;            // fixed subdivisions, not fitted to the size on screen
    bool transparentBackground = false; // cleared to alpha 0, the colours premultiplied, texts
                                        // without their boxes of the background colour
    int viewportX = 0; // where the framebuffer lies in the frame: a tile of a larger picture
    int viewportY = 0; // (window pixels, y upwards)
};

class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Sets the fixed OpenGL state on the current context and makes the tessellator and the
    // unit meshes. Call once for every new context, with the context current.
    void initialize();

    // Draws one frame of `construction` on a width × height area of the current context (or
    // the part of it at the inputs' viewport origin that the framebuffer holds).
    // Updates what drawing records in the elements (plane corners, label rectangles).
    void renderFrame(Construction& construction, const FrameInputs& inputs, int width, int height);

    // Frees the per-context caches; call with the context current (before it goes).
    void release();

    // Receives the message of a polygon the tessellator refuses, at most once per frame.
    void setTessellationErrorHandler(std::function<void(const std::string&)> handler);

    // While set, adaptive frames also add the triangles of their meshes to `capture`.
    void setTriangleCapture(TriangleCapture* capture);

    // What the circles' tori cost after the last adaptive frame.
    TorusCacheStats torusCacheStats() const;

  private:
    struct State;
    std::unique_ptr<State> state_; // the per-context caches (primitives, text blocks)
};

} // namespace kaln
