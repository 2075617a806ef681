/*
 * Drives the real main window through the life of its documents: creating, opening, saving,
 * closing, starting up and switching windows. The user's replies are queued in the fixture's
 * answers object before a command runs, and the questions, messages and file dialogs that come up
 * are recorded there for checking afterwards. Where a save should have worked, the file is read
 * back into a separate construction, so the result does not depend on what the window still holds
 * in memory. Where something is cancelled or fails, the tests look at what must have stayed: the
 * window, the modified flag and the undo history.
 */
#include "support/shell_fixture.h"

#include "frame/list_pane.h"
#include "frame/tools_toolbar.h"
#include "view/image_export.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>

#include <sys/stat.h>

#include "support/special_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kaln::test {
namespace {

using DocumentLifecycleTest = ShellWindowTest;
using Answer = MessageService::Answer;

// Builds the expected title from the language text and the counter, so the tests hold whatever
// wording text 20005 has.
std::string untitled(int n) {
    return textOf(20005) + " " + std::to_string(n);
}

TEST_F(DocumentLifecycleTest, NewOpensAWindowTitledFromTheLanguageAndTheCounter) {
    ASSERT_TRUE(frame->newDocument());
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->windowTitle().toStdString(), untitled(1));
    EXPECT_EQ(doc()->title, untitled(1));
    EXPECT_FALSE(doc()->modified);
    EXPECT_FALSE(action(cmd::UNDO)->isEnabled());
    frame->runCommand(cmd::NEW);
    EXPECT_EQ(active()->windowTitle().toStdString(), untitled(2));
    EXPECT_EQ(frame->childFrames().size(), 2u);
    EXPECT_EQ(frame->documents().count(), 2u);
}

// The counter belongs to the session and not to the open windows: three documents are made and
// closed, the count drops to 0, and the next title still gets 4 instead of 1.
TEST_F(DocumentLifecycleTest, TheFourthNewDocumentIsNumberFourAfterTheFirstThreeClosed) {
    for (int i = 0; i < 3; ++i)
        frame->newDocument();
    ASSERT_TRUE(frame->closeAll());
    EXPECT_EQ(frame->documents().count(), 0u);
    frame->newDocument();
    EXPECT_EQ(active()->windowTitle().toStdString(), untitled(4));
}

TEST_F(DocumentLifecycleTest, OpenThroughTheFileDialogShowsTheFileAndAddsARecentEntry) {
    const std::string path = sampleFile("cube.k3d", 30.0f);
    // The reply has to be queued before the command runs, because the dialog is answered while
    // runCommand is still working.
    answers.openAnswers.push_back(path);
    frame->runCommand(cmd::OPEN);

    ASSERT_EQ(answers.openFilters.size(), 1u);
    // Two file filters are joined by ";;", the separator Qt's file dialogs use.
    EXPECT_EQ(answers.openFilters[0], textOf(20009) + ";;" + textOf(20008));
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->windowTitle(), QStringLiteral("cube"));
    EXPECT_FLOAT_EQ(doc()->view.turn, 30.0f);
    EXPECT_EQ(doc()->currentList().size(), 3);
    EXPECT_FALSE(doc()->modified);

    ASSERT_EQ(frame->recentFiles().size(), 1u);
    // The recent list keeps the path in normal form, without "." or ".." parts, so the expected
    // value is brought to the same form.
    EXPECT_EQ(frame->recentFiles().at(0), std::filesystem::path(path).lexically_normal().string());
    QAction* entry = action(cmd::RECENT_FIRST);
    ASSERT_NE(entry, nullptr);
    // The entry's label starts with its index in the list, and the ampersand makes that digit its
    // menu key.
    EXPECT_EQ(entry->text().toStdString(), "&0 " + frame->recentFiles().at(0));
    EXPECT_NE(action(cmd::RECENT_CLEAR), nullptr);
    EXPECT_EQ(action(cmd::RECENT_NONE), nullptr);
}

