#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "frame/application.h"
#include "services/settings_store.h"

namespace kaln {
namespace {

// The QSettings store keeps each value with its type: numbers, names and records come back
// as they went, and a value of another type reads as missing.
TEST(QtSettingsStore, ValuesKeepTheirTypesInTheFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    AppSettings written;
    written.current().language = "Spanish.lng";
    written.current().recentFiles = {"/a/one.k3d", "/b/two.k3d"};
    written.current().window = {30, 40, 630, 840, 1};
    written.current().appearance[3] = {3, 1, 0x00ABCDEF};
    {
        QtSettingsStore store(file);
        written.save(store);
    }
    QtSettingsStore store(file);
    EXPECT_EQ(store.settings().value("Settings/mwLeft").toInt(), 40);
    EXPECT_EQ(store.settings().value("Recent Files/File1").toString(),
              QStringLiteral("/b/two.k3d"));
    EXPECT_EQ(store.settings().value("Settings/asp_EG_s").toByteArray().size(), 20);
    EXPECT_FALSE(store.readBytes(SETTINGS_GROUP, "mwLeft"));
    EXPECT_FALSE(store.readNumber(SETTINGS_GROUP, "asp_EG_s"));
    AppSettings read;
    read.load(store);
    EXPECT_EQ(read.current().language, "Spanish.lng");
    EXPECT_EQ(read.current().recentFiles, written.current().recentFiles);
    EXPECT_EQ(read.current().window, written.current().window);
    EXPECT_EQ(read.current().appearance[3].colour, 0x00ABCDEFu);
}

TEST(QtSettingsStore, AHandWrittenFileWithWrongValuesGivesDefaults) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue("Settings/asp_EG_p", 5);                     // a number, not a record
        s.setValue("Settings/FontLC", QByteArray(10, 'x'));     // a short record
        s.setValue("Settings/ndec_nn", QStringLiteral("many")); // no number
        s.setValue("Settings/mwTop", -40);
        s.setValue("Settings/ESCol", 0x123456);
    }
    QtSettingsStore store(file);
    AppSettings s;
    s.load(store);
    EXPECT_EQ(s.current().appearance[1].colour, s.defaults().appearance[1].colour);
    EXPECT_EQ(s.current().listFont, s.defaults().listFont);
    EXPECT_EQ(s.current().decimals, 2);
    EXPECT_EQ(s.current().window, s.defaults().window);
    EXPECT_EQ(s.current().selectionColour, 0x123456u);
}

TEST(ShellCommandLine, TheFileIsTheFirstArgumentThatIsNoOption) {
    EXPECT_EQ(commandLineFile({"kaln3d"}), "");
    EXPECT_EQ(commandLineFile({"kaln3d", "examples/cube.k3d"}), "examples/cube.k3d");
    EXPECT_EQ(commandLineFile({"kaln3d", "-reverse", "x.k3d"}), "x.k3d");
}

} // namespace
} // namespace kaln
