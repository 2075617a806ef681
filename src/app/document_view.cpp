#include "app/document_view.h"

#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QScreen>

#include <GL/gl.h>

#include "app/language_table.h"
#include "app/message_service.h"
#include "app/menus.h"
#include "app/text_keys.h"
#include "tools/construction_tools.h"
#include "view/scene_text.h"
#include "model/construction.h"
#include "view/scene_renderer.h"

namespace kaln {

// ---- Cursors ------------------------------------------------------------------------------

int cursorResourceForTool(int tool, bool dragging) {
    return cursorOfTool(tool, dragging);
}

// ---- DocumentView -------------------------------------------------------------------------

DocumentView::DocumentView(ViewHost& host, QWidget* parent)
    : QOpenGLWidget(parent), host_(host),
      gesture_(std::make_unique<SelectionGesture>(host.tools())) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(64, 48);
    rotationTimer_.setInterval(AUTO_ROTATION_PERIOD_MS);
    connect(&rotationTimer_, &QTimer::timeout, this, &DocumentView::rotationTick);
    updateToolCursor();
}

DocumentView::~DocumentView() {
    // The renderer's quadric and caches belong to this widget's context.
    makeCurrent();
    renderer_.reset();
    doneCurrent();
}

void DocumentView::setConstruction(Construction* construction) {
    construction_ = construction;
    rotationTimer_.stop();
    leftDown_ = rightDown_ = viewMoved_ = false;
    mode_ = 0;
    gesture_->moveWithoutButton();
    if (construction_ && construction_->view.autoRotate)
        rotationTimer_.start();
    update();
}

double DocumentView::screenScale() const {
    const QScreen* s = screen();
    if (!s)
        return 1.0;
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
    if (!construction_ || !construction_->view.autoRotate)
        return;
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
    openGlFailureReported_ = true;
    QMetaObject::invokeMethod(this, [this] { host_.openGlUnavailable(); }, Qt::QueuedConnection);
}

void DocumentView::initializeGL() {
    // The scene is drawn in immediate mode, which a core-profile context does not have.
    if (context()->format().profile() == QSurfaceFormat::CoreProfile) {
        renderer_.reset();
        reportOpenGlFailure();
        return;
    }
    // Every new context (a reparented widget gets one) needs the fixed state again.
    renderer_ = std::make_unique<SceneRenderer>();
    renderer_->initialize();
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
    inputs.selectionToolActive = host_.currentTool() == TOOL_SELECT;
    inputs.showVariableLetters =
        host_.currentTool() == TOOL_CALCULATE || host_.currentTool() == TOOL_PARAMETER;
    inputs.mouseX = construction_->cursorX;
    inputs.mouseY = construction_->cursorY;
    inputs.invalidValueText = textOf(TXT_UNDEFINED);
    // A maximized window shows name labels as bare letters; a smaller one, and every picture
    // made off the screen, on a box of the background colour.
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        inputs.glyphLabels = window->isMaximized();
    // Rich texts are scaled to the screen's pixels per inch, counted in the device pixels
    // the frame is drawn in.
    inputs.screenPixelsPerInch = qRound(logicalDpiY() * ratio);
    inputs.constructionCursor = cursorResource_ == CURSOR_CONSTRUCTION;
    if (ConstructionTools* tools = activeTools()) {
        inputs.picks = tools->pickState().picks;
        inputs.cursor = &tools->pickState().cursor;
        inputs.cursorMessage = cursorMessage();
        // "FontMC" and "adapMC" at their defaults: red System 10 pt, or the element's colour.
        FontRecord font;
        const char face[] = "System";
        std::copy(std::begin(face), std::end(face), font.faceName.begin());
        inputs.cursorMessageFont = font;
        inputs.cursorMessageColour = 0x000000FF;
        if (!inputs.cursorMessage.empty() && construction_->hovered->colour != 0xFFFFFFFFu)
            inputs.cursorMessageColour = construction_->hovered->colour;
    }
    frameHadTessellationError_ = false;
    renderer_->renderFrame(*construction_, inputs, w, h);
    if (!frameHadTessellationError_)
        tessellationErrorReported_ = false;
}

// ---- mouse --------------------------------------------------------------------------------

QPoint DocumentView::devicePosition(const QMouseEvent* event) const {
    const QPointF p = event->position() * devicePixelRatioF();
    return {qRound(p.x()), qRound(p.y())};
}

void DocumentView::setCursorResource(int resource) {
    if (resource == cursorResource_)
        return;
    cursorResource_ = resource;
    setCursor(cursorForResource(resource));
}

void DocumentView::updateToolCursor() {
    setCursorResource(cursorResourceForTool(host_.currentTool(), elementDragging()));
}

bool DocumentView::elementDragging() const {
    return gesture_->dragging();
}

ConstructionTools* DocumentView::activeTools() {
    ConstructionTools& tools = host_.tools();
    if (!construction_ || tools.document() != construction_)
        return nullptr;
    const qreal ratio = devicePixelRatioF();
    tools.setViewSize(qRound(width() * ratio), qRound(height() * ratio));
    return &tools;
}

