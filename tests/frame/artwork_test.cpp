#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>

#include <map>
#include <memory>
#include <set>

#include "dialogs/solid_dialog.h"
#include "frame/document_view.h"
#include "frame/menus.h"
#include "frame/tools_toolbar.h"
#include "services/artwork.h"
#include "tools/tool_modes.h"

// Every picture the program shows comes from an SVG file found by the number its name
// begins with; a missing, misnamed or misnumbered file shows up here as a null, blank or
// borrowed picture.

namespace kaln {
namespace {

int paintedPixels(const QImage& image) {
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return painted;
}

QImage imageOf(const QIcon& icon, int scale) {
    return icon.pixmap(QSize(ICON_SIZE, ICON_SIZE), scale).toImage();
}

// The commands whose buttons show a picture: the main toolbar's and every tool's.
std::set<int> commandsWithPictures() {
    std::set<int> commands;
    for (int c : mainToolbarButtons())
        if (c != 0)
            commands.insert(c);
    for (const ToolsToolbarButton& b : toolsToolbarButtons()) {
        commands.insert(toolCommand(b.tool));
        for (ToolMode tool : b.palette.tools)
            commands.insert(toolCommand(tool));
    }
    for (const ToolInfo& info : toolTable())
        commands.insert(info.command);
    return commands;
}

std::set<int> cursorResourcesOfTools() {
    std::set<int> resources;
    for (int tool = 0; tool < TOOL_COUNT; ++tool)
        for (bool dragging : {false, true})
            resources.insert(cursorResourceForTool(tool, dragging));
    return resources;
}

// The numbers the files of one resource folder stand for, checking each name's form.
std::set<int> numbersInFolder(const QString& folder) {
    const QRegularExpression form(QStringLiteral("^([0-9]+)-[a-z0-9]+(-[a-z0-9]+)*\\.svg$"));
    std::set<int> numbers;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = form.match(name);
        EXPECT_TRUE(m.hasMatch()) << name.toStdString();
        if (m.hasMatch())
            numbers.insert(m.captured(1).toInt());
    }
    return numbers;
}

class ArtworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<QMainWindow>();
        menus = new MainMenus(window.get());
    }
    std::unique_ptr<QMainWindow> window;
    MainMenus* menus = nullptr; // owned by the window
};

TEST_F(ArtworkTest, EveryToolbarCommandAndToolHasItsOwnPictureAtBothScales) {
    const std::set<int> commands = commandsWithPictures();
    std::map<int, QImage> seen;
    for (int command : commands) {
        const QIcon icon = commandIcon(command);
        ASSERT_FALSE(icon.isNull()) << command;
        const QImage one = imageOf(icon, 1);
        const QImage two = imageOf(icon, 2);
        EXPECT_EQ(one.size(), QSize(ICON_SIZE, ICON_SIZE)) << command;
        EXPECT_EQ(two.size(), QSize(2 * ICON_SIZE, 2 * ICON_SIZE)) << command;
        EXPECT_GT(paintedPixels(one), 20) << command;
        // The 2x pixmap is drawn at its own resolution, not blown up from the 1x one.
        EXPECT_EQ(icon.availableSizes(),
                  (QList<QSize>{QSize(ICON_SIZE, ICON_SIZE), QSize(2 * ICON_SIZE, 2 * ICON_SIZE)}))
            << command;
        for (const auto& [other, image] : seen)
            EXPECT_NE(one, image) << command << " looks like " << other;
        seen.emplace(command, one);
        // The menus and toolbars show the same picture.
        ASSERT_NE(menus->action(command), nullptr) << command;
        EXPECT_EQ(imageOf(menus->action(command)->icon(), 1), one) << command;
    }
    // Commands away from the toolbars have none.
    for (int command : {cmd::SAVE_AS, cmd::EXIT, cmd::SELECT_ALL, cmd::ABOUT, 0, 99999})
        EXPECT_TRUE(commandIcon(command).isNull()) << command;
}

TEST_F(ArtworkTest, EveryToolCursorHasItsPictureWithTheHotSpotOnIt) {
    const QCursor arrow = cursorForResource(135);
    const QImage arrowImage = arrow.pixmap().toImage();
    for (int resource : cursorResourcesOfTools()) {
        const QCursor cursor = cursorForResource(resource);
        const QImage image = cursor.pixmap().toImage();
        EXPECT_EQ(image.size(), QSize(CURSOR_SIZE, CURSOR_SIZE)) << resource;
        EXPECT_GT(paintedPixels(image), 20) << resource;
        // A cursor points with a painted pixel: a wrong hot spot lands beside the picture.
        const QPoint hot = cursor.hotSpot();
        ASSERT_TRUE(image.rect().contains(hot)) << resource;
        EXPECT_GT(qAlpha(image.pixel(hot)), 0) << resource;
        // Only the arrow looks like the arrow: a missing file would fall back to it.
        if (resource != 135) {
            EXPECT_NE(image, arrowImage) << resource;
        }
    }
    // A number without a picture shows the arrow, pointing with its tip.
    const QCursor unknown = cursorForResource(1);
    EXPECT_EQ(unknown.pixmap().toImage(), arrowImage);
    EXPECT_EQ(unknown.hotSpot(), arrow.hotSpot());
    EXPECT_EQ(arrow.hotSpot(), QPoint(1, 1));
}

TEST_F(ArtworkTest, SolidPicturesComeAtTheSizeAsked) {
    for (int i = 0; i < 5; ++i)
        for (int size : {40, 64}) {
            const QImage image = SolidDialog::icon(i, size).toImage();
            EXPECT_EQ(image.size(), QSize(size, size)) << i;
            EXPECT_GT(paintedPixels(image), size * size / 8) << i;
        }
    EXPECT_TRUE(dialogPicture(1106, 40).isNull());
}

// Each file stands for something the program shows: a stray or misnumbered file is found.
TEST_F(ArtworkTest, EveryPictureFileNamesACommandCursorOrDialogPicture) {
    const std::set<int> commands = commandsWithPictures();
    EXPECT_EQ(numbersInFolder(QStringLiteral(":/icons")), commands);
    EXPECT_EQ(numbersInFolder(QStringLiteral(":/cursors")), cursorResourcesOfTools());
    SolidDialog solids;
    std::set<int> pictureControls;
    for (const QLabel* label : solids.findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            pictureControls.insert(label->objectName().toInt());
    EXPECT_EQ(pictureControls.size(), 5u);
    EXPECT_EQ(numbersInFolder(QStringLiteral(":/pictures")), pictureControls);
}

} // namespace
} // namespace kaln

namespace kaln {
namespace {

TEST(DesktopArtwork, StartupPictureAndProgramIconAreDrawn) {
    const QPixmap startup = bitmapPicture(105);
    ASSERT_FALSE(startup.isNull());
    EXPECT_EQ(startup.size(), QSize(400, 240));
    // Not a blank picture: the frame and the name are drawn in the dark blue.
    const QImage image = startup.toImage();
    EXPECT_NE(image.pixel(0, 0), image.pixel(200, 120));
    EXPECT_TRUE(bitmapPicture(999).isNull());
    const QIcon icon = desktopIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.pixmap(48, 48).isNull());
}

} // namespace
} // namespace kaln
