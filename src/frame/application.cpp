#include "frame/application.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <limits>

#include "dialogs/message_service.h"
#include "document/construction.h"
#include "document/recent_files.h"
#include "frame/child_frame.h"
#include "frame/main_frame.h"
#include "frame/startup_picture.h"
#include "services/artwork.h"
#include "services/language_table.h"
#include "services/settings_store.h"
#include "view/gl_format.h"

namespace kaln {

namespace {

// Resource text 108: shown when no language file can give the program its texts.
constexpr char NO_LANGUAGE_FILES[] = "No language files found";

// While the start-up picture is up, every message first sends it away.
class PictureGivesWay final : public MessageService {
  public:
    PictureGivesWay(MessageService& inner, StartupPicture& picture)
        : inner_(inner), picture_(picture) {}

    void show(const std::string& text, Icon icon) override {
        picture_.giveWay();
        inner_.show(text, icon);
    }
    Answer askYesNoCancel(const std::string& text) override {
        picture_.giveWay();
        return inner_.askYesNoCancel(text);
    }
    Answer askYesNo(const std::string& text) override {
        picture_.giveWay();
        return inner_.askYesNo(text);
    }
    std::string chooseOpenFile(const std::string& title, const std::string& folder,
                               const std::string& filter) override {
        picture_.giveWay();
        return inner_.chooseOpenFile(title, folder, filter);
    }
    std::string chooseSaveFile(const std::string& title, const std::string& suggested,
                               const std::string& filter) override {
        picture_.giveWay();
        return inner_.chooseSaveFile(title, suggested, filter);
    }
    bool choosePrinter(QPrinter& printer) override {
        picture_.giveWay();
        return inner_.choosePrinter(printer);
    }
    bool choosePageSetup(QPrinter& printer) override {
        picture_.giveWay();
        return inner_.choosePageSetup(printer);
    }
    void showCalculator(QWidget& window) override { inner_.showCalculator(window); }

  private:
    MessageService& inner_;
    StartupPicture& picture_;
};

} // namespace

QRect normalRectangle(const WindowPlacement& p) {
    return QRect(p.left, p.top, p.right - p.left, p.bottom - p.top);
}

namespace {

// How much of a window's caption must lie on a screen for the user to take hold of it.
constexpr int GRIP_WIDTH = 64;
constexpr int GRIP_HEIGHT = 24;

bool gripOnScreen(const QRect& r, const std::vector<QRect>& screens) {
    const QRect caption(r.left(), r.top(), r.width(), std::min(r.height(), GRIP_HEIGHT));
    for (const QRect& s : screens) {
        const QRect on = caption.intersected(s);
        if (on.width() >= std::min(r.width(), GRIP_WIDTH) && on.height() >= caption.height())
            return true;
    }
    return false;
}

// The screen the rectangle lies on most, or the nearest one when it is on none.
const QRect& screenFor(const QRect& r, const std::vector<QRect>& screens) {
    const QRect* best = &screens.front();
    qint64 bestOverlap = -1;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect& s : screens) {
        const QRect on = r.intersected(s);
        const qint64 overlap = on.isEmpty() ? 0 : qint64{on.width()} * on.height();
        const qint64 dx =
            std::max<qint64>({qint64{s.left()} - r.right(), 0, qint64{r.left()} - s.right()});
        const qint64 dy =
            std::max<qint64>({qint64{s.top()} - r.bottom(), 0, qint64{r.top()} - s.bottom()});
        const qint64 distance = dx * dx + dy * dy;
        if (overlap > bestOverlap ||
            (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
            best = &s;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return *best;
}

} // namespace

QRect rectangleOnScreens(const QRect& stored, const std::vector<QRect>& screens,
                         const QRect& fallback) {
    if (screens.empty() || stored.isEmpty())
        return stored;
    const QRect& screen = screenFor(stored, screens);
    QRect r = stored;
    if (r.width() > screen.width() || r.height() > screen.height()) {
        r = QRect(screen.topLeft() + fallback.topLeft(), fallback.size().boundedTo(screen.size()));
    } else if (gripOnScreen(r, screens)) {
        return r;
    }
    // Moved by as little as brings it whole onto the screen.
    r.moveLeft(std::clamp(r.left(), screen.left(), screen.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), screen.top(), screen.bottom() - r.height() + 1));
    return r;
}

void placeMainFrame(CMainFrame& frame, const SettingsValues& settings) {
    if (!settings.barState.empty())
        frame.restoreState(QByteArray(reinterpret_cast<const char*>(settings.barState.data()),
                                      static_cast<qsizetype>(settings.barState.size())));
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->availableGeometry());
    frame.placeAtStart(rectangleOnScreens(normalRectangle(settings.window), screens,
                                          normalRectangle(WindowPlacement{})),
                       settings.window.showState == 3);
}

void openMainFrame(CMainFrame& frame, const std::string& file, StartupPicture& picture) {
    placeMainFrame(frame, frame.settings());
    // The first document is open before the window shows, so that a message about the file
    // comes before the main window, and the window comes up at its final size. Such a
    // message comes in front of the start-up picture, which otherwise stays over it.
    PictureGivesWay inFront(messages(), picture);
    MessageService* previous = installMessageService(&inFront);
    frame.openAtStartup(file);
    installMessageService(previous);
    frame.showAtStart();
}

std::string commandLineFile(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if (!arguments[i].empty() && arguments[i].front() != '-')
            return arguments[i];
    return {};
}

int runApplication(int argc, char** argv) {
    prepareOpenGlFormat();
    QApplication app(argc, argv);
    // The desktop entry's name ties the windows to it and to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("kaln3d"));
    QApplication::setWindowIcon(desktopIcon());

    // QApplication has taken its own options out of the arguments by now.
    std::vector<std::string> arguments;
    for (const QString& a : QApplication::arguments())
        arguments.push_back(a.toStdString());
    std::string file = commandLineFile(arguments);
    if (!file.empty()) {
        // Named relative to the folder the program started in, before the stored folder
        // becomes current.
        file = fullPath(file);
    }

    QtSettingsStore store;
    AppSettings settings;
    settings.load(store);
    if (!settings.current().lastDirectory.empty())
        QDir::setCurrent(QString::fromStdString(settings.current().lastDirectory));

    // Without texts the program ends here, before any window of its own has opened.
    if (!applicationLanguage().loadAtStartup(settings.current().language)) {
        messages().show(NO_LANGUAGE_FILES, MessageService::Icon::Error);
        return 1;
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    StartupPicture picture;
    picture.show();

    CMainFrame frame(std::move(settings));
    QObject::connect(&frame, &CMainFrame::shuttingDown, &frame, [&] {
        frame.settingsForExit().save(store);
        store.sync();
    });

    openMainFrame(frame, file, picture);
    // Crash safety; what a program that did not end normally left is offered once the
    // start-up picture has gone.
    frame.enableRecovery(std::make_unique<RecoveryFiles>(RecoveryFiles::defaultFolder()));
    picture.mainWindowShown(frame, [&frame] {
        QApplication::restoreOverrideCursor();
        if (CChildFrame* child = frame.activeChild())
            child->view().update();
        QTimer::singleShot(0, &frame, [&frame] { frame.offerRecovery(); });
    });
    return app.exec();
}

} // namespace kaln
