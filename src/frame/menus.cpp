/*
 * Turns the layout lists into Qt menus, toolbars and actions, and keeps their texts and states
 * current. The constructor builds the menu bar first; the toolbars that follow share its actions
 * through the map from command id to action. A triggered action does no work itself but emits
 * commandTriggered with its id. Menus and layout commands have no text until retext runs, and the
 * recent-files menu is empty until rebuildRecentFiles fills it.
 */
#include "frame/menus.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

#include "document/recent_files.h"
#include "frame/tools_toolbar.h"
#include "services/artwork.h"
#include "services/language_table.h"

namespace kaln {

namespace {

// Longest tooltip a toolbar button shows.
constexpr int MAX_TOOLTIP_LENGTH = 80;

} // namespace

std::vector<int> mainToolbarButtons() {
    std::vector<int> buttons;
    for (const LayoutEntry& entry : mainToolbarLayout())
        buttons.push_back(entry.kind == LayoutEntry::SEPARATOR ? 0 : entry.command());
    return buttons;
}

// ---- MainMenus ----------------------------------------------------------------------------

MainMenus::MainMenus(QMainWindow* frame) : QObject(frame), frame_(frame) {
    buildMenuBar();
    buildMainToolbar(frame);
    // Must follow the two builds above: the tools toolbar looks its actions up with action(),
    // which returns null for a command not yet made instead of making it.
    toolsToolbar_ = new ToolsToolbar(*this, frame);
    frame->addToolBar(Qt::TopToolBarArea, toolsToolbar_);

    // Commands with keys of their own and no menu item.
    for (const LayoutEntry& entry : frameKeysLayout())
        frame->addAction(commandAction(entry.command()));

    statusBar_ = frame->statusBar();
    statusPane_ = new QLabel(statusBar_);
    statusPane_->setObjectName(QString::number(STATUS_PANE_ID));
    // The stretch of 1 lets the pane take the free width of the status bar.
    statusBar_->addWidget(statusPane_, 1);
}

// A menu without a parent menu is owned by the frame, and that ownership is how buildMenuBar and
// updateSubMenuStates tell top-level menus from nested ones. The title stays empty here; the
// stored key lets retext find it.
QMenu* MainMenus::addMenu(QMenu* parent, int32_t key) {
    QMenu* menu = parent ? parent->addMenu(QString()) : new QMenu(frame_);
    menu->setObjectName(QString::number(key));
    menus_.push_back({menu, key});
    return menu;
}

// Makes a new action on every call and replaces the map entry for the id, so callers that want the
// shared action go through commandAction. The address of the row is kept in bound_, so the row
// must outlive the action.
QAction* MainMenus::makeAction(int32_t command, const CommandRow& row, QObject* owner) {
    auto* a = new QAction(owner);
    a->setObjectName(QString::number(command));
    a->setData(command);
    a->setCheckable(row.check != Check::None);
    // The label doubles as the key sequence when the row gives no keys. Keys that are present but
    // empty bind nothing, while retext still shows the label.
    const char* keys = row.shortcut.keys ? row.shortcut.keys : row.shortcut.label;
    if (keys && *keys)
        a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(keys)));
    if (row.icon)
        a->setIcon(row.icon(command));
    // QAction emits triggered on activation but not on setChecked, so code that updates check
    // marks does not start a command.
    connect(a, &QAction::triggered, this, [this, command] { Q_EMIT commandTriggered(command); });
    actions_[command] = a;
    bound_.push_back({a, &row, command});
    return a;
}

QAction* MainMenus::commandAction(int32_t command) {
    if (QAction* a = action(command))
        return a;
    // Each id that arrives here needs a row in the command table, because the pointer is
    // dereferenced directly.
    return makeAction(command, *commandRow(command), frame_);
}

