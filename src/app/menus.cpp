/*
 * Builds a frame's menus, main toolbar and status bar around one map from command id to QAction,
 * and sends every trigger out through the single commandTriggered signal. Construction creates the
 * items without text and records each with its text key; retext later fills in the words, so it
 * has to run before the menus are readable and again when the language changes. The recent file
 * entries stand apart: rebuildRecentFiles deletes and recreates them with their text. Menus must
 * be built before the toolbar, which looks its buttons up in the map.
 */
#include "app/menus.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

#include "app/artwork.h"
#include "app/language_table.h"
#include "app/tools_toolbar.h"
#include "model/recent_files.h"

namespace kaln {

// Each nonzero id must belong to an action the menus have already created, because
// buildMainToolbar fetches it with at(), which throws for an unknown id.
const std::vector<int> MAIN_TOOLBAR_BUTTONS = {
    cmd::NEW,
    cmd::OPEN,
    cmd::SAVE,
    cmd::PRINT,
    0,
    cmd::OPTIONS,
    0,
    cmd::UNDO,
    cmd::REDO,
    0,
    cmd::CUT,
    cmd::COPY,
    cmd::PASTE,
    0,
    cmd::FULL_SCREEN,
    cmd::SHOW_HIDDEN,
    cmd::STEP_BY_STEP,
    cmd::CONSTRUCTION_LIST,
    cmd::AUTO_ROTATE,
    cmd::AXES,
    0,
    cmd::MOVE_VIEW,
    cmd::ZOOM,
    cmd::ROTATE_VIEW,
    0,
    cmd::HELP,
};

namespace {

// Longest tooltip a toolbar button shows.
constexpr int MAX_TOOLTIP_LENGTH = 80;

struct CommandKey {
    int command;
    int32_t key;
};

// Searched from the front, so the order of rows carries no meaning. A command missing here still
// gets a tooltip in retext, which falls back to the text of its menu item.
constexpr CommandKey TOOLTIP_KEYS[] = {
    {5000, 10500},  {5005, 10510},  {5010, 10550},  {5011, 10555},  {5012, 10556},  {5013, 10870},
    {5015, 10560},  {5016, 10565},  {5017, 10570},  {5018, 10575},  {5019, 10580},  {5020, 10590},
    {5021, 10595},  {5022, 10605},  {5023, 10600},  {5024, 10610},  {5025, 10770},  {5050, 10700},
    {5051, 10705},  {5052, 10710},  {5053, 10715},  {5054, 10701},  {5055, 10716},  {5056, 10581},
    {5060, 10720},  {5061, 10725},  {5062, 10730},  {5063, 10735},  {5064, 10740},  {5065, 10745},
    {5070, 10551},  {5075, 10585},  {5100, 10045},  {5101, 10046},  {5102, 10047},  {5103, 10036},
    {5200, 10850},  {5205, 10855},  {5210, 10820},  {5215, 10825},  {5220, 10830},  {5225, 10835},
    {5900, 10950},  {5940, 10910},  {5945, 10915},  {5950, 10900},  {32774, 10031}, {32778, 10020},
    {32785, 10302}, {32799, 10033}, {32800, 10035}, {32801, 10037}, {32818, 10032}, {57600, 10001},
    {57601, 10002}, {57603, 10006}, {57607, 10010}, {57634, 10074}, {57635, 10073}, {57637, 10075},
    {57643, 10071}, {57644, 10072}, {57664, 10310},
};

// The construction, measuring and transforming tools, by menu: command and text key.
constexpr CommandKey CONSTRUCT_ITEMS[] = {
    {5010, 10550}, {5070, 10551}, {5015, 10560}, {5016, 10565}, {5017, 10570},
    {5018, 10575}, {5019, 10580}, {5056, 10581}, {5075, 10585}, {5020, 10590},
    {5021, 10595}, {5023, 10600}, {5022, 10605}, {5024, 10610}, {5050, 10700},
    {5054, 10701}, {5051, 10705}, {5052, 10710}, {5053, 10715}, {5055, 10716},
};
// Rows hold no shortcut, so 5200 and 5205, which have one, are added by hand in buildToolMenus.
constexpr CommandKey MEASURE_ITEMS[] = {
    {5011, 10555}, {5012, 10556}, {5013, 10870}, {5210, 10820},
    {5215, 10825}, {5220, 10830}, {5225, 10835},
};
constexpr CommandKey TRANSFORM_ITEMS[] = {
    {5060, 10720}, {5061, 10725}, {5062, 10730}, {5063, 10735}, {5064, 10740}, {5065, 10745},
};

} // namespace

int32_t tooltipKey(int command) {
    for (const CommandKey& c : TOOLTIP_KEYS)
        if (c.command == command)
            return c.key;
    // No row uses key 0, so retext can test the result as a plain condition.
    return 0;
}

// ---- MainMenus ----------------------------------------------------------------------------

MainMenus::MainMenus(QMainWindow* frame) : QObject(frame), frame_(frame) {
    QMenuBar* bar = frame->menuBar();
    // The order of these calls is the order of the menus on the bar, since the loop below walks
    // menus_ in order of creation.
    buildFileMenu(addMenu(nullptr, 10000));
    buildViewMenu(addMenu(nullptr, 10030));
    buildEditMenu(addMenu(nullptr, 10070));
    buildToolMenus();

    windowMenu_ = addMenu(nullptr, 10280);
    addItem(windowMenu_, cmd::CASCADE, 10281);
    addItem(windowMenu_, cmd::TILE, 10282);
    addItem(windowMenu_, cmd::CLOSE_ALL, 10283);

    QMenu* help = addMenu(nullptr, 10300);
    addItem(help, cmd::HELP_CONTENTS, 10301);
    addItem(help, cmd::HELP, 10302, "F1");
    help->addSeparator();
    addItem(help, cmd::WEB_PAGE, 10308);
    addItem(help, cmd::ABOUT, 10310);

    // A top menu has the frame as its parent and a nested one has its enclosing menu. Without this
    // test the submenus would appear on the bar as well. updateSubMenuStates relies on the same
    // distinction.
    for (const SubMenu& m : menus_)
        if (m.menu->parent() == frame_)
            bar->addMenu(m.menu);

    buildMainToolbar(frame);
    // The toolbar receives this object while it is still being constructed: the menus, their
    // actions and the main toolbar exist, but the escape action and the status bar do not yet.
    toolsToolbar_ = new ToolsToolbar(*this, frame);
    frame->addToolBar(Qt::TopToolBarArea, toolsToolbar_);

    // Esc has a command of its own, not the selection tool's: it also stops the rotation.
    auto* escape = new QAction(frame);
    escape->setObjectName(QString::number(cmd::ESCAPE));
    escape->setData(cmd::ESCAPE);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    // The action sits in no menu or toolbar, and a shortcut works only once its action belongs to
    // a widget, so it is added to the frame itself.
    frame->addAction(escape);
    connect(escape, &QAction::triggered, this, [this] { Q_EMIT commandTriggered(cmd::ESCAPE); });
    // Entered in actions_ but not in items_: action() finds it, while retext passes it by and it
    // stays without text.
    actions_[cmd::ESCAPE] = escape;

    statusBar_ = frame->statusBar();
    statusPane_ = new QLabel(statusBar_);
    statusPane_->setObjectName(QString::number(STATUS_PANE_ID));
    statusBar_->addWidget(statusPane_, 1);
}

// Creates the menu untitled and notes its key for retext. A null parent makes a top menu owned by
// the frame, which the constructor puts on the bar. The object name is the text key, whereas an
// action's is its command id.
QMenu* MainMenus::addMenu(QMenu* parent, int32_t key) {
    QMenu* menu = parent ? parent->addMenu(QString()) : new QMenu(frame_);
    menu->setObjectName(QString::number(key));
    menus_.push_back({menu, key});
    return menu;
}

// Command ids must be unique across the menus: a second action with the same id would replace the
// first in actions_, though both would stay in items_ and be given text.
QAction* MainMenus::makeAction(int command, int32_t key, const char* shortcut, bool checkable) {
    auto* a = new QAction(frame_);
    a->setObjectName(QString::number(command));
    a->setData(command);
    a->setCheckable(checkable);
    QString label;
    if (shortcut) {
        label = QString::fromLatin1(shortcut);
        QString sequence = label;
        // The label keeps the short form for display while the key sequence gets the long one. The
        // replacement works on any match, so a shortcut passed as "Delete" would turn into
        // "Deleteete"; pass "Del".
        sequence.replace(QStringLiteral("Del"), QStringLiteral("Delete"));
        a->setShortcut(QKeySequence(sequence));
    }
    a->setIcon(commandIcon(command));
    connect(a, &QAction::triggered, this, [this, command] { Q_EMIT commandTriggered(command); });
    actions_[command] = a;
    items_.push_back({a, key, label});
    return a;
}

QAction* MainMenus::addItem(QMenu* menu, int command, int32_t key, const char* shortcut,
                            bool checkable) {
    QAction* a = makeAction(command, key, shortcut, checkable);
    // The menu shows the action without owning it; the frame does, which lets the toolbar share
    // it.
    menu->addAction(a);
    return a;
}

void MainMenus::buildFileMenu(QMenu* m) {
    addItem(m, cmd::NEW, 10001, "Ctrl+N");
    addItem(m, cmd::OPEN, 10002, "Ctrl+O");
    recentMenu_ = addMenu(m, 10003);
    m->addSeparator();
    addItem(m, cmd::SAVE, 10006, "Ctrl+S");
    addItem(m, cmd::SAVE_AS, 10007);
    addItem(m, cmd::SAVE_AS_BITMAP, 10008);
    m->addSeparator();
    addItem(m, cmd::CLOSE, 10015, "Ctrl+F4");
    m->addSeparator();
    addItem(m, cmd::PRINT, 10010, "Ctrl+P");
    addItem(m, cmd::PRINT_OPTIONS, 10011);
    m->addSeparator();
    addItem(m, cmd::OPTIONS, 10020);
    m->addSeparator();
    addItem(m, cmd::EXIT, 10025, "Alt+F4");
}

void MainMenus::buildViewMenu(QMenu* m) {
    addItem(m, cmd::FULL_SCREEN, 10031, "F11", true);
    m->addSeparator();
    addItem(m, cmd::STEP_BY_STEP, 10032, "F2", true);
    addItem(m, cmd::CONSTRUCTION_LIST, 10033, "F3", true);
    addItem(m, cmd::SHOW_HIDDEN, 10035, nullptr, true);
    m->addSeparator();
    addItem(m, cmd::AUTO_ROTATE, 10036, "F5", true);
    addItem(m, cmd::AXES, 10037, "F9", true);
    m->addSeparator();
    addItem(m, cmd::MOVE_VIEW, 10045, nullptr, true);
    addItem(m, cmd::ZOOM, 10046, nullptr, true);
    addItem(m, cmd::ROTATE_VIEW, 10047, nullptr, true);

    QMenu* views = addMenu(m, 10050);
    addItem(views, cmd::CENTRAL_PROJECTION, 10051, nullptr, true);
    addItem(views, cmd::PARALLEL_PROJECTION, 10052, nullptr, true);
    views->addSeparator();
    // Keys run in step with the ids: 32802 takes 10053 and 32808 takes 10059. The next key, 10060,
    // already belongs to the toolbar item, so a further view would need a key from elsewhere.
    for (int c = cmd::VIEW_FIRST; c <= cmd::VIEW_LAST; ++c)
        addItem(views, c, 10053 + (c - cmd::VIEW_FIRST));

    m->addSeparator();
    addItem(m, cmd::TOOLBAR, 10060, nullptr, true);
    addItem(m, cmd::TOOLBAR_2, 10061, nullptr, true);
    addItem(m, cmd::STATUS_BAR, 10062, nullptr, true);
    m->addSeparator();
    addItem(m, cmd::VIEWER_MODE, 10063, nullptr, true);
}

void MainMenus::buildEditMenu(QMenu* m) {
    QAction* undo = addItem(m, cmd::UNDO, 10071, "Ctrl+Z");
    // Replaces the shortcut set by makeAction, so Ctrl+Z has to be listed again. The label still
    // shows just Ctrl+Z.
    undo->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Z")), QKeySequence(QStringLiteral("Alt+Backspace"))});
    addItem(m, cmd::REDO, 10072, "Ctrl+Y");
    m->addSeparator();
    addItem(m, cmd::CUT, 10073, "Ctrl+X");
    addItem(m, cmd::COPY, 10074, "Ctrl+C");
    addItem(m, cmd::PASTE, 10075, "Ctrl+V");
    addItem(m, cmd::DELETE_SELECTION, 10076, "Del");
    addItem(m, cmd::SELECT_ALL, 10077, "Ctrl+A");
    addItem(m, cmd::COPY_IMAGE, 10078);
    addItem(m, cmd::COLOUR, 30110);
    QMenu* size = addMenu(m, 30215);
    // The last pass, i = 4, gives command 32834 and key 30220.
    for (int i = 0; i < 5; ++i)
        addItem(size, cmd::SIZE_FIRST + i, 30216 + i);
    QMenu* shape = addMenu(m, 30225);
    addItem(shape, cmd::SHAPE_SOLID, 30231);
    addItem(shape, cmd::SHAPE_FLAT, 30230);
    addItem(m, cmd::FONT, 30101);
    m->addSeparator();
    // The label shows Esc, which runs the escape command of its own.
    addItem(m, cmd::SELECT_TOOL, 10500, "Esc", true)->setShortcut(QKeySequence());
    addItem(m, 5005, 10510, nullptr, true);
    m->addSeparator();
    addItem(m, 5950, 10900, nullptr, true);
    addItem(m, 5940, 10910, nullptr, true);
    addItem(m, 5945, 10915, nullptr, true);
    addItem(m, 5900, 10950, nullptr, true);
}

void MainMenus::buildToolMenus() {
    QMenu* construct = addMenu(nullptr, 10100);
    for (const CommandKey& c : CONSTRUCT_ITEMS)
        addItem(construct, c.command, c.key, nullptr, true);
    construct->addSeparator();
    // Kept out of the table because it has a shortcut and follows the separator.
    addItem(construct, 5025, 10770, "Ctrl+L", true);

    QMenu* measure = addMenu(nullptr, 10105);
    for (const CommandKey& c : MEASURE_ITEMS)
        addItem(measure, c.command, c.key, nullptr, true);
    measure->addSeparator();
    addItem(measure, 5200, 10850, "Shift+Ctrl+C", true);
    addItem(measure, 5205, 10855, "Shift+Ctrl+P", true);

    QMenu* transform = addMenu(nullptr, 10110);
    for (const CommandKey& c : TRANSFORM_ITEMS)
        addItem(transform, c.command, c.key, nullptr, true);
}

// Must run after all the build functions for menus, whose actions it reuses; it creates none
// itself.
void MainMenus::buildMainToolbar(QMainWindow* frame) {
    mainToolbar_ = new QToolBar(frame);
    mainToolbar_->setObjectName(QString::number(MAIN_TOOLBAR_ID));
    mainToolbar_->setIconSize(QSize(ICON_SIZE, ICON_SIZE));
    mainToolbar_->setAllowedAreas(Qt::AllToolBarAreas);
    for (int command : MAIN_TOOLBAR_BUTTONS) {
        if (command == 0)
            mainToolbar_->addSeparator();
        else
            mainToolbar_->addAction(actions_.at(command));
    }
    frame->addToolBar(Qt::TopToolBarArea, mainToolbar_);
}

// Uses find, as indexing the map would insert a null entry for an unknown id. A pointer to a
// recent file action goes stale at the next rebuildRecentFiles, so fetch it anew after that.
QAction* MainMenus::action(int command) const {
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

// Ids come out in ascending order, the order of the map. They include the escape command and
// whichever recent file entries exist at the moment.
std::vector<int> MainMenus::commands() const {
    std::vector<int> ids;
    ids.reserve(actions_.size());
    for (const auto& [id, a] : actions_)
        ids.push_back(id);
    return ids;
}

// Searches nested menus too: 10050 returns the submenu of views. The first menu with the key wins.
QMenu* MainMenus::topMenu(int32_t key) const {
    for (const SubMenu& m : menus_)
        if (m.key == key)
            return m.menu;
    return nullptr;
}

// Works from the current enabled states, so call it after those change.
void MainMenus::updateSubMenuStates() {
    for (const SubMenu& m : menus_) {
        // Top menus stay as they are, and so does the recent files menu, whose one disabled item
        // would otherwise grey it out when the list is empty.
        if (m.menu->parent() == frame_ || m.menu == recentMenu_)
            continue;
        const QList<QAction*> items = m.menu->actions();
        // Separators are skipped because they can count as enabled; a submenu with nothing else in
        // it ends up disabled.
        const bool any = std::any_of(items.begin(), items.end(), [](const QAction* a) {
            return !a->isSeparator() && a->isEnabled();
        });
        m.menu->menuAction()->setEnabled(any);
    }
}

// Recent file entries are not in items_, so a change of language also needs a call to
// rebuildRecentFiles for the "none" and clear items.
void MainMenus::retext(const LanguageTable& table) {
    auto text = [&](int32_t key) { return QString::fromStdString(table.textOf(key)); };
    for (const SubMenu& m : menus_)
        m.menu->setTitle(text(m.key));
    for (const Item& item : items_) {
        QString label = text(item.key);
        // Qt menus draw what follows a tab in the shortcut column. The label is fixed text, so it
        // stays the same in every language.
        if (!item.shortcutLabel.isEmpty())
            label += QLatin1Char('\t') + item.shortcutLabel;
        item.action->setText(label);
        const int32_t tooltip = tooltipKey(item.action->data().toInt());
        item.action->setToolTip(text(tooltip ? tooltip : item.key).left(MAX_TOOLTIP_LENGTH));
    }
    // These keys also label the two toolbar items of the view menu, where an ampersand marks the
    // access key; a window title has no use for one.
    mainToolbar_->setWindowTitle(text(10060).remove(QLatin1Char('&')));
    toolsToolbar_->setWindowTitle(text(10061).remove(QLatin1Char('&')));
}

void MainMenus::rebuildRecentFiles(const RecentFiles& recent, const LanguageTable& table) {
    // Must come before clear(), which deletes the actions whose ids are read here. Otherwise
    // actions_ would keep dangling pointers.
    for (QAction* a : recentActions_)
        actions_.erase(a->data().toInt());
    recentActions_.clear();
    // Deletes the entries, which the menu owns.
    recentMenu_->clear();

    auto add = [&](int command, const QString& text) {
        // Owned by the menu rather than the frame, so that clear() deletes it. For the same reason
        // it bypasses makeAction: an entry in items_ would outlive the action and retext would use
        // it.
        auto* a = new QAction(text, recentMenu_);
        a->setObjectName(QString::number(command));
        a->setData(command);
        connect(a, &QAction::triggered, this, [this, command] { Q_EMIT commandTriggered(command); });
        recentMenu_->addAction(a);
        actions_[command] = a;
        recentActions_.push_back(a);
        return a;
    };

    if (recent.empty()) {
        add(cmd::RECENT_NONE, QString::fromStdString(table.textOf(10004)))->setEnabled(false);
        return;
    }
    // Ids leave room for ten entries: i = 9 gives 32796, and 32797 is already the clear command,
    // so the list must not grow past ten.
    for (std::size_t i = 0; i < recent.size(); ++i)
        add(cmd::RECENT_FIRST + static_cast<int>(i), QString::fromStdString(recent.menuLabel(i)));
    recentMenu_->addSeparator();
    add(cmd::RECENT_CLEAR, QString::fromStdString(table.textOf(10005)));
}

void MainMenus::setStatusText(const QString& text) {
    statusPane_->setText(text);
}

// Reads the label itself, so there is no second copy of the prompt to keep in step.
QString MainMenus::statusText() const {
    return statusPane_->text();
}

} // namespace kaln
