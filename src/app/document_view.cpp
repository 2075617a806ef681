/*
 * Shows one construction in an OpenGL widget and lets the user work on it with mouse and keys.
 * Events are translated into device-pixel input for the interaction object, and apply carries out
 * the outcome it returns: focus, cursor, repaint and notices to the host. Commands change the
 * construction's view state directly, then ask for a repaint and tell the host. paintGL collects
 * what the host, the tools and the interaction know into one set of inputs for the renderer, which
 * exists only once initializeGL has found a usable context. The cursor pictures are drawn here
 * too, chosen by resource number.
 */
#include "app/document_view.h"

#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <GL/gl.h>

#include <map>

#include "app/language_table.h"
#include "app/message_service.h"
#include "app/menus.h"
#include "tools/construction_tools.h"
#include "view/scene_text.h"
#include "model/construction.h"
#include "view/scene_renderer.h"

namespace kaln {

// ---- Cursors ------------------------------------------------------------------------------

int cursorResourceForTool(int tool, bool dragging) {
    // Dragging matters for the select tool alone. The cases come before the range test in the
    // default, so tool 3 gets 188 although it lies between 1 and 35; the numbers in that range
    // without a case of their own share 142, and whatever is left gets the plain arrow, 135.
    switch (tool) {
    case tool::SELECT: return dragging ? 164 : 135;
    case 3: return 188;
    case 4:
    case tool::CALCULATE:
    case tool::PARAMETER: return 135;
    case 38: return 148;
    case 39: return 136;
    case 40: return 160;
    case 41: return 161;
    case tool::MOVE_VIEW: return 138;
    case tool::ZOOM: return 139;
    case tool::ROTATE_VIEW: return 140;
    default: return tool >= 1 && tool <= 35 ? 142 : 135;
    }
}

namespace {

// The drawing functions below use fixed coordinates inside this square, so a change here would not
// scale the pictures.
constexpr int CURSOR_SIZE = 32;

QPen outline(double width = 1.0) {
    QPen p(Qt::black, width);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

void drawArrow(QPainter& p) {
    const QPolygonF arrow(
        {{1, 1}, {1, 18}, {5.5, 14}, {8.5, 21}, {11, 20}, {8, 13.5}, {13.5, 13.5}});
    p.setPen(outline());
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
}

// The direction should be about one unit long, since it scales the head: 5 pixels deep and 6 wide
// at the base. A tip at (10, 10) pointing along (1, 0) gives the base corners (5, 13) and (5, 7).
void drawHead(QPainter& p, QPointF tip, QPointF direction) {
    const QPointF side(-direction.y() * 3, direction.x() * 3);
    const QPointF back = tip - direction * 5;
    p.drawPolygon(QPolygonF({tip, back + side, back - side}));
}

void drawFourWayArrow(QPainter& p, QPointF c, double r) {
    // The wide white strokes go down first and the thin black ones over them, which leaves a white
    // rim that keeps the arrow visible on a dark scene. The black shafts end 3 pixels short, where
    // the heads cover them.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(0, -r), c + QPointF(0, r));
    p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(0, -r + 3), c + QPointF(0, r - 3));
    p.drawLine(c + QPointF(-r + 3, 0), c + QPointF(r - 3, 0));
    p.setBrush(Qt::black);
    p.setPen(QPen(Qt::white, 1));
    drawHead(p, c + QPointF(0, -r), {0, -1});
    drawHead(p, c + QPointF(0, r), {0, 1});
    drawHead(p, c + QPointF(-r, 0), {-1, 0});
    drawHead(p, c + QPointF(r, 0), {1, 0});
}

void drawCross(QPainter& p, QPointF c, double r) {
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
    p.drawLine(c + QPointF(0, -r), c + QPointF(0, r));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
    p.drawLine(c + QPointF(0, -r), c + QPointF(0, r));
}

// Each picture with its hot spot.
QPoint drawCursor(QPainter& p, int resource) {
    // The middle of pixel 15, so that the pictures drawn around it agree with the hot spot (15,
    // 15) they return.
    const QPointF centre(15.5, 15.5);
    switch (resource) {
    case 138: drawFourWayArrow(p, centre, 13); return {15, 15};
    case 139: {
        p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.setPen(QPen(Qt::black, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
        return {12, 12};
    }
    case 140: {
        // Two passes over the same arcs, wide white and then narrow black, for the same rim as the
        // other pictures have.
        for (auto [colour, width] :
             {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 1.8}}) {
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three
            // o'clock. This arc runs from 200 to 340 degrees along the bottom, the next from 20 to
            // 160 along the top, and the gaps at the sides leave room for the heads.
            p.drawArc(QRectF(4, 8, 24, 16), 200 * 16, 140 * 16);
            p.drawArc(QRectF(4, 8, 24, 16), 20 * 16, 140 * 16);
        }
        p.setBrush(Qt::black);
        p.setPen(QPen(Qt::white, 1));
        drawHead(p, QPointF(27.5, 13), {0.5, -0.87});
        drawHead(p, QPointF(4.5, 19), {-0.5, 0.87});
        p.setPen(outline());
        p.setBrush(Qt::white);
        p.drawEllipse(centre, 3, 3);
        return {15, 15};
    }
    case 142: drawCross(p, centre, 10); return {15, 15};
    case 188:
        drawCross(p, centre, 10);
        p.setPen(QPen(Qt::black, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 5, 5);
        return {15, 15};
    case 148:
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(QPointF(15.5, 6), QPointF(15.5, 25));
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(15.5, 6), QPointF(15.5, 25));
        p.drawLine(QPointF(12, 6), QPointF(19, 6));
        p.drawLine(QPointF(12, 25), QPointF(19, 25));
        return {15, 15};
    case 136:
        drawArrow(p);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(250, 210, 60));
        p.drawPolygon(QPolygonF({{15, 28}, {17, 22}, {27, 12}, {30, 15}, {20, 25}}));
        return {1, 1};
    case 160:
        drawArrow(p);
        p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 18), QPointF(28, 28));
        p.drawLine(QPointF(28, 18), QPointF(18, 28));
        return {1, 1};
    case 161:
        drawArrow(p);
        p.setPen(outline());
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(14, 19, 16, 9));
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(22, 23.5), 2.5, 2.5);
        return {1, 1};
    case 164:
        drawArrow(p);
        drawFourWayArrow(p, QPointF(22, 22), 8);
        return {1, 1};
    // Serves 135 and every number that has no picture of its own.
    default: drawArrow(p); return {1, 1};
    }
}

} // namespace

