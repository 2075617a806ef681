/*
 * Joins one window's OpenGL surface to the construction it shows. Mouse, key and leave events are
 * translated for the interaction, which is first told the current view size, and apply() then
 * carries out the outcome it returns. View commands edit the construction's view data in place;
 * showStandardView, showAll and stopAutoRotate also record a history step. paintGL gathers a
 * frame's inputs from the host, the interaction and the tools, and draws with the renderer that
 * initializeGL made; pictures drawn off the screen use the same renderer. Failures met while
 * painting are reported through queued calls, after the painting has returned.
 */
#include "frame/document_view.h"

#include "document/app_settings.h"

#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QScreen>

#include <GL/gl.h>

#include "dialogs/message_service.h"
#include "document/construction.h"
#include "frame/child_frame.h"
#include "frame/menus.h"
#include "services/language_table.h"
#include "services/text_keys.h"
#include "tools/construction_tools.h"
#include "view/scene_renderer.h"
#include "view/scene_text.h"
#include "view/show_all.h"

namespace kaln {

// ---- Cursors ------------------------------------------------------------------------------

int cursorResourceForTool(int tool, bool dragging) {
    return cursorOfTool(tool, dragging);
}

// ---- DocumentView -------------------------------------------------------------------------

DocumentView::DocumentView(ViewHost& host, QWidget* parent)
    : QOpenGLWidget(parent), host_(host), interaction_(host.tools()) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and nothing would be
    // found under a mouse that merely passes over.
    setMouseTracking(true);
    setMinimumSize(64, 48);
    rotationTimer_.setInterval(AUTO_ROTATION_PERIOD_MS);
    connect(&rotationTimer_, &QTimer::timeout, this, &DocumentView::rotationTick);
    // The host is asked for its tools and its current tool during construction, so it must be able
    // to answer both before it has a finished view.
    updateToolCursor();
}

DocumentView::~DocumentView() {
    // The renderer's quadric and caches belong to this widget's context.
    makeCurrent();
    // Done here because members are destroyed only after this body, when the context is no longer
    // current.
    renderer_.reset();
    doneCurrent();
}

// Keeps a plain pointer and never deletes the construction. The timer is stopped first, so a
// rotation of the previous construction does not run on; it starts again only if the new one has
// its rotation flag set.
void DocumentView::setConstruction(Construction* construction) {
    construction_ = construction;
    rotationTimer_.stop();
    interaction_.setDocument(construction);
    if (construction_ && construction_->view.autoRotate)
        rotationTimer_.start();
    update();
}

double DocumentView::screenScale() const {
    const QScreen* s = screen();
    if (!s)
        return 1.0;
    // Qt gives the screen's geometry in device-independent pixels: a height of 720 at a ratio of
    // 1.5 is passed on as 1080.
    return screenScaleFor(qRound(s->geometry().height() * s->devicePixelRatio()));
}

// ---- commands -----------------------------------------------------------------------------

void DocumentView::toggleAutoRotate() {
    if (!construction_)
        return;
    if (construction_->view.autoRotate) {
        stopAutoRotate();
        return;
    }
    construction_->view.autoRotate = 1;
    host_.selectTool(TOOL_SELECT);
    rotationTimer_.start();
    host_.commandStatesChanged();
}

void DocumentView::stopAutoRotate() {
    // A call while nothing rotates must end here, or it would add a history step for a view that
    // did not move.
    if (!construction_ || !construction_->view.autoRotate)
        return;
    // Cleared before recordStep, so the flag is already off when the step is taken.
    construction_->view.autoRotate = 0;
    rotationTimer_.stop();
    // Only where the rotation stops becomes a step of the history.
    construction_->recordStep(RECORD_VIEW, false);
    update();
    host_.commandStatesChanged();
}

void DocumentView::toggleAxes() {
    if (!construction_)
        return;
    construction_->view.axesShown = construction_->view.axesShown ? 0 : 1;
    // Only the modified mark is set here; unlike a change of the standard view, this records no
    // step. setProjection does the same, even when the projection given is the one already in
    // force.
    construction_->modified = true;
    update();
    host_.commandStatesChanged();
}

void DocumentView::setProjection(int projection) {
    if (!construction_)
        return;
    construction_->view.projection = projection;
    construction_->modified = true;
    update();
    host_.commandStatesChanged();
}

void DocumentView::showStandardView(int command) {
    if (!construction_)
        return;
    setStandardView(construction_->view, command);
    construction_->recordStep(RECORD_VIEW, false);
    update();
    host_.commandStatesChanged();
}

