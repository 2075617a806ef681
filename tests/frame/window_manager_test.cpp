// The frame, its dialogs and the focus as the window manager has them: full screen, where a
// dialog stands, which window has the keyboard. Each check reads the X server itself.

#include <QDialog>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "dialogs/tool_dialogs.h"
#include "frame/commands.h"
#include "model/elements/numbers.h"
#include "support/shell_fixture.h"
#include "support/window_system.h"

namespace kaln::test {
namespace {

// Adds a direct connection to the X server to the shell fixture, because Qt's own view of
// stacking, focus and placement can differ from what the window manager has done.
class WindowManagerTest : public ShellWindowTest {
  protected:
    void SetUp() override {
        ShellWindowTest::SetUp();
        // These are fatal: without a server or a window manager the waits in the tests could only
        // time out, and a failure here keeps the test body from running.
        ASSERT_TRUE(x.connected());
        ASSERT_FALSE(waitForWindowManager(x).empty())
            << "no window manager on this display: ./test.sh runs the window tests under openbox";
    }

    // Runs `open`, which shows a modal dialog and returns when it closes; `check` sees the
    // dialog once the window manager has mapped it, then the dialog is cancelled.
    bool withModalDialog(const std::function<void()>& open,
                         const std::function<void(QDialog&)>& check) {
        // open() blocks in the dialog's own event loop, so the looking is done by a timer that
        // fires inside that loop. The result stays false when no dialog came up, which is why
        // callers assert it before they use what `check` collected.
        bool checked = false;
        int ticks = 0;
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const bool mapped =
                x.viewable(nativeWindow(*dialog)) && x.stackingIndex(nativeWindow(*dialog)) >= 0;
            // Only looks at an unmapped dialog are counted. After 150 of them, about 3 seconds at
            // 20 ms, the check runs anyway, so that the dialog is still rejected and open() can
            // return.
            if (!mapped && ++ticks < 150)
                return;
            // Stopped before processFor(), which runs events: a live timer would fire again in
            // there and enter this lambda a second time.
            look.stop();
            processFor(150); // placed and focused by the window manager
            check(*dialog);
            checked = true;
            dialog->reject();
        });
        look.start();
        open();
        // Covers the case that open() returned without showing a dialog; the timer must not go on
        // to catch a later one.
        look.stop();
        return checked;
    }

    // Where a widget is on the screen, from its top-level window's real place.
    QRect onScreen(const QWidget& w) const {
        // The position comes from the X server and only the offset within the window from Qt. With
        // the window at (100, 50) and the widget 8 right and 60 down in it, the result starts at
        // (108, 110).
        const QRect top = x.geometry(nativeWindow(w));
        return QRect(top.topLeft() + w.mapTo(w.window(), QPoint(0, 0)), w.size());
    }

    WindowSystem x;
};

TEST_F(WindowManagerTest, FullScreenFillsTheScreenAndGivesBackThePlacement) {
    newShownDocument();
    const unsigned long window = nativeWindow(*frame);
    ASSERT_TRUE(waitFor([&] { return x.viewable(window); }));
    processFor(100);
    // Read after a pause, so that the window manager has finished placing the window; this is the
    // rectangle that has to come back.
    const QRect before = x.geometry(window);
    const QRect screen = frame->screen()->geometry();
    frame->runCommand(cmd::FULL_SCREEN);
    // The state and the size are awaited separately, since the window manager may change one
    // before the other. The same command run again leaves full screen.
    EXPECT_TRUE(waitFor([&] { return x.hasNetWmState(window, "_NET_WM_STATE_FULLSCREEN"); }));
    EXPECT_TRUE(waitFor([&] { return x.geometry(window) == screen; }))
        << x.geometry(window).width() << "x" << x.geometry(window).height();
    frame->runCommand(cmd::FULL_SCREEN);
    EXPECT_TRUE(waitFor([&] { return !x.hasNetWmState(window, "_NET_WM_STATE_FULLSCREEN"); }));
    EXPECT_TRUE(waitFor([&] { return x.geometry(window) == before; }))
        << x.geometry(window).x() << "," << x.geometry(window).y() << " "
        << x.geometry(window).width() << "x" << x.geometry(window).height();
}

