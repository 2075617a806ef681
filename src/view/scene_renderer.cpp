#include "view/scene_renderer.h"

#include <cmath>
#include <optional>

// Separate alpha blending (OpenGL 1.4) is declared with the extension prototypes.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "model/elements/numbers.h"
#include "scene/projection.h"
#include "view/camera_gl.h"
#include "view/draw_primitives.h"
#include "view/element_drawing.h"
#include "view/scene_text.h"

namespace kaln {

namespace {

// The letters drawn at a calculation's variables, in parent order: its A, B, C… in lower case.
constexpr std::string_view VARIABLE_LETTERS = "abcdefghijklmnopqrstuvw";

// The cursor message sits below and to the right of the mouse pointer, nearer with the
// small construction cursor.
constexpr int MESSAGE_OFFSET_X = 12;
constexpr int MESSAGE_OFFSET_Y = 18;
constexpr int CONSTRUCTION_CURSOR_MESSAGE_OFFSET = 8;

constexpr GLenum DRAW_FRAMEBUFFER_BINDING = 0x8CA6;

struct MessagePosition {
    int x = 0; // frame pixels of the top-left corner, y downwards
    int y = 0;
};

// Where the cursor message goes in a frame `width` pixels wide. Beside a window-anchored
// element, on its line: right of it, or left of it where the window ends first. Otherwise
// below right of the mouse.
MessagePosition messagePosition(const FrameInputs& in, SceneText& text, int width) {
    const double ratio = in.pixelRatio > 0.0 ? in.pixelRatio : 1.0;
    const auto scaled = [ratio](int pixels) {
        return static_cast<int>(std::lround(ratio * pixels));
    };
    if (in.cursorMessageElement)
        if (const std::optional<LabelRect> r = anchoredRect(*in.cursorMessageElement)) {
            const int w = text.measure(in.cursorMessage, in.cursorMessageFont).width;
            const int right = scaled(r->right + MESSAGE_OFFSET_X);
            const int left = scaled(r->left - MESSAGE_OFFSET_X) - w;
            if (right + w <= width)
                return {right, scaled(r->top)};
            if (left >= 0)
                return {left, scaled(r->top)};
        }
    const int offsetX =
        in.constructionCursor ? CONSTRUCTION_CURSOR_MESSAGE_OFFSET : MESSAGE_OFFSET_X;
    const int offsetY =
        in.constructionCursor ? CONSTRUCTION_CURSOR_MESSAGE_OFFSET : MESSAGE_OFFSET_Y;
    return {in.mouseX + scaled(offsetX), in.mouseY + scaled(offsetY)};
}

void setFixedState() {
    glMatrixMode(GL_MODELVIEW);
    // OpenGL transforms a light position by the modelview matrix current when it is set. The
    // identity here is what ties the light below to the viewer; with a camera matrix loaded it
    // would be fixed in the scene instead.
    glLoadIdentity();
    glDepthRange(0.0, 1.0);

    glEnable(GL_LIGHTING);
    // Back faces are lit with their normals reversed, so a surface seen from behind is shaded too.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    // A directional light along +z of eye space: it always shines from the viewer.
    const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat diffuse[4] = {0.4f, 0.4f, 0.4f, 1.0f};
    const GLfloat position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);

    // The current colour drives only the ambient reflectance; the diffuse alpha is the
    // alpha of every lit surface.
    glEnable(GL_COLOR_MATERIAL);
    // Colour tracking starts out covering ambient and diffuse together. It has to be narrowed to
    // ambient before the white diffuse is set below, or the current colour would overwrite that
    // white.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT);
    const GLfloat specular[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 56.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);

    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glDisable(GL_FOG);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);

    // Outlines only; every filled primitive switches to fill itself.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

    glShadeModel(GL_SMOOTH);
    // A framebuffer object has no back buffer; it draws into its own attachment.
    GLint framebuffer = 0;
    glGetIntegerv(DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    // A single-buffered window has no back buffer either, and selecting one there raises an OpenGL
    // error.
    if (framebuffer == 0 && doubleBuffered)
        glDrawBuffer(GL_BACK);
    glEnable(GL_DEPTH_TEST);
}

// Blending and line smoothing follow antialiasing too, but they are switches the primitives
// keep (DrawPrimitives::beginFrame sets them); only point smoothing is set here.
void setPointSmoothing(bool on) {
    if (on)
        glEnable(GL_POINT_SMOOTH);
    else
        glDisable(GL_POINT_SMOOTH);
}

// Colours hold red in the lowest byte, then green, then blue. For 0x00FF8000, shift 0 gives 0,
// shift 8 gives 128 / 255, about 0.5, and shift 16 gives 1.
float channel(uint32_t colour, int shift) {
    return static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
}

} // namespace

struct SceneRenderer::State {
    DrawPrimitives primitives;
    SceneText text;
};

SceneRenderer::SceneRenderer() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete, because the unique_ptr needs the full type to delete it.
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::initialize() {
    setFixedState();
    state_->primitives.initialize();
}

void SceneRenderer::release() {
    state_->primitives.release();
    state_->text.clearCaches();
}

