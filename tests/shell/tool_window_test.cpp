// The construction tools driven through the real main window with mouse events.

#include "shell_fixture.h"

#include <QMenu>
#include <QToolButton>

#include "app/tools_toolbar.h"
#include "tools/construction_tools.h"

namespace kaln::test {
namespace {

class ToolWindowTest : public ShellWindowTest {
  protected:
    // Counts by walking the list, so points created along with a segment are included.
    std::size_t elementCount() const {
        std::size_t n = 0;
        for (Element* e = doc()->currentList().head(); e; e = e->next())
            ++n;
        return n;
    }
    // `held` is the set of buttons down during the move. A drag passes the left button here; the
    // changed button stays NoButton, as in any Qt move event.
    void move(QPoint p, Qt::MouseButtons held = Qt::NoButton) {
        mouse(&view(), QEvent::MouseMove, p, Qt::NoButton, held);
        processFor(20);
    }
    // Moves to the place first, so the hover state belongs to `p` when the press arrives.
    void click(QPoint p) {
        move(p);
        mouse(&view(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        mouse(&view(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        processFor(20);
    }
};

TEST_F(ToolWindowTest, ToolCommandsNeedADocumentAndMarkTheCurrentTool) {
    // No document is open at this point, so the tool command is disabled.
    EXPECT_FALSE(action(5015)->isEnabled());
    newShownDocument();
    EXPECT_TRUE(action(5015)->isEnabled());
    EXPECT_TRUE(action(5000)->isChecked());
    // The editors of these tools are not in the program yet.
    EXPECT_FALSE(action(5200)->isEnabled());
    EXPECT_FALSE(action(5205)->isEnabled());
    EXPECT_FALSE(action(5900)->isEnabled());
    frame->runCommand(5017);
    EXPECT_EQ(frame->currentTool(), TOOL_LINE);
    EXPECT_TRUE(action(5017)->isChecked());
    EXPECT_FALSE(action(5000)->isChecked());
    // Chosen from the menu, the tool still shows on its palette's button, pressed.
    QToolButton* button = frame->menus().toolsToolbar()->buttonOf(5017);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    EXPECT_EQ(button->defaultAction(), action(5017));
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(frame->statusText().toStdString(), textOf(10570));
    frame->runCommand(cmd::ESCAPE);
    EXPECT_EQ(frame->currentTool(), TOOL_SELECT);
}

TEST_F(ToolWindowTest, ChoosingAConstructionToolStopsTheRotation) {
    newShownDocument();
    frame->runCommand(cmd::AUTO_ROTATE);
    // Asserted first, because the check that the timer has stopped would mean nothing if it had
    // never run.
    ASSERT_TRUE(view().rotationTimerActive());
    frame->runCommand(5019);
    EXPECT_FALSE(view().rotationTimerActive());
    EXPECT_FALSE(doc()->view.autoRotate);
}

TEST_F(ToolWindowTest, SegmentFromThePaletteThenDragAndUndo) {
    DocumentView& v = newShownDocument();
    auto* bar = frame->menus().toolsToolbar();
    QToolButton* button = bar->button(3);
    ASSERT_NE(button->menu(), nullptr);
    // The palette's segment entry, as the user picks it.
    QAction* segment = nullptr;
    // Menu entries carry their command number as data, which finds the segment entry whatever its
    // text or position.
    for (QAction* a : button->menu()->actions())
        if (a->data().toInt() == 5015)
            segment = a;
    ASSERT_NE(segment, nullptr);
    // `popup` returns without waiting for a choice, unlike `exec`, so the test has to wait until
    // the menu is visible.
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_TRUE(waitFor([&] { return button->menu()->isVisible(); }));
    segment->trigger();
    Q_EMIT button->menu()->triggered(segment);
    button->menu()->hide();
    ASSERT_EQ(frame->currentTool(), TOOL_SEGMENT);
    EXPECT_EQ(button->defaultAction(), segment);

    // Two places level with each other and a third of the width apart: in a 900 by 600 view, (300,
    // 400) and (600, 400).
    const QPoint a(v.width() / 3, v.height() * 2 / 3);
    const QPoint b(v.width() * 2 / 3, v.height() * 2 / 3);
    // Undo steps are compared with this starting count, not with a fixed number.
    const std::size_t initial = steps();
    click(a);
    click(b);
    ASSERT_EQ(elementCount(), 3u);
    EXPECT_EQ(steps(), initial + 1); // points and segment: one step
    Element* first = doc()->currentList().head();
    ASSERT_EQ(first->type, ET_FREE_POINT);
    // A copy of the coordinates, since the drag changes the point itself.
    const Vec3 before = static_cast<PointElement*>(first)->position;

    // Leaves the segment tool first; otherwise the press below would go to that tool and not grab
    // the point.
    frame->runCommand(cmd::ESCAPE);
    move(a);
    ASSERT_TRUE(doc()->hoveredFlag);
    ASSERT_EQ(doc()->hovered->type, ET_FREE_POINT);
    EXPECT_NE(frame->statusText().toStdString().find(" : ["), std::string::npos);
    mouse(&v, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    // Five moves of 8 pixels upwards with the button held, ending 40 pixels above `a`, where the
    // button is released.
    for (int i = 1; i <= 5; ++i)
        move(a + QPoint(0, -8 * i), Qt::LeftButton);
    mouse(&v, QEvent::MouseButtonRelease, a + QPoint(0, -40), Qt::LeftButton, Qt::NoButton);
    processFor(20);
    // The point is fetched from the list again, so the check does not rely on the earlier pointer.
    Element* p = doc()->currentList().head();
    const Vec3 after = static_cast<PointElement*>(p)->position;
    const Vec3 d = after - before;
    // Sums the change over all three axes, because the scene direction of an upward drag depends
    // on the camera.
    EXPECT_GT(std::abs(d.x) + std::abs(d.y) + std::abs(d.z), 1e-3);
    // The list holds the two points and then the segment, so the segment is two places after the
    // head. It must still have the dragged point as its parent.
    Element* seg = p->next()->next();
    ASSERT_EQ(seg->type, ET_SEGMENT);
    EXPECT_EQ(seg->parent(0), p);
    EXPECT_EQ(steps(), initial + 2); // the whole drag: one step

    // The first undo takes back the whole drag and restores the exact position; the second removes
    // both points and the segment together.
    frame->runCommand(cmd::UNDO);
    EXPECT_EQ(elementCount(), 3u);
    EXPECT_EQ(static_cast<PointElement*>(doc()->currentList().head())->position, before);
    frame->runCommand(cmd::UNDO);
    EXPECT_EQ(elementCount(), 0u);
}

} // namespace
} // namespace kaln::test
