// Full screen, viewer mode, the command pre-filter, activation, the end of a session and
// the start-up picture.

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "frame/commands.h"
#include "frame/list_pane.h"
#include "frame/startup_picture.h"
#include "frame/tools_toolbar.h"
#include "support/shell_fixture.h"

namespace kaln::test {
namespace {

// Which of the four bars are shown. The defaulted comparison lets a test save the state before a
// mode change and check all of it afterwards.
struct Bars {
    bool toolbar, toolsToolbar, statusBar, listPane;
    bool operator==(const Bars&) const = default;
};

class MainFrameModesTest : public ShellWindowTest {
  protected:
    // Asks isHidden() rather than isVisible(), so the answer is each bar's own state and does not
    // depend on whether its parent is on screen.
    Bars bars() const {
        return {!frame->menus().mainToolbar()->isHidden(),
                !frame->menus().toolsToolbar()->isHidden(), !frame->statusBar()->isHidden(),
                !frame->listPane().isHidden()};
    }
    // Sets each bar directly, not through its command, and lets events run so the layout has
    // settled before a mode is entered.
    void setBars(const Bars& b) {
        frame->menus().mainToolbar()->setVisible(b.toolbar);
        frame->menus().toolsToolbar()->setVisible(b.toolsToolbar);
        frame->statusBar()->setVisible(b.statusBar);
        frame->listPane().setVisible(b.listPane);
        processFor(20);
    }
};

TEST_F(MainFrameModesTest, ViewerModeTwiceRestoresExactlyTheBarsThatWereShown) {
    newShownDocument();
    // The three low bits cover all eight combinations of the bars that viewer mode hides. Mask 5,
    // for example, shows the main toolbar and the list pane but not the tools toolbar. The status
    // bar is always on, as viewer mode leaves it alone.
    for (int mask = 0; mask < 8; ++mask) {
        const Bars before{(mask & 1) != 0, (mask & 2) != 0, true, (mask & 4) != 0};
        SCOPED_TRACE(mask);
        setBars(before);
        frame->runCommand(cmd::VIEWER_MODE);
        EXPECT_TRUE(frame->isViewerMode());
        EXPECT_EQ(bars(), (Bars{false, false, true, false}));
        frame->runCommand(cmd::VIEWER_MODE);
        EXPECT_FALSE(frame->isViewerMode());
        EXPECT_EQ(bars(), before);
    }
}

TEST_F(MainFrameModesTest, FullScreenTwiceRestoresThePlacementAndTheListPane) {
    newShownDocument();
    for (bool listShown : {true, false}) {
        SCOPED_TRACE(listShown);
        setBars({true, true, true, listShown});
        // Read after setBars(), because its event processing could still change the window.
        const QRect placement = frame->geometry();
        const Bars before = bars();
        frame->runCommand(cmd::FULL_SCREEN);
        // The frame's own mode flag changes within the command, but the window system may apply
        // the real window state later. That is why isFullScreen() and the restored geometry are
        // waited for and the flag is not.
        EXPECT_TRUE(frame->isFullScreenMode());
        EXPECT_TRUE(frame->listPane().isHidden());
        EXPECT_TRUE(waitFor([&] { return frame->isFullScreen(); }));
        frame->runCommand(cmd::FULL_SCREEN);
        EXPECT_FALSE(frame->isFullScreenMode());
        EXPECT_TRUE(waitFor([&] { return frame->geometry() == placement; }))
            << "placement not restored";
        EXPECT_EQ(bars(), before);
    }
}

TEST_F(MainFrameModesTest, AFloatingListPaneStaysShownInViewerModeAndFullScreen) {
    newShownDocument();
    // A docked list pane is hidden by both modes; a floating one must stay through entering and
    // leaving each.
    frame->listPane().setFloating(true);
    frame->listPane().show();
    processFor(20);
    frame->runCommand(cmd::VIEWER_MODE);
    EXPECT_FALSE(frame->listPane().isHidden());
    frame->runCommand(cmd::VIEWER_MODE);
    frame->runCommand(cmd::FULL_SCREEN);
    EXPECT_FALSE(frame->listPane().isHidden());
    frame->runCommand(cmd::FULL_SCREEN);
    EXPECT_FALSE(frame->listPane().isHidden());
    // Docks the pane again, so the fixture ends with it in its usual place.
    frame->listPane().setFloating(false);
}

TEST_F(MainFrameModesTest, AnOpenPaletteClosesOnAnyCommand) {
    newShownDocument();
    QToolButton* button = frame->menus().toolsToolbar()->buttonOf(toolCommand(TOOL_SEGMENT));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    // One command that is not a tool and one that selects a tool: the palette must close for both.
    for (int command : {cmd::AXES, toolCommand(TOOL_PAN)}) {
        SCOPED_TRACE(command);
        button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
        // Without waiting for the menu to appear, the check that it is gone could pass on a menu
        // that never opened.
        ASSERT_TRUE(waitFor([&] { return button->menu()->isVisible(); }));
        frame->runCommand(command);
        EXPECT_FALSE(button->menu()->isVisible());
    }
}

TEST_F(MainFrameModesTest, ActivationWithNoDocumentPressesTheSelectionTool) {
    newShownDocument();
    frame->runCommand(toolCommand(TOOL_PAN));
    ASSERT_EQ(frame->currentTool(), TOOL_PAN);
    // Keeps closeAll() from asking about unsaved changes.
    doc()->modified = false;
    frame->closeAll();
    ASSERT_TRUE(frame->childFrames().empty());
    // Selected again with no document left, so that the change to the selection tool can only come
    // from activated() and not from closing.
    frame->selectTool(TOOL_PAN);
    ASSERT_EQ(frame->currentTool(), TOOL_PAN);
    frame->activated();
    EXPECT_EQ(frame->currentTool(), TOOL_SELECT);
    EXPECT_TRUE(action(toolCommand(TOOL_SELECT))->isChecked());
    EXPECT_FALSE(action(toolCommand(TOOL_PAN))->isChecked());
}

TEST_F(MainFrameModesTest, TheEndOfASessionAsksAboutModifiedDocumentsAndKeepsTheWindows) {
    ASSERT_TRUE(frame->openPath(sampleFile("kept.k3d")));
    ASSERT_TRUE(frame->newDocument());
    // Changing to a standard view is what marks the new document as modified. The opened one stays
    // unmodified behind it.
    view().showStandardView(cmd::VIEW_FIRST + 1);
    ASSERT_TRUE(doc()->modified);
    Construction* modified = doc();

    // Cancel refuses the end of the session and changes nothing: both windows stay and the
    // document is still modified.
    answers.answers = {MessageService::Answer::Cancel};
    EXPECT_FALSE(frame->agreeToEndSession());
    EXPECT_EQ(answers.questions.size(), 1u); // the unmodified document is not asked about
    EXPECT_EQ(frame->childFrames().size(), 2u);
    EXPECT_TRUE(modified->modified);

    // No lets the session end without saving. The windows stay open even then, and the answer is
    // remembered, so the later closeAll() does not ask a second time.
    answers.answers = {MessageService::Answer::No};
    EXPECT_TRUE(frame->agreeToEndSession());
    EXPECT_EQ(frame->childFrames().size(), 2u);
    // Closing afterwards asks nothing more.
    answers.questions.clear();
    EXPECT_TRUE(frame->closeAll());
    EXPECT_TRUE(answers.questions.empty());
}

TEST_F(MainFrameModesTest, TheEndOfASessionSavesWhenAnsweredYes) {
    ASSERT_TRUE(frame->openPath(sampleFile("changed.k3d")));
    view().showStandardView(cmd::VIEW_FIRST + 2);
    ASSERT_TRUE(doc()->modified);
    answers.answers = {MessageService::Answer::Yes};
    EXPECT_TRUE(frame->agreeToEndSession());
    // A cleared flag shows that the document was saved, not just that the question was answered.
    EXPECT_FALSE(doc()->modified);
}

TEST_F(MainFrameModesTest, DroppedConstructionFilesOpen) {
    const std::string first = sampleFile("first.k3d");
    // The upper-case extension checks that case is ignored when construction files are picked out.
    const std::string second = sampleFile("Second.K3D");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                  QUrl::fromLocalFile(QString::fromStdString(second)),
                  QUrl::fromLocalFile(QString::fromStdString(tempPath("notes.txt")))});
    const QPoint at = frame->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &enter);
    // One construction file among the dragged ones is enough to accept. On the drop the text file
    // is skipped, so three URLs give two windows.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &drop);
    ASSERT_EQ(frame->childFrames().size(), 2u);
    // The last file opened is the active one, and its title leaves out the extension.
    EXPECT_EQ(frame->documents().active()->title, "Second");

    // Anything else is refused.
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(QString::fromStdString(tempPath("notes.txt")))});
    QDragEnterEvent refused(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Cleared beforehand, so the event would end up accepted only if the window accepted it.
    refused.setAccepted(false);
    QApplication::sendEvent(frame.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(MainFrameModesTest, StartupPictureKeepsTheMainWindowDisabledUntilItsTimeIsUp) {
    StartupPicture picture(150);
    picture.show();
    EXPECT_EQ(picture.size(), QSize(400, 240)); // the picture's own size
    const QRect screen = picture.screen()->geometry();
    // The picture is centred on its screen; one pixel is allowed for rounding when sizes are
    // halved.
    EXPECT_LE(std::abs(picture.geometry().center().x() - screen.center().x()), 1);
    bool closed = false;
    // Hands over the main window, which is disabled from here until the picture closes. The
    // callback then reports the closing.
    picture.mainWindowShown(*frame, [&] { closed = true; });
    EXPECT_FALSE(frame->QWidget::isEnabled());
    EXPECT_FALSE(picture.timeUp());
    ASSERT_TRUE(waitFor([&] { return closed; }));
    EXPECT_TRUE(frame->QWidget::isEnabled());
    EXPECT_FALSE(picture.isVisible());
}

TEST_F(MainFrameModesTest, StartupPictureWhoseTimeIsUpClosesWhenTheMainWindowShows) {
    // The opposite order to the test above: the time runs out while there is no main window to
    // show.
    frame->hide();
    StartupPicture picture(10);
    picture.show();
    ASSERT_TRUE(waitFor([&] { return picture.timeUp(); }));
    // The main window was not up yet: the picture waited for it.
    EXPECT_TRUE(picture.isVisible());
    frame->show();
    bool closed = false;
    picture.mainWindowShown(*frame, [&] { closed = true; });
    // Nothing is waited for here. As the time is already up, the picture closes and calls back
    // within mainWindowShown() itself, leaving the window enabled.
    EXPECT_TRUE(closed);
    EXPECT_TRUE(frame->QWidget::isEnabled());
    EXPECT_FALSE(picture.isVisible());
}

} // namespace
} // namespace kaln::test
