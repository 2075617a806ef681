/*
 * Builds a toolbar of tool buttons from one static table, where an entry is a button's first
 * command plus an optional palette of related commands. The actions come from the main menus, so a
 * button, its drop-down palette and the menus share the same QAction objects. The buttons are
 * stored in table order, and later lookups rely on that to turn a table index into a button.
 */
#include "app/tools_toolbar.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "app/menus.h"

namespace kaln {

const std::vector<ToolsToolbarButton>& toolsToolbarButtons() {
    static const std::vector<ToolsToolbarButton> buttons = {
        {5000, {}},
        {5010, {185, {5010, 5070, 5005}}},
        {5011, {162, {5011, 5012, 5013}}},
        {5015, {126, {5015, 5016, 5017, 5018, 5019, 5056, 5075}}},
        {5020, {174, {5020, 5021, 5023, 5022, 5024}}},
        {5025, {}},
        {5050, {129, {5050, 5054, 5051, 5052, 5053, 5055}}},
        {5060, {184, {5060, 5061, 5062, 5063, 5064, 5065}}},
        {5210, {175, {5210, 5215, 5220, 5225}}},
        {5200, {163, {5200, 5205}}},
        {5900, {}},
        {5950, {159, {5950, 5940, 5945}}},
    };
    return buttons;
}

ToolsToolbar::ToolsToolbar(MainMenus& menus, QWidget* parent) : QToolBar(parent), menus_(menus) {
    setObjectName(QString::number(TOOLS_TOOLBAR_ID));
    setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    setAllowedAreas(Qt::AllToolBarAreas);
    for (const ToolsToolbarButton& b : toolsToolbarButtons()) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::number(b.command));
        button->setDefaultAction(menus.action(b.command));
        // An entry without palette commands, such as 5000, stays a plain button with no menu, so
        // code that uses menu() has to expect null.
        if (!b.palette.commands.empty()) {
            auto* palette = new QMenu(button);
            palette->setObjectName(QString::number(b.palette.resource));
            for (int command : b.palette.commands)
                palette->addAction(menus.action(command));
            // The tool chosen last stays on the button; its action runs the command itself.
            connect(palette, &QMenu::triggered, button,
                    [button](QAction* chosen) { button->setDefaultAction(chosen); });
            button->setMenu(palette);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        addWidget(button);
        buttons_.push_back(button);
    }
}

// Searches the table, not the action a button shows now, so a command is found whichever tool was
// chosen last: 5012 gives the third button even while that shows 5011. Null for a command outside
// the table.
QToolButton* ToolsToolbar::buttonOf(int command) const {
    const auto& layout = toolsToolbarButtons();
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (layout[i].command == command)
            return buttons_[i];
        for (int c : layout[i].palette.commands)
            if (c == command)
                return buttons_[i];
    }
    return nullptr;
}

void ToolsToolbar::showOnButton(int command) {
    QToolButton* button = buttonOf(command);
    QAction* action = menus_.action(command);
    // A button without a palette keeps its one action.
    if (button && button->menu() && action && button->defaultAction() != action)
        button->setDefaultAction(action);
}

void ToolsToolbar::closePalettes() {
    for (QToolButton* b : buttons_)
        if (b->menu() && b->menu()->isVisible())
            b->menu()->hide();
}

} // namespace kaln