TEST_F(DocumentLifecycleTest, CancellingTheOpenDialogOpensNothing) {
    // No reply is queued, which counts as cancelling. The recorded folder shows that the dialog
    // did come up.
    frame->runCommand(cmd::OPEN);
    EXPECT_EQ(answers.openFolders.size(), 1u);
    EXPECT_EQ(frame->childFrames().size(), 0u);
    EXPECT_TRUE(answers.shown.empty());
}

TEST_F(DocumentLifecycleTest, FilesThatCannotBeReadAreReportedWithTheirMessage) {
    EXPECT_FALSE(frame->openPath(tempPath("missing.k3d")));
    const std::string junk = tempPath("junk.k3d");
    std::ofstream(junk) << "this is no construction at all, just some text";
    EXPECT_FALSE(frame->openPath(junk));
    // A device that never ends and a pipe nobody writes to: refused at once, not read.
    EXPECT_FALSE(frame->openPath("/dev/zero"));
    const std::string pipe = tempPath("pipe.k3d");
    // A pipe left by an earlier run would make mkfifo fail, so it is removed first.
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(frame->openPath(pipe));
    std::filesystem::remove(pipe);

    // Each message names the file beside what went wrong.
    ASSERT_EQ(answers.shown.size(), 4u);
    // The missing file, the device and the pipe share one message, while the junk file, which can
    // be read but holds no construction, gets another.
    EXPECT_EQ(answers.shown[0].text, textOf(20007) + "\n" + tempPath("missing.k3d"));
    EXPECT_EQ(answers.shown[1].text, textOf(20315) + "\n" + junk);
    EXPECT_EQ(answers.shown[2].text, textOf(20007) + "\n/dev/zero");
    EXPECT_EQ(answers.shown[3].text, textOf(20007) + "\n" + pipe);
    EXPECT_EQ(frame->childFrames().size(), 0u);
    EXPECT_TRUE(frame->recentFiles().empty());
}

TEST_F(DocumentLifecycleTest, OpeningAFileAlreadyOpenUnderAnotherNameActivatesItsWindow) {
    const std::string path = sampleFile("Shape.k3d");
    ASSERT_TRUE(frame->openPath(path));
    CChildFrame* first = active();
    // A new document takes over as the active window, so that the return to the first one can be
    // seen.
    frame->newDocument();
    EXPECT_NE(active(), first);

    const std::string otherName =
        (std::filesystem::path(path).parent_path() / "link to Shape.k3d").string();
    // The link has a different path but leads to the same file, so comparing path strings would
    // open it a second time.
    std::filesystem::create_symlink(path, otherName);
    ASSERT_TRUE(frame->openPath(otherName));
    EXPECT_EQ(active(), first);
    EXPECT_EQ(frame->documents().count(), 2u);
}

TEST_F(DocumentLifecycleTest, RecentEntriesReopenAndMoveToTheFrontWithoutDuplicates) {
    const std::string a = sampleFile("a.k3d");
    const std::string b = sampleFile("b.k3d");
    ASSERT_TRUE(frame->openPath(a));
    ASSERT_TRUE(frame->openPath(b));
    ASSERT_EQ(frame->recentFiles().size(), 2u);
    ASSERT_TRUE(frame->closeAll());

    // Opening a and then b leaves b at index 0 and a at index 1, so this command reopens a. The
    // list must then read a, b and still have two entries.
    frame->runCommand(cmd::RECENT_FIRST + 1); // a
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->windowTitle(), QStringLiteral("a"));
    ASSERT_EQ(frame->recentFiles().size(), 2u);
    EXPECT_EQ(std::filesystem::path(frame->recentFiles().at(0)).filename(), "a.k3d");
    EXPECT_EQ(std::filesystem::path(frame->recentFiles().at(1)).filename(), "b.k3d");
}

