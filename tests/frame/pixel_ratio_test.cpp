// The window on a screen of two device pixels per pixel (QT_SCALE_FACTOR=2, as ctest runs
// this suite a second time): window-anchored numbers and texts keep their places, gaps and
// boxes in pixels of a screen of one device pixel per pixel, and are drawn twice as large and
// twice as far from the corner. At any other ratio the suite is skipped.

#include "support/shell_fixture.h"

#include <QImage>
#include <QTextCursor>
#include <QTextEdit>

#include <utility>
#include <vector>

#include "dialogs/text_editor.h"
#include "dialogs/tool_dialogs.h"
#include "model/elements/texts.h"
#include "view/rich_text.h"

namespace kaln::test {
namespace {

class PixelRatioTwo : public ShellWindowTest {
  protected:
    void SetUp() override {
        ShellWindowTest::SetUp();
        if (frame->devicePixelRatioF() != 2.0)
            GTEST_SKIP() << "runs at a device pixel ratio of two (QT_SCALE_FACTOR=2)";
        frame->resize(620, 480);
    }

    // The picture of the view, device pixels.
    QImage picture() {
        view().update();
        processFor(50);
        return view().grabImage();
    }

    // Bands of rows with light pixels between device columns [from, to).
    static std::vector<std::pair<int, int>> inkBands(const QImage& image, int from, int to) {
        std::vector<std::pair<int, int>> bands;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = from; x < std::min(to, image.width()) && !ink; ++x)
                ink = image.pixelColor(x, y).lightness() > 100;
            if (ink && !bands.empty() && bands.back().second == y - 1)
                bands.back().second = y;
            else if (ink)
                bands.push_back({y, y});
        }
        return bands;
    }
};

TEST_F(PixelRatioTwo, TheExamplesNumbersStandApartAndItsTextIsWhole) {
    ASSERT_TRUE(frame->openPath(KALN_SOURCE_DIR "/examples/calculated_number.k3d"));
    ASSERT_TRUE(waitFor([&] { return view().isVisible() && view().width() > 200; }));
    Construction& c = *doc();
    // Only the numbers and the text are drawn, so that ink is theirs.
    c.view.axesShown = 0;
    for (Element* e = c.currentList().head(); e; e = e->next())
        if (!isAnnotation(e->kind))
            e->visible = 0;
    const QImage image = picture();
    ASSERT_EQ(image.width(), 2 * view().width());

    // "AB = 5.00", "2AB+1 = 11.00" and "(1.00,2.00,0.00)", kept 20 pixels apart, are drawn
    // 40 device pixels apart: three bands of ink, none touching the next.
    const auto numbers = inkBands(image, 0, 2 * 250);
    ASSERT_EQ(numbers.size(), 3u) << "the numbers overlap";
    EXPECT_NEAR(numbers[1].first - numbers[0].first, 40, 2);
    EXPECT_NEAR(numbers[2].first - numbers[1].first, 40, 2);

    // "Twice AB plus one" in a box of its whole line: the ink is as tall as the box of the
    // laid-out text allows, twice the stored height.
    TextElement* text = nullptr;
    for (Element* e = c.currentList().head(); e; e = e->next())
        if (e->type == ET_TEXT)
            text = static_cast<TextElement*>(e);
    ASSERT_TRUE(text);
    const LabelRect r = text->labelRect;
    const QSize extent = renderRichText(text->content, 0, text->composedPixelsPerInch).size();
    EXPECT_EQ(r.right - r.left, extent.width());
    EXPECT_EQ(r.bottom - r.top, extent.height());
    const auto lines = inkBands(image, 2 * r.left, 2 * r.right + 4);
    ASSERT_EQ(lines.size(), 1u);
    // The letters reach below the half of the box: not cut to its upper half.
    EXPECT_GT(lines[0].second - lines[0].first, (r.bottom - r.top)) << "cut to half a line";
    EXPECT_GE(lines[0].first, 2 * r.top);
    EXPECT_LE(lines[0].second, 2 * r.bottom);

    // The mouse over the number, in the window's own pixels, finds it.
    auto* ab = static_cast<NumberElement*>(c.currentList().at(3));
    const QPoint on((ab->labelRect.left + ab->labelRect.right) / 2,
                    (ab->labelRect.top + ab->labelRect.bottom) / 2);
    mouse(&view(), QEvent::MouseMove, on, Qt::NoButton, Qt::NoButton);
    processFor(10);
    EXPECT_EQ(view().interaction().hovered(), ab);
}

