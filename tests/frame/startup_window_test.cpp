// The start-up and the end as the window manager sees them: the first window maximized for
// real, a message about the command-line file in front of the start-up picture, and the
// state kept at exit. What Qt believes is not enough here: each check reads the X server.

#include <QAbstractButton>
#include <QMdiArea>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>

#include "frame/application.h"
#include "frame/startup_picture.h"
#include "support/shell_fixture.h"
#include "support/window_system.h"

namespace kaln::test {
namespace {

class StartUpWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"));
        ASSERT_TRUE(x.connected());
        ASSERT_FALSE(waitForWindowManager(x).empty())
            << "no window manager on this display: ./test.sh runs the window tests under openbox";
        installMessageService(&answers);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { installMessageService(nullptr); }

    static AppSettings storedState(int32_t showState) {
        AppSettings s;
        s.current().window = {
            .top = 80, .left = 120, .bottom = 80 + 640, .right = 120 + 480, .showState = showState};
        return s;
    }

    // The document window lies inside the area that shows it: nothing cut off, no scrollbar.
    static void expectDocumentInsideTheArea(CMainFrame& frame) {
        ASSERT_NE(frame.activeChild(), nullptr);
        const QRect area = frame.mdiArea()->viewport()->rect();
        EXPECT_TRUE(area.contains(frame.activeChild()->geometry()))
            << "document window at " << frame.activeChild()->geometry().x() << ","
            << frame.activeChild()->geometry().y() << " " << frame.activeChild()->geometry().width()
            << "x" << frame.activeChild()->geometry().height() << " in an area of " << area.width()
            << "x" << area.height();
        EXPECT_FALSE(frame.mdiArea()->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(frame.mdiArea()->verticalScrollBar()->isVisible());
    }

    WindowSystem x;
    ScriptedMessages answers;
    QTemporaryDir dir;
};

TEST_F(StartUpWindowTest, TheFirstStartAndAStoredMaximizedStateAreMaximizedByTheWindowManager) {
    const QRect work = x.workArea();
    for (const AppSettings& settings : {AppSettings(), storedState(3)}) {
        SCOPED_TRACE(settings.current().window.left == 10 ? "first start" : "stored");
        CMainFrame frame(settings);
        StartupPicture picture(0);
        openMainFrame(frame, "", picture);
        const unsigned long window = nativeWindow(frame);
        EXPECT_TRUE(waitFor([&] { return x.maximized(window); }))
            << "the window manager was never asked to maximize the main window";
        ASSERT_TRUE(waitFor([&] { return x.geometry(window).width() >= work.width() - 10; }));
        const QRect real = x.geometry(window);
        // Its title bar takes some of the height.
        EXPECT_GE(real.height(), work.height() - 60);
        EXPECT_TRUE(waitFor([&] { return frame.geometry().size() == real.size(); }));
        processFor(50);
        expectDocumentInsideTheArea(frame);
    }
}

TEST_F(StartUpWindowTest, AStoredNormalStateStartsAtTheStoredSize) {
    const AppSettings settings = storedState(1);
    CMainFrame frame(settings);
    StartupPicture picture(0);
    openMainFrame(frame, "", picture);
    const unsigned long window = nativeWindow(frame);
    ASSERT_TRUE(waitFor([&] { return x.viewable(window); }));
    EXPECT_TRUE(waitFor([&] { return x.geometry(window).size() == QSize(480, 640); }))
        << x.geometry(window).width() << "x" << x.geometry(window).height();
    EXPECT_FALSE(x.maximized(window));
    processFor(50);
    expectDocumentInsideTheArea(frame);
}

TEST_F(StartUpWindowTest, AFileThatCannotBeOpenedIsToldInFrontOfTheStartUpPictureWithItsName) {
    const std::string missing = dir.filePath(QStringLiteral("lesson.k3d")).toStdString();
    installMessageService(nullptr); // the real message box, on the screen
    StartupPicture picture;
    picture.show();
    const unsigned long pictureWindow = nativeWindow(picture);
    ASSERT_TRUE(waitFor([&] { return x.viewable(pictureWindow); }));
    processFor(100);

    CMainFrame frame;
    QString text;
    bool inFront = false;
    bool pictureCovers = false;
    int ticks = 0;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        ++ticks;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (ticks > 250)
                answer.stop(); // never asked: the test fails below
            return;
        }
        const unsigned long boxWindow = nativeWindow(*box);
        // Mapped, and the window manager done stacking it.
        if (ticks < 250 && (!x.viewable(boxWindow) || x.stackingIndex(boxWindow) < 0))
            return;
        processFor(100);
        text = box->text();
        // Above every other window of the program (those of other programs, tests run
        // beside this one, may come and go).
        const int boxAt = x.stackingIndex(boxWindow);
        inFront = boxAt >= 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != box && w->internalWinId() && x.viewable(nativeWindow(*w)) &&
                x.stackingIndex(nativeWindow(*w)) > boxAt)
                inFront = false;
        pictureCovers = x.viewable(pictureWindow) && x.stackingIndex(pictureWindow) > boxAt;
        answer.stop();
        box->button(QMessageBox::Ok)->click();
    });
    answer.start();
    openMainFrame(frame, missing, picture);
    answer.stop();

    EXPECT_NE(text.indexOf(QString::fromStdString(textOf(TXT_CANNOT_OPEN_FILE))), -1)
        << text.toStdString();
    EXPECT_NE(text.indexOf(QString::fromStdString(missing)), -1) << text.toStdString();
    EXPECT_TRUE(inFront) << "a window of the program lies over the message";
    EXPECT_FALSE(pictureCovers) << "the start-up picture lies over the message";
    // A new document instead, and the picture still closes as the window shows.
    ASSERT_EQ(frame.childFrames().size(), 1u);
    bool closed = false;
    picture.mainWindowShown(frame, [&] { closed = true; });
    EXPECT_TRUE(waitFor([&] { return closed; }));
    EXPECT_TRUE(frame.QWidget::isEnabled());
}

TEST_F(StartUpWindowTest, AWindowMinimizedAtExitKeepsTheStateItHadBeforeThat) {
    for (const bool maximized : {true, false}) {
        SCOPED_TRACE(maximized);
        CMainFrame frame(storedState(maximized ? 3 : 1));
        StartupPicture picture(0);
        openMainFrame(frame, "", picture);
        const unsigned long window = nativeWindow(frame);
        ASSERT_TRUE(waitFor([&] { return x.viewable(window); }));
        ASSERT_TRUE(waitFor([&] { return x.maximized(window) == maximized; }));
        processFor(50);
        frame.showMinimized();
        ASSERT_TRUE(waitFor([&] { return x.minimized(window); }));
        processFor(100);
        EXPECT_EQ(frame.settingsForExit().current().window.showState, maximized ? 3 : 1);
    }
}

} // namespace
} // namespace kaln::test
