/*
 * Builds a row of tool buttons from a fixed table and gives those with related tools a drop-down
 * palette. The buttons and palettes hold actions borrowed from MainMenus, so those must exist
 * before the toolbar is constructed. Table order and button order are the same, which lets a
 * command be traced to its button through the table.
 */
#include "frame/tools_toolbar.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "frame/menus.h"

namespace kaln {

const std::vector<ToolsToolbarButton>& toolsToolbarButtons() {
    // Built once on the first call, so the returned reference stays valid for later callers.
    static const std::vector<ToolsToolbarButton> buttons = {
        {TOOL_SELECT, {}},
        {TOOL_FREE_POINT, {185, {TOOL_FREE_POINT, TOOL_INTERSECTION_POINT, TOOL_REDEFINE_POINT}}},
        {TOOL_FIXED_POINTS, {162, {TOOL_FIXED_POINTS, TOOL_POINT_FROM_NUMBERS, TOOL_COORDINATES}}},
        {TOOL_SEGMENT,
         {126,
          {TOOL_SEGMENT, TOOL_VECTOR, TOOL_LINE, TOOL_RAY, TOOL_CIRCLE, TOOL_ARC,
           TOOL_INTERSECTION_LINE}}},
        {TOOL_PLANE,
         {174, {TOOL_PLANE, TOOL_POLYGON, TOOL_REGULAR_POLYGON, TOOL_SPHERE, TOOL_POLYHEDRON}}},
        {TOOL_LOCUS, {}},
        {TOOL_MIDPOINT,
         {129,
          {TOOL_MIDPOINT, TOOL_CENTRE, TOOL_MEDIATOR_PLANE, TOOL_PARALLEL, TOOL_PERPENDICULAR,
           TOOL_VECTOR_SUM}}},
        {TOOL_CENTRAL_SYMMETRY,
         {184,
          {TOOL_CENTRAL_SYMMETRY, TOOL_AXIAL_SYMMETRY, TOOL_PLANE_SYMMETRY, TOOL_TRANSLATION,
           TOOL_ROTATION, TOOL_POINT_BY_NUMBER}}},
        {TOOL_DISTANCE, {175, {TOOL_DISTANCE, TOOL_ANGLE, TOOL_AREA, TOOL_VOLUME}}},
        {TOOL_CALCULATE, {163, {TOOL_CALCULATE, TOOL_PARAMETER}}},
        {TOOL_TEXT, {}},
        {TOOL_EDIT, {159, {TOOL_EDIT, TOOL_DELETE, TOOL_HIDE_SHOW}}},
    };
    return buttons;
}

ToolsToolbar::ToolsToolbar(MainMenus& menus, QWidget* parent) : QToolBar(parent), menus_(menus) {
    setObjectName(QString::number(TOOLS_TOOLBAR_ID));
    setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    setAllowedAreas(Qt::AllToolBarAreas);
    for (const ToolsToolbarButton& b : toolsToolbarButtons()) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::number(toolCommand(b.tool)));
        // The button takes its icon, text, enabled state and check mark from its default action,
        // so swapping that action is all it takes to change the tool shown.
        button->setDefaultAction(menus.action(toolCommand(b.tool)));
        if (!b.palette.tools.empty()) {
            auto* palette = new QMenu(button);
            palette->setObjectName(QString::number(b.palette.resource));
            for (ToolMode tool : b.palette.tools)
                palette->addAction(menus.action(toolCommand(tool)));
            // The tool chosen last stays on the button; its action runs the command itself.
            connect(palette, &QMenu::triggered, button,
                    [button](QAction* chosen) { button->setDefaultAction(chosen); });
            button->setMenu(palette);
            // This mode splits the button: the arrow opens the palette, and the rest triggers the
            // current default action.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        addWidget(button);
        // Added for each table row, with or without a palette, because buttonOf uses the row's
        // index here.
        buttons_.push_back(button);
    }
}

QToolButton* ToolsToolbar::buttonOf(int command) const {
    const auto& layout = toolsToolbarButtons();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        // Searches the table, not the current default actions, so a tool is found even while
        // another one is on its button. TOOL_LINE, for example, is in the palette of the fourth
        // row and yields buttons_[3].
        if (toolCommand(layout[i].tool) == command)
            return buttons_[i];
        for (ToolMode tool : layout[i].palette.tools)
            if (toolCommand(tool) == command)
                return buttons_[i];
    }
    return nullptr;
}

void ToolsToolbar::showOnButton(int command) {
    QToolButton* button = buttonOf(command);
    QAction* action = menus_.action(command);
    // A button without a palette keeps its one action, and a command that has no button or no
    // action changes nothing.
    if (button && button->menu() && action && button->defaultAction() != action)
        button->setDefaultAction(action);
}

void ToolsToolbar::closePalettes() {
    for (QToolButton* b : buttons_)
        if (b->menu() && b->menu()->isVisible())
            b->menu()->hide();
}

} // namespace kaln
