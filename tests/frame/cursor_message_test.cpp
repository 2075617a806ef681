// The cursor message in the real window: gone once the mouse has left for the toolbar, and,
// over a number the calculator may take, clear of the number below it.

#include "support/shell_fixture.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "dialogs/calculator.h"
#include "dialogs/options_sheet.h"
#include "frame/commands.h"
#include "model/elements/texts.h"

namespace kaln::test {
namespace {

class CursorMessageTest : public ShellWindowTest {
  protected:
    void SetUp() override {
        ShellWindowTest::SetUp();
        // A message colour no element of the example has, so that its pixels are its own.
        SettingsValues& s = frame->appSettings().current();
        s.adaptMessageColour = 0;
        s.messageFont.colour = 0x00FF00FF; // magenta
        frame->settingsChanged();
        ASSERT_TRUE(frame->openPath(KALN_SOURCE_DIR "/examples/calculated_number.k3d"));
        ASSERT_TRUE(waitFor([&] { return view().isVisible() && view().width() > 200; }));
        processFor(50);
    }

    QImage picture() {
        view().update();
        processFor(30);
        return view().grabImage();
    }
    static bool magenta(QColor q) { return q.red() > 150 && q.blue() > 150 && q.green() < 80; }
    static int magentaIn(const QImage& image, QRect area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.rect().contains(x, y) && magenta(image.pixelColor(x, y)))
                    ++n;
        return n;
    }
    template <class E> E* first(int32_t type) const {
        for (Element* e = doc()->currentList().head(); e; e = e->next())
            if (e->type == type)
                return static_cast<E*>(e);
        return nullptr;
    }
    void hover(const LabelRect& r) {
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        mouse(&view(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        processFor(10);
    }
};

TEST_F(CursorMessageTest, TheTextsMessageGoesWhenTheMouseLeavesForTheOptionsButton) {
    auto* text = first<TextElement>(ET_TEXT);
    ASSERT_TRUE(text);
    hover(text->labelRect);
    ASSERT_EQ(view().cursorMessage(), "Text");
    ASSERT_GT(magentaIn(picture(), picture().rect()), 10);

    // To the toolbar, and a click on its Options button.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view(), &leave);
    auto* button = qobject_cast<QToolButton*>(
        frame->menus().mainToolbar()->widgetForAction(action(cmd::OPTIONS)));
    ASSERT_TRUE(button);
    std::string whileOpen = "not opened";
    int magentaWhileOpen = -1;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<CBPropSheet*>(QApplication::activeModalWidget());
        if (!sheet)
            return;
        whileOpen = view().cursorMessage();
        magentaWhileOpen = magentaIn(picture(), view().grabImage().rect());
        sheet->reject();
    });
    button->click();
    EXPECT_EQ(whileOpen, "");
    EXPECT_EQ(magentaWhileOpen, 0);
    EXPECT_EQ(view().cursorMessage(), "");
    EXPECT_EQ(magentaIn(picture(), view().grabImage().rect()), 0) << "a stale message";
}

TEST_F(CursorMessageTest, InTheCalculatorANumbersMessageLeavesTheNextValueInSight) {
    frame->runCommand(5200); // calculate
    // The window manager maps and places the calculator first; the mouse moves after that,
    // as a user's would (the calculator coming up under the pointer makes it leave the view).
    ASSERT_TRUE(waitFor([&] { return frame->calculator().isVisible(); }));
    processFor(200);
    auto* ab = static_cast<NumberElement*>(doc()->currentList().at(3));
    auto* next = static_cast<NumberElement*>(doc()->currentList().at(4));
    ASSERT_EQ(next->type, ET_CALCULATED_NUMBER);
    hover(ab->labelRect);
    ASSERT_EQ(view().interaction().hovered(), ab);
    const QImage image = picture();
    const double ratio = view().devicePixelRatioF();
    const LabelRect& n = next->labelRect;
    const QRect below(static_cast<int>(n.left * ratio), static_cast<int>(n.top * ratio),
                      static_cast<int>((n.right - n.left + 1) * ratio),
                      static_cast<int>((n.bottom - n.top + 1) * ratio));
    EXPECT_GT(magentaIn(image, image.rect()), 10);
    EXPECT_EQ(magentaIn(image, below), 0) << "the message covers \"2AB+1 = 11.00\"";
}

} // namespace
} // namespace kaln::test