bool DocumentView::showAll() {
    if (!construction_)
        return false;
    const qreal ratio = devicePixelRatioF();
    // The qualifier is needed: a bare showAll would find this member instead of the free function.
    // When that function returns false, neither a history step nor a repaint follows.
    if (!kaln::showAll(*construction_, qRound(width() * ratio), qRound(height() * ratio),
                       host_.showHiddenElements(), ratio))
        return false;
    construction_->recordStep(RECORD_VIEW, false);
    update();
    host_.commandStatesChanged();
    return true;
}

QImage DocumentView::renderPicture(const PictureSpec& request, std::string& error) {
    const qreal ratio = devicePixelRatioF();
    const int h = qRound(height() * ratio);
    // A height of 0 must not get past this test, since the scale below divides by it. The renderer
    // stands for a usable context: it is null until initializeGL has succeeded.
    if (!construction_ || !renderer_ || h <= 0) {
        error = "no view to draw";
        return {};
    }
    makeCurrent();
    QOpenGLContext* gl = context();
    // Both the resolution and the pixel ratio grow with the picture. A view 480 high at a ratio of
    // 1.5 has h = 720; a request 2160 high gives a scale of 3, so 96 dpi becomes 96 * 1.5 * 3 =
    // 432 and the pixel ratio 4.5.
    const double scale = double(request.height) / h;
    FrameInputs inputs;
    inputs.showHidden = host_.showHiddenElements();
    inputs.invalidValueText = textOf(TXT_UNDEFINED);
    inputs.screenPixelsPerInch = qRound(logicalDpiY() * ratio * scale);
    inputs.pixelRatio = ratio * scale;
    // The texts anchored to the window keep their places on the larger picture: their
    // rectangles are drawn as many times as far from the corner as the texts are enlarged.
    QImage picture = kaln::renderPicture(
        *renderer_, *construction_, inputs, request,
        [gl](const char* name) { return reinterpret_cast<void*>(gl->getProcAddress(name)); },
        error);
    doneCurrent();
    return picture;
}

int DocumentView::maxPictureSamples() {
    // Before a usable context exists there is nothing to ask, and one sample per pixel is the
    // answer.
    if (!renderer_)
        return 1;
    makeCurrent();
    QOpenGLContext* gl = context();
    const int samples = kaln::maxPictureSamples(
        [gl](const char* name) { return reinterpret_cast<void*>(gl->getProcAddress(name)); });
    doneCurrent();
    return samples;
}

// The flag in the construction decides, not the timer: if it was cleared without stopping the
// timer, the next tick stops it. Ticks move the camera without recording anything; stopAutoRotate
// records the result.
void DocumentView::rotationTick() {
    if (!construction_ || !construction_->view.autoRotate) {
        rotationTimer_.stop();
        return;
    }
    autoRotateStep(construction_->view);
    update();
}

// ---- painting -----------------------------------------------------------------------------

void DocumentView::paintEvent(QPaintEvent* event) {
    QOpenGLWidget::paintEvent(event);
    // Without a context Qt paints nothing and calls none of the GL functions.
    if (!isValid())
        reportOpenGlFailure();
}

void DocumentView::reportOpenGlFailure() {
    if (openGlFailureReported_)
        return;
    // Never reset, so the host hears of it once in the view's life, whether paintEvent or
    // initializeGL noticed first. The call is queued to run after painting, and Qt drops it if the
    // view is destroyed before then.
    openGlFailureReported_ = true;
    QMetaObject::invokeMethod(
        this, [this] { host_.openGlUnavailable(); }, Qt::QueuedConnection);
}

void DocumentView::initializeGL() {
    // The scene is drawn in immediate mode, which a core-profile context does not have.
    if (context()->format().profile() == QSurfaceFormat::CoreProfile) {
        // A renderer left from an earlier context must not be used in this one. With none, paintGL
        // only clears to black and renderPicture returns its error.
        renderer_.reset();
        reportOpenGlFailure();
        return;
    }
    // Every new context (a reparented widget gets one) needs the fixed state again.
    renderer_ = std::make_unique<SceneRenderer>();
    renderer_->initialize();
    // Capturing this is sound because the view owns the renderer that holds the handler.
    renderer_->setTessellationErrorHandler(
        [this](const std::string& message) { tessellationError(message); });
}

void DocumentView::tessellationError(const std::string& message) {
    frameHadTessellationError_ = true;
    if (tessellationErrorReported_)
        return;
    tessellationErrorReported_ = true;
    // Not from inside the frame: the message box runs an event loop that paints again.
    QMetaObject::invokeMethod(
        this, [message] { messages().show(message, MessageService::Icon::Warning); },
        Qt::QueuedConnection);
}