TEST_F(DocumentLifecycleTest, ClearingTheRecentFilesAsksAndLeavesTheEmptyItem) {
    ASSERT_TRUE(frame->openPath(sampleFile()));
    frame->runCommand(cmd::RECENT_CLEAR); // answered No: the list stays
    EXPECT_EQ(frame->recentFiles().size(), 1u);
    // A Yes / No question, without Cancel.
    EXPECT_TRUE(answers.questions.empty());
    ASSERT_EQ(answers.yesNoQuestions.size(), 1u);
    EXPECT_EQ(answers.yesNoQuestions[0], textOf(20020));

    answers.answers.push_back(Answer::Yes);
    frame->runCommand(cmd::RECENT_CLEAR);
    EXPECT_TRUE(frame->recentFiles().empty());
    // The placeholder takes the place of the entries and is disabled, since there is nothing for
    // it to open.
    QAction* none = action(cmd::RECENT_NONE);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QString::fromStdString(textOf(10004)));
    EXPECT_FALSE(none->isEnabled());
    EXPECT_EQ(action(cmd::RECENT_FIRST), nullptr);
}

TEST_F(DocumentLifecycleTest, ModifiedPromptCancelKeepsTheWindowNoClosesIt) {
    frame->newDocument();
    frame->runCommand(cmd::AXES); // changes the document without an undo step
    ASSERT_TRUE(doc()->modified);

    // Cancel must leave the document as well as its window, since the next close asks about the
    // same changes again.
    answers.answers.push_back(Answer::Cancel);
    frame->runCommand(cmd::CLOSE);
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(answers.questions[0], textOf(20025) + " " + untitled(1) + " ?");
    EXPECT_EQ(frame->childFrames().size(), 1u);
    EXPECT_NE(doc(), nullptr);

    answers.answers.push_back(Answer::No);
    frame->runCommand(cmd::CLOSE);
    EXPECT_EQ(frame->childFrames().size(), 0u);
    EXPECT_EQ(frame->documents().count(), 0u);
    EXPECT_EQ(doc(), nullptr);
}

TEST_F(DocumentLifecycleTest, AnsweringYesAndCancellingTheSaveDialogKeepsTheWindow) {
    frame->newDocument();
    frame->runCommand(cmd::AXES);
    // Yes is queued but no file name is, so the save dialog that follows is cancelled. The close
    // has to be given up then, or the changes would be lost after the user asked to keep them.
    answers.answers.push_back(Answer::Yes);
    frame->runCommand(cmd::CLOSE);
    EXPECT_EQ(answers.saveSuggestions.size(), 1u);
    EXPECT_EQ(frame->childFrames().size(), 1u);
    EXPECT_TRUE(doc()->modified);
}

TEST_F(DocumentLifecycleTest, AnsweringYesWhenTheFileCannotBeWrittenKeepsTheWindow) {
    frame->newDocument();
    frame->runCommand(cmd::AXES);
    answers.answers.push_back(Answer::Yes);
    // The folder does not exist, so the dialog returns a name but the writing fails. The close
    // must stop here too and leave the document modified.
    answers.saveAnswers.push_back(tempPath("missing/folder/x.k3d"));
    frame->runCommand(cmd::CLOSE);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, textOf(20300));
    EXPECT_EQ(frame->childFrames().size(), 1u);
    EXPECT_TRUE(doc()->modified);
}

TEST_F(DocumentLifecycleTest, AnsweringYesSavesAndCloses) {
    frame->newDocument();
    frame->runCommand(cmd::AXES);
    const std::string path = tempPath("kept.k3d");
    answers.answers.push_back(Answer::Yes);
    answers.saveAnswers.push_back(path);
    frame->runCommand(cmd::CLOSE);
    EXPECT_EQ(frame->childFrames().size(), 0u);
    Construction back;
    EXPECT_EQ(readConstruction(back, path), LOAD_READ);
    // The cleared axes flag is the change made above; finding it in the file shows that the
    // current state was written before the window closed.
    EXPECT_EQ(back.view.axesShown, 0);
}

