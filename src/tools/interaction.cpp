/*
 * Turns the mouse and key events of one document window into view movement, element drags, tool
 * clicks and a hover, and reports in an InteractionOutcome what the window has to do next. A left
 * press over a shown hover goes to SelectionGesture, which makes it a click or a drag; any other
 * left press sets leftDown_ and may move the view. Both paths share pressStepRecorded_, which says
 * that the press already has its list step, so that finishPress does not add a view step. Event
 * handlers reach the tools through activeTools, which gives null while the tools serve another
 * document.
 */
#include "tools/interaction.h"

#include <cstdlib>

#include "document/construction.h"
#include "model/elements/numbers.h"
#include "scene/camera.h"
#include "scene/hit_test.h"
#include "tools/construction_tools.h"

namespace kaln {

Interaction::Interaction(ConstructionTools& tools) : tools_(tools), gesture_(tools, *this) {}

Interaction::~Interaction() = default;

// Whatever could refer to the former document is dropped here: hover, element under edit and
// attached label. The button state goes too, so a button held across the change neither moves the
// new view nor drags in it.
void Interaction::setDocument(Construction* document) {
    document_ = document;
    leftDown_ = rightDown_ = viewMoved_ = false;
    mode_ = 0;
    pressStepRecorded_ = false;
    gesture_.moveWithoutButton();
    hover_.reset();
    underEdit_ = nullptr;
    attachedList_ = nullptr;
    attachedPosition_ = -1;
}

void Interaction::setViewSize(int width, int height, double screenScale, double pixelRatio) {
    width_ = width;
    height_ = height;
    screenScale_ = screenScale;
    pixelRatio_ = pixelRatio > 0.0 ? pixelRatio : 1.0;
}

// ---- the hover ----------------------------------------------------------------------------

void Interaction::hoverOver(Element* element) {
    if (!element) {
        hover_.reset();
        return;
    }
    // The new Hover replaces the old one whole, which destroys a candidate the old one still
    // owned. `element` must therefore not be that candidate.
    Hover h;
    h.element = element;
    hover_ = std::move(h);
}

// Changes only the element and keeps the rest of the hover. dragStep needs this once its snapshot
// has put a copied list in place and the hover must follow to the copy. Without a hover none is
// created.
void Interaction::retargetHover(Element* element) {
    if (!hover_)
        return;
    if (!element) {
        hover_.reset();
        return;
    }
    hover_->element = element;
}

// Ownership passes to the caller, while the hover itself stays, now without a candidate.
std::unique_ptr<Element> Interaction::takeCandidate() {
    return hover_ ? std::move(hover_->candidate) : nullptr;
}

// True only on the change from shown to hidden, so a label that is already hidden asks for no
// further repaint.
bool Interaction::hideLabel() {
    if (labelHidden_)
        return false;
    labelHidden_ = true;
    return true;
}

void Interaction::hideLabel(InteractionOutcome& out) {
    if (hideLabel())
        out.repaint = true;
}

// ---- the mouse and the 3D cursor ------------------------------------------------------------

void Interaction::setMousePosition(int x, int y) {
    mouseX_ = x;
    mouseY_ = y;
}

std::optional<Vec3> Interaction::placeCursorForFrame() {
    ConstructionTools* tools = activeTools();
    // TOOL_SELECT places the cursor for each frame; other tools do so only while the marker is
    // due.
    if (!tools || !(markerPending_ || tools->tool() == TOOL_SELECT))
        return std::nullopt;
    if (!updateCursorPoint(tools->sceneTransform(), mouseX_, mouseY_, cursor_, markerPending_))
        return std::nullopt;
    return cursor_.cursorPoint;
}

void Interaction::followWithCursor(ConstructionTools& tools, int x, int y) {
    // The frame that draws the marker needs the due flag that the move just set.
    const bool due = markerPending_;
    tools.updateCursorPoint(x, y);
    markerPending_ = due;
}

// ---- the gesture ------------------------------------------------------------------------------

bool Interaction::elementDragging() const {
    return gesture_.dragging();
}

// Also hands this window's size and pixel ratio to the tools, so a caller's later picks and
// transforms use them.
ConstructionTools* Interaction::activeTools() {
    if (!document_ || tools_.document() != document_)
        return nullptr;
    tools_.setViewSize(width_, height_, pixelRatio_);
    return &tools_;
}

InteractionOutcome::Cursor Interaction::toolCursor() const {
    return {tools_.tool(), elementDragging()};
}

// Both buttons together zoom whatever the tool is. The left button alone moves the view only with
// a navigation tool or TOOL_SELECT; with a construction tool it yields 0, which means that the
// view stays still.
int Interaction::chooseMode() const {
    const ToolMode tool = tools_.tool();
    if (rightDown_ && leftDown_)
        return NAV_ZOOM;
    if (rightDown_) {
        const bool pans = tool == TOOL_ROTATE_VIEW || tool == TOOL_SELECT ||
                          tool == TOOL_CALCULATE || tool == TOOL_PARAMETER;
        return pans ? NAV_MOVE_VIEW : NAV_ROTATE_VIEW;
    }
    if (leftDown_) {
        // The tool's number is returned as the mode and later cast to NavigationMode, so the two
        // enumerations have to agree for the navigation tools.
        if (isNavigationTool(tool))
            return tool;
        if (tool == TOOL_SELECT)
            return NAV_ROTATE_VIEW;
    }
    return 0;
}

void Interaction::searchHover(int x, int y, InteractionOutcome& out) {
    ConstructionTools* tools = activeTools();
    if (!tools)
        return;
    // A new search brings the label back, even when it finds the same element as before.
    labelHidden_ = false;
    if (tools->searchHover(x, y))
        out.repaint = true;
    out.hoverChanged = true;
}

void Interaction::navigateTo(int x, int y, bool shift, bool ctrl, InteractionOutcome& out) {
    const int previousX = lastX_;
    const int previousY = lastY_;
    lastX_ = x;
    lastY_ = y;
    // Set for annotations moved with Ctrl as well. When moveAnnotations has recorded a list step,
    // finishPress is told so and adds no view step.
    viewMoved_ = true;
    if (mode_ == NAV_MOVE_VIEW && ctrl) {
        // Each position is converted before the subtraction, so the steps of a press add up
        // without drift: moving from 10 to 13 and then to 17 gives P(13)-P(10) plus P(17)-P(13),
        // which is P(17)-P(10), P being the conversion.
        moveAnnotations(*this, labelPixel(x, pixelRatio_) - labelPixel(previousX, pixelRatio_),
                        labelPixel(y, pixelRatio_) - labelPixel(previousY, pixelRatio_));
    } else {
        navigate(document_->view, static_cast<NavigationMode>(mode_), shift, previousX, previousY,
                 x, y, screenScale_);
    }
    out.repaint = true;
}

// View movement is recorded once, at the end of the press, not on each move. The caller passes the
// list flag as an argument because gesture_.release may already have cleared the member.
void Interaction::finishPress(bool listStepRecorded, InteractionOutcome& out) {
    if (viewMoved_ && !listStepRecorded) {
        document_->recordStep(RECORD_VIEW, false);
        out.stepRecorded = true;
    }
    viewMoved_ = false;
    pressStepRecorded_ = false;
    mode_ = 0;
    out.cursor = toolCursor();
    out.repaint = true;
    out.commandStatesChanged = true;
}

// ---- the steps ----------------------------------------------------------------------------------

void Interaction::attachLabel(Element* number) {
    // Detaching first means that a null, an element that is no number or one outside the current
    // list leaves nothing attached. List and position are stored instead of the element, so that a
    // replaced list can be noticed before the element is touched.
    attachedList_ = nullptr;
    attachedPosition_ = -1;
    if (!document_ || !number || number->kind != EK_NUMBER)
        return;
    const ElementList& list = document_->currentList();
    int i = 0;
    for (const Element* e = list.head(); e; e = e->next(), ++i)
        if (e == number) {
            attachedList_ = &list;
            attachedPosition_ = i;
            return;
        }
}

// The stored list is only compared by address, never read. Null results when another list is
// current or when the position no longer holds a number.
Element* Interaction::attachedLabel() const {
    if (!document_ || !attachedList_ || &document_->currentList() != attachedList_)
        return nullptr;
    Element* e = document_->currentList().at(attachedPosition_);
    return e && e->kind == EK_NUMBER ? e : nullptr;
}

InteractionOutcome Interaction::press(const MouseInput& in) {
    InteractionOutcome out;
    // Has to be read before the flag is set in the next line.
    const bool cameBack = !mouseInView_;
    mouseInView_ = true;
    if (!document_)
        return out;
    // The first press after the mouse left the window (another window may have covered it
    // and gone) looks again at what lies under it.
    if (cameBack && !leftDown_ && !rightDown_ && !attachedList_ && !document_->view.autoRotate)
        searchHover(in.x, in.y, out);
    if (attachedList_) {
        // If the list was replaced in the meantime, the label is simply detached and the press
        // goes on as an ordinary one.
        const bool held = attachedLabel() != nullptr;
        attachedList_ = nullptr;
        attachedPosition_ = -1;
        // The press that puts the label down does nothing else.
        if (held) {
            out.repaint = true;
            out.takeFocus = true;
            return out;
        }
    }
    // Only the first button of a press resets the flag. A second button joining it keeps the flag,
    // so the list step already recorded continues to serve the whole press.
    if (!leftDown_ && !rightDown_ && !gesture_.clickPending())
        pressStepRecorded_ = false;
    if (in.button == MOUSE_LEFT) {
        ConstructionTools* tools = activeTools();
        // A press on the hovered element is a click or an element drag, never a view drag.
        const bool onHovered = tools && labelShown() && gesture_.press(in.x, in.y);
        if (!onHovered) {
            if (tools)
                gesture_.pressAway(in.x, in.y);
            // Stays false when the gesture has taken the press, so that chooseMode sees no left
            // button.
            leftDown_ = true;
            lastX_ = in.x;
            lastY_ = in.y;
        }
        out.takeFocus = true;
        if (tools) {
            // No move may have come before this press, so the 3D cursor is brought to the press
            // position before onLeftClick can make a point from it.
            if (tools->acceptsCursorPoints() && !hover_)
                followWithCursor(*tools, in.x, in.y);
            tools->onLeftClick(in.x, in.y, in.ctrl);
            out.hoverChanged = true;
            out.commandStatesChanged = true;
        }
    } else if (in.button == MOUSE_RIGHT) {
        rightDown_ = true;
        lastX_ = in.x;
        lastY_ = in.y;
        out.takeFocus = true;
        out.repaint = true;
    }
    return out;
}

InteractionOutcome Interaction::move(const MouseInput& in) {
    InteractionOutcome out;
    mouseInView_ = true;
    if (!document_)
        return out;
    if (Element* attached = attachedLabel()) {
        auto& r = static_cast<NumberElement*>(attached)->labelRect;
        // The shift is measured from the last known mouse position, so mouseX_ and mouseY_ may
        // only be updated after it.
        const int dx = labelPixel(in.x, pixelRatio_) - labelPixel(mouseX_, pixelRatio_);
        const int dy = labelPixel(in.y, pixelRatio_) - labelPixel(mouseY_, pixelRatio_);
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
        mouseX_ = in.x;
        mouseY_ = in.y;
        out.repaint = true;
        return out;
    }
    mouseX_ = in.x;
    mouseY_ = in.y;
    const bool leftHeld = (in.held & MOUSE_LEFT) != 0;
    const bool noButton = in.held == MOUSE_NO_BUTTON;
    // A button released outside the window never reached us.
    leftDown_ = leftDown_ && leftHeld;
    rightDown_ = rightDown_ && (in.held & MOUSE_RIGHT) != 0;
    ConstructionTools* tools = activeTools();
    // The order of the branches decides what a move means: a running drag comes first, so pressing
    // a second button cannot turn it into view movement. View movement, a pending click and the
    // hover search follow.
    if (tools && gesture_.dragging()) {
        if (leftHeld)
            gesture_.move(in.x, in.y);
        else
            gesture_.moveWithoutButton();
        if (!gesture_.dragging())
            out.cursor = toolCursor();
    } else if (!labelShown() && (leftDown_ || rightDown_) && (in.x != lastX_ || in.y != lastY_)) {
        // Reached only when the position differs from the last one. A repeated event at the press
        // position thus leaves viewMoved_ false, and the release still counts as a click.
        const int mode = chooseMode();
        if (mode != 0) {
            mode_ = mode;
            out.cursor = InteractionOutcome::Cursor{mode, false};
            navigateTo(in.x, in.y, in.shift, in.ctrl, out);
        }
    } else if (tools && gesture_.clickPending() && leftHeld) {
        // The first call is also true while the click is still within its tolerance; the second
        // check singles out the move that starts the drag.
        if (gesture_.move(in.x, in.y) && gesture_.dragging()) {
            hideLabel(out);
            out.cursor = toolCursor();
        }
    } else if (tools && noButton && !document_->view.autoRotate && !in.ctrl && !in.shift) {
        searchHover(in.x, in.y, out);
    }
    if (tools && !leftHeld && !gesture_.dragging())
        gesture_.moveWithoutButton();
    if (tools) {
        // Checked on each move, so height mode cannot stay on when the release of Shift went to
        // another window.
        if (!in.shift)
            tools->setHeightMode(false);
        const bool otherKeys = in.ctrl || in.otherModifiers;
        if (!labelShown() && tools->acceptsCursorPoints() && noButton && !otherKeys) {
            // Set before followWithCursor, which restores the value it found, so the flag is still
            // up when the frame is drawn.
            markerPending_ = true;
            followWithCursor(*tools, in.x, in.y);
            out.repaint = true;
        } else if (tools->tool() == TOOL_SELECT) {
            // As the next frame would: whether Shift may lift a grabbed point then depends on
            // this move alone, not on a frame having been drawn since.
            followWithCursor(*tools, in.x, in.y);
        }
    }
    // A view movement is still under way although no button is down, so its release was missed and
    // the press is closed here.
    if (!leftDown_ && !rightDown_ && mode_ != 0)
        finishPress(false, out);
    return out;
}

InteractionOutcome Interaction::release(const MouseInput& in) {
    InteractionOutcome out;
    mouseInView_ = true;
    if (!document_)
        return out;
    ConstructionTools* tools = activeTools();
    if (in.button == MOUSE_LEFT) {
        // An element drag or Ctrl-moved annotations already recorded this press's step.
        const bool listStep = pressStepRecorded_;
        // A press taken by the gesture leaves leftDown_ false, so all three states are asked. None
        // of them holds after a press that only put a label down.
        const bool pressed = leftDown_ || gesture_.clickPending() || gesture_.dragging();
        if (tools && pressed) {
            // This clears pressStepRecorded_, which is why listStep was read beforehand.
            gesture_.release(in.shift, viewMoved_);
        } else if (leftDown_ && !viewMoved_ && !in.shift) {
            // While the tools serve another document, a plain click still clears this window's
            // selection.
            document_->currentList().setSelectionAll(false, ListScope::AllElements);
            out.repaint = true;
        }
        leftDown_ = false;
        // With the right button still down the press goes on, and its step waits for the last
        // button.
        if (!rightDown_) {
            finishPress(listStep, out);
            out.stepRecorded = out.stepRecorded || listStep;
        }
        if (tools && !document_->view.autoRotate && !in.ctrl)
            searchHover(in.x, in.y, out);
    } else if (in.button == MOUSE_RIGHT) {
        rightDown_ = false;
        if (!leftDown_) {
            const bool listStep = pressStepRecorded_;
            finishPress(listStep, out);
            out.stepRecorded = out.stepRecorded || listStep;
        }
        if (tools && labelShown() && tools_.tool() == TOOL_SELECT) {
            // While a label is shown, move does not navigate, which leaves the right button free
            // to open the editor. The press is closed first, since the editor may replace the
            // list.
            hideLabel(out);
            gesture_.rightRelease();
        }
    }
    return out;
}

InteractionOutcome Interaction::doubleClick(const MouseInput& in) {
    InteractionOutcome out;
    mouseInView_ = true;
    if (!document_)
        return out;
    ConstructionTools* tools = activeTools();
    if (in.button == MOUSE_LEFT && tools && labelShown() && tools_.tool() == TOOL_SELECT) {
        hideLabel(out);
        // This press is not passed to press(), so the release that follows finds no pending click
        // and does not toggle the element.
        gesture_.doubleClick();
        out.repaint = true;
        return out;
    }
    // Without an element under the cursor a double click only clears the selection; it
    // also counts as the second press of the button.
    document_->currentList().setSelectionAll(false, ListScope::AllElements);
    out.repaint = true;
    out |= press(in);
    return out;
}

InteractionOutcome Interaction::leave() {
    InteractionOutcome out;
    mouseInView_ = false;
    if (activeTools()) {
        // An invalid point also keeps setHeightMode from switching on while the mouse is away.
        cursor_.cursorPointValid = false;
        out.repaint = true;
    }
    // Nothing lies under a mouse outside the window: the cursor message and the name in the
    // status bar go, unless a press still holds the element.
    const bool held = leftDown_ || rightDown_ || gesture_.clickPending() || gesture_.dragging();
    if (hover_ && !held) {
        hover_.reset();
        out.repaint = true;
        out.hoverChanged = true;
    }
    return out;
}

InteractionOutcome Interaction::keyPress(ViewKey key) {
    InteractionOutcome out;
    ConstructionTools* tools = activeTools();
    if (!tools)
        return out;
    const bool select = tools->tool() == TOOL_SELECT;
    if (key == ViewKey::Shift && !select && tools->acceptsCursorPoints()) {
        hideLabel(out);
        markerPending_ = true;
    }
    // Shift keeps the label here because with TOOL_SELECT it may lift a grabbed point; Control
    // keeps it in other tools, where it switches the height mode. Other keys hide it.
    if (key != ViewKey::Shift && !(key == ViewKey::Control && !select))
        hideLabel(out);
    if (key == ViewKey::Shift || (key == ViewKey::Control && !select))
        tools->setHeightMode(true);
    out.repaint = true;
    return out;
}

InteractionOutcome Interaction::keyRelease() {
    InteractionOutcome out;
    ConstructionTools* tools = activeTools();
    if (!tools)
        return out;
    // No key is passed in, so the release of any key ends height mode.
    tools->setHeightMode(false);
    // dragStep works on the hovered element, so a search during a drag could exchange it for
    // another.
    if (!gesture_.dragging()) {
        if (!labelShown() && tools->acceptsCursorPoints()) {
            markerPending_ = true;
            out.repaint = true;
        }
        if (!document_->view.autoRotate)
            searchHover(mouseX_, mouseY_, out);
    }
    return out;
}

// ---- SelectionGesture -------------------------------------------------------------------------

bool SelectionGesture::press(int x, int y) {
    // Has to come first, since it clears clickPending_.
    pressAway(x, y);
    clickPending_ = tools_.document() && interaction_.hovered();
    return clickPending_;
}

void SelectionGesture::pressAway(int x, int y) {
    clickPending_ = false;
    dragging_ = false;
    pressX_ = lastX_ = x;
    pressY_ = lastY_ = y;
}

// True means that the gesture has a use for the move, be it a drag step or a click still pending.
bool SelectionGesture::move(int x, int y) {
    if (!tools_.document())
        return false;
    if (dragging_) {
        tools_.dragStep(x, y, lastX_, lastY_);
        lastX_ = x;
        lastY_ = y;
        return true;
    }
    if (!clickPending_)
        return false;
    // More than one pixel on either axis starts the drag: after a press at (100, 100), (101, 101)
    // is still a click and (102, 100) a drag. With other tools the click stays pending at any
    // distance.
    if (tools_.tool() == TOOL_SELECT && interaction_.hovered() &&
        (std::abs(x - pressX_) > 1 || std::abs(y - pressY_) > 1)) {
        // lastX_ and lastY_ still hold the press position, so no distance is lost: pressed at 100
        // and started at 102, the next move to 105 drags from 100 to 105.
        dragging_ = true;
        tools_.beginElementDrag();
    }
    return true;
}

void SelectionGesture::moveWithoutButton() {
    dragging_ = false;
    clickPending_ = false;
}

void SelectionGesture::release(bool shift, bool viewMoved) {
    Construction* doc = tools_.document();
    if (!doc) {
        clickPending_ = dragging_ = false;
        return;
    }
    Element* h = interaction_.hovered();
    if (tools_.tool() == TOOL_SELECT && h && clickPending_ && !dragging_) {
        h->selected = h->selected ? 0 : 1;
        if (doc->observer.redraw)
            doc->observer.redraw();
    } else if (!viewMoved && !shift) {
        // Also reached at the end of an element drag and by clicks with other tools, so these
        // clear the selection too. Shift or a moved view keeps it.
        doc->currentList().setSelectionAll(false, ListScope::AllElements);
        if (doc->observer.redraw)
            doc->observer.redraw();
    }
    if (dragging_ && doc->observer.refreshListPane)
        doc->observer.refreshListPane();
    interaction_.setPressStepRecorded(false);
    clickPending_ = false;
    dragging_ = false;
}

void SelectionGesture::rightRelease() {
    Element* h = interaction_.hovered();
    if (!tools_.document() || tools_.tool() != TOOL_SELECT || !h)
        return;
    tools_.editElement(*h);
}

void SelectionGesture::doubleClick() {
    tools_.doubleClickAction();
}

} // namespace kaln
