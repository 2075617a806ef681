// What the menus, toolbars and dispatch make of the command table.

#include "support/shell_fixture.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "frame/commands.h"
#include "frame/tools_toolbar.h"
#include "services/text_keys.h"

namespace kaln::test {
namespace {

// A row stands for a run of ids starting at row.id: id 100 with count 3 gives 100, 101 and 102. A
// count of zero or less gives an empty list, so the uniqueness test asserts a count of at least 1
// before it relies on this.
std::vector<int32_t> idsOf(const CommandRow& row) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < row.count; ++i)
        ids.push_back(row.id + i);
    return ids;
}

QList<QKeySequence> keysOf(const CommandRow& row) {
    // The keys field wins whenever it is not null, and the label stands in for it otherwise. A row
    // with keys set but empty therefore has no key at all, even if its label still shows one in
    // the menu.
    const char* keys = row.shortcut.keys ? row.shortcut.keys : row.shortcut.label;
    // One string can hold several sequences, so a command may answer to more than one key.
    return keys && *keys ? QKeySequence::listFromString(QString::fromLatin1(keys))
                         : QList<QKeySequence>{};
}

TEST(CommandTable, NoTwoCommandsShareAnIdOrAKey) {
    // Both maps are filled with emplace, which leaves an existing entry alone and reports false.
    // That also catches overlapping runs: id 100 with count 3 clashes with another row at 102.
    std::map<int32_t, int> rowOfId;
    std::map<QString, int32_t> commandOfKey;
    int index = 0;
    for (const CommandRow& row : commandTable()) {
        ASSERT_GE(row.count, 1) << row.id;
        for (int32_t id : idsOf(row)) {
            EXPECT_NE(id, 0);
            EXPECT_TRUE(rowOfId.emplace(id, index).second) << "id " << id << " twice";
        }
        for (const QKeySequence& key : keysOf(row)) {
            ASSERT_FALSE(key.isEmpty()) << row.id;
            // The key is stored in Qt's normalised spelling, so the same key written in two ways
            // still clashes. When it does, the returned entry names the command that took the key
            // first.
            const auto [it, added] = commandOfKey.emplace(key.toString(), row.id);
            EXPECT_TRUE(added) << key.toString().toStdString() << " runs " << it->second << " and "
                               << row.id;
        }
        ++index;
    }
}

TEST(CommandTable, EveryToolHasOneCommandWithItsIdAndPrompt) {
    const std::set<int32_t> named(TEXT_KEYS.begin(), TEXT_KEYS.end());
    for (const ToolInfo& info : toolTable()) {
        // Counting by tool finds a second row for the same tool, which the lookup by id below
        // would not reveal.
        const auto rows = std::count_if(commandTable().begin(), commandTable().end(),
                                        [&](const CommandRow& r) { return r.tool == info.tool; });
        EXPECT_EQ(rows, 1) << info.tool;
        const CommandRow* row = commandRow(info.command);
        ASSERT_NE(row, nullptr) << info.tool;
        EXPECT_EQ(row->tool, info.tool);
        EXPECT_EQ(row->text, info.prompt);
        EXPECT_EQ(row->check, Check::Box) << info.tool;
        // The prompt is a key the language files are held to.
        EXPECT_TRUE(named.contains(info.prompt)) << info.tool << " " << info.prompt;
    }
}

TEST(CommandTable, EveryCommandThatCanBeEnabledRunsSomethingAndEveryCheckBoxShowsAState) {
    for (const CommandRow& row : commandTable()) {
        // A row that is never enabled may leave its run function null, because nothing can start
        // it.
        if (row.enabled == When::Never)
            continue;
        EXPECT_NE(row.run, nullptr) << row.id;
        // Radio rows are not held to having a state function here; the demand is made of check
        // boxes.
        if (row.check == Check::Box) {
            EXPECT_NE(row.checked, nullptr) << row.id;
        }
    }
}

TEST(CommandTable, LayoutsNameOnlyCommandsOfTheTable) {
    for (auto layout : {menuBarLayout(), mainToolbarLayout(), frameKeysLayout()}) {
        // The depth rises at a menu's start and falls at its end, so MENU, COMMAND, END goes 1, 1,
        // 0. A stray END would give -1, and an unclosed menu would leave the depth above 0.
        int depth = 0;
        for (const LayoutEntry& entry : layout) {
            if (entry.kind == LayoutEntry::MENU)
                ++depth;
            if (entry.kind == LayoutEntry::END)
                --depth;
            EXPECT_GE(depth, 0);
            if (entry.kind == LayoutEntry::COMMAND || entry.kind == LayoutEntry::TOOL) {
                EXPECT_NE(commandRow(entry.command()), nullptr) << entry.command();
            }
        }
        EXPECT_EQ(depth, 0);
    }
}