void MainMenus::buildMenuBar() {
    // The stack of menus being filled, innermost last. MENU A, MENU B, COMMAND, END, COMMAND puts
    // the first command in B and the second in A. RECENT_FILES is not pushed, so it takes no END.
    std::vector<QMenu*> open;
    // Neighbouring radio items form one group, which draws their marks as radio marks; the
    // command states, not the group, decide which one is marked.
    QActionGroup* radios = nullptr;
    for (const LayoutEntry& entry : menuBarLayout()) {
        QMenu* menu = open.empty() ? nullptr : open.back();
        const bool radio =
            (entry.kind == LayoutEntry::COMMAND || entry.kind == LayoutEntry::TOOL) &&
            commandRow(entry.command())->check == Check::Radio;
        // Anything but a radio item, a separator included, ends the run, and the next radio item
        // starts a new group.
        if (!radio)
            radios = nullptr;
        else if (!radios) {
            radios = new QActionGroup(menu);
            // The optional policy also permits a group in which nothing is marked.
            radios->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        if (radio)
            radios->addAction(commandAction(entry.command()));
        switch (entry.kind) {
        case LayoutEntry::MENU: open.push_back(addMenu(menu, entry.value)); break;
        case LayoutEntry::END: open.pop_back(); break;
        case LayoutEntry::RECENT_FILES: recentMenu_ = addMenu(menu, entry.value); break;
        case LayoutEntry::SEPARATOR: menu->addSeparator(); break;
        case LayoutEntry::COMMAND:
        case LayoutEntry::TOOL: menu->addAction(commandAction(entry.command())); break;
        }
    }
    // Works only after the loop, since topMenu searches the menus it has collected. Their order in
    // menus_ is the layout's order, which the menu bar then takes over.
    windowMenu_ = topMenu(TXT_MENU_WINDOW);
    for (const SubMenu& m : menus_)
        if (m.menu->parent() == frame_)
            frame_->menuBar()->addMenu(m.menu);
}

void MainMenus::buildMainToolbar(QMainWindow* frame) {
    mainToolbar_ = new QToolBar(frame);
    mainToolbar_->setObjectName(QString::number(MAIN_TOOLBAR_ID));
    mainToolbar_->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    mainToolbar_->setAllowedAreas(Qt::AllToolBarAreas);
    for (const LayoutEntry& entry : mainToolbarLayout()) {
        if (entry.kind == LayoutEntry::SEPARATOR)
            mainToolbar_->addSeparator();
        else
            mainToolbar_->addAction(commandAction(entry.command()));
    }
    frame->addToolBar(Qt::TopToolBarArea, mainToolbar_);
}

QAction* MainMenus::action(int command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

// Searches nested menus as well as top-level ones; the first with the key wins.
QMenu* MainMenus::topMenu(int32_t key) const {
    for (const SubMenu& m : menus_)
        if (m.key == key)
            return m.menu;
    return nullptr;
}

void MainMenus::updateSubMenuStates() {
    for (const SubMenu& m : menus_) {
        if (m.menu->parent() == frame_ || m.menu == recentMenu_)
            continue;
        const QList<QAction*> items = m.menu->actions();
        // Separators do not count, so a submenu that is empty or holds nothing else is disabled.
        const bool any = std::any_of(items.begin(), items.end(), [](const QAction* a) {
            return !a->isSeparator() && a->isEnabled();
        });
        m.menu->menuAction()->setEnabled(any);
    }
}

// A menu text as plain text: "&Print" is "Print", "&&" an ampersand.
QString withoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // For "Save && E&xit" the first ampersand of the pair appends the second and steps
            // past it, while the single one is dropped, giving "Save & Exit".
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                plain += text[++i];
            continue;
        }
        plain += text[i];
    }
    return plain;
}

void MainMenus::retext(const LanguageTable& table) {
    auto text = [&](int32_t key) { return QString::fromStdString(table.textOf(key)); };
    for (const SubMenu& m : menus_)
        m.menu->setTitle(text(m.key));
    for (const Bound& b : bound_) {
        const CommandRow& row = *b.row;
        // Esc has no item to name; the recent files are named when their menu is rebuilt.
        if (!row.text || b.action->parent() == recentMenu_)
            continue;
        QString label = text(row.text);
        // QMenu draws what follows a tab in its shortcut column. "&Save" with the label "Ctrl+S"
        // gets both in its text, but its tooltip is built from the table text alone and reads
        // "Save".
        if (row.shortcut.label)
            label += QLatin1Char('\t') + QString::fromLatin1(row.shortcut.label);
        b.action->setText(label);
        // A command without a tooltip of its own shows its menu text, the frame's default.
        b.action->setToolTip(withoutMnemonic(text(row.text)).left(MAX_TOOLTIP_LENGTH));
    }
    mainToolbar_->setWindowTitle(withoutMnemonic(text(TXT_TOOLBAR)));
    toolsToolbar_->setWindowTitle(withoutMnemonic(text(TXT_TOOLBAR_2)));
}

// Needs a live action, because the id is read from its data. Both containers must drop it, or they
// would keep a dangling pointer once it is deleted.
void MainMenus::unbind(QAction* action) {
    actions_.erase(action->data().toInt());
    std::erase_if(bound_, [action](const Bound& b) { return b.action == action; });
}

void MainMenus::rebuildRecentFiles(const RecentFiles& recent, const LanguageTable& table) {
    for (QAction* a : recentActions_)
        unbind(a);
    recentActions_.clear();
    // Deletes the entries, which the menu owns.
    recentMenu_->clear();

    auto add = [&](int command, const std::string& text) {
        // Calls makeAction rather than commandAction so that the recent menu owns the entry:
        // clear() can then delete it, and retext recognises it by its parent and leaves its text
        // alone.
        QAction* a = makeAction(command, *commandRow(command), recentMenu_);
        a->setText(QString::fromStdString(text));
        recentMenu_->addAction(a);
        recentActions_.push_back(a);
        return a;
    };

    if (recent.empty()) {
        add(cmd::RECENT_NONE, table.textOf(TXT_NO_RECENT_FILES))->setEnabled(false);
        return;
    }
    // Ids run on from RECENT_FIRST, so the third entry has RECENT_FIRST + 2 and its index follows
    // from the id by subtraction.
    for (std::size_t i = 0; i < recent.size(); ++i)
        add(cmd::RECENT_FIRST + static_cast<int>(i), recent.menuLabel(i));
    recentMenu_->addSeparator();
    add(cmd::RECENT_CLEAR, table.textOf(TXT_CLEAR_RECENT_FILES));
}

void MainMenus::setStatusText(const QString& text) {
    statusPane_->setText(text);
}

QString MainMenus::statusText() const {
    return statusPane_->text();
}

} // namespace kaln
