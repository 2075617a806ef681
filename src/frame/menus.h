#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

#include "frame/commands.h"

class QAction;
class QIcon;
class QLabel;
class QMainWindow;
class QMenu;
class QStatusBar;
class QToolBar;

// The main frame's menu bar, its main toolbar and its status bar, built from the command
// table and its layouts. Every command is one QAction keyed by its command id; the menus and
// toolbars share those actions, so a command has one enabled and one checked state wherever
// it appears.

namespace kaln {

class LanguageTable;
class RecentFiles;
class ToolsToolbar;

// Toolbar 132, the main toolbar.
inline constexpr int MAIN_TOOLBAR_ID = 132;
// The buttons of toolbar 132 by command id, in order; 0 is a separator.
std::vector<int> mainToolbarButtons();
// A menu text as a tooltip shows it: without its mnemonic ampersands.
QString withoutMnemonic(const QString& text);
// The status bar's one pane: the prompt of the current tool.
inline constexpr int STATUS_PANE_ID = 107;

class MainMenus : public QObject {
    Q_OBJECT
  public:
    // Builds the menu bar, toolbar 132 and the status bar into `frame`.
    explicit MainMenus(QMainWindow* frame);

    // The action of a command id; null for an id the menus do not have.
    QAction* action(int command) const;
    // Every command's action with its row, the recent-file entries of the moment among them.
    struct Bound {
        QAction* action;
        const CommandRow* row;
        int32_t command;
    };
    const std::vector<Bound>& boundCommands() const { return bound_; }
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
    struct SubMenu {
        QMenu* menu;
        int32_t key;
    };

    QMenu* addMenu(QMenu* parent, int32_t key);
    // The action of a command: made from its row the first time the layouts name it.
    QAction* commandAction(int32_t command);
    QAction* makeAction(int32_t command, const CommandRow& row, QObject* owner);
    void buildMenuBar();
    void buildMainToolbar(QMainWindow* frame);
    void unbind(QAction* action);

    QMainWindow* frame_;
    std::map<int, QAction*> actions_;
    std::vector<Bound> bound_;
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