bool DocumentView::hoverMessageShown() const {
    return construction_ && construction_->hoveredFlag && construction_->hovered &&
           !hoverLabelHidden_;
}

void DocumentView::hideHoverLabel() {
    if (hoverLabelHidden_)
        return;
    hoverLabelHidden_ = true;
    update();
}

std::string DocumentView::cursorMessage() const {
    if (!hoverMessageShown())
        return {};
    const Element& e = *construction_->hovered;
    if (&e == construction_->intersectionCandidate.get())
        return textOf(TXT_TYPE_INTERSECTION);
    std::string text = kindName(applicationLanguage(), e.kind);
    if (e.name) {
        const std::string name = cursorMessageName(*e.name);
        if (!name.empty())
            text += " " + name;
    }
    return text;
}

void DocumentView::searchHover(QPoint position) {
    ConstructionTools* tools = activeTools();
    if (!tools)
        return;
    hoverLabelHidden_ = false;
    tools->updateHover(position.x(), position.y());
    host_.hoverChanged();
}

void DocumentView::followWithCursor(ConstructionTools& tools, QPoint position) {
    // The frame that draws the marker needs the shown flag that the move just set.
    const bool shown = construction_->cursorShown;
    tools.updateCursorPoint(position.x(), position.y());
    construction_->cursorShown = shown;
}

int DocumentView::chooseMode() const {
    const ToolMode tool = host_.currentTool();
    if (rightDown_ && leftDown_)
        return NAV_ZOOM;
    if (rightDown_) {
        const bool pans = tool == TOOL_ROTATE_VIEW || tool == TOOL_SELECT ||
                          tool == TOOL_CALCULATE || tool == TOOL_PARAMETER;
        return pans ? NAV_MOVE_VIEW : NAV_ROTATE_VIEW;
    }
    if (leftDown_) {
        if (tool == TOOL_PAN || tool == TOOL_ZOOM || tool == TOOL_ROTATE_VIEW)
            return tool;
        if (tool == TOOL_SELECT)
            return NAV_ROTATE_VIEW;
    }
    return 0;
}

void DocumentView::mousePressEvent(QMouseEvent* event) {
    if (!construction_)
        return;
    const QPoint p = devicePosition(event);
    if (!leftDown_ && !rightDown_ && !gesture_->clickPending())
        construction_->dragSnapshotTaken = false;
    if (event->button() == Qt::LeftButton) {
        ConstructionTools* tools = activeTools();
        // A press on the hovered element is a click or an element drag, never a view drag.
        const bool onHovered = tools && hoverMessageShown() && gesture_->press(p.x(), p.y());
        if (!onHovered) {
            if (tools)
                gesture_->pressAway(p.x(), p.y());
            leftDown_ = true;
            lastPosition_ = p;
        }
        setFocus(Qt::MouseFocusReason);
        if (tools) {
            if (tools->acceptsCursorPoints() && !construction_->hoveredFlag)
                followWithCursor(*tools, p);
            tools->onLeftClick(p.x(), p.y(), event->modifiers().testFlag(Qt::ControlModifier));
            host_.hoverChanged();
            host_.commandStatesChanged();
        }
    } else if (event->button() == Qt::RightButton) {
        rightDown_ = true;
        lastPosition_ = p;
        setFocus(Qt::MouseFocusReason);
        update();
    }
}

void DocumentView::navigateTo(QPoint position, Qt::KeyboardModifiers modifiers) {
    previousPosition_ = lastPosition_;
    lastPosition_ = position;
    viewMoved_ = true;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (mode_ == NAV_MOVE_VIEW && ctrl) {
        kaln::moveAnnotations(*construction_, position.x() - previousPosition_.x(),
                              position.y() - previousPosition_.y());
    } else {
        navigate(construction_->view, static_cast<NavigationMode>(mode_), shift,
                 previousPosition_.x(), previousPosition_.y(), position.x(), position.y(),
                 screenScale());
    }
    update();
}

