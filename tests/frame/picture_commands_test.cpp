// Show all and Save as picture in the main window: the commands from the menu, the keys and
// the toolbar, the undo step of the view, and the pictures the commands write.

#include "support/shell_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>

#include <filesystem>
#include <fstream>

#include "dialogs/picture_dialog.h"
#include "model/elements/compounds.h"
#include "scene/drawn_scene.h"
#include "scene/projection.h"

namespace kaln::test {
namespace {

using PictureCommands = ShellWindowTest;

// A dodecahedron far from the origin, out of the saved view.
std::string farFigureFile(const std::string& path) {
    Builder b;
    // The axis stands upright at x = 25, y = -30 and is one unit long; the point handed over with
    // it lies one unit to its side. So the solid sits about 39 units from the z axis, since 25² +
    // 30² = 1525.
    Element* a = b.point(25, -30, 4);
    Element* top = b.point(25, -30, 5);
    Element* axis = b.add(ET_LINE, {a, top});
    axis->visible = 0;
    top->visible = 0;
    Element* first = b.point(26, -30, 4);
    for (auto& e :
         makePolyhedron(ET_DODECAHEDRON, first, axis, {2, 0, 0x000000C0}, {2, 1, 0x0000FF00}))
        b.list.append(std::move(e));
    // Recompute while the builder still holds the list: the list is moved into the construction
    // below.
    b.recompute();
    Construction c;
    // Axes would count as drawn pixels, and the test that opens this file expects none before its
    // command runs.
    c.view.axesShown = 0;
    c.installList(std::move(b.list));
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this function
    // returns a string.
    EXPECT_TRUE(writeConstruction(c, path, 0));
    return path;
}

// How much of the view's picture is not its background.
int drawnPixels(const QImage& image, uint32_t background) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The background holds red in its lowest byte and blue in its third, the reverse of a
            // QRgb, so the channels are compared one by one: 0x00102030 means red 48, green 32,
            // blue 16. The shift binds tighter than the &, and the bool adds 0 or 1 for each
            // pixel.
            n += qRed(p) != int(background & 0xFF) || qGreen(p) != int(background >> 8 & 0xFF) ||
                 qBlue(p) != int(background >> 16 & 0xFF);
        }
    return n;
}