void DocumentView::paintGL() {
    const qreal ratio = devicePixelRatioF();
    const int w = qRound(width() * ratio);
    const int h = qRound(height() * ratio);
    if (!construction_ || !renderer_) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    FrameInputs inputs;
    inputs.showHidden = host_.showHiddenElements();
    inputs.showVariableLetters =
        host_.currentTool() == TOOL_CALCULATE || host_.currentTool() == TOOL_PARAMETER;
    // A named local, so the list lives until renderFrame has returned, whether the inputs copy it
    // or only refer to it.
    const std::vector<Element*> variables = host_.calculatorVariables(*construction_);
    inputs.variables = variables;
    inputs.mouseX = interaction_.mouseX();
    inputs.mouseY = interaction_.mouseY();
    inputs.underEdit = interaction_.underEdit();
    inputs.invalidValueText = textOf(TXT_UNDEFINED);
    // A maximized window shows name labels as bare letters; a smaller one, and every picture
    // made off the screen, on a box of the background colour.
    if (auto* window = qobject_cast<CChildFrame*>(parentWidget()))
        inputs.glyphLabels = window->shownMaximized();
    // Rich texts are scaled to the screen's pixels per inch, counted in the device pixels
    // the frame is drawn in.
    inputs.screenPixelsPerInch = qRound(logicalDpiY() * ratio);
    // A high-resolution screen shows the picture of a 96-dpi one, only sharper.
    inputs.pixelRatio = ratio;
    inputs.constructionCursor = cursorResource_ == CURSOR_CONSTRUCTION;
    // Must come before placeCursorForFrame, which would otherwise work with the old size when the
    // window was resized and no mouse or key event has come since.
    tellViewSize();
    ConstructionTools& tools = host_.tools();
    // The tools serve one document at a time. A view of another document is drawn without picks,
    // 3D cursor or message.
    if (tools.document() == construction_) {
        inputs.picks = tools.pickState().picks;
        inputs.cursorMarker = interaction_.placeCursorForFrame();
        inputs.cursorMessage = cursorMessage();
        if (!inputs.cursorMessage.empty())
            inputs.cursorMessageElement = interaction_.hovered();
        // "FontMC", and with "adapMC" the hovered element's own colour.
        const SettingsValues& settings = host_.settings();
        inputs.cursorMessageFont = settings.messageFont.font;
        inputs.cursorMessageColour = settings.messageFont.colour;
        if (settings.adaptMessageColour && !inputs.cursorMessage.empty() &&
            interaction_.hovered()->colour != 0xFFFFFFFFu)
            inputs.cursorMessageColour = interaction_.hovered()->colour;
    }
    // Reset right before drawing, so an error raised while renderPicture used the same renderer
    // does not count against this frame.
    frameHadTessellationError_ = false;
    renderer_->renderFrame(*construction_, inputs, w, h);
    // With errors in frames 1 and 2, only frame 1 shows a message; a clean frame 3 clears the
    // mark, and an error in frame 4 is shown again.
    if (!frameHadTessellationError_)
        tessellationErrorReported_ = false;
}

// ---- mouse --------------------------------------------------------------------------------

void DocumentView::tellViewSize() {
    // The class has no resize handler. The size is told before each use instead, which also
    // catches a changed pixel ratio when the window moves to another screen.
    const qreal ratio = devicePixelRatioF();
    interaction_.setViewSize(qRound(width() * ratio), qRound(height() * ratio), screenScale(),
                             ratio);
}

MouseInput DocumentView::mouseInput(const QMouseEvent* event) {
    tellViewSize();
    auto bits = [](Qt::MouseButtons buttons) {
        uint32_t b = MOUSE_NO_BUTTON;
        if (buttons.testFlag(Qt::LeftButton))
            b |= MOUSE_LEFT;
        if (buttons.testFlag(Qt::RightButton))
            b |= MOUSE_RIGHT;
        if (buttons & ~(Qt::LeftButton | Qt::RightButton))
            b |= MOUSE_OTHER;
        return b;
    };
    // Scaled before rounding, to keep the fraction Qt reports: 100.4 at a ratio of 1.5 is 150.6
    // and gives 151, where rounding first would give 150.
    const QPointF p = event->position() * devicePixelRatioF();
    const Qt::KeyboardModifiers mods = event->modifiers();
    MouseInput in;
    in.x = qRound(p.x());
    in.y = qRound(p.y());
    // button is the one that caused the event, none for a move; held is the set still down, which
    // on a release no longer contains the released button.
    in.button = bits(event->button());
    in.held = bits(event->buttons());
    in.shift = mods.testFlag(Qt::ShiftModifier);
    in.ctrl = mods.testFlag(Qt::ControlModifier);
    in.otherModifiers = (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) != Qt::NoModifier;
    return in;
}