// Each picture is drawn on first request and kept for the rest of the run, shared by all views.
// Pixmaps need the running GUI application, so this must not be called before it exists, and only
// from its thread.
QCursor cursorForResource(int resource) {
    static std::map<int, QCursor> made;
    const auto it = made.find(resource);
    if (it != made.end())
        return it->second;
    QPixmap pixmap(CURSOR_SIZE, CURSOR_SIZE);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPoint hotSpot = drawCursor(p, resource);
    // The painter has to let go of the pixmap before the cursor is made from it.
    p.end();
    return made.emplace(resource, QCursor(pixmap, hotSpot.x(), hotSpot.y())).first->second;
}

// ---- DocumentView -------------------------------------------------------------------------

DocumentView::DocumentView(ViewHost& host, QWidget* parent)
    : QOpenGLWidget(parent), host_(host), interaction_(host.tools()) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setMinimumSize(64, 48);
    rotationTimer_.setInterval(AUTO_ROTATION_PERIOD_MS);
    connect(&rotationTimer_, &QTimer::timeout, this, &DocumentView::rotationTick);
    // Asks the host for its current tool, so the host must be able to answer while the view is
    // still being built.
    updateToolCursor();
}

DocumentView::~DocumentView() {
    // The renderer's quadric and caches belong to this widget's context.
    makeCurrent();
    // Released by hand while the context is current; the member's own destruction would come only
    // after doneCurrent.
    renderer_.reset();
    doneCurrent();
}

void DocumentView::setConstruction(Construction* construction) {
    construction_ = construction;
    // Stopped whatever comes next, so the rotation of the previous construction does not carry
    // over. Null is allowed: the commands then return early and paintGL only clears to black.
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
    // The screen's height is converted from logical to physical pixels: 1080 at a ratio of 1.5 is
    // passed on as 1620.
    return screenScaleFor(qRound(s->geometry().height() * s->devicePixelRatio()));
}

// ---- commands -----------------------------------------------------------------------------

void DocumentView::toggleAutoRotate() {
    if (!construction_)
        return;
    // Switching off goes through stopAutoRotate, which also records the step in the history.
    if (construction_->view.autoRotate) {
        stopAutoRotate();
        return;
    }
    construction_->view.autoRotate = 1;
    host_.selectTool(tool::SELECT);
    rotationTimer_.start();
    host_.commandStatesChanged();
}

void DocumentView::stopAutoRotate() {
    // Does nothing when no rotation is running, so a caller need not check first and no needless
    // step gets recorded.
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
    // Marks the document as changed but records no step, unlike showStandardView.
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
    // The timer ends itself when the flag or the construction has gone, so code that clears the
    // flag elsewhere need not know about the timer.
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
    // Queued, so the host is called after the current paint has returned, and not at all if this
    // view is destroyed before then.
    QMetaObject::invokeMethod(this, [this] { host_.openGlUnavailable(); }, Qt::QueuedConnection);
}

