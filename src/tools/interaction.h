#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "geometry/vec3.h"
#include "model/elements/element.h"
#include "scene/cursor.h"

// What the mouse is doing in one document window: the element under it, the 3D cursor, the
// press or drag in progress and the navigation it makes. The window hands each mouse and key
// event to a step here and does what the step's outcome asks (repaint, cursor shape, status
// bar); the renderer only reads what is drawn from here (the cursor message, the marker).

namespace kaln {

class Construction;
class ElementList;
class ConstructionTools;
class Interaction;

// What lies under the mouse, as the last hover search left it.
struct Hover {
    Element* element = nullptr; // never null in a hover
    Vec3 hitPoint;              // where the pick ray met it
    // The intersection point offered under the mouse, owned here until a click takes it;
    // while it is offered, `element` is this point.
    std::unique_ptr<Element> candidate;

    bool isCandidate() const { return candidate && candidate.get() == element; }
};

// Mouse buttons as a set of bits.
enum MouseButton : uint32_t {
    MOUSE_NO_BUTTON = 0,
    MOUSE_LEFT = 1,
    MOUSE_RIGHT = 2,
    MOUSE_OTHER = 4, // the middle button and any further ones
};

// One mouse event in the window's terms.
struct MouseInput {
    int x = 0; // device pixels of the view, y downwards
    int y = 0;
    uint32_t button = MOUSE_NO_BUTTON; // the button pressed or released by the event
    uint32_t held = MOUSE_NO_BUTTON;   // the buttons held after the event
    bool shift = false;
    bool ctrl = false;
    bool otherModifiers = false; // Alt, Meta and the like
};

enum class ViewKey { Shift, Control, Other };

// What the window must do after a step.
struct InteractionOutcome {
    // A button press gives the view the keyboard focus.
    bool takeFocus = false;
    bool repaint = false;
    // What lies under the mouse may have changed: the status bar names it.
    bool hoverChanged = false;
    // Something the menus and toolbar reflect (undo, check marks) may have changed.
    bool commandStatesChanged = false;
    // An undo step was recorded (a view step at the end of a navigation drag, or the list
    // step of an element drag).
    bool stepRecorded = false;
    // The cursor shape changes to that of a tool (or of a navigation mode, which shares its
    // number with its tool); dragging shows the drag cursor of the selection tool.
    struct Cursor {
        int32_t tool = 0;
        bool dragging = false;
    };
    std::optional<Cursor> cursor;

    // What a later step of the same event asks as well; its cursor wins.
    InteractionOutcome& operator|=(const InteractionOutcome& o) {
        takeFocus = takeFocus || o.takeFocus;
        repaint = repaint || o.repaint;
        hoverChanged = hoverChanged || o.hoverChanged;
        commandStatesChanged = commandStatesChanged || o.commandStatesChanged;
        stepRecorded = stepRecorded || o.stepRecorded;
        if (o.cursor)
            cursor = o.cursor;
        return *this;
    }
};

// The selection tool's handling of the left and right buttons: a click on the hovered element
// toggles its selection, a click elsewhere clears the selection, a press on the hovered
// element that moves more than a pixel drags it.
class SelectionGesture {
  public:
    SelectionGesture(ConstructionTools& tools, Interaction& interaction)
        : tools_(tools), interaction_(interaction) {}

    // Left press while the hovered element's label is shown, before the tool gets the
    // click. True when it is a press on the hovered element: the window must not start a
    // view drag.
    bool press(int x, int y);
    // Left press with no label shown (Ctrl hides it, for one): no click on an element is
    // remembered, so the release only clears the selection or ends a view drag.
    void pressAway(int x, int y);
    // A move with the left button held. True when the gesture used it (a drag started or
    // moved on); the window then does not navigate.
    bool move(int x, int y);
    // A move without the left button: a drag whose release was missed ends.
    void moveWithoutButton();
    // Left release. `viewMoved`: the view navigated during this press.
    void release(bool shift, bool viewMoved);
    // Right release: the editor of the hovered element.
    void rightRelease();
    void doubleClick();

    bool clickPending() const { return clickPending_; }
    bool dragging() const { return dragging_; }

  private:
    ConstructionTools& tools_;
    Interaction& interaction_;
    bool clickPending_ = false;
    bool dragging_ = false;
    int pressX_ = 0;
    int pressY_ = 0;
    int lastX_ = 0;
    int lastY_ = 0;
};

class Interaction {
  public:
    // `tools` are the application's; they act on this window while its construction is
    // theirs.
    explicit Interaction(ConstructionTools& tools);
    ~Interaction();
    Interaction(const Interaction&) = delete;
    Interaction& operator=(const Interaction&) = delete;

    // The construction of the window; null detaches. Forgets the hover and any gesture.
    void setDocument(Construction* document);
    Construction* document() const { return document_; }
    // The view's size in device pixels, its screen's height / 600 (mouse navigation) and its
    // device pixels per pixel of the window-anchored rectangles.
    void setViewSize(int width, int height, double screenScale, double pixelRatio = 1.0);
    double pixelRatio() const { return pixelRatio_; }