// The requests are independent, and one outcome may carry several. The host is called last, when
// the view's own cursor is already set and its repaint scheduled. Taking the focus can also resume
// a paused rotation through focusInEvent.
void DocumentView::apply(const InteractionOutcome& outcome) {
    if (outcome.takeFocus)
        setFocus(Qt::MouseFocusReason);
    if (outcome.cursor)
        setCursorResource(cursorResourceForTool(outcome.cursor->tool, outcome.cursor->dragging));
    if (outcome.repaint)
        update();
    if (outcome.hoverChanged)
        host_.hoverChanged();
    if (outcome.commandStatesChanged)
        host_.commandStatesChanged();
}

void DocumentView::setCursorResource(int resource) {
    // Spares Qt a new cursor on each mouse move. The stored number starts at 0, so the first call
    // with any other resource does set the cursor.
    if (resource == cursorResource_)
        return;
    cursorResource_ = resource;
    setCursor(cursorForResource(resource));
}

void DocumentView::updateToolCursor() {
    setCursorResource(cursorResourceForTool(host_.currentTool(), elementDragging()));
}

bool DocumentView::elementDragging() const {
    return interaction_.elementDragging();
}

void DocumentView::hideHoverLabel() {
    if (interaction_.hideLabel())
        update();
}

std::string DocumentView::cursorMessage() const {
    // This test must stay ahead of the dereference below, as there may be no hover when no label
    // is shown.
    if (!interaction_.labelShown())
        return {};
    const Hover& hover = *interaction_.hover();
    if (hover.isCandidate())
        return textOf(TXT_TYPE_INTERSECTION);
    // Past the candidate test the hover has an element. A kind text "Point" with the name "A"
    // gives "Point A"; without a name, or when cursorMessageName returns an empty one, the kind
    // stands alone.
    const Element& e = *hover.element;
    std::string text = kindName(applicationLanguage(), e.kind);
    if (e.name) {
        const std::string name = cursorMessageName(*e.name);
        if (!name.empty())
            text += " " + name;
    }
    return text;
}

void DocumentView::mousePressEvent(QMouseEvent* event) {
    apply(interaction_.press(mouseInput(event)));
}

void DocumentView::mouseMoveEvent(QMouseEvent* event) {
    apply(interaction_.move(mouseInput(event)));
}

void DocumentView::mouseReleaseEvent(QMouseEvent* event) {
    apply(interaction_.release(mouseInput(event)));
}

void DocumentView::mouseDoubleClickEvent(QMouseEvent* event) {
    apply(interaction_.doubleClick(mouseInput(event)));
}

void DocumentView::leaveEvent(QEvent* event) {
    QOpenGLWidget::leaveEvent(event);
    tellViewSize();
    apply(interaction_.leave());
}

// ---- keys ---------------------------------------------------------------------------------

void DocumentView::keyPressEvent(QKeyEvent* event) {
    // A held key makes Qt send repeated presses and releases. Filtering them here and in
    // keyReleaseEvent lets the interaction see one press and one release; the base class still
    // gets every event.
    if (!event->isAutoRepeat()) {
        const int key = event->key();
        tellViewSize();
        apply(interaction_.keyPress(key == Qt::Key_Shift     ? ViewKey::Shift
                                    : key == Qt::Key_Control ? ViewKey::Control
                                                             : ViewKey::Other));
    }
    QOpenGLWidget::keyPressEvent(event);
}

void DocumentView::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) {
        tellViewSize();
        apply(interaction_.keyRelease());
    }
    QOpenGLWidget::keyReleaseEvent(event);
}

// ---- focus --------------------------------------------------------------------------------

void DocumentView::focusInEvent(QFocusEvent* event) {
    QOpenGLWidget::focusInEvent(event);
    if (construction_ && construction_->view.autoRotate)
        rotationTimer_.start();
}

void DocumentView::focusOutEvent(QFocusEvent* event) {
    QOpenGLWidget::focusOutEvent(event);
    // Only the timer stops; the construction's flag stays set, so focusInEvent can resume the
    // rotation. An idle timer therefore does not mean that the rotation is switched off, and no
    // history step is recorded for the pause.
    rotationTimer_.stop();
}

} // namespace kaln