TEST_F(DocumentLifecycleTest, SaveAsWritesAFileThatReadsBackAndRenamesTheWindow) {
    frame->newDocument();
    frame->runCommand(cmd::PARALLEL_PROJECTION);
    // The turn is set directly on the document, so that a value other than the projection also has
    // to survive the trip through the file.
    doc()->view.turn = 12.5f;
    const std::string path = tempPath("saved"); // the default extension is added
    answers.saveAnswers.push_back(path);
    frame->runCommand(cmd::SAVE_AS);

    ASSERT_EQ(answers.saveSuggestions.size(), 1u);
    // The suggested name need only contain the title, so a folder or an extension around it does
    // not matter.
    EXPECT_NE(answers.saveSuggestions[0].find(untitled(1)), std::string::npos);
    EXPECT_EQ(answers.saveFilters[0], textOf(20009));
    // The window title leaves out the extension, while the document's path and the recent entry
    // carry it.
    EXPECT_EQ(active()->windowTitle(), QStringLiteral("saved"));
    EXPECT_FALSE(doc()->isNew);
    EXPECT_FALSE(doc()->modified);
    EXPECT_EQ(doc()->path, path + ".k3d");
    ASSERT_EQ(frame->recentFiles().size(), 1u);
    EXPECT_EQ(frame->recentFiles().at(0), path + ".k3d");

    Construction back;
    ASSERT_EQ(readConstruction(back, path + ".k3d"), LOAD_READ);
    EXPECT_EQ(back.view.projection, 1);
    EXPECT_FLOAT_EQ(back.view.turn, 12.5f);
}

TEST_F(DocumentLifecycleTest, SaveWritesANamedDocumentToItsOwnPathWithoutADialog) {
    const std::string path = sampleFile();
    ASSERT_TRUE(frame->openPath(path));
    frame->runCommand(cmd::AXES);
    frame->runCommand(cmd::SAVE);
    // A document that has a path is written straight back to it, so no save dialog may have been
    // recorded.
    EXPECT_TRUE(answers.saveSuggestions.empty());
    EXPECT_FALSE(doc()->modified);
    Construction back;
    ASSERT_EQ(readConstruction(back, path), LOAD_READ);
    EXPECT_EQ(back.view.axesShown, 0);
}

// Saving replaces the list with a copy and frees the old ones; a tool's picks must not
// outlive them.
TEST_F(DocumentLifecycleTest, SaveDuringPickingRestartsTheTool) {
    const std::string path = sampleFile();
    ASSERT_TRUE(frame->openPath(path));
    ConstructionTools& tools = frame->tools();
    tools.setToolMode(TOOL_SEGMENT, CHOOSE_TOOL);
    // The hover is set by hand so that the click below has an element to pick.
    view().interaction().hoverOver(doc()->currentList().head());
    tools.onLeftClick(10, 10, false);
    ASSERT_EQ(tools.pickState().picks.size(), 1u);
    frame->runCommand(cmd::SAVE);
    // The picks are dropped but the tool stays chosen, so the user can begin picking again at
    // once.
    EXPECT_TRUE(tools.pickState().picks.empty());
    EXPECT_EQ(tools.tool(), TOOL_SEGMENT);
    // The window draws the frame after the save without touching a freed element.
    EXPECT_FALSE(view().grabFramebuffer().isNull());
}

// Undo and saving replace the lists: what the mouse was over goes with them, and the search
// the tool's restart makes finds nothing where the mouse last was.
TEST_F(DocumentLifecycleTest, UndoAndSavingForgetTheHoveredElement) {
    ASSERT_TRUE(frame->openPath(sampleFile()));
    Interaction& window = view().interaction();
    // The result depends on this starting point: if the mouse had been over an element, the search
    // after the restart could rightly find it, and the checks below would fail.
    ASSERT_EQ(window.mouseX(), 0);
    // The change of view gives Undo a step to take back; switching the axes would not, as it makes
    // none.
    view().showStandardView(cmd::VIEW_FIRST + 1);
    window.hoverOver(doc()->currentList().head());
    frame->runCommand(cmd::UNDO);
    EXPECT_FALSE(window.hover());

    // The undo has cleared the hover and replaced the list, so the head is fetched afresh for the
    // second half.
    window.hoverOver(doc()->currentList().head());
    frame->runCommand(cmd::SAVE);
    EXPECT_FALSE(window.hover());
}