TEST_F(PixelRatioTwo, ANewTextKeepsItsBoxWhenSavedAndARightClickOnItFindsIt) {
    newShownDocument();
    std::vector<QString> opened;
    frame->toolDialogs().setRunner([&](QDialog& d) {
        opened.push_back(d.objectName());
        auto& editor = static_cast<TextEditorDialog&>(d);
        if (opened.size() > 1) {
            d.reject();
            return;
        }
        QTextEdit* e = editor.editor();
        e->insertPlainText(QStringLiteral("Hello bold world"));
        QTextCursor c = e->textCursor();
        c.setPosition(6);
        c.setPosition(10, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
        editor.runCommand(TextEditorDialog::BOLD);
        d.accept();
    });
    frame->runCommand(5900); // text
    const QPoint click(100, 80);
    mouse(&view(), QEvent::MouseMove, click, Qt::NoButton, Qt::NoButton);
    mouse(&view(), QEvent::MouseButtonPress, click, Qt::LeftButton, Qt::LeftButton);
    mouse(&view(), QEvent::MouseButtonRelease, click, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(opened.size(), 1u);
    auto* text = static_cast<TextElement*>(doc()->currentList().tail());
    ASSERT_TRUE(text && text->type == ET_TEXT);
    picture();

    // Its box is the laid-out text in pixels of a 96-dpi screen, at the click.
    const LabelRect r = text->labelRect;
    EXPECT_EQ(text->composedPixelsPerInch, 96);
    EXPECT_EQ(r.left, click.x());
    EXPECT_EQ(r.top, click.y());
    const QSize extent = renderRichText(text->content, 0, 96).size();
    EXPECT_EQ(r.right - r.left, extent.width());
    EXPECT_EQ(r.bottom - r.top, extent.height());
    EXPECT_GT(r.right - r.left, 80) << "half the text's width";
    EXPECT_GT(r.bottom - r.top, 12) << "half the text's height";

    // Saved and opened again, the same box.
    const std::string path = tempPath("hello.k3d");
    ASSERT_TRUE(writeConstruction(*doc(), path, 0));
    Construction opened2;
    ASSERT_EQ(readConstruction(opened2, path), LOAD_READ);
    const auto* back = static_cast<const TextElement*>(opened2.currentList().tail());
    ASSERT_EQ(back->type, ET_TEXT);
    EXPECT_EQ(back->labelRect.right, r.right);
    EXPECT_EQ(back->labelRect.bottom, r.bottom);

    // The whole text is drawn: "Hello" and "world" both leave ink in the box.
    const QImage image = picture();
    const int middle = r.left + r.right; // of the drawn box, in device pixels
    int leftInk = 0, rightInk = 0;
    for (int y = 2 * r.top; y < 2 * r.bottom; ++y)
        for (int x = 2 * r.left; x < 2 * r.right; ++x)
            if (image.pixelColor(x, y).lightness() > 100)
                ++(x < middle ? leftInk : rightInk);
    EXPECT_GT(leftInk, 20);
    EXPECT_GT(rightInk, 20) << "the end of the text is cut";

    // A right click on the lower right of the text, with the selection tool, opens it.
    frame->runCommand(5000);
    const QPoint on(r.right - 3, r.bottom - 3);
    mouse(&view(), QEvent::MouseMove, on, Qt::NoButton, Qt::NoButton);
    processFor(10);
    // (The tool change gave the list a new copy.)
    EXPECT_EQ(view().interaction().hovered(), doc()->currentList().tail());
    mouse(&view(), QEvent::MouseButtonPress, on, Qt::RightButton, Qt::RightButton);
    mouse(&view(), QEvent::MouseButtonRelease, on, Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], QStringLiteral("149"));
}

} // namespace
} // namespace kaln::test