void SceneRenderer::setTessellationErrorHandler(std::function<void(const std::string&)> handler) {
    state_->primitives.setTessellationErrorHandler(std::move(handler));
}

void SceneRenderer::setTriangleCapture(TriangleCapture* capture) {
    state_->primitives.setTriangleCapture(capture);
}

TorusCacheStats SceneRenderer::torusCacheStats() const {
    return state_->primitives.torusCacheStats();
}

void SceneRenderer::renderFrame(Construction& construction, const FrameInputs& inputs, int width,
                                int height) {
    DrawPrimitives& primitives = state_->primitives;
    SceneText& text = state_->text;
    const ViewState& view = construction.view;

    applyProjection(view, width, height);
    // A tile of a larger picture sees the whole frame's viewport shifted onto it.
    if (inputs.viewportX != 0 || inputs.viewportY != 0)
        glViewport(-inputs.viewportX, -inputs.viewportY, width, height);
    const SceneTransform transform = sceneTransform(view, width, height);

    setPointSmoothing(construction.antialiasing != 0);

    const uint32_t background = construction.backgroundColour;
    const float red = channel(background, 0);
    const float green = channel(background, 8);
    const float blue = channel(background, 16);
    const bool transparent = inputs.transparentBackground;
    if (transparent)
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    else
        glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    primitives.setPixelScale(static_cast<float>(inputs.pixelRatio));
    // Fog still fades towards the background colour: the picture is the view on it.
    primitives.beginFrame(transform, red, green, blue, construction.antialiasing != 0,
                          inputs.fullDetail);
    // Over a transparent ground the alpha channel gathers coverage, so the colours come out
    // premultiplied: what blends over them later still composes right.
    if (transparent)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    text.beginFrame(transform, background & 0x00FFFFFF, &primitives, inputs.pixelRatio,
                    transparent);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    applyCamera(view);

    ElementDrawContext context{primitives,
                               text,
                               transform,
                               view.projection,
                               inputs.invalidValueText,
                               inputs.screenPixelsPerInch};

    if (view.axesShown)
        primitives.drawAxes(view.axesArrows != 0, view.axesLength, view.projection);

    for (Element* pick : inputs.picks)
        if (pick && pick->defined)
            drawElement(*pick, construction.selectionColour, context);

    if (inputs.cursorMarker)
        primitives.drawCursorMarker(*inputs.cursorMarker, construction.selectionColour, background);

    ListDrawStyle style;
    style.showHidden = inputs.showHidden;
    style.hiddenColour = construction.hiddenColour;
    style.selectionColour = construction.selectionColour;
    style.labelFont = construction.labelFont;
    style.labelColour = construction.labelColour;
    style.glyphLabels = inputs.glyphLabels;
    drawElementList(construction.currentList(), style, context);

    if (!inputs.cursorMessage.empty()) {
        const MessagePosition at = messagePosition(inputs, text, width);
        // On its box of the background colour the message must stay readable, whatever the
        // colour of the element it names.
        text.drawScreenText(inputs.cursorMessage, at.x, at.y, inputs.cursorMessageFont,
                            readableOn(inputs.cursorMessageColour, background),
                            OVERLAY_DEPTH_MESSAGE);
    }

    Element* underEdit = inputs.underEdit;
    const bool editingCalculation = underEdit && underEdit->type == ET_CALCULATED_NUMBER;
    if (inputs.showVariableLetters || editingCalculation) {
        std::span<Element* const> variables = inputs.variables;
        if (editingCalculation)
            variables =
                std::span<Element* const>(underEdit->parents.data(), underEdit->parents.size());
        const std::size_t count = std::min(variables.size(), VARIABLE_LETTERS.size());
        for (std::size_t i = 0; i < count; ++i) {
            Element* variable = variables[i];
            if (!variable || variable->kind != EK_NUMBER)
                continue;
            const bool coordinate = variable->type == ET_COORDINATE_X ||
                                    variable->type == ET_COORDINATE_Y ||
                                    variable->type == ET_COORDINATE_Z;
            // A variable whose display is hidden is shown while its letter is.
            Element* shownBy = coordinate ? variable->parent(0) : variable;
            if (shownBy && !shownBy->visible && shownBy->defined)
                drawElement(*shownBy, construction.hiddenColour, context);
            const LabelRect& r = static_cast<const NumberElement*>(variable)->labelRect;
            const int x = coordinate ? r.left + (r.right - r.left) / 3 : r.right;
            const int y =
                coordinate ? static_cast<int>(r.bottom - 0.1 * (r.bottom - r.top)) : r.top;
            // Label rectangles are kept in pixels of one device pixel each.
            const double ratio = text.pixelRatio();
            text.drawScreenText(VARIABLE_LETTERS.substr(i, 1),
                                static_cast<int>(std::lround(x * ratio)),
                                static_cast<int>(std::lround(y * ratio)), inputs.variableLetterFont,
                                construction.selectionColour, OVERLAY_DEPTH_MESSAGE);
        }
    }

    text.endFrame();
    primitives.endFrame();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glFlush();
}

} // namespace kaln
