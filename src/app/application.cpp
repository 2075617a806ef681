#include "app/application.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTimer>

#include "app/artwork.h"
#include "app/child_frame.h"
#include "app/language_table.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "app/startup_picture.h"
#include "model/construction.h"
#include "model/recent_files.h"
#include "view/gl_format.h"

namespace kaln {

namespace {

// Resource text 108: shown when no language file can give the program its texts.
constexpr char NO_LANGUAGE_FILES[] = "No language files found";

const QString SETTINGS = QStringLiteral("Settings/");
const QString RECENT_FILES_GROUP = QStringLiteral("Recent Files");
const QString LAST_DIR = QStringLiteral("Last Dir/Default");

template <class T> void readNumber(QSettings& store, const QString& key, T& value) {
    const QVariant v = store.value(key);
    if (!v.isValid())
        return;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok)
        value = static_cast<T>(n);
}

} // namespace

ShellSettings readShellSettings(QSettings& store) {
    ShellSettings s;
    int top = s.normalGeometry.top();
    int left = s.normalGeometry.left();
    int bottom = s.normalGeometry.y() + s.normalGeometry.height();
    int right = s.normalGeometry.x() + s.normalGeometry.width();
    readNumber(store, SETTINGS + "mwTop", top);
    readNumber(store, SETTINGS + "mwLeft", left);
    readNumber(store, SETTINGS + "mwBottom", bottom);
    readNumber(store, SETTINGS + "mwRight", right);
    if (right > left && bottom > top)
        s.normalGeometry = QRect(left, top, right - left, bottom - top);
    readNumber(store, SETTINGS + "mwState", s.showState);
    if (s.showState != 1 && s.showState != 3 && s.showState != 5)
        s.showState = 3;

    const QVariant language = store.value(SETTINGS + "Language");
    if (language.isValid())
        s.language = language.toString().toStdString();

    DocumentDefaults& d = s.documentDefaults;
    readNumber(store, SETTINGS + "ndBckCol", d.backgroundColour);
    readNumber(store, SETTINGS + "EOCol", d.hiddenColour);
    readNumber(store, SETTINGS + "ESCol", d.selectionColour);
    readNumber(store, SETTINGS + "AntiAliasing", d.antialiasing);

    const QVariant lastDir = store.value(LAST_DIR);
    if (lastDir.isValid())
        s.lastDirectory = lastDir.toString().toStdString();

    for (std::size_t i = 0; i < MAX_RECENT_FILES; ++i) {
        const QVariant v = store.value(RECENT_FILES_GROUP + "/File" + QString::number(i));
        if (v.isValid() && !v.toString().isEmpty())
            s.recentFiles.push_back(v.toString().toStdString());
    }
    return s;
}

void writeShellSettings(QSettings& store, const ShellSettings& s) {
    const QRect& g = s.normalGeometry;
    store.setValue(SETTINGS + "mwTop", g.top());
    store.setValue(SETTINGS + "mwLeft", g.left());
    store.setValue(SETTINGS + "mwBottom", g.y() + g.height());
    store.setValue(SETTINGS + "mwRight", g.x() + g.width());
    store.setValue(SETTINGS + "mwState", s.showState);
    store.setValue(SETTINGS + "Language", QString::fromStdString(s.language));
    store.setValue(LAST_DIR, QString::fromStdString(s.lastDirectory));
    store.remove(RECENT_FILES_GROUP);
    for (std::size_t i = 0; i < s.recentFiles.size() && i < MAX_RECENT_FILES; ++i)
        store.setValue(RECENT_FILES_GROUP + "/File" + QString::number(i),
                       QString::fromStdString(s.recentFiles[i]));
    store.sync();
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

    QSettings store(QStringLiteral("KALN"), QStringLiteral("KALN 3D 2"));
    ShellSettings settings = readShellSettings(store);
    if (!settings.lastDirectory.empty())
        QDir::setCurrent(QString::fromStdString(settings.lastDirectory));

    // Without texts the program ends here, before any window of its own has opened.
    if (!applicationLanguage().loadAtStartup(settings.language)) {
        messages().show(NO_LANGUAGE_FILES, MessageService::Icon::Error);
        return 1;
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    StartupPicture picture;
    picture.show();

    CMainFrame frame(settings.documentDefaults);
    for (const std::string& path : settings.recentFiles)
        frame.recentFiles().appendStored(path);
    frame.recentFilesChanged();

    QObject::connect(&frame, &CMainFrame::shuttingDown, &frame, [&] {
        settings.language = applicationLanguage().loadedFileName();
        settings.recentFiles = frame.recentFiles().entries();
        settings.lastDirectory = QDir::currentPath().toStdString();
        settings.normalGeometry = frame.normalGeometry();
        settings.showState = frame.isMaximized() ? 3 : 1;
        writeShellSettings(store, settings);
    });

    frame.setGeometry(settings.normalGeometry);
    if (settings.showState == 3)
        frame.showMaximized();
    else
        frame.show();
    // Opened once the frame has its size, so the first document window fills it sensibly.
    frame.openAtStartup(file);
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