TEST_F(PictureCommands, ShowAllSitsInTheViewMenuTheToolbarAndOnItsKeys) {
    QAction* showAll = action(cmd::SHOW_ALL);
    ASSERT_NE(showAll, nullptr);
    EXPECT_EQ(showAll->text(), QString::fromStdString(textOf(10064)) + "\tShift+Ctrl+A");
    EXPECT_EQ(showAll->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+A")));
    // Menu and toolbar must hold the very same QAction, so that its enabled state and text are
    // kept in one place.
    EXPECT_TRUE(frame->menus().topMenu(10030)->actions().contains(showAll));
    EXPECT_TRUE(frame->menus().mainToolbar()->actions().contains(showAll));
    // The tooltip is the bare text, without the tab and the keys that the menu entry carries.
    EXPECT_EQ(showAll->toolTip(), QString::fromStdString(textOf(10064)));
    EXPECT_FALSE(showAll->isEnabled()); // no document yet
    EXPECT_TRUE(frame->menus().topMenu(10000)->actions().contains(action(cmd::SAVE_AS_PICTURE)));
}

// The command brings a figure out of view into it, in one step of the history that one undo
// takes back exactly; turn and tilt stay.
TEST_F(PictureCommands, ShowAllIsOneUndoStepOfTheView) {
    newShownDocument();
    ASSERT_TRUE(frame->openPath(farFigureFile(tempPath("far.k3d"))));
    DocumentView& v = view();
    ASSERT_TRUE(waitFor([&] { return v.isVisible() && v.width() > 100; }));
    // A copy, because the command changes the document's own view and the undo is measured against
    // this state.
    const ViewState before = doc()->view;
    const std::size_t stepsBefore = steps();
    const uint32_t background = doc()->backgroundColour;
    // Starting from exactly zero shows that the pixels counted later were brought in by the
    // command.
    EXPECT_EQ(drawnPixels(v.grabImage(), background), 0);

    // Triggering a disabled action does nothing, so a disabled one has to stop the test here.
    ASSERT_TRUE(action(cmd::SHOW_ALL)->isEnabled());
    action(cmd::SHOW_ALL)->trigger();
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_EQ(doc()->view.tilt, before.tilt);
    EXPECT_EQ(doc()->view.turn, before.turn);
    EXPECT_NE(doc()->view.viewDistance, before.viewDistance);
    const int shown = drawnPixels(v.grabImage(), background);
    // At least a twentieth of the view: 12000 pixels for one of 600 by 400. At a device pixel
    // ratio of two the picture has four times as many pixels, so the bound still holds.
    EXPECT_GT(shown, v.width() * v.height() / 20);

    frame->runCommand(cmd::UNDO);
    // The whole state is compared, so the undo must restore whatever else the command moved, not
    // just the distance.
    EXPECT_EQ(doc()->view, before);
    EXPECT_EQ(drawnPixels(v.grabImage(), background), 0);
    frame->runCommand(cmd::REDO);
    EXPECT_NE(doc()->view, before);
}

TEST_F(PictureCommands, ShowAllOfAnEmptyConstructionChangesNothing) {
    newShownDocument();
    // Set directly in the document before the state and the step count are taken, so neither
    // comparison below sees this change.
    doc()->view.axesShown = 0;
    const ViewState before = doc()->view;
    const std::size_t stepsBefore = steps();
    frame->runCommand(cmd::SHOW_ALL);
    EXPECT_EQ(doc()->view, before);
    // A command that finds nothing to show must not leave an empty undo step either.
    EXPECT_EQ(steps(), stepsBefore);
}

// Save as picture asks for the file first (PNG the first of its formats), then for the
// picture's size and antialiasing; the file has the size chosen.
TEST_F(PictureCommands, SaveAsPictureWritesTheSizeChosen) {
    ASSERT_TRUE(frame->openPath(sampleFile()));
    DocumentView& v = view();
    ASSERT_TRUE(waitFor([&] { return v.isVisible() && v.width() > 100; }));
    std::vector<PictureChoiceStart> asked;
    // Stands in for the options dialog: it records what the dialog would have started with and
    // answers 1234 by 567 with 4 samples, not transparent.
    frame->pickPictureOptions = [&](const PictureChoiceStart& start) {
        asked.push_back(start);
        return std::optional<PictureChoice>(PictureChoice{1234, 567, 4, false});
    };
    // No extension here, yet the picture is read back from this path plus ".png": the command has
    // to add it.
    const std::string path = tempPath("picture");
    answers.saveAnswers.push_back(path);
    frame->runCommand(cmd::SAVE_AS_PICTURE);
    ASSERT_EQ(answers.saveFilters.size(), 1u);
    EXPECT_EQ(answers.saveFilters[0].find(textOf(20108)), 0u); // PNG first
    for (int key : {20109, 20011, 20110, 20111})
        EXPECT_NE(answers.saveFilters[0].find(textOf(key)), std::string::npos) << key;
    EXPECT_TRUE(answers.shown.empty());
    ASSERT_EQ(asked.size(), 1u);
    // The start size is in device pixels: a view 600 wide at a ratio of 1.5 gives 900.
    EXPECT_EQ(asked[0].windowWidth, qRound(v.width() * v.devicePixelRatioF()));
    EXPECT_TRUE(asked[0].raster);
    EXPECT_TRUE(asked[0].transparentAllowed);
    EXPECT_GE(asked[0].maxSamples, 4);

    const QImage written(QString::fromStdString(path + ".png"));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(1234, 567));
}

// A JPEG has no transparency to offer; a drawing has no samples; a transparent PNG is
// transparent; an SVG keeps the labels as text.
TEST_F(PictureCommands, EachFormatAsksWhatItTakes) {
    ASSERT_TRUE(frame->openPath(sampleFile()));
    DocumentView& v = view();
    ASSERT_TRUE(waitFor([&] { return v.isVisible() && v.width() > 100; }));
    // A known name on the first element, to be searched for in the SVG below.
    doc()->currentList().head()->name = "Q";
    std::vector<PictureChoiceStart> asked;
    frame->pickPictureOptions = [&](const PictureChoiceStart& start) {
        asked.push_back(start);
        // The answer follows what was offered: the JPEG gets 2 samples and no transparency, the
        // SVG 1 sample, the PNG 2 samples and transparency.
        return std::optional<PictureChoice>(
            PictureChoice{300, 200, start.raster ? 2 : 1, start.transparentAllowed});
    };
    CChildFrame& child = *active();
    // Called directly, savePicture takes the format from the extension and no file dialog is
    // involved. The order of these calls is the order of the entries in asked.
    EXPECT_TRUE(frame->savePicture(child, tempPath("a.jpg")));
    EXPECT_TRUE(frame->savePicture(child, tempPath("a.svg")));
    EXPECT_TRUE(frame->savePicture(child, tempPath("a.png")));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_FALSE(asked[0].transparentAllowed);
    EXPECT_FALSE(asked[1].raster);
    EXPECT_TRUE(asked[2].transparentAllowed);

    EXPECT_EQ(QImage(QString::fromStdString(tempPath("a.jpg"))).size(), QSize(300, 200));
    const QImage png(QString::fromStdString(tempPath("a.png")));
    // The size must be right before the corner pixel is read; an unreadable file would give an
    // image without pixels.
    ASSERT_EQ(png.size(), QSize(300, 200));
    EXPECT_EQ(qAlpha(png.pixel(0, 0)), 0);
    std::ifstream svg(tempPath("a.svg"));
    const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(">Q</text>"), std::string::npos);
    EXPECT_NE(text.find("viewBox=\"0 0 300 200\""), std::string::npos);
}

