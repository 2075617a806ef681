// The document windows in the main frame's area: where new ones go, what Window › Cascade
// leaves of them, and the names of untitled ones.

#include <QMdiArea>
#include <QScrollBar>

#include <set>

#include "frame/commands.h"
#include "support/shell_fixture.h"

namespace kaln::test {
namespace {

// Adds geometry checks to the shell fixture, shared by the placement and cascade tests.
class DocumentWindowsTest : public ShellWindowTest {
  protected:
    // Uses the viewport, as subwindows are its children and their geometry is given in its
    // coordinates.
    QRect area() const { return frame->mdiArea()->viewport()->rect(); }
    // Formats a rectangle for failure messages, such as "10,20 300x200" for position and size.
    static std::string text(const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
               std::to_string(r.width()) + "x" + std::to_string(r.height());
    }
    // Checks the scroll bars as well as the rectangles: a visible bar means the area believes
    // something reaches outside it. EXPECT lets the loop go on and report further windows that
    // stick out.
    void expectInsideTheArea() const {
        for (CChildFrame* child : frame->childFrames())
            EXPECT_TRUE(area().contains(child->geometry()))
                << child->windowTitle().toStdString() << " at " << text(child->geometry()) << " in "
                << text(area());
        EXPECT_FALSE(frame->mdiArea()->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(frame->mdiArea()->verticalScrollBar()->isVisible());
    }
};

TEST_F(DocumentWindowsTest, NewDocumentsWhileOthersAreOpenArePlacedInsideTheArea) {
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        newShownDocument();
        expectInsideTheArea();
        // Each new one shows its title bar apart from the one before.
        if (i > 0) {
            // Compares with the direct predecessor, so positions may repeat after a few windows.
            // For i = 1 that is childFrames()[0], which relies on the list being in creation
            // order.
            EXPECT_NE(active()->pos(), frame->childFrames()[i - 1]->pos());
        }
    }
}

TEST_F(DocumentWindowsTest, CascadeKeepsEveryWindowAUsableSize) {
    for (int i = 0; i < 4; ++i)
        newShownDocument();
    CChildFrame* wasActive = active();
    frame->runCommand(cmd::CASCADE);
    processFor(30);
    // A set, so two windows with the same top would leave fewer than four entries.
    std::set<int> tops;
    for (CChildFrame* child : frame->childFrames()) {
        SCOPED_TRACE(child->windowTitle().toStdString());
        // Half the area is the lower limit, so that later windows are not squeezed into what the
        // cascade offset leaves.
        EXPECT_GE(child->width(), area().width() / 2) << text(child->geometry());
        EXPECT_GE(child->height(), area().height() / 2) << text(child->geometry());
        tops.insert(child->y());
    }
    EXPECT_EQ(tops.size(), 4u) << "every title bar shows";
    expectInsideTheArea();
    EXPECT_EQ(active(), wasActive);
    // StackingOrder lists windows from bottom to top, so the last one is in front.
    EXPECT_EQ(frame->mdiArea()->subWindowList(QMdiArea::StackingOrder).back(), wasActive)
        << "the active window stays on top";
}

TEST_F(DocumentWindowsTest, CascadeRestoresAMaximizedWindow) {
    newShownDocument();
    newShownDocument();
    // Maximized beforehand, so that the cascade has to restore the window before it can place it.
    active()->showMaximized();
    processFor(30);
    frame->runCommand(cmd::CASCADE);
    processFor(30);
    for (CChildFrame* child : frame->childFrames())
        EXPECT_FALSE(child->isMaximized());
    expectInsideTheArea();
}

TEST_F(DocumentWindowsTest, UntitledDocumentsAreRenamedWhenTheLanguageChanges) {
    newShownDocument();
    // A real file that happens to bear an untitled-looking name: it occupies number 2 but must not
    // be translated.
    ASSERT_TRUE(frame->openPath(sampleFile("Construction 2.k3d")));
    newShownDocument();
    ASSERT_TRUE(applicationLanguage().loadLanguage("Spanish.lng"));
    const std::string word = textOf(TXT_NEW_DOCUMENT_TITLE);
    // If both languages used the same word, the renaming below could not be seen.
    ASSERT_NE(word, "Construction");
    std::vector<std::string> captions;
    for (CChildFrame* child : frame->childFrames())
        captions.push_back(child->windowTitle().toStdString());
    // The file's name stays; the third took 3, as the file bore "Construction 2".
    EXPECT_EQ(captions, (std::vector<std::string>{word + " 1", "Construction 2", word + " 3"}));
    newShownDocument();
    EXPECT_EQ(doc()->title, word + " 4");
    ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"));
    // Renaming works in the other direction too, and the number survives both changes.
    EXPECT_EQ(frame->childFrames()[0]->windowTitle(), QStringLiteral("Construction 1"));
}

TEST_F(DocumentWindowsTest, ANewDocumentPassesOverTheNumberOfARecoveredOne) {
    newShownDocument(); // Construction 1
    // A recovered document keeps its old, untitled name.
    ASSERT_TRUE(frame->openPath(sampleFile("left.k3d")));
    // These lines turn an opened file into what recovery leaves: no path, marked new, and an old
    // title. updateCaption() then brings the window's title into line.
    doc()->path.clear();
    doc()->isNew = true;
    doc()->title = "Construction 2";
    active()->updateCaption();
    newShownDocument();
    newShownDocument();
    std::set<QString> captions;
    for (CChildFrame* child : frame->childFrames())
        captions.insert(child->windowTitle());
    // The two new documents must take 3 and 4. Numbering that ignored the recovered 2 would repeat
    // a caption, and the set would hold fewer than four.
    EXPECT_EQ(captions.size(), 4u);
    EXPECT_EQ(active()->windowTitle(), QStringLiteral("Construction 4"));
}

} // namespace
} // namespace kaln::test
