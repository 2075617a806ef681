/*
 * Drives the main window through its commands and reads the outcome back from the actions, menus,
 * toolbars and status bar. Expected texts are looked up by key at the moment of the check, so they
 * follow whatever language is loaded. The window starts without a document, and tests that need
 * one open it first, since many commands are disabled until then. The last two tests need no
 * window: they check the plain functions that map a tool to its cursor and a command to its
 * tooltip key.
 */
#include "support/shell_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace kaln::test {
namespace {

using MainFrameTest = ShellWindowTest;

// Reads the language loaded at the time of the call. A text that must outlive a language change
// has to be kept in a variable.
QString text(int32_t key) {
    return QString::fromStdString(textOf(key));
}

TEST_F(MainFrameTest, MenuItemsTakeTheirLanguageTextAndTheFixedShortcutLabel) {
    // The part after the tab is what Qt shows in the shortcut column of a menu. It is fixed, while
    // the part before it changes with the language. Items without a shortcut label have no tab at
    // all.
    EXPECT_EQ(action(cmd::NEW)->text(), text(10001) + "\tCtrl+N");
    EXPECT_EQ(action(cmd::CLOSE)->text(), text(10015) + "\tCtrl+F4");
    EXPECT_EQ(action(cmd::UNDO)->text(), text(10071) + "\tCtrl+Z");
    EXPECT_EQ(action(cmd::REDO)->text(), text(10072) + "\tCtrl+Y");
    EXPECT_EQ(action(cmd::AUTO_ROTATE)->text(), text(10036) + "\tF5");
    EXPECT_EQ(action(cmd::SAVE_AS)->text(), text(10007));
    EXPECT_EQ(action(cmd::VIEW_FIRST + 3)->text(), text(10056));
    EXPECT_EQ(action(cmd::AUTO_ROTATE)->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(action(cmd::DELETE_SELECTION)->shortcut(), QKeySequence(Qt::Key_Delete));
    // Undo has more than one key sequence. shortcut() returns just the first, so the whole list is
    // searched.
    EXPECT_TRUE(
        action(cmd::UNDO)->shortcuts().contains(QKeySequence(QStringLiteral("Alt+Backspace"))));

    QStringList titles;
    for (QAction* a : frame->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{text(10000), text(10030), text(10070), text(10100), text(10105),
                                   text(10110), text(10280), text(10300)}));
    // Submenus at their places: recent files third in File, the views 13th in View.
    EXPECT_EQ(frame->menus().topMenu(10000)->actions().at(2)->menu(),
              frame->menus().recentFilesMenu());
    // Indexes start at zero and separators are actions too, so inserting anything above a submenu
    // shifts its position here.
    EXPECT_EQ(frame->menus().topMenu(10030)->actions().at(12)->menu(),
              frame->menus().topMenu(10050));
    EXPECT_EQ(frame->menus().topMenu(10070)->actions().at(10)->menu(),
              frame->menus().topMenu(30215));
}

TEST_F(MainFrameTest, LoadingAnotherLanguageReTextsTheMenus) {
    ASSERT_TRUE(applicationLanguage().loadLanguage("Spanish.lng"));
    // Kept for the last checks, because the same key gives the English text once that language is
    // back.
    const QString spanishNew = text(10001);
    // No call to the frame comes between loading and checking: the menus must take the new texts
    // by themselves. The shortcut label stays as it was.
    EXPECT_EQ(action(cmd::NEW)->text(), spanishNew + "\tCtrl+N");
    EXPECT_EQ(frame->menus().topMenu(10000)->title(), text(10000));
    EXPECT_EQ(frame->menus().statusText(), text(20000));
    // The language table belongs to the whole application, so English is put back for whatever
    // runs next.
    ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"));
    // Proves that the two languages differ for this key; otherwise the test would pass with menus
    // that never changed.
    EXPECT_NE(spanishNew, text(10001));
    EXPECT_EQ(action(cmd::NEW)->text(), text(10001) + "\tCtrl+N");
}

TEST_F(MainFrameTest, MainToolbarHoldsTheButtonsOfResource132InOrder) {
    QToolBar* bar = frame->findChild<QToolBar*>(QStringLiteral("132"));
    ASSERT_NE(bar, nullptr);
    std::vector<int> buttons;
    // A separator is recorded as 0, the form in which mainToolbarButtons() lists it, so the
    // comparison covers the grouping as well as the order.
    for (QAction* a : bar->actions())
        buttons.push_back(a->isSeparator() ? 0 : a->data().toInt());
    EXPECT_EQ(buttons, mainToolbarButtons());
    // The designed 26, and Show all after the navigation tools.
    EXPECT_EQ(buttons.size(), 27u);
    EXPECT_TRUE(action(toolCommand(TOOL_PAN))->isCheckable());
    EXPECT_TRUE(action(toolCommand(TOOL_ZOOM))->isCheckable());
    EXPECT_TRUE(action(toolCommand(TOOL_ROTATE_VIEW))->isCheckable());
    EXPECT_EQ(action(cmd::SAVE)->toolTip(), text(10006));
    EXPECT_EQ(action(cmd::AUTO_ROTATE)->toolTip(), text(10036));
    // Every button shows a picture: something is painted on its icon.
    for (QAction* a : bar->actions()) {
        if (a->isSeparator())
            continue;
        // A missing picture gives an empty image and a count of 0. Counting the pixels that are
        // not fully transparent also catches an icon that exists but is blank.
        const QImage icon = a->icon().pixmap(24, 24).toImage();
        int painted = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                painted += qAlpha(icon.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(painted, 20) << a->data().toInt();
    }
}

TEST_F(MainFrameTest, ButtonsOfCommandsStillToComeAreDisabled) {
    newShownDocument();
    // The edit commands wait for a selection or a clipboard; the others are still to come.
    for (int command : {cmd::CUT, cmd::COPY, cmd::PASTE, cmd::DELETE_SELECTION})
        EXPECT_FALSE(action(command)->isEnabled()) << command;
    for (int command :
         {cmd::NEW, cmd::OPEN, cmd::SAVE, cmd::PRINT, cmd::OPTIONS, cmd::HELP, cmd::AUTO_ROTATE,
          cmd::AXES, toolCommand(TOOL_PAN), toolCommand(TOOL_ZOOM), toolCommand(TOOL_ROTATE_VIEW),
          cmd::SHOW_HIDDEN, cmd::CONSTRUCTION_LIST, cmd::STEP_BY_STEP, 5200, 5205, 5900})
        EXPECT_TRUE(action(command)->isEnabled()) << command;
    QToolBar* bar = frame->menus().mainToolbar();
    // The toolbar makes its own button for the action, so this checks that the disabled state
    // reaches what the user sees.
    auto* cut = qobject_cast<QToolButton*>(bar->widgetForAction(action(cmd::CUT)));
    ASSERT_NE(cut, nullptr);
    EXPECT_FALSE(cut->isEnabled());
    // A disabled command does nothing even when asked for directly.
    Builder b;
    // Gives the document one element, so that a cut which did run would have something to remove.
    b.point(0, 0, 0);
    b.recompute();
    doc()->commitList(std::move(b.list));
    // Counted after the commit, which may add a step of its own. An unchanged count then means the
    // cut recorded nothing.
    const std::size_t steps = doc()->history().count();
    frame->runCommand(cmd::CUT);
    EXPECT_EQ(doc()->history().count(), steps);
    EXPECT_NE(doc()->currentList().head(), nullptr);
}

TEST_F(MainFrameTest, SubmenusWhoseItemsAreAllDisabledAreDisabled) {
    newShownDocument();
    // A submenu is greyed through its menu action. Nothing is selected in the new document, so the
    // size and shape items are all disabled and their submenus with them.
    EXPECT_FALSE(frame->menus().topMenu(30215)->menuAction()->isEnabled()); // sizes
    EXPECT_FALSE(frame->menus().topMenu(30225)->menuAction()->isEnabled()); // shapes
    EXPECT_TRUE(frame->menus().topMenu(10050)->menuAction()->isEnabled());  // views
    // The view items need a document, so closing the last one disables their submenu as well.
    frame->runCommand(cmd::CLOSE);
    EXPECT_FALSE(frame->menus().topMenu(10050)->menuAction()->isEnabled());
}

TEST_F(MainFrameTest, DocumentCommandsNeedADocument) {
    EXPECT_EQ(frame->childFrames().size(), 0u);
    EXPECT_TRUE(action(cmd::NEW)->isEnabled());
    EXPECT_TRUE(action(cmd::OPEN)->isEnabled());
    // These need an open document, and the fixture has not opened one.
    for (int command : {cmd::SAVE, cmd::SAVE_AS, cmd::CLOSE, cmd::CLOSE_ALL, cmd::UNDO, cmd::REDO,
                        cmd::AUTO_ROTATE, cmd::SHOW_HIDDEN, cmd::COPY_IMAGE, cmd::VIEW_FIRST})
        EXPECT_FALSE(action(command)->isEnabled()) << command;
    EXPECT_FALSE(action(cmd::SHOW_HIDDEN)->isChecked());
}

TEST_F(MainFrameTest, StatusBarShowsTheOpenPromptWithoutDocumentAndTheToolPromptWithOne) {
    // The label is found by its object name, which is the pane's number written in decimal.
    QLabel* pane = frame->statusBar()->findChild<QLabel*>(QString::number(STATUS_PANE_ID));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(), text(20000));
    newShownDocument();
    // A new document starts with the selection tool, so its prompt replaces the open prompt.
    // Choosing zoom changes the prompt again, and closing the document brings the first one back.
    EXPECT_EQ(pane->text(), text(10500));
    frame->runCommand(toolCommand(TOOL_ZOOM));
    EXPECT_EQ(pane->text(), text(10046));
    frame->runCommand(cmd::CLOSE);
    EXPECT_EQ(pane->text(), text(20000));
}

TEST_F(MainFrameTest, ShowHiddenElementsTogglesAndIsSwitchedOffByActivatingADocument) {
    newShownDocument();
    frame->runCommand(cmd::SHOW_HIDDEN);
    EXPECT_TRUE(frame->showHiddenElements());
    EXPECT_TRUE(action(cmd::SHOW_HIDDEN)->isChecked());
    // The switch belongs to the frame and not to a document. Opening a second document activates
    // it, which turns the switch off and clears the check mark.
    newShownDocument();
    EXPECT_FALSE(frame->showHiddenElements());
    EXPECT_FALSE(action(cmd::SHOW_HIDDEN)->isChecked());
}

TEST_F(MainFrameTest, ToolbarAndStatusBarCommandsShowAndHideTheirBars) {
    EXPECT_TRUE(action(cmd::TOOLBAR)->isChecked());
    frame->runCommand(cmd::TOOLBAR);
    EXPECT_TRUE(frame->menus().mainToolbar()->isHidden());
    EXPECT_FALSE(action(cmd::TOOLBAR)->isChecked());
    frame->runCommand(cmd::STATUS_BAR);
    EXPECT_TRUE(frame->statusBar()->isHidden());
    // Each command is a toggle, so running it a second time brings its bar back.
    frame->runCommand(cmd::TOOLBAR);
    frame->runCommand(cmd::STATUS_BAR);
    EXPECT_FALSE(frame->menus().mainToolbar()->isHidden());
    EXPECT_FALSE(frame->statusBar()->isHidden());
}

TEST_F(MainFrameTest, ViewerModeHidesTheToolbarAndRestoresItsVisibility) {
    // No document is open: viewer mode works on the frame alone.
    frame->runCommand(cmd::VIEWER_MODE);
    EXPECT_TRUE(frame->isViewerMode());
    EXPECT_TRUE(frame->menus().mainToolbar()->isHidden());
    frame->runCommand(cmd::VIEWER_MODE);
    EXPECT_FALSE(frame->menus().mainToolbar()->isHidden());

    frame->runCommand(cmd::TOOLBAR); // hidden before entering: stays hidden after leaving
    frame->runCommand(cmd::VIEWER_MODE);
    frame->runCommand(cmd::VIEWER_MODE);
    EXPECT_TRUE(frame->menus().mainToolbar()->isHidden());
}

TEST_F(MainFrameTest, NavigationToolsAreExclusiveCheckButtonsAndSetTheCursor) {
    DocumentView& v = newShownDocument();
    // The selection tool is active from the start. Choosing another tool must release the button
    // of the previous one and change the view's cursor within the same command.
    EXPECT_TRUE(action(toolCommand(TOOL_SELECT))->isChecked());
    EXPECT_EQ(v.cursorResource(), 135);
    frame->runCommand(toolCommand(TOOL_PAN));
    EXPECT_TRUE(action(toolCommand(TOOL_PAN))->isChecked());
    EXPECT_FALSE(action(toolCommand(TOOL_SELECT))->isChecked());
    EXPECT_EQ(v.cursorResource(), 138);
    frame->runCommand(toolCommand(TOOL_ROTATE_VIEW));
    EXPECT_FALSE(action(toolCommand(TOOL_PAN))->isChecked());
    EXPECT_TRUE(action(toolCommand(TOOL_ROTATE_VIEW))->isChecked());
    EXPECT_EQ(v.cursorResource(), 140);
    frame->runCommand(toolCommand(TOOL_ZOOM));
    EXPECT_EQ(v.cursorResource(), 139);
}

TEST(MainFrameCursors, EachToolShowsItsCursorResource) {
    EXPECT_EQ(cursorResourceForTool(0, false), 135);
    // The second argument changes the cursor of tool 0 from 135 to 164.
    EXPECT_EQ(cursorResourceForTool(0, true), 164);
    // Tools 1 and 35 share one cursor, while tool 3 between them has its own. Tools 4, 36 and 45
    // get 135, the same as tool 0, so neighbouring numbers need not look alike.
    EXPECT_EQ(cursorResourceForTool(1, false), 142);
    EXPECT_EQ(cursorResourceForTool(35, false), 142);
    EXPECT_EQ(cursorResourceForTool(3, false), 188);
    EXPECT_EQ(cursorResourceForTool(4, false), 135);
    EXPECT_EQ(cursorResourceForTool(36, false), 135);
    EXPECT_EQ(cursorResourceForTool(38, false), 148);
    EXPECT_EQ(cursorResourceForTool(39, false), 136);
    EXPECT_EQ(cursorResourceForTool(40, false), 160);
    EXPECT_EQ(cursorResourceForTool(41, false), 161);
    EXPECT_EQ(cursorResourceForTool(42, false), 138);
    EXPECT_EQ(cursorResourceForTool(43, false), 139);
    EXPECT_EQ(cursorResourceForTool(44, false), 140);
    EXPECT_EQ(cursorResourceForTool(45, false), 135);
    // The cursor must carry an image of its own; one of Qt's standard shapes would have a null
    // pixmap.
    EXPECT_FALSE(cursorForResource(140).pixmap().isNull());
}

TEST(MainFrameTooltips, ToolbarCommandsHaveTheirTextKeys) {
    EXPECT_EQ(tooltipKey(cmd::NEW), 10001);
    EXPECT_EQ(tooltipKey(cmd::HELP), 10302);
    EXPECT_EQ(tooltipKey(cmd::AUTO_ROTATE), 10036);
    EXPECT_EQ(tooltipKey(5023), 10600);
    // Zero means that a command has no tooltip text. Save as has a menu text but no tooltip key.
    EXPECT_EQ(tooltipKey(cmd::SAVE_AS), 0);
    // A button added to the toolbar without a tooltip key fails here. The zeros in the list are
    // separators and are passed over.
    for (int command : mainToolbarButtons()) {
        if (command != 0) {
            EXPECT_NE(tooltipKey(command), 0) << command;
        }
    }
}

} // namespace
} // namespace kaln::test
