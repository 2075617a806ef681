#pragma once

#include <cstdint>
#include <memory>

#include "document/construction.h"
#include "scene/camera.h"
#include "scene/hit_test.h"
#include "tools/interaction.h"
#include "tools/pick_state.h"
#include "tools/tool_modes.h"
#include "tools/tool_services.h"

// The construction tools of the active document: choosing a tool, deciding what lies under
// the mouse, turning left clicks into new elements, and the selection tool's drags and
// editors. Window positions are pixels of the document window's client area (device
// pixels, y downwards), the same the renderer draws with.

namespace kaln {

// A window position for a new number or coordinates display.
struct LabelPosition {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(LabelPosition, LabelPosition) = default;
};

// How a tool change treats its surroundings. A menu choice shows the tool's button pressed
// and puts the 3D cursor back at height 0; the restart after each construction step does
// neither, so the cursor keeps its height.
struct ToolModeChange {
    bool updateButtons = true;
    bool resetHeight = true;
};
inline constexpr ToolModeChange CHOOSE_TOOL{};
inline constexpr ToolModeChange RESTART_TOOL{.updateButtons = false, .resetHeight = false};

// Hover distances closer than this count as equal; the later element wins.
inline constexpr double HOVER_DISTANCE_TOLERANCE = 1e-6;

// A new intersection point of a, b (and the third plane c, or null) following solution 0 or
// 1, with the given appearance; null when the elements have no intersection type, when two
// of them are the same element, or when solution 1 is asked of a pair without a circle, an
// arc or a sphere.
std::unique_ptr<Element> makeIntersectionPoint(Element* a, Element* b, Element* c, int32_t solution,
                                               const ElementStyle& style);

// Move view with Ctrl: every window-anchored element (number, coordinates display, text) of
// the window's construction moves by (dx, dy) pixels instead of the camera. The first move of
// a press records the list step that the whole press writes into, unless an element drag
// already did.
void moveAnnotations(Interaction& window, int dx, int dy);

class ConstructionTools {
  public:
    ConstructionTools(PickState& state, ToolDialogs& dialogs, ToolFrame& frame,
                      const ToolDefaults& defaults = ToolDefaults::standard());
    ConstructionTools(const ConstructionTools&) = delete;
    ConstructionTools& operator=(const ConstructionTools&) = delete;

    // ---- surroundings ---------------------------------------------------------------------

    // The active document's window (its interaction, with the construction it shows) and the
    // window's client size; null when no document is active. Changing documents does not
    // reset the tool: the window layer then calls setToolMode(TOOL_SELECT, CHOOSE_TOOL) as
    // activation demands.
    // `pixelRatio`: the window's device pixels per pixel of its window-anchored rectangles.
    void setDocument(Interaction* window, int width, int height, double pixelRatio = 1.0);
    void setViewSize(int width, int height, double pixelRatio = 1.0);
    Construction* document() const { return document_; }
    // What the mouse is doing in the active document's window: the hover, the 3D cursor.
    Interaction* interaction() const { return interaction_; }
    // The application's switch that shows hidden elements (they can then be picked too).
    void setShowHidden(bool show) { showHidden_ = show; }
    bool showHidden() const { return showHidden_; }
    void setDefaults(const ToolDefaults& defaults) { defaults_ = defaults; }
    const ToolDefaults& defaults() const { return defaults_; }
    PickState& pickState() { return state_; }
    const PickState& pickState() const { return state_; }
    ToolMode tool() const { return state_.tool; }

    // ---- tool modes -----------------------------------------------------------------------

    // Chooses `tool` with an empty pick state. Ignores a number that is no tool.
    void setToolMode(ToolMode tool, ToolModeChange change);
    // Picking may make free points at the 3D cursor and offer intersection candidates.
    bool acceptsCursorPoints() const;
    bool onlyPointsSelectable() const;
    // A click on `element` makes a point on it.
    bool pointPlaceable(const Element& element) const;

    // The menu commands that choose tools (5000-5950) and Esc (32819). False for any other
    // command.
    bool runCommand(int32_t command);
    bool commandEnabled(int32_t command) const;
    bool commandChecked(int32_t command) const;
    // The language text of the status bar: 20000 without a document, else the tool's prompt
    // (to which the window adds " : [", the hovered element's type name and "]").
    int32_t promptKey() const;
    // The help context id F1 opens; 0 (the contents) without a document.
    int32_t helpTopic() const;

