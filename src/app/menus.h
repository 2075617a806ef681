#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QStatusBar;
class QToolBar;

// The main frame's menu bar, its main toolbar and its status bar. Every menu item is a
// QAction keyed by its command id; the toolbar shares those actions, so a command has one
// enabled and one checked state wherever it appears.

namespace kaln {

class LanguageTable;
class RecentFiles;
class ToolsToolbar;

namespace cmd {
// File
inline constexpr int NEW = 57600;
inline constexpr int OPEN = 57601;
inline constexpr int CLOSE = 57602;
inline constexpr int SAVE = 57603;
inline constexpr int SAVE_AS = 32781;
inline constexpr int SAVE_AS_BITMAP = 32782;
inline constexpr int PRINT = 57607;
inline constexpr int PRINT_OPTIONS = 32783;
inline constexpr int OPTIONS = 32778;
inline constexpr int EXIT = 57665;
inline constexpr int RECENT_NONE = 32786;
inline constexpr int RECENT_FIRST = 32787; // entry i is RECENT_FIRST + i
inline constexpr int RECENT_LAST = 32796;
inline constexpr int RECENT_CLEAR = 32797;
// View
inline constexpr int FULL_SCREEN = 32774;
inline constexpr int STEP_BY_STEP = 32818;
inline constexpr int CONSTRUCTION_LIST = 32799;
inline constexpr int SHOW_HIDDEN = 32800;
inline constexpr int AUTO_ROTATE = 5103;
inline constexpr int AXES = 32801;
inline constexpr int MOVE_VIEW = 5100;
inline constexpr int ZOOM = 5101;
inline constexpr int ROTATE_VIEW = 5102;
inline constexpr int CENTRAL_PROJECTION = 32809;
inline constexpr int PARALLEL_PROJECTION = 32810;
inline constexpr int VIEW_FIRST = 32802; // the seven standard views, 32802-32808
inline constexpr int VIEW_LAST = 32808;
inline constexpr int TOOLBAR = 59392;
inline constexpr int TOOLBAR_2 = 116;
inline constexpr int STATUS_BAR = 59393;
inline constexpr int VIEWER_MODE = 32798;
// Edit
inline constexpr int UNDO = 57643;
inline constexpr int REDO = 57644;
inline constexpr int CUT = 57635;
inline constexpr int COPY = 57634;
inline constexpr int PASTE = 57637;
inline constexpr int DELETE_SELECTION = 57632;
inline constexpr int SELECT_ALL = 57642;
inline constexpr int COPY_IMAGE = 32780;
inline constexpr int COLOUR = 32828;
inline constexpr int SIZE_FIRST = 32830; // five sizes, 32830-32834
inline constexpr int SHAPE_SOLID = 32835;
inline constexpr int SHAPE_FLAT = 32836;
inline constexpr int FONT = 32829;
inline constexpr int SELECT_TOOL = 5000;
inline constexpr int ESCAPE = 32819; // Esc: back to the selection tool
// The tool commands, 5000-5950 (the navigation tools 5100-5102 among them).
inline constexpr int TOOL_FIRST = 5000;
inline constexpr int TOOL_LAST = 5950;
// Window
inline constexpr int CASCADE = 57650;
inline constexpr int TILE = 57652;
inline constexpr int CLOSE_ALL = 32779;
// Help
inline constexpr int HELP_CONTENTS = 32784;
inline constexpr int HELP = 32785;
inline constexpr int WEB_PAGE = 32827;
inline constexpr int ABOUT = 57664;
} // namespace cmd

// The tool numbers the shell itself chooses: the selection tool and the three navigation
// tools. The construction tools keep their own numbers elsewhere.
namespace tool {
inline constexpr int SELECT = 0;
inline constexpr int CALCULATE = 36;
inline constexpr int PARAMETER = 37;
inline constexpr int MOVE_VIEW = 42;
inline constexpr int ZOOM = 43;
inline constexpr int ROTATE_VIEW = 44;
} // namespace tool

// The buttons of toolbar 132, in order; 0 is a separator.
inline constexpr int MAIN_TOOLBAR_ID = 132;
extern const std::vector<int> MAIN_TOOLBAR_BUTTONS;
// The status bar's one pane: the prompt of the current tool.
inline constexpr int STATUS_PANE_ID = 107;

// The text key of a toolbar button's tooltip, 0 for a command without one.
int32_t tooltipKey(int command);

class MainMenus : public QObject {
    Q_OBJECT
  public:
    // Builds the menu bar, toolbar 132 and the status bar into `frame`.
    explicit MainMenus(QMainWindow* frame);

    // The action of a command id; null for an id the menus do not have.
    QAction* action(int command) const;
    std::vector<int> commands() const;
    QToolBar* mainToolbar() const { return mainToolbar_; }
    ToolsToolbar* toolsToolbar() const { return toolsToolbar_; }
    QStatusBar* statusBar() const { return statusBar_; }
    QMenu* recentFilesMenu() const { return recentMenu_; }
    QMenu* windowMenu() const { return windowMenu_; }
    QMenu* topMenu(int32_t key) const;
    // Enables each nested submenu (other than the recent files) while one of its items is.
    void updateSubMenuStates();

    // Gives every menu, item and button its text from the table; items with a shortcut get
    // a tab and the shortcut's fixed label after the text.
    void retext(const LanguageTable& table);
    // "&i path" for each entry and the clear item, or the one disabled "none" item.
    void rebuildRecentFiles(const RecentFiles& recent, const LanguageTable& table);
    void setStatusText(const QString& text);
    QString statusText() const;

  Q_SIGNALS:
    void commandTriggered(int command);

  private:
    struct Item {
        QAction* action;
        int32_t key;
        QString shortcutLabel;
    };
    struct SubMenu {
        QMenu* menu;
        int32_t key;
    };

    QMenu* addMenu(QMenu* parent, int32_t key);
    QAction* addItem(QMenu* menu, int command, int32_t key, const char* shortcut = nullptr,
                     bool checkable = false);
    QAction* makeAction(int command, int32_t key, const char* shortcut, bool checkable);
    void buildFileMenu(QMenu* menu);
    void buildViewMenu(QMenu* menu);
    void buildEditMenu(QMenu* menu);
    void buildToolMenus();
    void buildMainToolbar(QMainWindow* frame);

    QMainWindow* frame_;
    std::map<int, QAction*> actions_;
    std::vector<Item> items_;
    std::vector<SubMenu> menus_;
    QMenu* recentMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QToolBar* mainToolbar_ = nullptr;
    ToolsToolbar* toolsToolbar_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* statusPane_ = nullptr;
    std::vector<QAction*> recentActions_;
};

} // namespace kaln