class CommandTableWindowTest : public ShellWindowTest {
  protected:
    // Every action a user can reach: menu items at any depth, both toolbars with their
    // palettes, and the keys of the frame itself.
    std::set<QAction*> reachable() const {
        std::set<QAction*> found;
        // This is a list of menus still to visit. Submenus are pushed as they are met, so nesting
        // can go to any depth, and the set keeps an action shown in several places once.
        std::vector<QMenu*> menus;
        for (QAction* a : frame->menuBar()->actions())
            if (a->menu())
                menus.push_back(a->menu());
        for (QToolButton* button : frame->findChildren<QToolButton*>())
            if (button->menu())
                menus.push_back(button->menu());
        while (!menus.empty()) {
            QMenu* menu = menus.back();
            menus.pop_back();
            for (QAction* a : menu->actions()) {
                found.insert(a);
                if (a->menu())
                    menus.push_back(a->menu());
            }
        }
        for (QAction* a : frame->menus().mainToolbar()->actions())
            found.insert(a);
        // A button without a default action would put a null into the set. That does not disturb
        // the result, since expectShown rejects a null action before looking it up.
        for (QToolButton* button : frame->menus().toolsToolbar()->findChildren<QToolButton*>())
            found.insert(button->defaultAction());
        for (QAction* a : frame->actions())
            found.insert(a);
        return found;
    }

    // The command's action is reachable and shows what its row says.
    void expectShown(const CommandRow& row, int32_t id, const std::set<QAction*>& found) {
        QAction* a = action(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_TRUE(found.contains(a)) << id << " is on no menu, toolbar or key";
        EXPECT_EQ(a->data().toInt(), id);
        EXPECT_EQ(a->isCheckable(), row.check != Check::None) << id;
        // A radio row's mark is drawn as a radio mark: it belongs to an exclusive group.
        const bool radio = a->actionGroup() && a->actionGroup()->isExclusive();
        // An action in no group, or in a group that is not exclusive, counts as not being a radio
        // item.
        EXPECT_EQ(radio, row.check == Check::Radio) << id;
        // The lists are compared in order, so the first key of the row must also be the action's
        // first.
        EXPECT_EQ(a->shortcuts(), keysOf(row)) << id;
        EXPECT_EQ(a->icon().isNull(), row.icon == nullptr) << id;
    }
};

TEST_F(CommandTableWindowTest, EveryCommandReachesAMenuAToolbarOrAKeyAsItsRowSays) {
    const std::set<QAction*> found = reachable();
    for (const CommandRow& row : commandTable()) {
        // The recent-file entries are there while the list has them (below).
        if (row.id == cmd::RECENT_FIRST || row.id == cmd::RECENT_CLEAR)
            continue;
        expectShown(row, row.id, found);
        if (row.text) {
            // The label follows the text after a tab, as in "Save\tCtrl+S". It is the label that
            // is shown, even where the keys field holds something else.
            const std::string label =
                row.shortcut.label ? std::string("\t").append(row.shortcut.label) : "";
            EXPECT_EQ(action(row.id)->text().toStdString(), textOf(row.text) + label) << row.id;
        }
    }

    // The list is filled to its limit so that each id in the run of recent entries has an action
    // to check.
    for (std::size_t i = 0; i < MAX_RECENT_FILES; ++i)
        frame->recentFiles().add("/tmp/recent" + std::to_string(i) + ".k3d");
    frame->recentFilesChanged();
    // The reachable actions are collected again, because the earlier set was taken before these
    // entries were on the menu.
    const std::set<QAction*> withRecent = reachable();
    expectShown(*commandRow(cmd::RECENT_CLEAR), cmd::RECENT_CLEAR, withRecent);
    // The row is looked up by each id, not just the first, so commandRow must also find a row by
    // an id inside its run.
    for (int32_t id : idsOf(*commandRow(cmd::RECENT_FIRST)))
        expectShown(*commandRow(id), id, withRecent);
    EXPECT_EQ(action(cmd::RECENT_NONE), nullptr);
}

TEST_F(CommandTableWindowTest, EveryToolCommandChosenThroughItsActionMakesItsToolCurrent) {
    newShownDocument();
    for (const CommandRow& row : commandTable()) {
        // The fixed-points tool runs its modal dialog and comes back to the selection tool.
        if (!row.tool || row.enabled == When::Never || row.tool == TOOL_FIXED_POINTS)
            continue;
        // Escape comes before each choice, so no tool is chosen straight from the one before it.
        frame->runCommand(cmd::ESCAPE);
        action(row.id)->trigger();
        EXPECT_EQ(frame->currentTool(), *row.tool) << row.id;
        EXPECT_TRUE(action(row.id)->isChecked()) << row.id;
    }
}

} // namespace
} // namespace kaln::test