    // ---- the mouse --------------------------------------------------------------------------

    SceneTransform sceneTransform() const;
    PickContext pickAt(int x, int y) const;
    // Decides what lies under the mouse: on every mouse move without buttons, Shift or Ctrl
    // and without automatic rotation, after a left button release and after a key release.
    // Repaints when something is hovered now or was before.
    void updateHover(int x, int y);
    // The same search without the repaint; true when the picture changes (something is
    // hovered now or was before).
    bool searchHover(int x, int y);
    // The document's list was replaced by an edit outside the tool (a command, a dialog):
    // a tool with picks restarts, since they belong to the old list; otherwise the hover
    // is looked up again.
    void listReplaced();
    // The nearest intersection point under the mouse, if any; its distance from the viewer
    // goes to `distance`.
    std::unique_ptr<Element> findIntersectionCandidate(int x, int y, double* distance = nullptr);
    // The search leaves out pairs that cannot meet under the mouse; switched off, it tries
    // every pair, to compare with.
    void setIntersectionPruning(bool on) { pruneIntersectionSearch_ = on; }
    // Moves the window's 3D cursor to the mouse position, as a frame does; true when the
    // marker is to be drawn (it is then no longer due).
    bool updateCursorPoint(int x, int y);
    // Shift (or Ctrl in a construction tool) switches the 3D cursor to height mode while it
    // offers a position; releasing the key ends it.
    void setHeightMode(bool on);

    // Every left button press in the document window, after the window recorded it.
    void onLeftClick(int x, int y, bool ctrl);
    // Where a new number goes: stacked down the left edge below the existing ones, or at the
    // click (x, y) when the window has no room left; in pixels of the window-anchored
    // rectangles.
    LabelPosition numberPlacement(int x, int y) const;
    // The click (x, y) in pixels of the window-anchored rectangles.
    LabelPosition labelPosition(int x, int y) const;

    // ---- selection tool ---------------------------------------------------------------------

    // An element drag starts: the hover label goes.
    void beginElementDrag();
    // One move of an element drag from the previous to the new mouse position. The first step
    // of a press records the undo step the whole drag writes into.
    void dragStep(int x, int y, int previousX, int previousY);
    // The second click of the redefine-point tool.
    void redefinePoint(int x, int y);
    // Opens the editor that fits the element.
    void editElement(Element& element);
    // The double-click action on the hovered element; afterwards nothing is selected.
    void doubleClickAction();

    // The click of one construction step, handed to the tool's step; defined with the steps.
    struct Click;

  private:
    Element* hoveredElement() const;
    void clearHovered();
    // The window's 3D cursor; a spare one while no document is active.
    CursorState& cursor() { return interaction_ ? interaction_->cursor() : spareCursor_; }
    void redraw() const;
    void repaint() const;
    void refreshListPane() const;
    bool shown(const Element& e) const;
    bool hoverCandidate(const Element& e) const;

    std::unique_ptr<Element> makeFreePoint(Vec3 position) const;
    std::unique_ptr<Element> makePointOn(Element& carrier, int x, int y) const;
    Element* pointFromCursor(int x, int y);
    void dropTemporary(Element* point);

    void addFreePoint(int x, int y);
    void constructionClick(int x, int y, bool ctrl);
    void addCoordinates(int x, int y);
    void deleteHovered();
    void toggleHoveredVisibility();
    void editHovered(ElementList (*edit)(ElementList&, AngleUnit));
    // Adds the temporaries and `created` as one step and restarts the tool; with nothing
    // created it only restarts.
    void finish(NewElements created);
    void commitEdit(ElementList list);

    PickState& state_;
    ToolDialogs& dialogs_;
    ToolFrame& frame_;
    ToolDefaults defaults_;
    Construction* document_ = nullptr;
    Interaction* interaction_ = nullptr;
    CursorState spareCursor_;
    int width_ = 0;
    int height_ = 0;
    double pixelRatio_ = 1.0;
    bool showHidden_ = false;
    bool pruneIntersectionSearch_ = true;
};

} // namespace kaln
