#include "app/application.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include "app/artwork.h"
#include "app/child_frame.h"
#include "app/language_table.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "app/settings_store.h"
#include "app/startup_picture.h"
#include "model/construction.h"
#include "model/recent_files.h"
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

void placeMainFrame(CMainFrame& frame, const SettingsValues& settings) {
    if (!settings.barState.empty())
        frame.restoreState(QByteArray(reinterpret_cast<const char*>(settings.barState.data()),
                                      static_cast<qsizetype>(settings.barState.size())));
    frame.placeAtStart(normalRectangle(settings.window), settings.window.showState == 3);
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
    frame.enableRecovery(std::make_unique<RecoveryFiles>(RecoveryFiles::defaultFolder(),
                                                         QCoreApplication::applicationPid()));
    picture.mainWindowShown(frame, [&frame] {
        QApplication::restoreOverrideCursor();
        if (CChildFrame* child = frame.activeChild())
            child->view().update();
        QTimer::singleShot(0, &frame, [&frame] { frame.offerRecovery(); });
    });
    return app.exec();
}

} // namespace kaln
