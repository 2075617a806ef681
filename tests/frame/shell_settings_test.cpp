/*
 * Checks three pieces of start-up logic without opening a window: settings passing through a
 * QSettings INI file, the choice of the file named on the command line, and the fitting of a
 * stored main-window rectangle onto the present screens. The settings tests each use a file in a
 * temporary directory of their own, writing through one object and reading through another once
 * the first is destroyed. The placement checks are table driven: each row becomes a test of its
 * own, named after the row.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <climits>
#include <ostream>
#include <vector>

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
    // The order is top, left, bottom, right, show state, so mwLeft must come back as 40; a 30
    // there would mean that top and left were swapped.
    written.current().window = {30, 40, 630, 840, 1};
    written.current().appearance[3] = {3, 1, 0x00ABCDEF};
    {
        // The inner scope destroys the writing store before the reading one is opened, so nothing
        // is still held back in the first object when the file is read.
        QtSettingsStore store(file);
        written.save(store);
    }
    QtSettingsStore store(file);
    EXPECT_EQ(store.settings().value("Settings/mwLeft").toInt(), 40);
    EXPECT_EQ(store.settings().value("Recent Files/File1").toString(),
              QStringLiteral("/b/two.k3d"));
    EXPECT_EQ(store.settings().value("Settings/asp_EG_s").toByteArray().size(), 20);
    // Both directions of a type mismatch: a number is not handed out as bytes, and a 20-byte
    // record is not handed out as a number.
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
        // The one usable entry among the bad ones: it must still load, so a wrong value costs only
        // its own setting and does not end the reading.
        s.setValue("Settings/ESCol", 0x123456);
    }
    QtSettingsStore store(file);
    AppSettings s;
    s.load(store);
    EXPECT_EQ(s.current().appearance[1].colour, s.defaults().appearance[1].colour);
    EXPECT_EQ(s.current().listFont, s.defaults().listFont);
    EXPECT_EQ(s.current().decimals, 2);
    // Only mwTop was written, and the negative value makes the whole rectangle fall back to the
    // default.
    EXPECT_EQ(s.current().window, s.defaults().window);
    EXPECT_EQ(s.current().selectionColour, 0x123456u);
}

// The first element is the program's own name and never counts as the file; with nothing after it
// the result is an empty string.
TEST(ShellCommandLine, TheFileIsTheFirstArgumentThatIsNoOption) {
    EXPECT_EQ(commandLineFile({"kaln3d"}), "");
    EXPECT_EQ(commandLineFile({"kaln3d", "examples/cube.k3d"}), "examples/cube.k3d");
    EXPECT_EQ(commandLineFile({"kaln3d", "-reverse", "x.k3d"}), "x.k3d");
}

struct PlacementCase {
    const char* name;
    QRect stored;
    std::vector<QRect> screens;
    QRect placed;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of the raw bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class MainWindowPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(MainWindowPlacement, TheStoredRectangleIsBroughtOntoTheScreens) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(rectangleOnScreens(c.stored, c.screens, normalRectangle(WindowPlacement{})),
              c.placed);
}

const QRect SCREEN(0, 0, 1280, 1024);
const QRect RIGHT_SCREEN(1280, 0, 1920, 1080);
const QRect DEFAULT_RECTANGLE(10, 10, 690, 490);

// A rectangle that fits is pushed back just far enough: farOff ends at x = 1280 - 690 = 590 and y
// = 1024 - 490 = 534, beyondTheSecond at x = 1280 + 1920 - 800 = 2400. One larger than the screen
// gives way to the default, and where the default is too large as well (690x490 on 640x480) the
// screen's own rectangle is used. With no screens the stored rectangle passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Screens, MainWindowPlacement,
    testing::Values(
        PlacementCase{"inside", QRect(10, 10, 690, 490), {SCREEN}, QRect(10, 10, 690, 490)},
        // mwLeft = mwTop = 3000: off the screen, brought back with its size.
        PlacementCase{"farOff", QRect(3000, 3000, 690, 490), {SCREEN}, QRect(590, 534, 690, 490)},
        PlacementCase{"leftOfIt", QRect(-2000, 100, 690, 490), {SCREEN}, QRect(0, 100, 690, 490)},
        // Partly off, its caption within reach: where the user left it.
        PlacementCase{
            "partlyOff", QRect(1000, 600, 690, 490), {SCREEN}, QRect(1000, 600, 690, 490)},
        // The caption above the top edge cannot be taken hold of.
        PlacementCase{
            "captionAbove", QRect(100, -300, 690, 490), {SCREEN}, QRect(100, 0, 690, 490)},
        // mwRight = 2147483647: larger than the screen, the default takes its place.
        PlacementCase{"huge", QRect(10, 10, INT_MAX - 10, 490), {SCREEN}, DEFAULT_RECTANGLE},
        PlacementCase{"taller", QRect(50, 50, 800, 1100), {SCREEN}, DEFAULT_RECTANGLE},
        PlacementCase{"onTheSecond",
                      QRect(1500, 100, 800, 600),
                      {SCREEN, RIGHT_SCREEN},
                      QRect(1500, 100, 800, 600)},
        PlacementCase{"beyondTheSecond",
                      QRect(4000, 100, 800, 600),
                      {SCREEN, RIGHT_SCREEN},
                      QRect(2400, 100, 800, 600)},
        // The second screen gone since: back onto the first.
        PlacementCase{
            "screenGone", QRect(1500, 100, 800, 600), {SCREEN}, QRect(480, 100, 800, 600)},
        PlacementCase{"smallScreen",
                      QRect(3000, 10, 600, 400),
                      {QRect(0, 0, 640, 480)},
                      QRect(40, 10, 600, 400)},
        PlacementCase{"defaultTooLarge",
                      QRect(0, 0, 900, 700),
                      {QRect(0, 0, 640, 480)},
                      QRect(0, 0, 640, 480)},
        PlacementCase{"noScreens", QRect(3000, 3000, 690, 490), {}, QRect(3000, 3000, 690, 490)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kaln
