#pragma once

#include <QImage>
#include <QOpenGLWidget>
#include <QPoint>
#include <QTimer>

#include <memory>
#include <string>

#include "scene/camera.h"
#include "services/artwork.h"
#include "tools/interaction.h"
#include "tools/tool_modes.h"
#include "view/picture_renderer.h"

// The 3D view of one document window: paints its construction with the scene renderer, hands
// the mouse and keys to the window's interaction (hover, 3D cursor, element drags, camera
// navigation with one undo step per drag) and runs the automatic rotation on its 30 ms timer.

namespace kaln {

class Construction;
class ConstructionTools;
class SceneRenderer;

// What the view needs from the application around it.
struct SettingsValues;

class ViewHost {
  public:
    virtual ~ViewHost() = default;
    virtual ToolMode currentTool() const = 0;
    virtual void selectTool(ToolMode tool) = 0;
    // The application's switch that draws hidden elements.
    virtual bool showHiddenElements() const = 0;
    // Something the menus and toolbar reflect (undo, check marks) may have changed.
    virtual void commandStatesChanged() = 0;
    // The tools of the active document; the view hands them the mouse.
    virtual ConstructionTools& tools() = 0;
    // What lies under the mouse changed: the status bar names it.
    virtual void hoverChanged() = 0;
    // The view got no OpenGL context it can draw with: the program cannot go on.
    virtual void openGlUnavailable() = 0;
    // The preferences in force (the cursor message's font and colour among them).
    virtual const SettingsValues& settings() const = 0;
    // The calculator's variables in `construction`, letter A first, while it is open on it.
    virtual std::vector<Element*> calculatorVariables(const Construction&) const { return {}; }
};

// The cursor resource number a tool shows; `dragging` while an element is dragged.
int cursorResourceForTool(int tool, bool dragging);

inline constexpr int AUTO_ROTATION_PERIOD_MS = 30;

class DocumentView : public QOpenGLWidget {
    Q_OBJECT
  public:
    explicit DocumentView(ViewHost& host, QWidget* parent = nullptr);
    ~DocumentView() override;

    // The construction shown; null detaches the view before its construction goes.
    void setConstruction(Construction* construction);
    Construction* construction() const { return construction_; }

    // View commands of the document window.
    void toggleAutoRotate();
    // Switches a running rotation off (recording the view where it stopped).
    void stopAutoRotate();
    void toggleAxes();
    void setProjection(int projection);
    void showStandardView(int command);
    // Show all: the camera moved so that everything shown fits the view, one undo step.
    // False, with nothing changed, when nothing is shown.
    bool showAll();

    // A freshly rendered picture of the view at its size in device pixels.
    QImage grabImage() { return grabFramebuffer(); }
    // The view drawn off the screen at `request`'s size: the window's picture `request.height /
    // height` times as large, texts and screen-sized parts with it, without the mouse's
    // marks (hover message, 3D cursor, picks). Null with `error` set on failure.
    QImage renderPicture(const PictureSpec& request, std::string& error);
    // The samples per pixel the view's OpenGL can give a picture.
    int maxPictureSamples();

    // Screen height in device pixels / 600, for mouse navigation.
    double screenScale() const;
    bool rotationTimerActive() const { return rotationTimer_.isActive(); }
    int rotationTimerInterval() const { return rotationTimer_.interval(); }
    // The resource number of the cursor shown over the view.
    int cursorResource() const { return cursorResource_; }
    // The mode of the navigation drag in progress, 0 when none.
    int navigationMode() const { return interaction_.navigationMode(); }
    // What the mouse is doing in this window.
    Interaction& interaction() { return interaction_; }
    const Interaction& interaction() const { return interaction_; }
    // Refreshes the cursor after the current tool changed.
    void updateToolCursor();
    // The cursor message of the hovered element goes until the next hover search.
    void hideHoverLabel();
    // The text drawn next to the mouse, empty when no message is shown.
    std::string cursorMessage() const;
    bool elementDragging() const;

  protected:
    void initializeGL() override;
    void paintGL() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    // The event in the interaction's terms, the view's size told to it first.
    MouseInput mouseInput(const QMouseEvent* event);
    void tellViewSize();
    // Does what a step of the interaction asks.
    void apply(const InteractionOutcome& outcome);
    void setCursorResource(int resource);
    void rotationTick();

    ViewHost& host_;
    Construction* construction_ = nullptr;
    Interaction interaction_;
    // Made by initializeGL for each context the widget gets; null before the first.
    std::unique_ptr<SceneRenderer> renderer_;
    QTimer rotationTimer_;
    // A view without a usable context tells the host once.
    bool openGlFailureReported_ = false;
    void reportOpenGlFailure();
    // Tessellation errors: the first of a frame is shown after the frame, and an error that
    // every frame repeats only once, until a frame draws without one.
    bool frameHadTessellationError_ = false;
    bool tessellationErrorReported_ = false;
    void tessellationError(const std::string& message);

    int cursorResource_ = 0;
};

} // namespace kaln
