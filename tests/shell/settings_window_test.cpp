// The settings reach what they set: new documents, new elements, the list pane and the
// cursor message.

#include "shell_fixture.h"

#include <QListWidget>

#include "app/application.h"
#include "app/list_pane.h"
#include "model/app_settings.h"
#include "tools/construction_tools.h"

namespace kaln::test {
namespace {

class SettingsWindowTest : public ShellWindowTest {
  protected:
    // Walks from the head to the tail, which is where the test expects a newly drawn element.
    // Gives null for an empty list, so callers check before they dereference.
    Element* lastElement() const {
        Element* last = nullptr;
        for (Element* e = doc()->currentList().head(); e; e = e->next())
            last = e;
        return last;
    }
    // The pointer is moved to the spot before the press, and the event loop runs after the move
    // and after the release, so the tool has handled the click when this returns. The release
    // passes no held buttons because the left one is already up.
    void clickCentre() {
        const QPoint p(view().width() / 2, view().height() / 2);
        mouse(&view(), QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        processFor(20);
        mouse(&view(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        mouse(&view(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        processFor(20);
    }
};

TEST_F(SettingsWindowTest, NewDocumentsAndElementsTakeTheCurrentValues) {
    // A reference into the frame's own settings: the edits below change them in place, and
    // `settingsChanged()` is called once when all are set.
    SettingsValues& s = frame->appSettings().current();
    s.backgroundColour = 0x00203040;
    s.selectionColour = 0x00010203;
    s.antialiasing = 1;
    s.nameFont.colour = 0x00445566;
    s.nameFont.font.height = -20;
    // Size, shape and colour in that order, as the checks on the drawn point show.
    s.appearance[EK_POINT] = {4, 1, 0x00123456};
    // Colours keep red in the lowest byte: 0x00808000 is red 0, green 0x80, blue 0x80, and
    // 0x000000C0 below is pure red 0xC0.
    s.listBackground = 0x00808000;
    s.listFont.colour = 0x000000C0;
    frame->settingsChanged();

    newShownDocument();
    EXPECT_EQ(doc()->backgroundColour, 0x00203040u);
    EXPECT_EQ(doc()->selectionColour, 0x00010203u);
    EXPECT_EQ(doc()->antialiasing, 1);
    EXPECT_EQ(doc()->labelColour, 0x00445566u);
    EXPECT_EQ(doc()->labelFont.height, -20);

    frame->runCommand(5010);
    ASSERT_EQ(frame->currentTool(), TOOL_FREE_POINT);
    clickCentre();
    Element* point = lastElement();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->kind, EK_POINT);
    EXPECT_EQ(point->colour, 0x00123456u);
    EXPECT_EQ(point->size, 4);
    EXPECT_EQ(point->shape, 1);

    auto* list = frame->listPane().findChild<QListWidget*>(QStringLiteral("constructionList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0x00, 0x80, 0x80));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0xC0, 0, 0));
}

TEST_F(SettingsWindowTest, TheBarsAndTheWindowComeBackAsTheyWereLeft) {
    newShownDocument();
    frame->listPane().hide();
    // Taken after the pane is hidden, so that the saved bar state includes the hidden pane.
    const AppSettings& saved = frame->settingsForExit();
    ASSERT_FALSE(saved.current().barState.empty());
    EXPECT_EQ(saved.current().window.showState, 1);
    // The settings travel through a store into a second `AppSettings`, so the second frame can
    // only know what `save` wrote and `load` read back.
    MemorySettingsStore store;
    saved.save(store);

    AppSettings read;
    read.load(store);
    CMainFrame second(read);
    placeMainFrame(second, second.settings());
    EXPECT_TRUE(second.listPane().isHidden());
    EXPECT_FALSE(second.isMaximized());
    // Only the size is compared, not the position on the screen.
    EXPECT_EQ(second.geometry().size(), normalRectangle(read.current().window).size());

    // With no settings at all the frame starts maximized.
    AppSettings fresh;
    CMainFrame third(fresh);
    placeMainFrame(third, third.settings());
    EXPECT_TRUE(third.windowState().testFlag(Qt::WindowMaximized));
}

} // namespace
} // namespace kaln::test