TEST_F(PictureCommands, AnUnknownFormatOrACancelWritesNothing) {
    ASSERT_TRUE(frame->openPath(sampleFile()));
    int asked = 0;
    frame->pickPictureOptions = [&](const PictureChoiceStart&) {
        ++asked;
        // An empty optional is the cancel.
        return std::optional<PictureChoice>();
    };
    EXPECT_FALSE(frame->savePicture(*active(), tempPath("a.gif")));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, textOf(20112));
    // The format is refused before the options are asked for, so the count is still 0 here and
    // reaches 1 only with the PNG.
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(frame->savePicture(*active(), tempPath("b.png")));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(std::filesystem::exists(tempPath("a.gif")));
    EXPECT_FALSE(std::filesystem::exists(tempPath("b.png")));
}

// ---- the picture dialog ----------------------------------------------------------------------

template <class T> T* control(QWidget& dialog, const char* id) {
    // The lookup goes by type and object name together, so a control of another type under the
    // same name is not found either.
    T* c = dialog.findChild<T*>(QString::fromLatin1(id));
    EXPECT_NE(c, nullptr) << id;
    return c;
}

TEST_F(PictureCommands, ThePictureDialogKeepsTheWindowsProportionsUnlessTold) {
    PictureDialog dialog({800, 500, true, true, 8});
    auto* width = control<QSpinBox>(dialog, "1400");
    auto* height = control<QSpinBox>(dialog, "1401");
    auto* scale = control<QDoubleSpinBox>(dialog, "1402");
    auto* keep = control<QCheckBox>(dialog, "1403");
    auto* samples = control<QComboBox>(dialog, "1404");
    auto* transparent = control<QCheckBox>(dialog, "1405");
    EXPECT_EQ(dialog.windowTitle(), QString::fromStdString(textOf(20101)));
    EXPECT_EQ(width->value(), 800);
    EXPECT_EQ(height->value(), 500);
    EXPECT_EQ(samples->currentData().toInt(), 4);
    EXPECT_EQ(samples->count(), 4); // 1, 2, 4, 8

    // Both sides follow the scale: 800 × 2.5 = 2000 and 500 × 2.5 = 1250.
    scale->setValue(2.5);
    EXPECT_EQ(width->value(), 2000);
    EXPECT_EQ(height->value(), 1250);
    // A new width moves the other two: the height becomes 1600 × 500 / 800 = 1000 and the scale
    // 1600 / 800 = 2.
    width->setValue(1600);
    EXPECT_EQ(height->value(), 1000);
    EXPECT_DOUBLE_EQ(scale->value(), 2.0);
    // With the proportions released, a height of 300 leaves the width at 1600, and the width set
    // next leaves the height at 300.
    keep->setChecked(false);
    height->setValue(300);
    EXPECT_EQ(width->value(), 1600);
    // Never beyond the largest picture.
    width->setValue(100000);
    EXPECT_EQ(width->value(), 8192);

    transparent->setChecked(true);
    // Chosen by its stored number, not by its place in the list, where 8 is the fourth entry.
    samples->setCurrentIndex(samples->findData(8));
    const PictureChoice c = dialog.choice();
    EXPECT_EQ(c.width, 8192);
    EXPECT_EQ(c.height, 300);
    EXPECT_EQ(c.samples, 8);
    EXPECT_TRUE(c.transparent);
}

TEST_F(PictureCommands, ThePictureDialogOffersOnlyWhatTheFormatTakes) {
    PictureDialog jpeg({640, 480, true, false, 16});
    EXPECT_FALSE(control<QCheckBox>(jpeg, "1405")->isEnabled());
    // Code can check a disabled box, so choice() itself has to drop the transparency the format
    // cannot take.
    control<QCheckBox>(jpeg, "1405")->setChecked(true);
    EXPECT_FALSE(jpeg.choice().transparent);
    PictureDialog drawing({640, 480, false, true, 1});
    EXPECT_FALSE(control<QComboBox>(drawing, "1404")->isEnabled());
    EXPECT_EQ(drawing.choice().samples, 1);
}

} // namespace
} // namespace kaln::test
