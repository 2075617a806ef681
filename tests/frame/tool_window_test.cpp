// The construction tools driven through the real main window with mouse events.

#include "support/shell_fixture.h"

#include <algorithm>

#include <QMenu>
#include <QToolButton>

#include "frame/tools_toolbar.h"
#include "tools/construction_tools.h"

namespace kaln::test {
namespace {

// Adds mouse helpers to the shell fixture. Points are in the coordinates of the document view, and
// each helper lets events run for a while before it returns, so a test can look at the result
// straight away.
class ToolWindowTest : public ShellWindowTest {
  protected:
    std::size_t elementCount() const {
        // Counts by walking the linked list from its head; an empty list has a null head and gives
        // 0.
        std::size_t n = 0;
        for (Element* e = doc()->currentList().head(); e; e = e->next())
            ++n;
        return n;
    }
    void move(QPoint p, Qt::MouseButtons held = Qt::NoButton) {
        // A plain move carries no button of its own; `held` names the buttons that stay down,
        // which is what makes the same event part of a drag.
        mouse(&view(), QEvent::MouseMove, p, Qt::NoButton, held);
        processFor(20);
    }
    void click(QPoint p) {
        // The pointer arrives before the press, as with a real mouse, so the view has already
        // handled a move at this spot when the button goes down.
        move(p);
        mouse(&view(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        // Qt reports the buttons still down after the event, so a release names the left button as
        // its cause but leaves it out of the held state.
        mouse(&view(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        processFor(20);
    }
};

// Without a document the tool command is disabled; a new document enables it and starts with 5000
// checked. Choosing 5017 must move the check mark, the palette button and the status text
// together, and Escape leads back to the selection tool.
TEST_F(ToolWindowTest, ToolCommandsNeedADocumentAndMarkTheCurrentTool) {
    EXPECT_FALSE(action(5015)->isEnabled());
    newShownDocument();
    EXPECT_TRUE(action(5015)->isEnabled());
    EXPECT_TRUE(action(5000)->isChecked());
    EXPECT_TRUE(action(5200)->isEnabled());
    EXPECT_TRUE(action(5205)->isEnabled());
    EXPECT_TRUE(action(5900)->isEnabled());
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

TEST_F(ToolWindowTest, ToolsToolbarHoldsResource133WithItsNinePalettes) {
    auto* bar = frame->findChild<ToolsToolbar*>(QStringLiteral("133"));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar, frame->menus().toolsToolbar());
    // This list and the one of tooltips run in parallel: index i is the position on the bar in
    // both, so an entry added to one needs its partner in the other.
    const std::vector<int> buttons = {5000, 5010, 5011, 5015, 5020, 5025,
                                      5050, 5060, 5210, 5200, 5900, 5950};
    const std::vector<int> tooltips = {10500, 10550, 10555, 10560, 10590, 10770,
                                       10700, 10720, 10820, 10850, 10950, 10900};
    struct Palette {
        int position;
        int resource;
        std::vector<int> tools;
    };
    // Positions 0, 5 and 10 are missing on purpose, as these buttons open no palette. In the
    // others the first tool is also the one the button starts with, for example 5015 at position
    // 3.
    const std::vector<Palette> palettes = {
        {1, 185, {5010, 5070, 5005}},
        {2, 162, {5011, 5012, 5013}},
        {3, 126, {5015, 5016, 5017, 5018, 5019, 5056, 5075}},
        {4, 174, {5020, 5021, 5023, 5022, 5024}},
        {6, 129, {5050, 5054, 5051, 5052, 5053, 5055}},
        {7, 184, {5060, 5061, 5062, 5063, 5064, 5065}},
        {8, 175, {5210, 5215, 5220, 5225}},
        {9, 163, {5200, 5205}},
        {11, 159, {5950, 5940, 5945}},
    };
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QToolButton* button = bar->button(static_cast<int>(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->defaultAction(), action(buttons[i])) << i;
        EXPECT_TRUE(button->defaultAction()->isCheckable()) << i;
        // The tooltip is the tool's prompt, cut to 80 characters.
        EXPECT_EQ(button->defaultAction()->toolTip(),
                  QString::fromStdString(textOf(tooltips[i])).left(80))
            << i;
        // Looks the palette up by position, not by index, because the list has gaps; reaching the
        // end means the button must have no menu at all.
        const auto palette = std::find_if(palettes.begin(), palettes.end(),
                                          [i](const Palette& p) { return p.position == int(i); });
        if (palette == palettes.end()) {
            EXPECT_EQ(button->menu(), nullptr) << i;
            continue;
        }
        ASSERT_NE(button->menu(), nullptr) << i;
        EXPECT_EQ(button->menu()->objectName(), QString::number(palette->resource));
        std::vector<int> tools;
        for (QAction* a : button->menu()->actions())
            tools.push_back(a->data().toInt());
        // Comparing whole vectors checks the order too, such as 5023 standing before 5022 in
        // palette 174.
        EXPECT_EQ(tools, palette->tools) << i;
    }
}

// The three tool menus: their items in order, each with its text and fixed shortcut label.
TEST_F(ToolWindowTest, ToolMenusHoldTheirItemsWithTextsAndShortcuts) {
    // `key` is the number of the item's text, and an empty `shortcut` means that the item shows no
    // shortcut label.
    struct Item {
        int command;
        int key;
        const char* shortcut;
    };
    const std::vector<std::pair<int, std::vector<Item>>> menus = {
        {10100, {{5010, 10550, ""},      {5070, 10551, ""}, {5015, 10560, ""}, {5016, 10565, ""},
                 {5017, 10570, ""},      {5018, 10575, ""}, {5019, 10580, ""}, {5056, 10581, ""},
                 {5075, 10585, ""},      {5020, 10590, ""}, {5021, 10595, ""}, {5023, 10600, ""},
                 {5022, 10605, ""},      {5024, 10610, ""}, {5050, 10700, ""}, {5054, 10701, ""},
                 {5051, 10705, ""},      {5052, 10710, ""}, {5053, 10715, ""}, {5055, 10716, ""},
                 {5025, 10770, "Ctrl+L"}}},
        {10105,
         {{5011, 10555, ""},
          {5012, 10556, ""},
          {5013, 10870, ""},
          {5210, 10820, ""},
          {5215, 10825, ""},
          {5220, 10830, ""},
          {5225, 10835, ""},
          {5200, 10850, "Shift+Ctrl+C"},
          {5205, 10855, "Shift+Ctrl+P"}}},
        {10110,
         {{5060, 10720, ""},
          {5061, 10725, ""},
          {5062, 10730, ""},
          {5063, 10735, ""},
          {5064, 10740, ""},
          {5065, 10745, ""}}},
    };
    for (const auto& [key, items] : menus) {
        QMenu* menu = frame->menus().topMenu(key);
        ASSERT_NE(menu, nullptr) << key;
        EXPECT_EQ(menu->title().toStdString(), textOf(key));
        std::vector<QAction*> shown;
        // Separators are left out, so the table lists commands only and the grouping of a menu is
        // not checked here.
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                shown.push_back(a);
        // Has to be fatal: the loop below indexes `shown` by the size of `items` and would run
        // past its end if the menu were shorter.
        ASSERT_EQ(shown.size(), items.size()) << key;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            EXPECT_EQ(shown[i]->data().toInt(), item.command) << key << " " << i;
            // Qt menus show what follows a tab in the shortcut column, so 5025 must read as its
            // text, a tab and "Ctrl+L".
            const std::string label = *item.shortcut ? std::string("\t").append(item.shortcut) : "";
            EXPECT_EQ(shown[i]->text().toStdString(), textOf(item.key) + label) << item.command;
            if (*item.shortcut) {
                EXPECT_EQ(shown[i]->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)))
                    << item.command;
            }
        }
    }
}

// Choosing a tool clears the document's autoRotate flag as well as stopping the timer, so the
// rotation is switched off and not merely paused.
TEST_F(ToolWindowTest, ChoosingAConstructionToolStopsTheRotation) {
    newShownDocument();
    frame->runCommand(cmd::AUTO_ROTATE);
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
    for (QAction* a : button->menu()->actions())
        if (a->data().toInt() == 5015)
            segment = a;
    ASSERT_NE(segment, nullptr);
    // popup() returns at once, unlike exec(), so the test carries on and has to wait until the
    // menu is really visible.
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_TRUE(waitFor([&] { return button->menu()->isVisible(); }));
    segment->trigger();
    Q_EMIT button->menu()->triggered(segment);
    button->menu()->hide();
    ASSERT_EQ(frame->currentTool(), TOOL_SEGMENT);
    EXPECT_EQ(button->defaultAction(), segment);

    const QPoint a(v.width() / 3, v.height() * 2 / 3);
    const QPoint b(v.width() * 2 / 3, v.height() * 2 / 3);
    // Steps are compared with this starting count, so the checks do not depend on how many a new
    // document already has.
    const std::size_t initial = steps();
    click(a);
    click(b);
    // Two clicks on empty ground make two free points and the segment between them, with the
    // points first in the list.
    ASSERT_EQ(elementCount(), 3u);
    EXPECT_EQ(steps(), initial + 1); // points and segment: one step
    Element* first = doc()->currentList().head();
    ASSERT_EQ(first->type, ET_FREE_POINT);
    // Taken as a copy before the drag, so that the moved point and the undone one can both be
    // compared with it.
    const Vec3 before = static_cast<PointElement*>(first)->position;

    // Back to the selection tool; with the segment tool still active the next press would belong
    // to a new segment and not to a drag.
    frame->runCommand(cmd::ESCAPE);
    move(a);
    ASSERT_TRUE(v.interaction().hover());
    ASSERT_EQ(v.interaction().hovered()->type, ET_FREE_POINT);
    EXPECT_NE(frame->statusText().toStdString().find(" : ["), std::string::npos);
    mouse(&v, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    // Five moves of 8 pixels upwards, from -8 to -40, with the button held; the release comes at
    // -40, where the last move ended.
    for (int i = 1; i <= 5; ++i)
        move(a + QPoint(0, -8 * i), Qt::LeftButton);
    mouse(&v, QEvent::MouseButtonRelease, a + QPoint(0, -40), Qt::LeftButton, Qt::NoButton);
    processFor(20);
    Element* p = doc()->currentList().head();
    const Vec3 after = static_cast<PointElement*>(p)->position;
    const Vec3 d = after - before;
    // Only asks that the point moved noticeably; how 40 pixels translate into space depends on the
    // view and is not checked.
    EXPECT_GT(std::abs(d.x) + std::abs(d.y) + std::abs(d.z), 1e-3);
    Element* seg = p->next()->next();
    ASSERT_EQ(seg->type, ET_SEGMENT);
    // The segment must still hang on the dragged point, so moving a point does not cut it off from
    // what was built on it.
    EXPECT_EQ(seg->parent(0), p);
    EXPECT_EQ(steps(), initial + 2); // the whole drag: one step

    // The first undo takes back the drag and restores the position exactly; the second removes
    // both points and the segment together, leaving an empty list.
    frame->runCommand(cmd::UNDO);
    EXPECT_EQ(elementCount(), 3u);
    EXPECT_EQ(static_cast<PointElement*>(doc()->currentList().head())->position, before);
    frame->runCommand(cmd::UNDO);
    EXPECT_EQ(elementCount(), 0u);
}

} // namespace
} // namespace kaln::test
