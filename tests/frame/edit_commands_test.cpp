// The construction list pane, the edit commands and the style commands of the main window,
// driven through the real frame.

#include "support/shell_fixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QMdiArea>

#include "../../bench/mixed_construction.h"
#include "dialogs/tool_dialogs.h"
#include "frame/list_pane.h"
#include "geometry/vector_math.h"
#include "model/elements/points.h"
#include "scene/projection.h"

namespace kaln::test {
namespace {

// Helpers for reaching elements by list position and for clicking in the active view. They go
// through doc() and view() at the time of the call, so they follow whichever document is active.
class MainFrameEditTest : public ShellWindowTest {
  protected:
    // A snapshot made by walking the list's next links. Tests call it again after commands and
    // undo, since those can change which elements the list holds.
    std::vector<Element*> elements() const {
        std::vector<Element*> all;
        for (Element* e = doc()->currentList().head(); e; e = e->next())
            all.push_back(e);
        return all;
    }
    std::size_t selectedCount() const {
        std::size_t n = 0;
        for (Element* e : elements())
            n += e->selected ? 1 : 0;
        return n;
    }
    // The sample document: points A (0,0,0), B (1,1,1) and segment AB.
    void openSample() {
        ASSERT_TRUE(frame->openPath(sampleFile()));
        ASSERT_EQ(elements().size(), 3u);
    }
    // Positions count from 0 in list order. The flags are written straight into the elements,
    // which tells nobody, so the command states have to be refreshed by hand or the actions would
    // stay as they were.
    void selectOnly(std::initializer_list<int> positions) {
        doc()->currentList().setSelectionAll(false, ListScope::AllElements);
        for (int i : positions)
            elements()[static_cast<std::size_t>(i)]->selected = 1;
        frame->updateCommandStates();
    }
    void move(QPoint p, Qt::MouseButtons held = Qt::NoButton) {
        mouse(&view(), QEvent::MouseMove, p, Qt::NoButton, held);
        processFor(20);
    }
    // Moves there first, as a real pointer would, so that the tool has handled the position before
    // the button goes down.
    void click(QPoint p) {
        move(p);
        mouse(&view(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        mouse(&view(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        processFor(20);
    }
    ConstructionListPane& pane() const { return frame->listPane(); }
};

// ---- the list pane ------------------------------------------------------------------------

TEST_F(MainFrameEditTest, ListPaneIsADockOfTheFrameAndFollowsTheSegmentTool) {
    // The dock is found by its object name, "123", and must be the same pane the frame hands out.
    auto* found = frame->findChild<ConstructionListPane*>(QStringLiteral("123"));
    ASSERT_EQ(found, &pane());
    EXPECT_EQ(frame->dockWidgetArea(found), Qt::LeftDockWidgetArea);
    EXPECT_EQ(found->width(), 250);
    EXPECT_TRUE(pane().lines().empty());

    DocumentView& v = newShownDocument();
    EXPECT_EQ(pane().construction(), doc());
    // Starts the segment tool, which takes two picks.
    frame->runCommand(5015);
    click(QPoint(v.width() / 3, v.height() * 2 / 3));
    // The first point is only a pick so far.
    EXPECT_EQ(pane().lines().size(), 0u);
    click(QPoint(v.width() * 2 / 3, v.height() * 2 / 3));
    // Both new points and the segment appear together with the second pick: 2 + 1 = 3 lines, the
    // segment last.
    ASSERT_EQ(pane().lines().size(), 3u);
    EXPECT_NE(pane().lines()[2].find(typeName(applicationLanguage(), ET_SEGMENT)),
              std::string::npos);
    EXPECT_EQ(pane().listBox()->count(), 3);

    // Undo reaches the pane too.
    frame->runCommand(cmd::UNDO);
    // One undo empties the pane, so the points and the segment were recorded as a single step.
    EXPECT_EQ(pane().lines().size(), 0u);
}

TEST_F(MainFrameEditTest, F3HidesAndShowsThePaneWithItsCheckMark) {
    openSample();
    QAction* f3 = action(cmd::CONSTRUCTION_LIST);
    ASSERT_NE(f3, nullptr);
    EXPECT_EQ(f3->shortcut(), QKeySequence(QStringLiteral("F3")));
    EXPECT_TRUE(f3->isEnabled());
    EXPECT_TRUE(f3->isChecked());
    EXPECT_FALSE(pane().isHidden());

    // The list gets the focus first, so that hiding the pane has a focus to hand over to the view.
    pane().listBox()->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(frame->focusWidget(), pane().listBox());
    frame->runCommand(cmd::CONSTRUCTION_LIST);
    EXPECT_TRUE(pane().isHidden());
    EXPECT_FALSE(f3->isChecked());
    EXPECT_EQ(frame->focusWidget(), &view());

    // Changes while hidden show once the pane is back.
    selectOnly({0});
    frame->runCommand(cmd::DELETE_SELECTION);
    frame->runCommand(cmd::CONSTRUCTION_LIST);
    EXPECT_FALSE(pane().isHidden());
    EXPECT_TRUE(f3->isChecked());
    // Deleting point A took segment AB with it, leaving B. The hidden pane has to catch up when it
    // is shown again.
    EXPECT_EQ(pane().lines().size(), 1u);

    // The pane's own close button clears the mark as well.
    pane().close();
    // Waits rather than checking at once, as the mark may follow the closing through the event
    // loop.
    EXPECT_TRUE(waitFor([&] { return !f3->isChecked(); }));
}

TEST_F(MainFrameEditTest, PaneFollowsActivationAndLetsGoOfAClosedDocument) {
    openSample();
    // Kept because doc() will mean the new document after the next line.
    Construction* sample = doc();
    newShownDocument();
    EXPECT_EQ(pane().construction(), doc());
    EXPECT_TRUE(pane().lines().empty());
    frame->mdiArea()->setActiveSubWindow(frame->childOf(sample));
    EXPECT_EQ(pane().construction(), sample);
    EXPECT_EQ(pane().lines().size(), 3u);
    // Makes sure that closing does not stop to ask about saving.
    sample->modified = false;
    ASSERT_TRUE(frame->childOf(sample)->close());
    EXPECT_NE(pane().construction(), nullptr);
    // Compares the addresses and reads nothing through sample, whose document has just been
    // closed.
    EXPECT_NE(pane().construction(), sample);
    EXPECT_TRUE(pane().lines().empty());
    ASSERT_TRUE(frame->closeAll());
    // With no document left the pane must hold no pointer, or it would go on referring to a closed
    // construction.
    EXPECT_EQ(pane().construction(), nullptr);
    EXPECT_TRUE(pane().lines().empty());
}

TEST_F(MainFrameEditTest, ClickingALineSelectsOnlyItsElement) {
    openSample();
    // Two other elements start out selected, so the click has to clear them as well as select its
    // own.
    selectOnly({0, 1});
    QListWidget* box = pane().listBox();
    ASSERT_EQ(box->count(), 3);
    // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and not to
    // the list box itself.
    const QPoint at = box->visualItemRect(box->item(2)).center();
    mouse(box->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(box->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    processFor(20);
    const std::vector<Element*> all = elements();
    EXPECT_EQ(all[0]->selected, 0);
    EXPECT_EQ(all[1]->selected, 0);
    EXPECT_EQ(all[2]->selected, 1);
    // The selection made in the pane must also reach the command states, not just the element
    // flags.
    EXPECT_TRUE(action(cmd::DELETE_SELECTION)->isEnabled());
}

TEST_F(MainFrameEditTest, DoubleClickingALineOpensTheRealPropertiesDialog) {
    openSample();
    QDialog* shown = nullptr;
    Element* underEdit = nullptr;
    // Takes the place of running the dialog modally, which would block the test. It notes which
    // element is under edit while the dialog exists, then cancels it.
    frame->toolDialogs().setRunner([&](QDialog& d) {
        shown = &d;
        underEdit = view().interaction().underEdit();
        d.reject();
    });
    // Emits the pane's signal directly, so this covers the route from the signal to the dialog,
    // not the double click itself.
    Q_EMIT pane().elementDoubleClicked(elements()[1]);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(underEdit, elements()[1]);
    // The element is under edit only for as long as the dialog runs; cancelling has to release it
    // too.
    EXPECT_EQ(view().interaction().underEdit(), nullptr);
}

TEST_F(MainFrameEditTest, HidingAPointFromItsRightClickDialogCanBeUndoneAtOnce) {
    openSample();
    DocumentView& v = view();
    QPoint at;
    std::size_t position = 0;
    ASSERT_TRUE(findDraggablePoint(*frame, v, at, position));
    frame->toolDialogs().setRunner([](QDialog& d) {
        auto* visible = d.findChild<QCheckBox*>(QStringLiteral("1055"));
        // Leaves the lambda alone when it fails: the dialog is then neither changed nor accepted,
        // and the step check below reports it.
        ASSERT_NE(visible, nullptr);
        visible->setChecked(false);
        d.accept();
    });
    const std::size_t before = steps();
    // A right click without movement opens the dialog of the point under it. With movement it
    // would be a drag of the view.
    mouse(&v, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    mouse(&v, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    processFor(20);
    // Accepting the dialog with one changed box gives one step.
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(elements()[position]->visible, 0);
    // Nothing is under the mouse any more to bring the commands up to date by chance.
    ASSERT_TRUE(action(cmd::UNDO)->isEnabled());
    action(cmd::UNDO)->trigger();
    processFor(20);
    EXPECT_EQ(elements()[position]->visible, 1);
}

// ---- edit commands ------------------------------------------------------------------------

TEST_F(MainFrameEditTest, EditCommandsFollowTheirRules) {
    // The first of three stages: no document, an empty one, then the sample. With no document the
    // five commands must be off.
    for (int c : {cmd::CUT, cmd::COPY, cmd::PASTE, cmd::DELETE_SELECTION, cmd::SELECT_ALL})
        EXPECT_FALSE(action(c)->isEnabled()) << c;
    EXPECT_EQ(action(cmd::CUT)->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));
    EXPECT_EQ(action(cmd::DELETE_SELECTION)->shortcut(), QKeySequence(Qt::Key_Delete));
    newShownDocument();
    // An empty construction: nothing to select, nothing on the clipboard.
    for (int c : {cmd::CUT, cmd::COPY, cmd::PASTE, cmd::DELETE_SELECTION, cmd::SELECT_ALL})
        EXPECT_FALSE(action(c)->isEnabled()) << c;
    openSample();
    EXPECT_TRUE(action(cmd::SELECT_ALL)->isEnabled());
    EXPECT_FALSE(action(cmd::COPY)->isEnabled());
    frame->runCommand(cmd::SELECT_ALL);
    EXPECT_EQ(selectedCount(), 3u);
    EXPECT_TRUE(action(cmd::CUT)->isEnabled());
    EXPECT_TRUE(action(cmd::COPY)->isEnabled());
    EXPECT_TRUE(action(cmd::DELETE_SELECTION)->isEnabled());
    // A selection is not enough for Paste; it needs something on the clipboard, which the next
    // command provides.
    EXPECT_FALSE(action(cmd::PASTE)->isEnabled());
    frame->runCommand(cmd::COPY);
    EXPECT_TRUE(action(cmd::PASTE)->isEnabled());
    // Selecting and copying leave the document unmodified, so closing it would not prompt.
    EXPECT_FALSE(doc()->modified);
}

TEST_F(MainFrameEditTest, CopyAndPasteTwiceGivesTwoIndependentCopiesWithTheirAncestors) {
    openSample();
    // Only the segment is selected, yet each paste adds three elements, because its two points are
    // copied along: 3 + 3 + 3 = 9.
    selectOnly({2});
    const std::size_t before = steps();
    frame->runCommand(cmd::COPY);
    EXPECT_EQ(steps(), before);
    frame->runCommand(cmd::PASTE);
    EXPECT_EQ(steps(), before + 1);
    frame->runCommand(cmd::PASTE);
    EXPECT_EQ(steps(), before + 2);
    const std::vector<Element*> all = elements();
    ASSERT_EQ(all.size(), 9u);
    // Copy 1 sits at positions 3, 4, 5 and copy 2 at 6, 7, 8, with the points before the segment
    // that depends on them.
    for (std::size_t copy = 1; copy <= 2; ++copy) {
        Element* a = all[3 * copy];
        Element* b = all[3 * copy + 1];
        Element* s = all[3 * copy + 2];
        ASSERT_EQ(s->type, ET_SEGMENT);
        // The copied segment must hang on its own copied points. A link back to the originals
        // would tie the copies together.
        EXPECT_EQ(s->parent(0), a);
        EXPECT_EQ(s->parent(1), b);
        EXPECT_TRUE(s->defined);
        EXPECT_EQ(static_cast<PointElement*>(b)->position.x, 1.0);
    }
    // Only the last paste is selected; the pane lists all nine.
    EXPECT_EQ(selectedCount(), 3u);
    EXPECT_TRUE(all[8]->selected);
    EXPECT_FALSE(all[5]->selected);
    EXPECT_EQ(pane().lines().size(), 9u);

    // Moving the first copy's point leaves the second copy as it was.
    static_cast<PointElement*>(all[3])->position = {5, 5, 5};
    // The position was written directly, so dependents have to be recomputed before independence
    // can be judged.
    doc()->currentList().recompute(Degrees);
    EXPECT_EQ(static_cast<PointElement*>(all[6])->position.x, 0.0);

    frame->runCommand(cmd::UNDO);
    // Takes back only the second paste: 9 - 3 = 6.
    EXPECT_EQ(elements().size(), 6u);
}

TEST_F(MainFrameEditTest, TheClipboardIsSharedBetweenDocumentsAndCutRemoves) {
    openSample();
    selectOnly({0});
    frame->runCommand(cmd::CUT);
    // Cutting the point takes its segment with it; the clipboard keeps just the point.
    ASSERT_EQ(elements().size(), 1u);
    // Removal and copying spread in opposite directions: cutting takes dependents out of the
    // document, while the clipboard takes the selection and its ancestors. A free point has none.
    EXPECT_EQ(frame->clipboard().contents().size(), 1u);
    EXPECT_TRUE(doc()->modified);
    newShownDocument();
    EXPECT_TRUE(action(cmd::PASTE)->isEnabled());
    // The source document is no longer active here, so the pasted point can only come from the
    // frame's shared clipboard.
    frame->runCommand(cmd::PASTE);
    ASSERT_EQ(elements().size(), 1u);
    EXPECT_EQ(elements()[0]->type, ET_FREE_POINT);
    EXPECT_EQ(static_cast<PointElement*>(elements()[0])->position.x, 0.0);
    EXPECT_EQ(pane().lines().size(), 1u);
}

TEST_F(MainFrameEditTest, DeleteRemovesTheSelectionWithDependentsInOneUndoStep) {
    openSample();
    // A third point the deletion must leave alone.
    selectOnly({1});
    // Copying B alone and pasting it gives an independent fourth element at position 3.
    frame->runCommand(cmd::COPY);
    frame->runCommand(cmd::PASTE);
    ASSERT_EQ(elements().size(), 4u);
    Element* kept = elements()[3];
    selectOnly({0});
    const std::size_t before = steps();
    frame->runCommand(cmd::DELETE_SELECTION);
    EXPECT_EQ(steps(), before + 1);
    std::vector<Element*> all = elements();
    // Of four elements, A and the segment on it go. B and its copy stay.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->type, ET_FREE_POINT);
    EXPECT_EQ(static_cast<PointElement*>(all[0])->position.x, 1.0);
    EXPECT_EQ(static_cast<PointElement*>(all[1])->position.x,
              static_cast<PointElement*>(kept)->position.x);
    EXPECT_EQ(pane().lines().size(), 2u);
    // What was selected is gone, so the command has nothing to act on and must switch off by
    // itself.
    EXPECT_FALSE(action(cmd::DELETE_SELECTION)->isEnabled());

    frame->runCommand(cmd::UNDO);
    all = elements();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2]->type, ET_SEGMENT);
    // Undo has to restore the links within the returned list, not only the number of elements.
    EXPECT_EQ(all[2]->parent(0), all[0]);
}

TEST_F(MainFrameEditTest, DeleteDuringAToolRestartsItOnTheNewList) {
    DocumentView& v = newShownDocument();
    frame->runCommand(5015);
    click(QPoint(v.width() / 3, v.height() / 2));
    click(QPoint(v.width() * 2 / 3, v.height() / 2));
    ASSERT_EQ(elements().size(), 3u);
    // Half a second segment: one pick on the first point.
    click(QPoint(v.width() / 3, v.height() / 2));
    selectOnly({0});
    frame->runCommand(cmd::DELETE_SELECTION);
    // The first point takes its segment with it; only the second point remains.
    ASSERT_EQ(elements().size(), 1u);
    EXPECT_EQ(frame->currentTool(), TOOL_SEGMENT);
    // The next two clicks make a whole segment of their own rather than finishing the old.
    click(QPoint(v.width() / 2, v.height() / 3));
    // Still one element: this click is a first pick. Had the tool kept its old pick, it would have
    // finished a segment here.
    EXPECT_EQ(elements().size(), 1u);
    click(QPoint(v.width() / 2, v.height() * 2 / 3));
    // The remaining point plus two new points and their segment: 1 + 3 = 4.
    ASSERT_EQ(elements().size(), 4u);
    Element* s = elements()[3];
    ASSERT_EQ(s->type, ET_SEGMENT);
    // Positions 1 and 2 are the new points. The old one at 0 must not have been picked up as a
    // parent.
    EXPECT_EQ(s->parent(0), elements()[1]);
    EXPECT_EQ(s->parent(1), elements()[2]);
}

// ---- style commands -----------------------------------------------------------------------

TEST_F(MainFrameEditTest, SizeOnASelectedPointSetsItAndEmptiesTheSelection) {
    openSample();
    // Five size commands follow one another from SIZE_FIRST, and the offset is the size that gets
    // set: SIZE_FIRST + 3 gives size 3.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(action(cmd::SIZE_FIRST + i)->isEnabled());
    selectOnly({1});
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(action(cmd::SIZE_FIRST + i)->isEnabled());
    const std::size_t before = steps();
    frame->runCommand(cmd::SIZE_FIRST + 3);
    EXPECT_EQ(steps(), before + 1);
    const std::vector<Element*> all = elements();
    EXPECT_EQ(all[1]->size, 3);
    EXPECT_EQ(all[0]->size, 0);
    EXPECT_EQ(all[2]->size, 0);
    // Applying a style empties the selection, which in turn switches the size commands off.
    EXPECT_EQ(selectedCount(), 0u);
    EXPECT_FALSE(action(cmd::SIZE_FIRST)->isEnabled());
    frame->runCommand(cmd::UNDO);
    EXPECT_EQ(elements()[1]->size, 0);
}

TEST_F(MainFrameEditTest, ShapeCommandsSetTheShapeIndex) {
    openSample();
    // A point and the segment are selected, with the point between them in the list left out, to
    // show that only selected elements change.
    selectOnly({0, 2});
    ASSERT_TRUE(action(cmd::SHAPE_FLAT)->isEnabled());
    frame->runCommand(cmd::SHAPE_FLAT);
    EXPECT_EQ(elements()[0]->shape, 1);
    EXPECT_EQ(elements()[1]->shape, 0);
    EXPECT_EQ(elements()[2]->shape, 1);
    selectOnly({0});
    frame->runCommand(cmd::SHAPE_SOLID);
    EXPECT_EQ(elements()[0]->shape, 0);
    EXPECT_EQ(elements()[2]->shape, 1);
}

TEST_F(MainFrameEditTest, ColourStartsFromTheFirstSelectedAndCancelChangesNothing) {
    openSample();
    elements()[2]->colour = 0x00123456;
    std::vector<uint32_t> offered;
    // Empty at first, which stands for a cancelled dialog. The callback below captures it by
    // reference, so assigning it later changes the next reply.
    std::optional<uint32_t> answer;
    frame->pickColour = [&](uint32_t current) {
        offered.push_back(current);
        return answer;
    };
    EXPECT_FALSE(action(cmd::COLOUR)->isEnabled());
    selectOnly({2, 1});
    ASSERT_TRUE(action(cmd::COLOUR)->isEnabled());
    const std::size_t before = steps();
    frame->runCommand(cmd::COLOUR);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], elements()[1]->colour); // list order, not selection order
    // Cancelling records nothing and, unlike a chosen colour, leaves the selection in place.
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(selectedCount(), 2u);

    answer = 0x00ABCDEF;
    frame->runCommand(cmd::COLOUR);
    EXPECT_EQ(steps(), before + 1);
    const std::vector<Element*> all = elements();
    // The unselected element keeps its colour.
    EXPECT_NE(all[0]->colour, 0x00ABCDEFu);
    EXPECT_EQ(all[1]->colour, 0x00ABCDEFu);
    EXPECT_EQ(all[2]->colour, 0x00ABCDEFu);
    EXPECT_EQ(selectedCount(), 0u);
}

TEST_F(MainFrameEditTest, FontGoesToNumbersOnlyAndStartsFromTheNumberFont) {
    Builder b;
    auto* p = b.point(0, 0, 0);
    auto* q = b.point(3, 4, 0);
    // The third element, at position 2, is a number: the distance from (0,0,0) to (3,4,0). It is
    // the one element here that has a font.
    b.add(ET_DISTANCE_POINT_POINT, {p, q});
    b.recompute();
    newShownDocument();
    doc()->commitList(std::move(b.list));
    selectOnly({0});
    // A point alone gives the font command nothing to change. One number in a mixed selection is
    // enough to enable it.
    EXPECT_FALSE(action(cmd::FONT)->isEnabled());
    selectOnly({0, 2});
    ASSERT_TRUE(action(cmd::FONT)->isEnabled());
    std::vector<FontRecord> offered;
    // Answers with an altered copy of the offered font, so the values checked later can only have
    // come through this callback.
    frame->pickFont = [&](const FontRecord& start) {
        offered.push_back(start);
        FontRecord f = start;
        f.height = -30;
        f.italic = 1;
        return std::optional<FontRecord>(f);
    };
    frame->runCommand(cmd::FONT);
    ASSERT_EQ(offered.size(), 1u);
    // The offered font comes from the tools' defaults for numbers.
    EXPECT_EQ(offered[0].height, frame->tools().defaults().numberFont.height);
    // The checked cast yields null if the element is not a number, and the test then stops instead
    // of reading a font that is not there.
    auto* number = dynamic_cast<NumberElement*>(elements()[2]);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->font.height, -30);
    EXPECT_EQ(number->font.italic, 1);
    EXPECT_EQ(selectedCount(), 0u);
}

// ---- a large construction ----------------------------------------------------------------

// The drag's timing is measured by bench/drag_bench; here only what it does: the point
// follows every move, and the whole press is one step.
TEST_F(MainFrameEditTest, DragOnAThousandElementsMovesThePointInOneStep) {
    DocumentView& v = newShownDocument();
    bench::MixedConstruction mixed(1000);
    doc()->commitList(std::move(mixed.list));
    processFor(50);
    // A lower bound is enough: the test needs a large list, not an exact count.
    ASSERT_GE(elements().size(), 1000u);

    QPoint at;
    std::size_t dragged = 0;
    ASSERT_TRUE(findDraggablePoint(*frame, v, at, dragged));
    const std::size_t stepsBefore = steps();
    // Fetches the element anew on each call, so a list replaced during the drag cannot leave a
    // stale pointer.
    auto position = [&] { return static_cast<PointElement*>(elements()[dragged])->position; };

    mouse(&v, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    processFor(20);
    // The first move starts the drag; every later one moves the point.
    mouse(&v, QEvent::MouseMove, at + QPoint(4, -2), Qt::NoButton, Qt::LeftButton);
    Vec3 previous = position();
    // Offsets run from (8, -4) to (20, -10). The release comes at that last offset and so adds no
    // movement.
    for (int i = 2; i <= 5; ++i) {
        mouse(&v, QEvent::MouseMove, at + QPoint(i * 4, -i * 2), Qt::NoButton, Qt::LeftButton);
        // Forces a frame between moves, so the drag has to keep working with drawing in between.
        ASSERT_FALSE(v.grabFramebuffer().isNull());
        const Vec3 now = position();
        // Measured against the previous position, not the start, so a single move that had no
        // effect would be noticed.
        EXPECT_GT(distance(now, previous), 1e-4) << "move " << i;
        previous = now;
    }
    mouse(&v, QEvent::MouseButtonRelease, at + QPoint(20, -10), Qt::LeftButton, Qt::NoButton);
    processFor(20);
    EXPECT_EQ(steps(), stepsBefore + 1);
}

} // namespace
} // namespace kaln::test
