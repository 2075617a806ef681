#pragma once

#include <QToolBar>

#include <vector>

#include "services/artwork.h"
#include "tools/tool_modes.h"

class QAction;
class QToolButton;

// Toolbar 133: the tools, twelve check buttons, nine of which open a drop-down palette of
// related tools. The buttons share the menu bar's actions, so enabling and the radio mark of
// the current tool are the same everywhere; the tool last chosen from a palette becomes its
// button's tool.

namespace kaln {

class MainMenus;

inline constexpr int TOOLS_TOOLBAR_ID = 133;

struct ToolPalette {
    int resource;
    std::vector<ToolMode> tools; // the first is the button's tool at start
};

// The twelve buttons in order; a button without a palette has an empty tool list.
struct ToolsToolbarButton {
    ToolMode tool;
    ToolPalette palette;
};
const std::vector<ToolsToolbarButton>& toolsToolbarButtons();

class ToolsToolbar : public QToolBar {
    Q_OBJECT
  public:
    ToolsToolbar(MainMenus& menus, QWidget* parent);

    // The button at a position (0-11).
    QToolButton* button(int position) const { return buttons_.at(position); }
    // The button whose palette or own tool holds the command; null when none.
    QToolButton* buttonOf(int command) const;
    // Closes an open palette.
    void closePalettes();
    // Puts a palette's tool on its button, however it was chosen (palette, menu, key), so
    // that the current tool's button shows pressed.
    void showOnButton(int command);

  private:
    MainMenus& menus_;
    std::vector<QToolButton*> buttons_;
};

} // namespace kaln