TEST_F(DocumentLifecycleTest, AFailedSaveReportsAndKeepsTheModifiedFlagAndHistory) {
    frame->newDocument();
    view().showStandardView(cmd::VIEW_FIRST + 1);
    ASSERT_TRUE(doc()->modified);
    // The step count is taken after the change, so a failed save that dropped or added history
    // would show.
    const std::size_t before = steps();
    answers.saveAnswers.push_back(tempPath("no/such/folder/x.k3d"));
    frame->runCommand(cmd::SAVE_AS);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, textOf(20300));
    EXPECT_EQ(answers.shown[0].icon, MessageService::Icon::Error);
    EXPECT_TRUE(doc()->modified);
    EXPECT_TRUE(doc()->isNew);
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(active()->windowTitle().toStdString(), untitled(1));
}

// A pipe, a socket, a folder or a link to nothing where the document's file was, or where
// Save as and Save as bitmap are told to write: text 20300 (the file message for a
// picture), and the document stays modified with its history; the thing stays what it was.
TEST_F(DocumentLifecycleTest, ASaveOntoWhatIsNoRegularFileIsRefused) {
    for (const SpecialFileCase& c : specialFileCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = sampleFile(std::string(c.name) + ".k3d");
        ASSERT_TRUE(frame->openPath(path));
        view().showStandardView(cmd::VIEW_FIRST + 1);
        const std::size_t before = steps();
        // Someone put something else in the file's place meanwhile.
        std::filesystem::remove(path);
        ASSERT_TRUE(makeSpecialFile(c.kind, path));
        // The type is noted after the swap. If a save replaced the thing by an ordinary file, the
        // later comparisons would differ.
        const mode_t type = entryType(path);

        // Clearing the messages in each round keeps the indexes 0, 1 and 2 below tied to Save,
        // Save as and Save as bitmap.
        answers.shown.clear();
        frame->runCommand(cmd::SAVE);
        ASSERT_EQ(answers.shown.size(), 1u);
        EXPECT_EQ(answers.shown[0].text, textOf(20300));
        EXPECT_EQ(answers.shown[0].icon, MessageService::Icon::Error);
        EXPECT_TRUE(doc()->modified);
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(entryType(path), type);

        // Save as is given the same path, so naming the target afresh must not get round the
        // refusal.
        answers.saveAnswers.push_back(path);
        frame->runCommand(cmd::SAVE_AS);
        ASSERT_EQ(answers.shown.size(), 2u);
        EXPECT_EQ(answers.shown[1].text, textOf(20300));
        EXPECT_TRUE(doc()->modified);
        EXPECT_EQ(steps(), before);

        const std::string picture = tempPath(std::string(c.name) + ".bmp");
        ASSERT_TRUE(makeSpecialFile(c.kind, picture));
        answers.saveAnswers.push_back(picture);
        frame->runCommand(cmd::SAVE_AS_BITMAP);
        ASSERT_EQ(answers.shown.size(), 3u);
        EXPECT_EQ(answers.shown[2].text, CANNOT_CREATE_FILE_TEXT);
        EXPECT_EQ(entryType(path), type);
        EXPECT_EQ(entryType(picture), type);

        // With the flag reset the window closes without asking, and the next case starts without
        // this document.
        doc()->modified = false;
        ASSERT_TRUE(active()->close());
    }
}

