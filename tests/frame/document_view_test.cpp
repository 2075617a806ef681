/*
 * Sends synthetic mouse, key and focus events to document views under a main frame, then reads
 * back what they left in the document: view state, element positions, undo steps and the modified
 * flag. The usual path is to create or open a document, save its starting values, perform a
 * gesture or command, and compare. A new or freshly opened document holds one undo step, so
 * absolute checks expect 1 when nothing was recorded and 2 after one gesture. Later tests look at
 * rendered pixels, a saved bitmap and reported messages, running the event loop first where a
 * result arrives late.
 */
#include "support/shell_fixture.h"

#include <QAction>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QSurfaceFormat>

#include <algorithm>
#include <cmath>

namespace kaln::test {
namespace {

using DocumentViewTest = ShellWindowTest;

// A fixed start point in view coordinates, not derived from the view's size. The checks on drags
// depend on the offset from it rather than on where it lies.
const QPoint CENTRE(200, 150);

TEST_F(DocumentViewTest, ALeftDragInTheSelectionToolTurnsTheViewAndAddsOneUndoStep) {
    DocumentView& v = newShownDocument();
    // A copy, not a reference: doc()->view changes under the drag, and undo is later compared with
    // this as a whole.
    const ViewState before = doc()->view;
    const std::size_t stepsBefore = steps();

    drag(&v, Qt::LeftButton, CENTRE, CENTRE + QPoint(120, 40), 6);

    EXPECT_NE(doc()->view.turn, before.turn);
    EXPECT_GT(doc()->view.tilt, before.tilt); // downwards raises the tilt
    // The step count is taken relative to the start, so this holds whatever the document began
    // with. Several moves between press and release must still fold into one step.
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_TRUE(doc()->modified);
    EXPECT_TRUE(action(cmd::UNDO)->isEnabled());
    // After the release the view is back in mode 0 with cursor 135. While both buttons are held
    // the same two queries give NAV_ZOOM and 139.
    EXPECT_EQ(v.navigationMode(), 0);
    EXPECT_EQ(v.cursorResource(), 135);

    frame->runCommand(cmd::UNDO);
    // Compares the complete view state, so a field the drag changed and undo failed to restore
    // would show up here, not just turn and tilt.
    EXPECT_EQ(doc()->view, before);
    EXPECT_TRUE(action(cmd::REDO)->isEnabled());
    frame->runCommand(cmd::REDO);
    EXPECT_NE(doc()->view.turn, before.turn);
}

TEST_F(DocumentViewTest, ShiftPressedDuringADragLiftsThePointStraightUpInTheSameStep) {
    newShownDocument();
    // The sample becomes the active document on top of the new one, so view() and doc() have to be
    // read after this line.
    ASSERT_TRUE(frame->openPath(sampleFile()));
    DocumentView& v = view();
    QPoint at;
    std::size_t dragged = 0;
    ASSERT_TRUE(findDraggablePoint(*frame, v, at, dragged));
    // Finds the point by its list index on each call instead of keeping a pointer, so it stays
    // valid if the drag replaces the list or its elements.
    auto position = [&] {
        return static_cast<PointElement*>(doc()->currentList().at(static_cast<int>(dragged)))
            ->position;
    };
    // The modifiers are passed in because the two events differ: the press is sent with Shift
    // already set, the release with none.
    auto key = [&](QEvent::Type type, Qt::KeyboardModifiers mods) {
        QKeyEvent e(type, Qt::Key_Shift, mods);
        QApplication::sendEvent(&v, &e);
    };
    // The window system's Leave when another window covers the pointer (as one of a test
    // running beside this one on the same display may): the 3D cursor then offers no
    // position until the mouse moves again. Shift must still lift the point, with or without
    // a frame drawn since.
    QEvent leave(QEvent::Leave);
    // Sent before the press, so the whole drag runs without a hover position from the 3D cursor.
    QApplication::sendEvent(&v, &leave);
    const std::size_t stepsBefore = steps();
    mouse(&v, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(&v, QEvent::MouseMove, at + QPoint(6, 4), Qt::NoButton, Qt::LeftButton);
    // The baseline for the lift. The move before it had no Shift, so the point has already left
    // its starting place when Shift goes down.
    const Vec3 flat = position();
    key(QEvent::KeyPress, Qt::ShiftModifier);
    // x stays at offset 6 while y runs -4, -12, -20, -28. No frame is forced between these moves,
    // so the lift cannot depend on one having been drawn.
    for (int i = 1; i <= 4; ++i)
        mouse(&v, QEvent::MouseMove, at + QPoint(6, 4 - 8 * i), Qt::NoButton, Qt::LeftButton,
              Qt::ShiftModifier);
    const Vec3 lifted = position();
    key(QEvent::KeyRelease, Qt::NoModifier);
    // Released at offset (6, -28), exactly where the last move ended, so the release brings no
    // further movement. The lifted position was read before Shift came up.
    mouse(&v, QEvent::MouseButtonRelease, at + QPoint(6, -28), Qt::LeftButton, Qt::NoButton);
    processFor(20);

    EXPECT_NEAR(lifted.x, flat.x, 1e-9);
    EXPECT_NEAR(lifted.y, flat.y, 1e-9);
    EXPECT_GT(lifted.z, flat.z + 0.1); // the mouse went up the screen
    // The flat move, the change to lifting and the four lifting moves all belong to one press,
    // hence one step.
    EXPECT_EQ(steps(), stepsBefore + 1);
}

TEST_F(DocumentViewTest, TheRotationFollowsTheScreenScale) {
    DocumentView& v = newShownDocument();
    const float turn = doc()->view.turn;
    // Scales the distance so that the expected angle is about 45 degrees on any display. At scale
    // 1 this is 100 pixels and 100 * 180 / 400 = 45; at 1.25 it is 125 pixels and 125 * 180 / 500
    // = 45.
    const int dx = static_cast<int>(std::lround(100 * v.screenScale()));
    drag(&v, Qt::LeftButton, CENTRE, CENTRE + QPoint(dx, 0), 1);
    // 400 screen-scaled pixels to the right make half a turn.
    EXPECT_NEAR(doc()->view.turn - turn, dx * 180.0 / (400.0 * v.screenScale()), 1e-3);
    // The wider tolerance absorbs the rounding of dx to whole pixels. At scale 4/3, dx is 133 and
    // the turn about 44.9 degrees. The check before it uses the rounded dx itself and can be
    // strict.
    EXPECT_NEAR(doc()->view.turn - turn, 45.0, 0.5);
}

TEST_F(DocumentViewTest, ARightDragInTheSelectionToolPansTheView) {
    DocumentView& v = newShownDocument();
    const ViewState before = doc()->view;
    drag(&v, Qt::RightButton, CENTRE, CENTRE + QPoint(60, 30));
    EXPECT_NE(doc()->view.panX, before.panX);
    EXPECT_NE(doc()->view.panY, before.panY);
    // Exact float comparison is right here: panning must not touch the turn at all, not merely
    // keep it close.
    EXPECT_EQ(doc()->view.turn, before.turn);
    EXPECT_EQ(steps(), 2u);
}

TEST_F(DocumentViewTest, ARightDragUnderTheMoveViewToolTurnsTheView) {
    DocumentView& v = newShownDocument();
    frame->runCommand(toolCommand(TOOL_PAN));
    // Taken after the tool change, so whatever choosing a tool does to the view is not mistaken
    // for an effect of the drag.
    const ViewState before = doc()->view;
    drag(&v, Qt::RightButton, CENTRE, CENTRE + QPoint(60, 0));
    // The right button's meaning depends on the tool: it pans under the selection tool and turns
    // under the move-view tool.
    EXPECT_NE(doc()->view.turn, before.turn);
    EXPECT_EQ(doc()->view.panX, before.panX);
}

TEST_F(DocumentViewTest, ALeftDragUnderTheZoomToolChangesTheDistanceOnly) {
    DocumentView& v = newShownDocument();
    frame->runCommand(toolCommand(TOOL_ZOOM));
    const ViewState before = doc()->view;
    drag(&v, Qt::LeftButton, CENTRE, CENTRE + QPoint(0, 80));
    // viewDistance is negative, so a smaller value means farther from the scene. The next check
    // makes sure it keeps that sign.
    EXPECT_LT(doc()->view.viewDistance, before.viewDistance); // down: farther away
    EXPECT_LT(doc()->view.viewDistance, 0.0f);
    EXPECT_EQ(doc()->view.turn, before.turn);
}

TEST_F(DocumentViewTest, BothButtonsZoomAndTheWholePressIsOneStep) {
    DocumentView& v = newShownDocument();
    const ViewState before = doc()->view;
    mouse(&v, QEvent::MouseButtonPress, CENTRE, Qt::LeftButton, Qt::LeftButton);
    // With the left button alone this turns the view by 20 pixels' worth. That part survives the
    // switch to zooming and is checked at the end.
    mouse(&v, QEvent::MouseMove, CENTRE + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    // The second press arrives while the first button is held, so its button state carries both.
    // From here on movement zooms.
    mouse(&v, QEvent::MouseButtonPress, CENTRE + QPoint(20, 0), Qt::RightButton,
          Qt::LeftButton | Qt::RightButton);
    mouse(&v, QEvent::MouseMove, CENTRE + QPoint(20, -60), Qt::NoButton,
          Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(v.navigationMode(), NAV_ZOOM);
    EXPECT_EQ(v.cursorResource(), 139);
    // Releasing one button must not finish the gesture. If it did, the turn and the zoom would
    // land in separate steps.
    mouse(&v, QEvent::MouseButtonRelease, CENTRE + QPoint(20, -60), Qt::RightButton,
          Qt::LeftButton);
    EXPECT_EQ(steps(), 1u); // not yet: the left button is still down
    mouse(&v, QEvent::MouseButtonRelease, CENTRE + QPoint(20, -60), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(steps(), 2u);
    EXPECT_GT(doc()->view.viewDistance, before.viewDistance); // up: closer
    // The turn from before the right button went down is kept, so the single step holds both
    // changes.
    EXPECT_NE(doc()->view.turn, before.turn);
}

TEST_F(DocumentViewTest, ADragThatEndsWhereItStartedAddsNoStep) {
    DocumentView& v = newShownDocument();
    mouse(&v, QEvent::MouseButtonPress, CENTRE, Qt::LeftButton, Qt::LeftButton);
    mouse(&v, QEvent::MouseMove, CENTRE + QPoint(50, 0), Qt::NoButton, Qt::LeftButton);
    // Back to the exact start after a real turn in between. A step is judged by the difference
    // between start and end, not by whether moves took place.
    mouse(&v, QEvent::MouseMove, CENTRE, Qt::NoButton, Qt::LeftButton);
    mouse(&v, QEvent::MouseButtonRelease, CENTRE, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(steps(), 1u);
    // The intermediate turn must leave no trace either: a modified flag set here would cause a
    // save prompt for an unchanged view.
    EXPECT_FALSE(doc()->modified);
    EXPECT_FALSE(action(cmd::UNDO)->isEnabled());
}

TEST_F(DocumentViewTest, CtrlWithMoveViewDragsTheWindowAnchoredNumbersInOneStep) {
    Construction c;
    Builder b;
    auto* number = b.add<NumberElement>(ET_PARAMETER, {});
    // A known starting rectangle for the arithmetic below: dragging by (30, -20) takes left from
    // 40 to 70 and top from 50 to 30.
    number->labelRect = {40, 50, 90, 65};
    c.installList(std::move(b.list));
    const std::string path = tempPath("numbers.k3d");
    // The construction goes through a file so that it arrives as a normally opened document, with
    // one undo step and no modification.
    ASSERT_TRUE(writeConstruction(c, path, 0));
    ASSERT_TRUE(frame->openPath(path));
    DocumentView& v = view();
    ASSERT_TRUE(waitFor([&] { return v.isVisible(); }));
    // Kept to prove that Ctrl redirects the drag: the same button without it would have changed
    // panX and panY.
    const ViewState camera = doc()->view;

    // The right button pans under the selection tool; with Ctrl it moves the numbers.
    drag(&v, Qt::RightButton, CENTRE, CENTRE + QPoint(30, -20), 3, Qt::ControlModifier);
    auto* moved = static_cast<NumberElement*>(doc()->currentList().at(0));
    EXPECT_EQ(moved->labelRect.left, 70);
    EXPECT_EQ(moved->labelRect.top, 30);
    EXPECT_EQ(doc()->view, camera);
    EXPECT_EQ(steps(), 2u);

    frame->runCommand(cmd::UNDO);
    // Looked up again rather than reusing the earlier pointer, since undo may put other element
    // objects into the list.
    auto* back = static_cast<NumberElement*>(doc()->currentList().at(0));
    EXPECT_EQ(back->labelRect.left, 40);
    EXPECT_EQ(back->labelRect.top, 50);
}

TEST_F(DocumentViewTest, AClickWithoutMovingClearsTheSelection) {
    const std::string path = sampleFile();
    ASSERT_TRUE(frame->openPath(path));
    DocumentView& v = view();
    ASSERT_TRUE(waitFor([&] { return v.isVisible(); }));
    // Sets the selection directly on the list, so the clicks start from three selected elements
    // without having to hit them.
    doc()->currentList().setSelectionAll(true, ListScope::AllElements);
    mouse(&v, QEvent::MouseButtonPress, CENTRE, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    mouse(&v, QEvent::MouseButtonRelease, CENTRE, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(doc()->currentList().countSelected(), 3); // Shift keeps it
    mouse(&v, QEvent::MouseButtonPress, CENTRE, Qt::LeftButton, Qt::LeftButton);
    // Pressing and releasing at the same spot counts as a click, not a drag. Without Shift it
    // empties the selection.
    mouse(&v, QEvent::MouseButtonRelease, CENTRE, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(doc()->currentList().countSelected(), 0);
    // Selection changes are not recorded, so neither click adds a step.
    EXPECT_EQ(steps(), 1u);
}

TEST_F(DocumentViewTest, AutomaticRotationRunsOnA30MsTimerAndRecordsOnlyWhereItStops) {
    DocumentView& v = newShownDocument();
    EXPECT_EQ(action(cmd::AUTO_ROTATE)->shortcut(), QKeySequence(Qt::Key_F5));
    // Picks another tool first. Otherwise the later check that rotation switches to the selection
    // tool would pass without anything having switched.
    frame->runCommand(toolCommand(TOOL_ZOOM));
    // The angle before rotation starts, and the one a single undo must return to at the end.
    const float turn = doc()->view.turn;

    action(cmd::AUTO_ROTATE)->trigger(); // F5
    EXPECT_TRUE(v.rotationTimerActive());
    EXPECT_EQ(v.rotationTimerInterval(), 30);
    EXPECT_EQ(doc()->view.autoRotate, 1);
    EXPECT_TRUE(action(cmd::AUTO_ROTATE)->isChecked());
    EXPECT_EQ(frame->currentTool(), TOOL_SELECT);

    // Three degrees need several ticks, so this shows the timer repeating. The absolute difference
    // accepts either direction.
    ASSERT_TRUE(waitFor([&] { return std::abs(doc()->view.turn - turn) >= 3.0f; }));
    // Turning by one degree a tick at speed 2, and dragging meanwhile, records nothing.
    drag(&v, Qt::LeftButton, CENTRE, CENTRE + QPoint(30, 0));
    EXPECT_EQ(steps(), 1u);
    EXPECT_FALSE(action(cmd::UNDO)->isEnabled());

    // The same action toggles rotation off. This is the moment the step is recorded, covering the
    // automatic turning and the drag together.
    action(cmd::AUTO_ROTATE)->trigger();
    EXPECT_FALSE(v.rotationTimerActive());
    EXPECT_EQ(doc()->view.autoRotate, 0);
    EXPECT_FALSE(action(cmd::AUTO_ROTATE)->isChecked());
    EXPECT_EQ(steps(), 2u);
    const float stopped = doc()->view.turn;
    // Longer than three 30 ms intervals, so a timer still running would have moved the turn.
    processFor(100);
    EXPECT_EQ(doc()->view.turn, stopped);

    frame->runCommand(cmd::UNDO);
    // Undo goes past the whole run, drag included, to the exact angle saved before it began.
    EXPECT_EQ(doc()->view.turn, turn);
}

TEST_F(DocumentViewTest, TheRotationTimerRunsOnlyWhileTheViewHasTheFocus) {
    DocumentView& v = newShownDocument();
    frame->runCommand(cmd::AUTO_ROTATE);
    // A precondition: without a running timer the focus-out below would have nothing to stop.
    ASSERT_TRUE(v.rotationTimerActive());
    // The focus changes as Qt delivers them; the window manager moving the real focus to
    // another window: window_manager_test.cpp.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&v, &out);
    EXPECT_FALSE(v.rotationTimerActive());
    // Losing the focus pauses rotation without switching it off. The flag stays set and no step is
    // recorded, unlike a stop by command.
    EXPECT_EQ(doc()->view.autoRotate, 1);
    EXPECT_EQ(steps(), 1u);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&v, &in);
    // The focus alone restarts the timer; no command is run in between.
    EXPECT_TRUE(v.rotationTimerActive());
}

TEST_F(DocumentViewTest, AWindowOpenedOnARotatingConstructionStartsItsTimer) {
    Construction c;
    // The flag is stored with the construction, so opening the file must start the timer with no
    // command from the user.
    c.view.autoRotate = 1;
    const std::string path = tempPath("spinning.k3d");
    ASSERT_TRUE(writeConstruction(c, path, 0));
    ASSERT_TRUE(frame->openPath(path));
    EXPECT_TRUE(view().rotationTimerActive());
    const float turn = doc()->view.turn;
    // Checks that the turn really advances, not merely that a timer object is active.
    ASSERT_TRUE(waitFor([&] { return doc()->view.turn != turn; }));

    // Closing switches it off first, which records where it stopped: the prompt follows.
    answers.answers.push_back(MessageService::Answer::No);
    frame->runCommand(cmd::CLOSE);
    // Exactly one question shows that stopping marked the document as modified. The queued No then
    // lets the window close without saving.
    EXPECT_EQ(answers.questions.size(), 1u);
    EXPECT_EQ(frame->childFrames().size(), 0u);
}

TEST_F(DocumentViewTest, StandardViewsAreUndoStepsAxesAndProjectionAreNot) {
    newShownDocument();
    frame->runCommand(cmd::VIEW_FIRST + 1); // XY (up)
    EXPECT_EQ(doc()->view.tilt, 0.0f);
    EXPECT_EQ(doc()->view.turn, 0.0f);
    EXPECT_EQ(steps(), 2u);

    frame->runCommand(cmd::AXES);
    EXPECT_EQ(doc()->view.axesShown, 0);
    EXPECT_FALSE(action(cmd::AXES)->isChecked());
    frame->runCommand(cmd::PARALLEL_PROJECTION);
    EXPECT_EQ(doc()->view.projection, 1);
    EXPECT_TRUE(action(cmd::PARALLEL_PROJECTION)->isChecked());
    EXPECT_FALSE(action(cmd::CENTRAL_PROJECTION)->isChecked());
    // Still the one step from the standard view: neither the axes nor the projection command added
    // another.
    EXPECT_EQ(steps(), 2u);
    EXPECT_TRUE(doc()->modified);

    frame->runCommand(cmd::UNDO);
    // A new document's starting angles. A single undo reaches them because the axes and projection
    // changes left nothing on the undo stack to take back first.
    EXPECT_EQ(doc()->view.tilt, -60.0f);
    EXPECT_EQ(doc()->view.turn, -135.0f);
}

TEST_F(DocumentViewTest, TheViewRendersThePictureTheExportCommandsTake) {
    DocumentView& v = newShownDocument();
    const QImage image = v.grabImage();
    ASSERT_FALSE(image.isNull());
    // The picture is measured in device pixels, not logical ones: a view 400 wide at ratio 1.5
    // must give 600.
    EXPECT_EQ(image.width(), qRound(v.width() * v.devicePixelRatioF()));
    EXPECT_EQ(image.height(), qRound(v.height() * v.devicePixelRatioF()));
}

TEST_F(DocumentViewTest, SaveAsBitmapWritesTheViewIntoABitmapFile) {
    ASSERT_TRUE(frame->openPath(sampleFile()));
    DocumentView& v = view();
    // A view 801 device pixels wide: its rows take 2403 bytes, padded to 2404.
    active()->showNormal();
    const qreal ratio = v.devicePixelRatioF();
    // What the window's frame takes beyond the view. Adding it back makes the view itself, not the
    // window, reach the wanted size.
    const QSize border = active()->size() - v.size();
    // resize() takes logical pixels, hence the division: at ratio 1.5, 801 / 1.5 = 534, which
    // gives 801 device pixels again.
    active()->resize(border + QSize(qRound(801 / ratio), 300));
    ASSERT_TRUE(waitFor([&] { return qRound(v.width() * ratio) == 801; }));
    // Grabbed before the command runs, as the reference for the saved file.
    const QImage shown = v.grabImage();
    ASSERT_EQ(shown.width(), 801);

    // Given without an extension: the command has to add .bmp itself, and the file is then looked
    // for under that name.
    const std::string path = tempPath("picture");
    answers.saveAnswers.push_back(path);
    frame->runCommand(cmd::SAVE_AS_BITMAP);
    ASSERT_EQ(answers.saveFilters.size(), 1u);
    EXPECT_NE(answers.saveFilters[0].find(textOf(20011)), std::string::npos);
    EXPECT_TRUE(answers.shown.empty());

    QFile file(QString::fromStdString(path + ".bmp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 54 bytes of headers (14 for the file, 40 for the image) and then the padded rows. For 300
    // rows that makes 54 + 721200 = 721254. An odd width is used because missing row padding would
    // go unnoticed at a width divisible by four.
    EXPECT_EQ(file.size(), 54 + 2404 * qint64(shown.height()));
    file.close();
    const QImage back(QString::fromStdString(path + ".bmp"));
    // Has to hold before the pixel loop, which reads both images at the same coordinates.
    ASSERT_EQ(back.size(), shown.size());
    // The same picture as the window shows, pixel for pixel.
    int differing = 0;
    // The mask drops the alpha byte, which a bitmap with three bytes per pixel cannot carry.
    // Differences are counted, so a failure tells how far apart the pictures are.
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x)
            differing += (back.pixel(x, y) & 0xFFFFFF) != (shown.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// A polygon the tessellator refuses: a warning after the frame, not one per frame while it
// stays, and again once it comes back after a frame without it.
TEST_F(DocumentViewTest, ATessellationErrorIsShownOnceWhileItLasts) {
    DocumentView& v = newShownDocument();
    // Builds a fresh list per call, because installList takes the list over by move and the same
    // content is needed twice.
    auto refused = [] {
        Builder b;
        Element* a = b.point(0, 0, 0);
        // Still a finite double, but far beyond what the tessellator accepts.
        Element* d = b.point(1e200, 0, 0);
        Element* e = b.point(0, 1, 0);
        b.add(ET_POLYGON, {a, d, e});
        // Runs before the loop that sets defined by hand; the other way round, recomputing could
        // clear the flag again and the polygon would not be drawn.
        b.recompute();
        // Drawn whatever the kernel thinks of such coordinates.
        for (Element* x = b.list.head(); x; x = x->next())
            x->defined = 1;
        // The explicit move is needed: b.list is a member of a local object, which a return
        // statement does not move by itself.
        return std::move(b.list);
    };
    auto warnings = [&] {
        // rfind with start position 0 can match only at the beginning, so this is a starts-with
        // test. Other messages are left out of the count.
        return std::count_if(answers.shown.begin(), answers.shown.end(), [](const auto& m) {
            return m.icon == MessageService::Icon::Warning &&
                   m.text.rfind("Tessellation Error: ", 0) == 0;
        });
    };
    doc()->installList(refused());
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(v.grabFramebuffer().isNull());
    // The warning comes after the frame rather than during painting, so the event loop must run
    // before counting.
    processFor(30);
    EXPECT_EQ(warnings(), 1);

    doc()->installList(ElementList{});
    // A frame has to be drawn without the polygon. Swapping the lists alone would give the view no
    // chance to see that the error had gone.
    ASSERT_FALSE(v.grabFramebuffer().isNull());
    doc()->installList(refused());
    ASSERT_FALSE(v.grabFramebuffer().isNull());
    processFor(30);
    // The count is cumulative: one from the first spell and one from the second.
    EXPECT_EQ(warnings(), 2);
}

// A maximized window draws name labels as bare letters over the scene, which shows between
// them; a restored one on a box of the background colour. Full screen on and off again
// leaves the window maximized, and so its labels bare.
TEST_F(DocumentViewTest, NameLabelsStayBareLettersAfterFullScreenTwiceInAMaximizedWindow) {
    Builder b;
    Element* p = b.point(0, 0, 0);
    p->name = "WWW";
    // A plane through hidden points covering the view, drawn behind the label.
    Element* corners[3] = {b.point(-1, -1, 0), b.point(1, -1, 0), b.point(-1, 1, 0)};
    for (Element* corner : corners)
        corner->visible = 0;
    Element* plane = b.add(ET_PLANE_3_POINTS, {corners[0], corners[1], corners[2]});
    plane->size = 4;
    // Plane, label and background colours are chosen far apart, so that simple thresholds can tell
    // the letters from a box of the background colour.
    plane->colour = 0x00FF0000;
    b.recompute();
    Construction c;
    c.installList(std::move(b.list));
    // Keeps the axis lines out of the pixels being counted.
    c.view.axesShown = 0;
    c.backgroundColour = 0x00FFFFFF;
    c.labelColour = 0x0000C000;
    const std::string path = tempPath("label.k3d");
    ASSERT_TRUE(writeConstruction(c, path, 0));
    ASSERT_TRUE(frame->openPath(path));
    DocumentView& v = view();
    // Pixels of the background colour next to the letters: the label's box.
    auto boxPixels = [&] {
        // Gives the window time to take its new size and state before the picture is grabbed.
        processFor(100);
        const QImage image = v.grabFramebuffer();
        // Starts as a null rectangle. Uniting it with single pixels grows it into the bounding box
        // of the letters.
        QRect letters;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor q = image.pixelColor(x, y);
                // The label's green is 0xC0 = 192 with no red or blue. The margins leave room for
                // smoothed letter edges.
                if (q.green() > 120 && q.red() < 90 && q.blue() < 90)
                    letters |= QRect(x, y, 1, 1);
            }
        // Without a label the search area would be empty and the count 0, which the maximized
        // cases would take for success. EXPECT is used because ASSERT cannot return from a lambda
        // that yields an int.
        EXPECT_FALSE(letters.isEmpty()) << "no label drawn";
        int box = 0;
        const QRect around = letters & image.rect();
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x) {
                const QColor q = image.pixelColor(x, y);
                if (q.red() > 200 && q.green() > 200 && q.blue() > 200)
                    ++box;
            }
        return box;
    };
    active()->showMaximized();
    EXPECT_EQ(boxPixels(), 0) << "maximized";
    // The second round catches state left behind by the first switch to full screen and back.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        frame->runCommand(cmd::FULL_SCREEN);
        // The window system changes the state in its own time, so measuring at once could still
        // see the old one.
        ASSERT_TRUE(waitFor([&] { return frame->isFullScreen(); }));
        EXPECT_EQ(boxPixels(), 0) << "full screen";
        frame->runCommand(cmd::FULL_SCREEN);
        ASSERT_TRUE(waitFor([&] { return !frame->isFullScreen(); }));
        EXPECT_EQ(boxPixels(), 0) << "back from full screen";
    }
    active()->showNormal();
    // Also proves the measurement: if the count could not find a box here, the zeros above would
    // mean nothing.
    EXPECT_GT(boxPixels(), 20) << "restored again";
}
// A view whose context cannot draw the scene (here a core profile, which has no immediate
// mode) says so with texts 20100 and 20200 instead of showing a black window.
TEST_F(DocumentViewTest, AContextThatCannotDrawTheSceneIsReported) {
    DocumentView v(*frame);
    QSurfaceFormat format = v.format();
    format.setVersion(4, 5);
    format.setProfile(QSurfaceFormat::CoreProfile);
    // The format must be in place before show(), since the widget creates its context when it is
    // first shown. That is why the view is built here directly instead of taken from a new
    // document.
    v.setFormat(format);
    v.resize(200, 150);
    v.show();
    ASSERT_TRUE(waitFor([&] { return !answers.shown.empty(); }));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, textOf(20100) + "\n" + textOf(20200));
    EXPECT_EQ(answers.shown[0].icon, MessageService::Icon::Error);
    // The failure is fatal: the program is told to end with code 1 after the message.
    EXPECT_EQ(programEndedWith, 1);
    // Further frames do not repeat it.
    v.update();
    processFor(30);
    EXPECT_EQ(answers.shown.size(), 1u);
}

} // namespace
} // namespace kaln::test