    // ---- the hover ----------------------------------------------------------------------

    const std::optional<Hover>& hover() const { return hover_; }
    // The hovered element, null when nothing is hovered.
    Element* hovered() const { return hover_ ? hover_->element : nullptr; }
    void setHover(Hover hover) { hover_ = std::move(hover); }
    // A hover on `element` alone, without hit point or candidate.
    void hoverOver(Element* element);
    // The one way to forget what lies under the mouse (with its candidate).
    void clearHover() { hover_.reset(); }
    // The drag's first step works on a copy of the list: the hover follows the element there.
    void retargetHover(Element* element);
    // The candidate leaves the hover for the click that uses it; the hover stays on it.
    std::unique_ptr<Element> takeCandidate();

    // The cursor message of the hovered element is hidden until the next hover search;
    // true when it was shown.
    bool hideLabel();
    // The hovered element's message is drawn next to the mouse.
    bool labelShown() const { return document_ && hover_ && !labelHidden_; }

    // A number just placed by the calculator: its label follows the mouse until the next
    // press, which only lets it go. Undone or replaced lists let it go as well.
    void attachLabel(Element* number);
    Element* attachedLabel() const;

    // The element an editor has open, whose variables the frames letter.
    Element* underEdit() const { return underEdit_; }
    void setUnderEdit(Element* element) { underEdit_ = element; }

    // ---- the mouse and the 3D cursor ----------------------------------------------------

    // The last mouse position, in device pixels.
    int mouseX() const { return mouseX_; }
    int mouseY() const { return mouseY_; }
    void setMousePosition(int x, int y);
    // False from the moment the mouse leaves the window until it moves, presses or releases
    // there again.
    bool mouseInView() const { return mouseInView_; }
    CursorState& cursor() { return cursor_; }
    const CursorState& cursor() const { return cursor_; }
    // The marker of the 3D cursor is to be drawn by the next frame.
    bool markerPending() const { return markerPending_; }
    // The flag itself, which moving the cursor above the horizon clears.
    bool& markerPendingFlag() { return markerPending_; }
    // Before each frame of the window: the 3D cursor follows the mouse as the frame shows it,
    // while the marker is due or the selection tool is active. The position of the marker
    // to draw, if any; the marker is then no longer due.
    std::optional<Vec3> placeCursorForFrame();

    // ---- the gesture ----------------------------------------------------------------------

    SelectionGesture& gesture() { return gesture_; }
    const SelectionGesture& gesture() const { return gesture_; }
    bool elementDragging() const;
    // The press wrote into a list step of its own (an element drag, Ctrl-moved annotations):
    // its end records no view step.
    bool pressStepRecorded() const { return pressStepRecorded_; }
    void setPressStepRecorded(bool on) { pressStepRecorded_ = on; }
    // The mode of the navigation drag in progress, 0 when none.
    int navigationMode() const { return mode_; }

    // ---- the steps ------------------------------------------------------------------------

    InteractionOutcome press(const MouseInput& in);
    InteractionOutcome move(const MouseInput& in);
    InteractionOutcome release(const MouseInput& in);
    // A double click; without an element under the cursor it also counts as a press.
    InteractionOutcome doubleClick(const MouseInput& in);
    // The mouse left the view: the 3D cursor offers no position until it is back.
    InteractionOutcome leave();
    // A key pressed or released while the view has the focus (auto-repeats left out).
    InteractionOutcome keyPress(ViewKey key);
    InteractionOutcome keyRelease();

  private:
    // The tools when they work on this window's construction, told the view's size; else null.
    ConstructionTools* activeTools();
    int chooseMode() const;
    void navigateTo(int x, int y, bool shift, bool ctrl, InteractionOutcome& out);
    void searchHover(int x, int y, InteractionOutcome& out);
    // The 3D cursor follows the mouse at once, not only at the next frame, so that a click
    // right after a move finds its position.
    void followWithCursor(ConstructionTools& tools, int x, int y);
    void finishPress(bool listStepRecorded, InteractionOutcome& out);
    InteractionOutcome::Cursor toolCursor() const;
    void hideLabel(InteractionOutcome& out);

    ConstructionTools& tools_;
    Construction* document_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    double screenScale_ = 1.0;
    double pixelRatio_ = 1.0;

    std::optional<Hover> hover_;
    bool labelHidden_ = false;
    Element* underEdit_ = nullptr;
    const ElementList* attachedList_ = nullptr;
    int attachedPosition_ = -1;

    int mouseX_ = 0;
    int mouseY_ = 0;
    bool mouseInView_ = true;
    CursorState cursor_;
    bool markerPending_ = false;

    SelectionGesture gesture_;
    bool pressStepRecorded_ = false;
    bool leftDown_ = false;
    bool rightDown_ = false;
    int lastX_ = 0;
    int lastY_ = 0;
    int mode_ = 0;
    bool viewMoved_ = false;
};

} // namespace kaln