TEST_F(DocumentLifecycleTest, CloseAllStopsAtTheWindowWhoseUserCancels) {
    frame->newDocument();
    frame->newDocument();
    frame->runCommand(cmd::AXES); // the second, active one is modified
    // The third document is unmodified, so the single Cancel goes to the second. One unmodified
    // window has closed by then and is not brought back, which leaves two of the three.
    frame->newDocument();
    answers.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(frame->closeAll());
    EXPECT_EQ(frame->childFrames().size(), 2u);
    EXPECT_EQ(active()->windowTitle().toStdString(), untitled(2));

    answers.answers.push_back(Answer::No);
    EXPECT_TRUE(frame->closeAll());
    EXPECT_EQ(frame->childFrames().size(), 0u);
    // With no window left there is nothing to close, so the command must be disabled again.
    EXPECT_FALSE(action(cmd::CLOSE_ALL)->isEnabled());
}

TEST_F(DocumentLifecycleTest, ClosingTheMainWindowWithAModifiedDocumentCanBeCancelled) {
    frame->newDocument();
    frame->runCommand(cmd::AXES);
    bool shutDown = false;
    // The signal is watched to show that a cancelled close stops before shutting down begins, and
    // not merely that the window stays visible.
    QObject::connect(frame.get(), &CMainFrame::shuttingDown, [&] { shutDown = true; });
    answers.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(shutDown);
    EXPECT_EQ(frame->childFrames().size(), 1u);

    answers.answers.push_back(Answer::No);
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(shutDown);
}

TEST_F(DocumentLifecycleTest, StartUpOpensTheNamedFileOrANewDocument) {
    frame->openAtStartup(sampleFile("start.k3d"));
    ASSERT_EQ(frame->childFrames().size(), 1u);
    EXPECT_EQ(active()->windowTitle(), QStringLiteral("start"));

    frame->closeAll();
    // A missing file gives a message and then a new document, so the program does not start
    // without a window.
    frame->openAtStartup(tempPath("absent.k3d"));
    ASSERT_EQ(frame->childFrames().size(), 1u);
    // The number is still 1, because opening a file does not use up the counter.
    EXPECT_EQ(active()->windowTitle().toStdString(), untitled(1));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, textOf(20007) + "\n" + tempPath("absent.k3d"));

    frame->closeAll();
    frame->openAtStartup("");
    // The replacement for the absent file took number 1, so this document gets 2.
    EXPECT_EQ(active()->windowTitle().toStdString(), untitled(2));
}

TEST_F(DocumentLifecycleTest, AFileSavedInViewerModeStartsInViewerMode) {
    frame->newDocument();
    frame->setViewerMode(true);
    const std::string path = tempPath("viewer.k3d");
    answers.saveAnswers.push_back(path);
    frame->runCommand(cmd::SAVE_AS);
    // Viewer mode is switched off and the windows are closed, so that nothing but the saved file
    // can bring it back.
    frame->setViewerMode(false);
    frame->closeAll();

    frame->openAtStartup(path);
    EXPECT_TRUE(frame->isViewerMode());
    // isHidden tells whether the widget itself was hidden, whereas isVisible would also be false
    // if just a parent were not shown.
    EXPECT_TRUE(frame->menus().mainToolbar()->isHidden());
    EXPECT_TRUE(frame->menus().toolsToolbar()->isHidden());
    EXPECT_TRUE(frame->listPane().isHidden());
}

TEST_F(DocumentLifecycleTest, ActivatingAnotherWindowMakesItsConstructionActive) {
    frame->newDocument();
    CChildFrame* first = active();
    frame->newDocument();
    CChildFrame* second = active();
    // The zoom tool is chosen while the second window is active, so that the return to the
    // selection tool on switching can be seen.
    frame->runCommand(toolCommand(TOOL_ZOOM));
    frame->mdiArea()->setActiveSubWindow(first);
    EXPECT_EQ(doc(), first->construction());
    EXPECT_EQ(frame->currentTool(), TOOL_SELECT);
    frame->mdiArea()->setActiveSubWindow(second);
    EXPECT_EQ(doc(), second->construction());
}

} // namespace
} // namespace kaln::test
