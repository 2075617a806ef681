/*
 * Keeps the active tool and carries out what follows from changing it: a command is mapped to a
 * tool, setToolMode empties the pick state and loads that tool's filter, and the hover is then
 * searched again under the new filter. The document, its window and the 3D cursor are borrowed
 * through setDocument; without them a tool can still be chosen, but nothing is searched or drawn.
 * Edits pass through commitEdit, which hands a finished list to the document and then has
 * listReplaced restart a tool that holds picks. Mouse positions become rays and cursor points
 * through one transform built from the current view and size.
 */
#include "tools/construction_tools.h"

#include "model/elements/points.h"
#include "scene/cursor.h"
#include "scene/projection.h"

namespace kaln {

ConstructionTools::ConstructionTools(PickState& state, ToolDialogs& dialogs, ToolFrame& frame,
                                     const ToolDefaults& defaults)
    : state_(state), dialogs_(dialogs), frame_(frame), defaults_(defaults) {}

// A non-null document_ implies a non-null interaction_, so later code checks only the document
// before it uses the interaction. The reverse does not hold, since a window may have no document.
void ConstructionTools::setDocument(Interaction* window, int width, int height, double pixelRatio) {
    interaction_ = window;
    document_ = window ? window->document() : nullptr;
    setViewSize(width, height, pixelRatio);
}

void ConstructionTools::setViewSize(int width, int height, double pixelRatio) {
    width_ = width;
    height_ = height;
    // The stored ratio stays positive: zero, a negative value or NaN becomes 1.
    pixelRatio_ = pixelRatio > 0.0 ? pixelRatio : 1.0;
}

LabelPosition ConstructionTools::labelPosition(int x, int y) const {
    return {labelPixel(x, pixelRatio_), labelPixel(y, pixelRatio_)};
}

// ---- small helpers ----------------------------------------------------------------------------

Element* ConstructionTools::hoveredElement() const {
    return document_ && interaction_ ? interaction_->hovered() : nullptr;
}

void ConstructionTools::clearHovered() {
    if (interaction_)
        interaction_->clearHover();
}

void ConstructionTools::redraw() const {
    if (document_ && document_->observer.redraw)
        document_->observer.redraw();
}

void ConstructionTools::repaint() const {
    // Without a repaint observer the redraw one is called, so the request is not lost.
    if (document_ && document_->observer.repaint)
        document_->observer.repaint();
    else
        redraw();
}

void ConstructionTools::refreshListPane() const {
    if (document_ && document_->observer.refreshListPane)
        document_->observer.refreshListPane();
}

// showHidden_ overrides only `visible`; an undefined element stays out even when hidden ones are
// shown.
bool ConstructionTools::shown(const Element& e) const {
    return e.defined && (e.visible || showHidden_);
}

// ---- tool modes -------------------------------------------------------------------------------

void ConstructionTools::setToolMode(ToolMode tool, ToolModeChange change) {
    // An unknown number returns before anything is touched, so the current tool keeps its picks.
    const ToolInfo* info = toolInfo(tool);
    if (!info)
        return;
    // Must run before state_.tool is overwritten, since it compares the old tool with the new one.
    // Going to a navigation tool releases the button of TOOL_SELECT, going back releases that of
    // TOOL_PAN; a change within one group releases neither.
    if (isNavigationTool(tool) != isNavigationTool(state_.tool))
        frame_.releaseToolButton(
            toolInfo(isNavigationTool(tool) ? TOOL_SELECT : TOOL_PAN)->command);
    if (change.updateButtons)
        frame_.pressToolButton(info->command);

    // The hovered element may be a point made on the fly, which goes with the temporaries.
    if (interaction_ && state_.isTemporary(interaction_->hovered()))
        clearHovered();
    state_.tool = info->tool;
    state_.pickCount = 0;
    CursorState& cursor = this->cursor();
    cursor.heightMode = false;
    cursor.cursorPointValid = false;
    cursor.cursorPoint.x = 0.0;
    cursor.cursorPoint.y = 0.0;
    if (change.resetHeight)
        cursor.cursorPoint.z = 0.0;
    state_.picks.clear();
    state_.temporaries.clear();
    state_.kindFilter = info->filter.kinds;
    state_.intoCompounds = info->filter.intoCompounds;
    state_.intoCoordinates = info->filter.intoCoordinates;

    frame_.updateCursorShape();
    frame_.releaseMouse();

    // Tool, filter and cursor are set by now, so a choice made without a document still holds when
    // one is opened. The rest needs a list and an interaction.
    if (!document_)
        return;
    document_->currentList().setSelectionAll(false, ListScope::TopLevel);
    clearHovered();
    redraw();
    refreshListPane();
    if (document_->view.autoRotate && info->tool != TOOL_SELECT)
        frame_.stopAutoRotation();
    // What lies under the mouse depends on the new filter.
    updateHover(interaction_->mouseX(), interaction_->mouseY());
}

bool ConstructionTools::acceptsCursorPoints() const {
    const ToolMode t = state_.tool;
    if (t == TOOL_FREE_POINT)
        return true;
    if (!state_.admits(EK_POINT))
        return false;
    // The first click has to pick the existing point; from then on the cursor may supply the new
    // position.
    if (t == TOOL_REDEFINE_POINT)
        return state_.pickCount >= 1;
    // The ranges compare the numeric values of the tool modes, so a mode inserted between their
    // ends is accepted too.
    return (t >= TOOL_VECTOR && t <= TOOL_ARC) || (t >= TOOL_PLANE && t <= TOOL_POLYHEDRON) ||
           t == TOOL_MIDPOINT || (t >= TOOL_MEDIATOR_PLANE && t <= TOOL_VECTOR_SUM);
}

// This is exact equality: a filter that admits points together with another kind gives false.
bool ConstructionTools::onlyPointsSelectable() const {
    return state_.kindFilter == KindSet{EK_POINT};
}

bool ConstructionTools::pointPlaceable(const Element& element) const {
    switch (state_.tool) {
    case TOOL_LOCUS:
    case TOOL_CENTRAL_SYMMETRY:
    case TOOL_POINT_BY_NUMBER:
    case TOOL_DISTANCE:
    case TOOL_ANGLE:
    case TOOL_COORDINATES: return false;
    case TOOL_REDEFINE_POINT:
        if (state_.pickCount == 0)
            return false;
        break;
    default: break;
    }
    const int32_t k = element.kind;
    if (!parentFits(ET_POINT_ON_ELEMENT, 0, k))
        return false;
    // With a filter for points and kind K, an element of kind K is picked itself, while one of
    // another kind that can carry a point gets a point on it.
    return state_.tool == TOOL_FREE_POINT || onlyPointsSelectable() ||
           (!state_.admits(k) && state_.admits(EK_POINT));
}

// ---- commands ---------------------------------------------------------------------------------

bool ConstructionTools::runCommand(int32_t command) {
    if (command == CMD_ESCAPE) {
        if (document_) {
            setToolMode(TOOL_SELECT, CHOOSE_TOOL);
            // setToolMode leaves automatic rotation running when the new tool is TOOL_SELECT, so
            // Esc has to stop it here.
            if (document_->view.autoRotate)
                frame_.stopAutoRotation();
        }
        return true;
    }
    const std::optional<ToolMode> tool = toolOfCommand(command);
    if (!tool)
        return false;
    switch (*tool) {
    case TOOL_FIXED_POINTS:
        setToolMode(TOOL_FIXED_POINTS, CHOOSE_TOOL);
        if (document_)
            dialogs_.runFixedPointsDialog(*document_, nullptr);
        // Unlike the calculator tools below, this one does not stay chosen once the dialog call
        // has returned.
        setToolMode(TOOL_SELECT, CHOOSE_TOOL);
        return true;
    case TOOL_CALCULATE:
    case TOOL_PARAMETER:
        setToolMode(*tool, CHOOSE_TOOL);
        if (document_)
            dialogs_.openCalculator(*document_, *tool == TOOL_PARAMETER, nullptr);
        return true;
    case TOOL_EDIT:
        // Exactly one selected element is edited at once and the tool stays as it is; none or
        // several choose the edit tool.
        if (document_ && document_->currentList().countSelected() == 1)
            editElement(*document_->currentList().firstSelected());
        else
            setToolMode(TOOL_EDIT, CHOOSE_TOOL);
        return true;
    case TOOL_HIDE_SHOW:
        if (!document_)
            return true;
        if (document_->currentList().countSelected() >= 1) {
            // The hovered element belongs to the list that commitEdit is about to replace.
            clearHovered();
            commitEdit(toggleVisibilityOfSelection(document_->currentList(), document_->angleUnit));
        } else {
            setToolMode(TOOL_HIDE_SHOW, CHOOSE_TOOL);
        }
        return true;
    default: setToolMode(*tool, CHOOSE_TOOL); return true;
    }
}

bool ConstructionTools::commandEnabled(int32_t command) const {
    return document_ && toolOfCommand(command).has_value();
}

bool ConstructionTools::commandChecked(int32_t command) const {
    return commandOfTool(state_.tool) == command;
}

int32_t ConstructionTools::promptKey() const {
    // Relies on state_.tool being known to toolInfo, which holds for whatever setToolMode stores.
    return document_ ? toolInfo(state_.tool)->prompt : TEXT_NO_DOCUMENT;
}

int32_t ConstructionTools::helpTopic() const {
    return document_ ? toolInfo(state_.tool)->helpTopic : 0;
}

// ---- window mapping ---------------------------------------------------------------------------

SceneTransform ConstructionTools::sceneTransform() const {
    // A default view stands in when there is no document, so callers get a transform in either
    // case.
    return kaln::sceneTransform(document_ ? document_->view : ViewState{}, width_, height_);
}

PickContext ConstructionTools::pickAt(int x, int y) const {
    PickContext pick;
    pick.mouseX = x;
    pick.mouseY = y;
    pick.ray = pickRay(sceneTransform(), x, y);
    pick.projectionKind = document_ ? document_->view.projection : 0;
    pick.pixelRatio = pixelRatio_;
    return pick;
}

bool ConstructionTools::updateCursorPoint(int x, int y) {
    bool unusedShown = false;
    // The flag goes in by reference because the call may change whether the window's marker is
    // still due.
    bool& shownFlag = interaction_ ? interaction_->markerPendingFlag() : unusedShown;
    return kaln::updateCursorPoint(sceneTransform(), x, y, cursor(), shownFlag);
}

// Switching on is ignored while the cursor has no valid point; switching off works at any time.
void ConstructionTools::setHeightMode(bool on) {
    CursorState& c = cursor();
    if (!on)
        c.heightMode = false;
    else if (c.cursorPointValid)
        c.heightMode = true;
}

void ConstructionTools::commitEdit(ElementList list) {
    if (!document_)
        return;
    // A selection left in the replaced list would come back with undo.
    document_->currentList().setSelectionAll(false, ListScope::AllElements);
    // Picks and hover still refer to the former list after this, so listReplaced has to follow.
    document_->commitList(std::move(list));
    listReplaced();
}

// The restart ends in updateHover as well, so both branches look the hover up in the new list.
void ConstructionTools::listReplaced() {
    if (!document_)
        return;
    // Restarting also clears the selection (a paste has just set one), so only a tool with
    // picks restarts.
    if (state_.pickCount > 0 || !state_.temporaries.empty())
        setToolMode(state_.tool, RESTART_TOOL);
    else
        updateHover(interaction_->mouseX(), interaction_->mouseY());
}

} // namespace kaln
