/*
 * Exercises the shell's settings as they pass through an INI file in a temporary folder that each
 * test gets afresh: defaults from an empty file, a full round trip, the window state and the
 * recent files list. The last test needs no file and picks the document out of the command line
 * arguments.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "app/application.h"

namespace kaln {
namespace {

class ShellSettingsTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
};

TEST_F(ShellSettingsTest, AFirstStartHasTheDefaults) {
    QSettings s(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const ShellSettings read = readShellSettings(s);
    // Left, top, width and height, so the default window ends at 700 across and 500 down.
    EXPECT_EQ(read.normalGeometry, QRect(10, 10, 690, 490));
    EXPECT_EQ(read.showState, 3);
    EXPECT_TRUE(read.language.empty());
    EXPECT_TRUE(read.recentFiles.empty());
    EXPECT_EQ(read.documentDefaults.backgroundColour, 0u);
    EXPECT_EQ(read.documentDefaults.hiddenColour, 0x0000BEBEu);
    EXPECT_EQ(read.documentDefaults.selectionColour, 0x00FFAAAAu);
}

TEST_F(ShellSettingsTest, WrittenSettingsReadBack) {
    ShellSettings written;
    written.language = "Spanish.lng";
    written.recentFiles = {"/a/one.k3d", "/b/two.k3d"};
    written.lastDirectory = "/some/folder";
    written.normalGeometry = QRect(40, 30, 800, 600);
    written.showState = 1;
    {
        // The inner scope destroys the writing QSettings, which flushes its changes to the file,
        // before another one opens it.
        QSettings s(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        writeShellSettings(s, written);
    }
    QSettings s(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    EXPECT_EQ(s.value("Settings/mwLeft").toInt(), 40);
    // The stored right edge is left plus width, 40 + 800 = 840; `QRect::right()` would give 839.
    EXPECT_EQ(s.value("Settings/mwRight").toInt(), 840);
    // Recent files are numbered from 0, so File1 is the second path.
    EXPECT_EQ(s.value("Recent Files/File1").toString(), QStringLiteral("/b/two.k3d"));
    const ShellSettings read = readShellSettings(s);
    EXPECT_EQ(read.language, "Spanish.lng");
    EXPECT_EQ(read.recentFiles, written.recentFiles);
    EXPECT_EQ(read.lastDirectory, "/some/folder");
    EXPECT_EQ(read.normalGeometry, written.normalGeometry);
    EXPECT_EQ(read.showState, 1);
}

TEST_F(ShellSettingsTest, AWindowMinimizedAtExitStartsMaximized) {
    QSettings s(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // A stored 2 is read as 3, while other states such as 5 come back unchanged.
    s.setValue("Settings/mwState", 2);
    EXPECT_EQ(readShellSettings(s).showState, 3);
    s.setValue("Settings/mwState", 5);
    EXPECT_EQ(readShellSettings(s).showState, 5);
}

TEST_F(ShellSettingsTest, FewerRecentFilesReplaceALongerStoredList) {
    QSettings s(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    ShellSettings many;
    for (int i = 0; i < 10; ++i)
        many.recentFiles.push_back("/f" + std::to_string(i) + ".k3d");
    // Ten entries are written first; any of them that survived the shorter write would show up in
    // the list read back.
    writeShellSettings(s, many);
    ShellSettings few;
    few.recentFiles = {"/only.k3d"};
    writeShellSettings(s, few);
    EXPECT_EQ(readShellSettings(s).recentFiles, few.recentFiles);
}

TEST(ShellCommandLine, TheFileIsTheFirstArgumentThatIsNoOption) {
    EXPECT_EQ(commandLineFile({"kaln3d"}), "");
    // The first entry is the program's own name and is passed over, as is `-reverse` in the next
    // case; with nothing left the result is empty.
    EXPECT_EQ(commandLineFile({"kaln3d", "examples/cube.k3d"}), "examples/cube.k3d");
    EXPECT_EQ(commandLineFile({"kaln3d", "-reverse", "x.k3d"}), "x.k3d");
}

} // namespace
} // namespace kaln