void DocumentView::initializeGL() {
    // The scene is drawn in immediate mode, which a core-profile context does not have.
    if (context()->format().profile() == QSurfaceFormat::CoreProfile) {
        // Without a renderer paintGL falls back to clearing the frame, which a core-profile
        // context can still do.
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
    // Two flags work together. This one marks the frame being drawn; tessellationErrorReported_
    // stays set until a frame passes without an error. Frames that go bad, bad, good, bad
    // therefore bring two messages, not three.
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
    // Qt gives the widget's size in logical pixels, while the renderer needs the device pixels of
    // the framebuffer.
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
        host_.currentTool() == tool::CALCULATE || host_.currentTool() == tool::PARAMETER;
    inputs.mouseX = interaction_.mouseX();
    inputs.mouseY = interaction_.mouseY();
    inputs.underEdit = interaction_.underEdit();
    inputs.invalidValueText = textOf(20620);
    // A maximized window shows name labels as bare letters; a smaller one, and every picture
    // made off the screen, on a box of the background colour.
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        inputs.glyphLabels = window->isMaximized();
    // Rich texts are scaled to the screen's pixels per inch, counted in the device pixels
    // the frame is drawn in.
    inputs.screenPixelsPerInch = qRound(logicalDpiY() * ratio);
    // Follows the cursor actually shown, the plain cross of the construction tools, and not the
    // tool number.
    inputs.constructionCursor = cursorResource_ == 142;
    // A resize leads to a paint without a mouse event, so the interaction is told the size here,
    // before it places the cursor for this frame.
    tellViewSize();
    ConstructionTools& tools = host_.tools();
    // The host's tools work on one document at a time. A view of another construction is drawn
    // without picks, marker or message.
    if (tools.document() == construction_) {
        inputs.picks = tools.pickState().picks;
        inputs.cursorMarker = interaction_.placeCursorForFrame();
        inputs.cursorMessage = cursorMessage();
        // "FontMC" and "adapMC" at their defaults: red System 10 pt, or the element's colour.
        FontRecord font;
        const char face[] = "System";
        // The range includes the closing zero, so seven characters are copied and faceName must
        // have room for them.
        std::copy(std::begin(face), std::end(face), font.faceName.begin());
        inputs.cursorMessageFont = font;
        // Red sits in the lowest byte of a colour. An element whose colour is 0xFFFFFFFF keeps
        // this red for its message.
        inputs.cursorMessageColour = 0x000000FF;
        if (!inputs.cursorMessage.empty() && interaction_.hovered()->colour != 0xFFFFFFFFu)
            inputs.cursorMessageColour = interaction_.hovered()->colour;
    }
    // Cleared just before the frame, because the error handler sets it from inside renderFrame.
    frameHadTessellationError_ = false;
    renderer_->renderFrame(*construction_, inputs, w, h);
    if (!frameHadTessellationError_)
        tessellationErrorReported_ = false;
}

// ---- mouse --------------------------------------------------------------------------------

void DocumentView::tellViewSize() {
    const qreal ratio = devicePixelRatioF();
    interaction_.setViewSize(qRound(width() * ratio), qRound(height() * ratio), screenScale());
}

MouseInput DocumentView::mouseInput(const QMouseEvent* event) {
    tellViewSize();
    // Folds Qt's buttons into the interaction's three bits. Left and middle held together give
    // MOUSE_LEFT and MOUSE_OTHER.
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
    // Brings the position into the same device pixels as the view size: (100, 40) at a ratio of
    // 1.5 becomes (150, 60).
    const QPointF p = event->position() * devicePixelRatioF();
    const Qt::KeyboardModifiers mods = event->modifiers();
    MouseInput in;
    in.x = qRound(p.x());
    in.y = qRound(p.y());
    in.button = bits(event->button());
    // The buttons still down after the event. On a release the one just let go appears in button
    // but no longer here.
    in.held = bits(event->buttons());
    in.shift = mods.testFlag(Qt::ShiftModifier);
    in.ctrl = mods.testFlag(Qt::ControlModifier);
    in.otherModifiers = (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) != Qt::NoModifier;
    return in;
}

void DocumentView::apply(const InteractionOutcome& outcome) {
    // The parts of an outcome are independent of each other. The host is told last, when the view
    // already has its new cursor and its repaint is requested.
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
    if (resource == cursorResource_)
        return;
    cursorResource_ = resource;
    setCursor(cursorForResource(resource));
}

void DocumentView::updateToolCursor() {
    // Takes the tool from the host, where apply takes it from the outcome of an event.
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
    // This test must come first, because the hover is dereferenced right after it.
    if (!interaction_.labelShown())
        return {};
    const Hover& hover = *interaction_.hover();
    if (hover.isCandidate())
        return textOf(50850);
    const Element& e = *hover.element;
    // The kind's name, followed by the element's name when there is one to show: "Point" and "A"
    // would give "Point A", and an empty cursorMessageName leaves the kind alone.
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
    // Leaving does not pass through mouseInput, which otherwise passes on the size.
    tellViewSize();
    apply(interaction_.leave());
}

// ---- keys ---------------------------------------------------------------------------------

void DocumentView::keyPressEvent(QKeyEvent* event) {
    // A held key repeats its press; only the first one reaches the interaction, so holding Shift
    // counts as a single change.
    if (!event->isAutoRepeat()) {
        const int key = event->key();
        tellViewSize();
        apply(interaction_.keyPress(key == Qt::Key_Shift     ? ViewKey::Shift
                                    : key == Qt::Key_Control ? ViewKey::Control
                                                             : ViewKey::Other));
    }
    // The base class gets every press, repeats included, and by ignoring it lets the key travel on
    // to the parent widget.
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
    // Only the timer stops. The autoRotate flag stays set, so the rotation is merely paused and
    // focusInEvent takes it up again.
    rotationTimer_.stop();
}

} // namespace kaln