TEST_F(WindowManagerTest, TheParameterDialogStandsAtTheLowerEdgeOfTheDocumentWindow) {
    DocumentView& v = newShownDocument();
    Builder b;
    auto* t = b.add<ParameterElement>(ET_PARAMETER, {});
    t->name = "t = ";
    t->max = 10;
    b.recompute();
    // Hands the built list over to the document, so the parameter is fetched from there afterwards
    // and not through `t`.
    doc()->commitList(std::move(b.list));
    QRect dialogFrame, view;
    unsigned long focus = 0, dialogWindow = 0;
    ASSERT_TRUE(withModalDialog(
        [&] { frame->toolDialogs().editParameter(*doc(), *doc()->currentList().at(0)); },
        [&](QDialog& d) {
            // Everything is read while the dialog is open, since it is closed as soon as this
            // check returns.
            dialogWindow = nativeWindow(d);
            dialogFrame = x.geometry(dialogWindow);
            view = onScreen(v);
            focus = x.focusWindow();
        }));
    // Centred to within 2 pixels, which leaves room for odd widths. The lower edge may end at most
    // 40 pixels above the view's: with the view's bottom at 700, anything from 660 to 700 passes.
    EXPECT_LE(std::abs(dialogFrame.center().x() - view.center().x()), 2)
        << dialogFrame.center().x() << " against " << view.center().x();
    EXPECT_LE(dialogFrame.bottom(), view.bottom());
    EXPECT_GE(dialogFrame.bottom(), view.bottom() - 40);
    EXPECT_EQ(focus, dialogWindow) << "the dialog does not have the keyboard";
}

TEST_F(WindowManagerTest, TheOptionsSheetComesUpOverTheFrameWithTheKeyboard) {
    newShownDocument();
    const QRect frameArea = x.geometry(nativeWindow(*frame));
    QRect sheet;
    unsigned long focus = 0, sheetWindow = 0;
    int sheetAt = -1, frameAt = -1;
    ASSERT_TRUE(withModalDialog([&] { frame->runCommand(cmd::OPTIONS); },
                                [&](QDialog& d) {
                                    sheetWindow = nativeWindow(d);
                                    sheet = x.geometry(sheetWindow);
                                    focus = x.focusWindow();
                                    sheetAt = x.stackingIndex(sheetWindow);
                                    frameAt = x.stackingIndex(nativeWindow(*frame));
                                }));
    // Only the centre has to lie within the frame, so the sheet may reach over its edges. A higher
    // stacking index means nearer to the front.
    EXPECT_TRUE(frameArea.contains(sheet.center()));
    EXPECT_GT(sheetAt, frameAt);
    EXPECT_EQ(focus, sheetWindow);
}

TEST_F(WindowManagerTest, TheRotationStopsWhileAnotherWindowHasTheKeyboard) {
    DocumentView& v = newShownDocument();
    frame->activateWindow();
    const unsigned long frameWindow = nativeWindow(*frame);
    // The frame must really have the keyboard before the rotation starts, or the later loss of
    // focus would prove nothing.
    ASSERT_TRUE(waitFor([&] { return x.focusWindow() == frameWindow; }));
    frame->runCommand(cmd::AUTO_ROTATE);
    ASSERT_TRUE(v.rotationTimerActive());

    // A window of this same process plays the other program; what counts is that the X focus
    // leaves the frame.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitFor([&] { return x.focusWindow() == nativeWindow(other); }));
    EXPECT_TRUE(waitFor([&] { return !v.rotationTimerActive(); }));
    // Losing the focus stops the timer but keeps the document's flag, unlike choosing a
    // construction tool, which clears both. The flag is what lets the rotation resume.
    EXPECT_EQ(doc()->view.autoRotate, 1) << "it stays switched on";
    EXPECT_EQ(steps(), 1u);

    other.hide();
    frame->activateWindow();
    ASSERT_TRUE(waitFor([&] { return x.focusWindow() == frameWindow; }));
    // The timer starts again from the return of the focus alone; no command is run in between.
    EXPECT_TRUE(waitFor([&] { return v.rotationTimerActive(); }));
}

} // namespace
} // namespace kaln::test