void DocumentView::mouseMoveEvent(QMouseEvent* event) {
    if (!construction_)
        return;
    const QPoint p = devicePosition(event);
    construction_->cursorX = p.x();
    construction_->cursorY = p.y();
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool leftHeld = buttons.testFlag(Qt::LeftButton);
    // A button released outside the window never reached us.
    leftDown_ = leftDown_ && leftHeld;
    rightDown_ = rightDown_ && buttons.testFlag(Qt::RightButton);
    ConstructionTools* tools = activeTools();
    if (tools && gesture_->dragging()) {
        if (leftHeld)
            gesture_->move(p.x(), p.y());
        else
            gesture_->moveWithoutButton();
        if (!gesture_->dragging())
            updateToolCursor();
    } else if (!hoverMessageShown() && (leftDown_ || rightDown_) && p != lastPosition_) {
        const int mode = chooseMode();
        if (mode != 0) {
            mode_ = mode;
            setCursorResource(mode == NAV_MOVE_VIEW ? CURSOR_MOVE_VIEW
                              : mode == NAV_ZOOM    ? CURSOR_ZOOM
                                                    : CURSOR_ROTATE_VIEW);
            navigateTo(p, mods);
        }
    } else if (tools && gesture_->clickPending() && leftHeld) {
        if (gesture_->move(p.x(), p.y()) && gesture_->dragging()) {
            hideHoverLabel();
            updateToolCursor();
        }
    } else if (tools && buttons == Qt::NoButton && !construction_->view.autoRotate &&
               !mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::ShiftModifier)) {
        searchHover(p);
    }
    if (tools && !leftHeld && !gesture_->dragging())
        gesture_->moveWithoutButton();
    if (tools) {
        if (!mods.testFlag(Qt::ShiftModifier))
            tools->setHeightMode(false);
        const bool otherKeys = (mods & ~Qt::ShiftModifier) != Qt::NoModifier;
        if (!hoverMessageShown() && tools->acceptsCursorPoints() && buttons == Qt::NoButton &&
            !otherKeys) {
            construction_->cursorShown = true;
            followWithCursor(*tools, p);
            update();
        }
    }
    if (!leftDown_ && !rightDown_ && mode_ != 0)
        finishPress(false);
}

void DocumentView::finishPress(bool listStepRecorded) {
    if (viewMoved_ && !listStepRecorded)
        construction_->recordStep(RECORD_VIEW, false);
    viewMoved_ = false;
    construction_->dragSnapshotTaken = false;
    mode_ = 0;
    updateToolCursor();
    update();
    host_.commandStatesChanged();
}

void DocumentView::mouseReleaseEvent(QMouseEvent* event) {
    if (!construction_)
        return;
    const QPoint p = devicePosition(event);
    const Qt::KeyboardModifiers mods = event->modifiers();
    ConstructionTools* tools = activeTools();
    if (event->button() == Qt::LeftButton) {
        // An element drag or Ctrl-moved annotations already recorded this press's step.
        const bool listStep = construction_->dragSnapshotTaken;
        const bool pressed = leftDown_ || gesture_->clickPending() || gesture_->dragging();
        if (tools && pressed) {
            gesture_->release(mods.testFlag(Qt::ShiftModifier), viewMoved_);
        } else if (leftDown_ && !viewMoved_ && !mods.testFlag(Qt::ShiftModifier)) {
            construction_->currentList().setSelectionAll(false, ListScope::AllElements);
            update();
        }
        leftDown_ = false;
        if (!rightDown_)
            finishPress(listStep);
        if (tools && !construction_->view.autoRotate && !mods.testFlag(Qt::ControlModifier))
            searchHover(p);
    } else if (event->button() == Qt::RightButton) {
        rightDown_ = false;
        if (!leftDown_)
            finishPress(construction_->dragSnapshotTaken);
        if (tools && hoverMessageShown() && host_.currentTool() == TOOL_SELECT) {
            hideHoverLabel();
            gesture_->rightRelease();
        }
    }
}

void DocumentView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!construction_)
        return;
    ConstructionTools* tools = activeTools();
    if (event->button() == Qt::LeftButton && tools && hoverMessageShown() &&
        host_.currentTool() == TOOL_SELECT) {
        hideHoverLabel();
        gesture_->doubleClick();
        update();
        return;
    }
    // Without an element under the cursor a double click only clears the selection; it
    // also counts as the second press of the button.
    construction_->currentList().setSelectionAll(false, ListScope::AllElements);
    update();
    mousePressEvent(event);
}

void DocumentView::leaveEvent(QEvent* event) {
    QOpenGLWidget::leaveEvent(event);
    if (ConstructionTools* tools = activeTools()) {
        tools->onMouseLeave();
        update();
    }
}

// ---- keys ---------------------------------------------------------------------------------

void DocumentView::keyPressEvent(QKeyEvent* event) {
    ConstructionTools* tools = activeTools();
    if (tools && !event->isAutoRepeat()) {
        const int key = event->key();
        const bool select = host_.currentTool() == TOOL_SELECT;
        if (key == Qt::Key_Shift && !select && tools->acceptsCursorPoints()) {
            hideHoverLabel();
            construction_->cursorShown = true;
        }
        if (key != Qt::Key_Shift && !(key == Qt::Key_Control && !select))
            hideHoverLabel();
        if (key == Qt::Key_Shift || (key == Qt::Key_Control && !select))
            tools->setHeightMode(true);
        update();
    }
    QOpenGLWidget::keyPressEvent(event);
}

void DocumentView::keyReleaseEvent(QKeyEvent* event) {
    ConstructionTools* tools = activeTools();
    if (tools && !event->isAutoRepeat()) {
        tools->setHeightMode(false);
        if (!gesture_->dragging()) {
            if (!hoverMessageShown() && tools->acceptsCursorPoints()) {
                construction_->cursorShown = true;
                update();
            }
            if (!construction_->view.autoRotate)
                searchHover({construction_->cursorX, construction_->cursorY});
        }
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
    rotationTimer_.stop();
}

} // namespace kaln
