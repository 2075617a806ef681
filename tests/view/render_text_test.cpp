// Pixel tests of the texts in the scene: name labels, numbers, coordinates displays, rich
// texts, the cursor message and the variable letters.

#include "document/construction_file.h"
#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/texts.h"
#include "scene/hit_test.h"
#include "view/element_drawing.h"
#include "view/scene_renderer.h"
#include "view/scene_text.h"

#include "view/render_support.h"

#include <QFontMetrics>

namespace kaln {
namespace {

using test::Builder;
using test::close;
using test::countPixels;
using test::hiddenPoint;
using test::pixel;

class RenderText : public test::OffscreenScene {};

// The three colour tests exclude each other: each wants one channel above 150 and the other two
// below 90. A blended letter edge such as (120, 0, 0) fails, so counts fall short of the text's
// full area, and the tests ask for a few pixels rather than an exact number.
bool isRed(QColor q) {
    return q.red() > 150 && q.green() < 90 && q.blue() < 90;
}
bool isGreen(QColor q) {
    return q.green() > 150 && q.red() < 90 && q.blue() < 90;
}
bool isBlue(QColor q) {
    return q.blue() > 150 && q.red() < 90 && q.green() < 90;
}

// QRect's right() and bottom() are the last column and row inside it, hence the inclusive loops:
// QRect(20, 30, 5, 5) is scanned from column 20 to 24. Pixels outside the image are skipped, so
// the area may hang over an edge. The test is a plain function pointer, so a lambda passed here
// can't capture anything.
int countIn(const QImage& image, QRect area, bool (*test)(QColor)) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && test(image.pixelColor(x, y)))
                ++n;
    return n;
}

// Gives the expected size of a text: its advance width, not its inked bounds, and the full line
// height. It goes through fontFromRecord(), so the expectations move with the font found on the
// machine.
TextSize textExtent(const std::string& text, const FontRecord& font) {
    const QFontMetrics metrics(fontFromRecord(font));
    return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

// The plane z = 0 through hidden points, at its largest size: it covers the whole window.
void windowFillingPlane(Builder& b, uint32_t colour) {
    Element* p0 = hiddenPoint(b, -1, -1, 0);
    Element* p1 = hiddenPoint(b, 1, -1, 0);
    Element* p2 = hiddenPoint(b, -1, 1, 0);
    Element* plane = b.add(ET_PLANE_3_POINTS, {p0, p1, p2});
    plane->size = 4;
    plane->colour = colour;
}

// A distance number between two hidden points 3 apart, labelled at (x, y).
MeasurementElement* distanceNumber(Builder& b, int x, int y) {
    Element* p = hiddenPoint(b, 0, 0, 0);
    Element* q = hiddenPoint(b, 3, 0, 0);
    auto* n = b.add<MeasurementElement>(ET_DISTANCE_POINT_POINT, {p, q});
    // An empty rectangle at the label's corner. Rendering fills in right and bottom, so a test
    // must read them after render().
    n->labelRect = {x, y, x, y};
    n->colour = test::RED;
    n->decimals = 2;
    return n;
}

TEST_F(RenderText, NumberLabelRectTakesItsRightAndBottomFromTheDrawnText) {
    Builder b;
    MeasurementElement* n = distanceNumber(b, 20, 30);
    n->name = "d=";
    auto c = construction(b);
    const QImage image = render(*c);
    const TextSize extent = textExtent("d=3.00", n->font);
    EXPECT_EQ(n->labelRect.left, 20);
    EXPECT_EQ(n->labelRect.top, 30);
    EXPECT_EQ(n->labelRect.right, 20 + extent.width);
    EXPECT_EQ(n->labelRect.bottom, 30 + extent.height);
    const QRect rect(20, 30, extent.width, extent.height);
    EXPECT_GT(countIn(image, rect, isRed), 10);
    // Equal counts for the whole picture and for the rectangle mean that no red pixel lies outside
    // it.
    EXPECT_EQ(countPixels(image, [](QColor q) { return isRed(q); }), countIn(image, rect, isRed));
}

TEST_F(RenderText, TextIsNeverFogged) {
    // The brightest red found inside the number for each projection. Edge pixels are blended, but
    // a pixel fully covered by a letter carries the text colour itself, so the maximum shows
    // whether fog has dimmed it.
    int brightest[2] = {0, 0};
    for (int projection : {0, 1}) {
        Builder b;
        Element* p = hiddenPoint(b, 0, 0, 0);
        Element* q = hiddenPoint(b, 1, 0, 0);
        Element* s = b.add(ET_SEGMENT, {p, q}); // fogged in central projection, drawn first
        s->size = 4;
        s->colour = test::GREEN;
        MeasurementElement* n = distanceNumber(b, 20, 30);
        auto c = construction(b, projection);
        const QImage image = render(*c);
        const LabelRect& r = n->labelRect;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                brightest[projection] =
                    std::max(brightest[projection], image.pixelColor(x, y).red());
    }
    // Projection 1 is the reference and must be bright in itself, or two equally dark texts would
    // pass the comparison.
    EXPECT_GT(brightest[1], 200);
    EXPECT_EQ(brightest[0], brightest[1]);
}

TEST_F(RenderText, NumberWithoutValidValueShowsTheInvalidText) {
    Builder b;
    Element* p = hiddenPoint(b, 0, 0, 0);
    Element* q = hiddenPoint(b, 1, 0, 0);
    // The same point given twice leaves one leg of the angle without length, so no angle can be
    // calculated. The assertion below ends the test if the value counts as valid all the same.
    auto* angle = b.add<MeasurementElement>(ET_ANGLE, {p, p, q});
    angle->labelRect = {10, 10, 10, 10};
    auto c = construction(b);
    ASSERT_FALSE(angle->valueValid);
    FrameInputs inputs;
    inputs.invalidValueText = "undefined";
    render(*c, inputs);
    EXPECT_EQ(angle->labelRect.right, 10 + textExtent("undefined", angle->font).width);
    EXPECT_EQ(numberLabelText(*angle, "undefined"), "undefined");
}

TEST_F(RenderText, NumberIsNeverCoveredByElements) {
    Builder b;
    // The number is added before a plane that fills the window, so it can't owe its place on top
    // to being added last. White fails isRed() through its green and blue channels, so the red
    // pixels belong to the number.
    MeasurementElement* n = distanceNumber(b, 150, 120);
    windowFillingPlane(b, test::WHITE);
    auto c = construction(b);
    const QImage image = render(*c);
    const QRect rect(n->labelRect.left, n->labelRect.top, n->labelRect.right - n->labelRect.left,
                     n->labelRect.bottom - n->labelRect.top);
    EXPECT_GT(countIn(image, rect, isRed), 10);
}

TEST_F(RenderText, CoordinatesDisplaySplitsItsValuesIntoThirds) {
    Builder b;
    Element* p = b.point(1, 2, 3);
    FontRecord font;
    // The display is appended straight after the point and its three numbers after that, which the
    // next() steps below depend on.
    for (auto& e : makeCoordinates(p, {0, 0, test::RED}, font, 1, 40, 50))
        b.list.append(std::move(e));
    auto* display = static_cast<CoordinatesElement*>(p->next());
    display->name = "P";
    auto c = construction(b);
    const QImage image = render(*c);
    EXPECT_EQ(coordinatesLabelText(*display, "?"), "P(1.0,2.0,3.0)");
    const TextSize whole = textExtent("P(1.0,2.0,3.0)", font);
    const int nameWidth = textExtent("P", font).width;
    EXPECT_EQ(display->labelRect.right, 40 + whole.width);
    EXPECT_EQ(display->labelRect.bottom, 50 + whole.height);
    // Whole-number division can leave a column or two over. If the name is 10 wide and the whole
    // text 101, a third is 91 / 3 = 30: the numbers span 50 to 80, 80 to 110 and 110 to 140, while
    // the display itself ends at 141.
    const int third = (whole.width - nameWidth) / 3;
    Element* number = display->next();
    for (int i = 0; i < 3; ++i, number = number->next()) {
        const LabelRect& r = static_cast<NumberElement*>(number)->labelRect;
        EXPECT_EQ(r.left, 40 + nameWidth + i * third) << i;
        EXPECT_EQ(r.right, 40 + nameWidth + (i + 1) * third) << i;
        EXPECT_EQ(r.top, 50);
        EXPECT_EQ(r.bottom, 50 + whole.height);
    }
    EXPECT_GT(countIn(image, QRect(40, 50, whole.width, whole.height), isRed), 10);
}

TEST_F(RenderText, ScreenTextIsCutNotShiftedAtTheLeftEdge) {
    QImage images[2];
    // One number lies inside the window, the other starts 6 pixels left of it. If the second were
    // moved inwards to fit, it would not match the first picture at a shift of 30 - (-6) = 36
    // columns, where column 1 is compared with column 37.
    int lefts[2] = {30, -6};
    for (int i = 0; i < 2; ++i) {
        Builder b;
        distanceNumber(b, lefts[i], 100);
        auto c = construction(b);
        images[i] = render(*c);
    }
    const int shift = lefts[0] - lefts[1];
    // Counts red pixels in the cut text, so that two empty areas can't pass as equal.
    int compared = 0;
    for (int x = 1; x < 60; ++x)
        for (int y = 95; y < 130; ++y) {
            EXPECT_EQ(isRed(images[1].pixelColor(x, y)), isRed(images[0].pixelColor(x + shift, y)))
                << x << "," << y;
            compared += isRed(images[1].pixelColor(x, y)) ? 1 : 0;
        }
    EXPECT_GT(compared, 5);
}

TEST_F(RenderText, ScreenTextIsCutAtTheBottomEdge) {
    Builder b;
    MeasurementElement* n = distanceNumber(b, 50, test::FRAME_HEIGHT - 6);
    auto c = construction(b);
    const QImage image = render(*c);
    EXPECT_GT(n->labelRect.bottom, test::FRAME_HEIGHT);
    Builder whole;
    distanceNumber(whole, 50, 100);
    auto reference = construction(whole);
    const QImage referenceImage = render(*reference);
    // The rows that stay inside the window are the top rows of the text.
    const int shift = test::FRAME_HEIGHT - 6 - 100;
    // Row y - shift turns the label's top row, FRAME_HEIGHT - 6, into row 100 of the reference.
    // Five rows are compared, 100 to 104 there; the window's last row is left out.
    for (int y = test::FRAME_HEIGHT - 6; y < test::FRAME_HEIGHT - 1; ++y)
        for (int x = 50; x < n->labelRect.right; ++x)
            EXPECT_EQ(isRed(image.pixelColor(x, y)),
                      isRed(referenceImage.pixelColor(x, y - shift)));
}

TEST_F(RenderText, NameLabelStandsBesideItsPoint) {
    Builder b;
    Element* p = b.point(0.5, 0.5, 0);
    p->name = "A";
    p->colour = test::RED;
    auto c = construction(b);
    // The label takes this colour and not the point's, so the red point does not disturb the count
    // of green letter pixels.
    c->labelColour = test::GREEN;
    const QImage image = render(*c);
    const QPoint at = pixelOf(*c, {0.5, 0.5, 0});
    // The label's lower-left corner is at the point; its letters go up and to the right.
    const int inBox = countIn(image, QRect(at.x() - 1, at.y() - 20, 22, 22), isGreen);
    EXPECT_GT(inBox, 5);
    EXPECT_EQ(countPixels(image, [](QColor q) { return isGreen(q); }), inBox);
}

TEST_F(RenderText, LabelIsDrawnOnlyWhenShown) {
    Builder b;
    Element* p = b.point(0.5, 0.5, 0);
    p->name = "A";
    // A has its label switched off. B keeps the default setting but lies at (60, 60), and its
    // letters must not reach the window either.
    p->showLabel = 0;
    Element* far = b.point(60, 60, 0);
    far->name = "B";
    auto c = construction(b);
    c->labelColour = test::GREEN;
    EXPECT_EQ(countPixels(render(*c), [](QColor q) { return isGreen(q); }), 0);
}

TEST_F(RenderText, GlyphLabelsLeaveTheSceneBetweenTheLetters) {
    // Both label styles are drawn over a blue plane that fills the window, so black can come from
    // a label's own background box. With glyph labels the plane must show between the letters.
    for (bool glyphs : {false, true}) {
        Builder b;
        Element* p = b.point(0.5, 0.5, 0);
        p->name = "WWW";
        p->visible = 0;
        windowFillingPlane(b, test::BLUE);
        auto c = construction(b);
        c->labelColour = test::GREEN;
        FrameInputs inputs;
        inputs.showHidden = true;
        c->hiddenColour = test::RED;
        inputs.glyphLabels = glyphs;
        const QImage image = render(*c, inputs);
        const QPoint at = pixelOf(*c, {0.5, 0.5, 0});
        // Hidden point shown in red; the label box, if any, is black (the background).
        const int black = countIn(image, QRect(at.x() + 3, at.y() - 12, 20, 10), [](QColor q) {
            return q.red() < 30 && q.green() < 30 && q.blue() < 30;
        });
        // The sampled area holds 20 x 10 = 200 pixels under the wide "WWW". With a box, more than
        // 20 of them must stay black around the letters.
        if (glyphs)
            EXPECT_EQ(black, 0);
        else
            EXPECT_GT(black, 20);
    }
}

// The rows and columns holding pixels that pass `test`.
QRect boundsOf(const QImage& image, bool (*test)(QColor)) {
    // Starts as a null rectangle; uniting that with a pixel's rectangle gives the pixel's. If
    // nothing passes, the result stays empty, which the caller checks.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y)))
                r |= QRect(x, y, 1, 1);
    return r;
}

// A screen of two device pixels per pixel draws the same picture twice as large: the frame
// has twice the pixels each way, and the name label, the number and the flat point grow
// with it, while a click on the drawn number still picks it.
TEST_F(RenderText, APixelRatioOfTwoDrawsTextsAndFlatPointsTwiceAsLarge) {
    struct Drawn {
        QRect label, number, point;
        bool numberPicked = false;
        QRect stored; // the number's label rectangle
    };
    auto draw = [&](double ratio) {
        Builder b;
        Element* p = b.point(0.5, 0.5, 0);
        p->name = "Ab";
        p->shape = 1; // flat, in pixels
        p->size = 4;
        p->colour = test::BLUE;
        MeasurementElement* n = distanceNumber(b, 20, 30);
        n->name = "d=";
        auto c = construction(b);
        c->labelColour = test::GREEN;
        FrameInputs inputs;
        inputs.pixelRatio = ratio;
        const int w = static_cast<int>(test::FRAME_WIDTH * ratio);
        const int h = static_cast<int>(test::FRAME_HEIGHT * ratio);
        // The number is kept at (20, 30) on any screen: the picture puts it twice as far from
        // the corner at a ratio of two, and keeps its rectangle in the same pixels.
        const QImage image = render(*c, inputs, w, h);
        EXPECT_EQ(n->labelRect.left, 20);
        EXPECT_EQ(n->labelRect.top, 30);
        Drawn d;
        d.label = boundsOf(image, isGreen);
        d.number = boundsOf(image, isRed);
        d.point = boundsOf(image, isBlue);
        const QPoint centre = d.number.center();
        PickContext pick;
        pick.mouseX = centre.x();
        pick.mouseY = centre.y();
        pick.ray = pickRay(sceneTransform(c->view, w, h), centre.x(), centre.y());
        pick.pixelRatio = ratio;
        d.numberPicked = hitTest(*n, pick);
        d.stored = {n->labelRect.left, n->labelRect.top, n->labelRect.right - n->labelRect.left,
                    n->labelRect.bottom - n->labelRect.top};
        return d;
    };
    const Drawn one = draw(1.0);
    const Drawn two = draw(2.0);
    for (const QRect& r : {one.label, one.number, one.point, two.label, two.number, two.point})
        ASSERT_FALSE(r.isEmpty());
    auto twice = [](int single, int doubled) {
        return doubled >= 2 * single - 3 && doubled <= 2 * single + 3;
    };
    EXPECT_TRUE(twice(one.label.height(), two.label.height()))
        << one.label.height() << " " << two.label.height();
    EXPECT_TRUE(twice(one.label.width(), two.label.width()))
        << one.label.width() << " " << two.label.width();
    EXPECT_TRUE(twice(one.number.height(), two.number.height()))
        << one.number.height() << " " << two.number.height();
    EXPECT_TRUE(twice(one.point.width(), two.point.width()))
        << one.point.width() << " " << two.point.width();
    EXPECT_TRUE(one.numberPicked);
    EXPECT_TRUE(two.numberPicked);
    // Twice as far from the corner, and the same rectangle kept.
    EXPECT_NEAR(two.number.left(), 2 * one.number.left(), 3);
    EXPECT_NEAR(two.number.top(), 2 * one.number.top(), 3);
    EXPECT_EQ(one.stored.topLeft(), two.stored.topLeft());
    EXPECT_NEAR(one.stored.width(), two.stored.width(), 2);
    EXPECT_NEAR(one.stored.height(), two.stored.height(), 2);
}

// The calculated-number example at a ratio of two: its numbers stand one under the other as
// at a ratio of one, without overlapping, and the text is drawn whole.
TEST_F(RenderText, WindowAnchoredLabelsKeepTheirGapsAtAPixelRatioOfTwo) {
    auto rowsOf = [&](double ratio, QRect& textInk) {
        Construction c;
        EXPECT_EQ(
            readConstruction(c, std::string(KALN_SOURCE_DIR) + "/examples/calculated_number.k3d"),
            LOAD_READ);
        c.currentList().recompute(c.angleUnit);
        c.view.axesShown = 0;
        // Only the window-anchored elements: the figure's points and segment go.
        for (Element* e = c.currentList().head(); e; e = e->next())
            if (!isAnnotation(e->kind) && e->kind != EK_NUMBER)
                e->visible = 0;
        FrameInputs inputs;
        inputs.pixelRatio = ratio;
        inputs.screenPixelsPerInch = static_cast<int>(96 * ratio);
        const int w = static_cast<int>(600 * ratio);
        const int h = static_cast<int>(300 * ratio);
        const QImage image = render(c, inputs, w, h);
        // Ink rows of the left column (the three numbers), as bands of lit rows.
        std::vector<std::pair<int, int>> bands;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < static_cast<int>(250 * ratio) && !ink; ++x)
                ink = image.pixelColor(x, y).lightness() > 100;
            if (ink && (bands.empty() || bands.back().second != y - 1))
                bands.push_back({y, y});
            else if (ink)
                bands.back().second = y;
        }
        // The text, on the right.
        for (int y = 0; y < image.height(); ++y)
            for (int x = static_cast<int>(280 * ratio); x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() > 100)
                    textInk |= QRect(x, y, 1, 1);
        return bands;
    };
    QRect textOne, textTwo;
    const auto one = rowsOf(1.0, textOne);
    const auto two = rowsOf(2.0, textTwo);
    ASSERT_EQ(one.size(), 3u) << "AB = 5.00, 2AB+1 = 11.00 and (1.00,2.00,0.00) apart";
    ASSERT_EQ(two.size(), 3u) << "the three numbers overlap";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(two[i].first, 2 * one[i].first, 3) << i;
        EXPECT_NEAR(two[i].second, 2 * one[i].second + 1, 3) << i;
    }
    ASSERT_FALSE(textOne.isEmpty());
    ASSERT_FALSE(textTwo.isEmpty());
    // "Twice AB plus one" whole: twice as wide and tall, not cut to half a line.
    EXPECT_NEAR(textTwo.width(), 2 * textOne.width(), 6);
    EXPECT_NEAR(textTwo.height(), 2 * textOne.height(), 4);
}

TEST_F(RenderText, RichTextLiesBehindTheSceneInItsFrame) {
    for (bool withPlane : {false, true}) {
        Builder b;
        auto* text = b.add<TextElement>(ET_TEXT, {});
        text->content = "{\\rtf1\\ansi Hello}";
        text->labelRect = {50, 40, 250, 140};
        text->colour = test::RED;
        if (withPlane) {
            windowFillingPlane(b, test::GREEN);
        }
        auto c = construction(b);
        c->backgroundColour = test::BLUE;
        const QImage image = render(*c);
        // One pixel in from the rectangle's corner at (50, 40), where the frame is drawn in the
        // element's colour: red without the plane, green once the plane covers it.
        const QColor frame = pixel(image, {51, 41});
        if (withPlane) {
            EXPECT_GT(frame.green(), 200) << "the plane covers the text";
        } else {
            EXPECT_TRUE(close(frame, Qt::red, 2));
            // Inside: the background colour box; letters without a colour of their own are
            // white on this dark blue, so they can be read.
            EXPECT_TRUE(close(pixel(image, {200, 130}), Qt::blue, 2));
            EXPECT_GT(countIn(image, QRect(52, 42, 100, 40),
                              [](QColor q) { return q.red() > 180 && q.green() > 180; }),
                      5);
        }
    }
}

// A text without colours of its own (as in the calculated-number example) is readable on any
// background: white letters on black, black ones on white.
TEST_F(RenderText, RichTextWithoutColourIsReadableOnTheBackground) {
    struct Case {
        uint32_t background;
        bool (*ink)(QColor);
    };
    const Case cases[] = {
        {0x00000000, [](QColor q) { return q.red() > 180 && q.green() > 180 && q.blue() > 180; }},
        {0x00FFFFFF, [](QColor q) { return q.red() < 60 && q.green() < 60 && q.blue() < 60; }},
    };
    for (const Case& k : cases) {
        Builder b;
        auto* text = b.add<TextElement>(ET_TEXT, {});
        // \fs counts half-points, so \fs40 is a 20-point font, whose strokes are thick enough to
        // give pixels close to the full ink colour.
        text->content = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs40 Twice AB plus one\\par}";
        text->labelRect = {50, 40, 350, 140};
        auto c = construction(b);
        c->backgroundColour = k.background;
        const QImage image = render(*c);
        EXPECT_GT(countIn(image, QRect(52, 42, 250, 60), k.ink), 20) << k.background;
    }
}

// A text composed on a screen of another resolution keeps its look: its box and its letters
// are both scaled to this screen.
TEST_F(RenderText, RichTextComposedElsewhereIsScaledWithItsBox) {
    // Draws one text in the given box and returns the first and last window rows with white letter
    // pixels, or -1 for both if there are none.
    auto inkRows = [&](int composedPixelsPerInch, LabelRect rect) {
        Builder b;
        auto* text = b.add<TextElement>(ET_TEXT, {});
        text->content = "{\\rtf1\\ansi\\fs40 Hello}";
        text->composedPixelsPerInch = composedPixelsPerInch;
        text->labelRect = rect;
        text->colour = NO_COLOUR;
        auto c = construction(b);
        c->backgroundColour = test::BLUE;
        const QImage image = render(*c);
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor q = pixel(image, {x, y});
                // Letters without a colour of their own are white on the dark blue.
                if (q.red() > 150 && q.green() > 150) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        return std::pair{first, last};
    };
    // At twice this screen's resolution the stored box is twice as large; drawn, it is as
    // large as the other, standing on the stored bottom edge (window row 240, so its top at
    // 140), with the letters in the same place inside it.
    const auto here = inkRows(96, {50, 40, 250, 140});
    const auto elsewhere = inkRows(192, {50, 40, 450, 240});
    // Also stops the test if no letters were found, as first is then -1.
    ASSERT_GE(here.first, 40);
    // Each first row is taken relative to the top of its drawn box, 40 or 140, so what is compared
    // is the letters' place inside the box, give or take one row of rounding.
    EXPECT_NEAR(elsewhere.first - 140, here.first - 40, 1);
    EXPECT_NEAR(elsewhere.second - elsewhere.first, here.second - here.first, 1);
}

TEST_F(RenderText, EmptyRichTextRectangleTakesTheTextsExtent) {
    Builder b;
    auto* text = b.add<TextElement>(ET_TEXT, {});
    text->content = "{\\rtf1\\ansi Hello world}";
    text->labelRect = {10, 20, 10, 20};
    auto c = construction(b);
    render(*c);
    // The rectangle started empty at (10, 20), so these low limits ask for a text more than 30
    // wide and 8 high without depending on the exact font.
    EXPECT_GT(text->labelRect.right, 40);
    EXPECT_GT(text->labelRect.bottom, 28);
}

TEST_F(RenderText, CursorMessageStandsBelowRightOfTheMouse) {
    for (bool constructionCursor : {false, true}) {
        Builder b;
        auto c = construction(b);
        FrameInputs inputs;
        inputs.mouseX = 100;
        inputs.mouseY = 100;
        inputs.cursorMessage = "Point A";
        inputs.cursorMessageColour = test::RED;
        inputs.constructionCursor = constructionCursor;
        const QImage image = render(*c, inputs);
        // The construction cursor brings the message nearer: its corner is at (108, 108), against
        // (112, 118) with the other cursor.
        const int offsetX = constructionCursor ? 8 : 12;
        const int offsetY = constructionCursor ? 8 : 18;
        const TextSize extent = textExtent("Point A", inputs.cursorMessageFont);
        const QRect rect(100 + offsetX, 100 + offsetY, extent.width, extent.height);
        EXPECT_GT(countIn(image, rect, isRed), 10);
        EXPECT_EQ(countPixels(image, [](QColor q) { return isRed(q); }),
                  countIn(image, rect, isRed));
    }
}

// A message in the colour of the element it names stays readable on the background: dark
// blue (the default of spheres) on black is lightened, keeping its hue; red on black and dark
// blue on white are drawn as they are.
TEST_F(RenderText, TheCursorMessageIsReadableOnItsBackground) {
    struct Case {
        uint32_t colour;
        uint32_t background;
        bool changed;
    };
    const Case cases[] = {
        {0x00C00000, 0x00000000, true},  // sphere blue on black
        {0x00FF0000, 0x00000000, true},  // segment blue on black
        {0x000000FF, 0x00000000, false}, // red on black
        {0x0000FFFF, 0x00FFFFFF, true},  // yellow on white
        {0x00C00000, 0x00FFFFFF, false}, // dark blue on white
    };
    for (const Case& k : cases) {
        Builder b;
        auto c = construction(b);
        c->backgroundColour = k.background;
        FrameInputs inputs;
        inputs.mouseX = 100;
        inputs.mouseY = 100;
        inputs.cursorMessage = "Sphere S";
        inputs.cursorMessageColour = k.colour;
        const QImage image = render(*c, inputs);
        // The letters' most saturated pixel: the message's colour as drawn.
        const QColor ground = test::colourOf(k.background);
        QColor ink = ground;
        int farthest = 0;
        for (int y = 100; y < 140; ++y)
            for (int x = 100; x < 220; ++x) {
                const QColor q = pixel(image, {x, y});
                const int d = std::abs(q.lightness() - ground.lightness());
                if (d > farthest) {
                    farthest = d;
                    ink = q;
                }
            }
        const uint32_t drawn = colourOfQColor(ink);
        EXPECT_EQ(readableOn(drawn, k.background), drawn) << std::hex << k.colour;
        if (k.changed) {
            EXPECT_NE(drawn, k.colour) << std::hex << k.colour;
        } else {
            EXPECT_TRUE(close(ink, test::colourOf(k.colour), 8)) << std::hex << k.colour;
        }
        // The hue stays: the strongest channel of the element's colour stays the strongest.
        const QColor own = test::colourOf(k.colour);
        EXPECT_EQ(own.hslHue() / 30, ink.hslHue() / 30) << std::hex << k.colour;
    }
}

TEST(ReadableColours, MixTowardsTheOppositeOfTheBackgroundJustEnough) {
    EXPECT_EQ(readableOn(0x000000FF, 0), 0x000000FFu);
    EXPECT_EQ(readableOn(0x00FFFFFF, 0), 0x00FFFFFFu);
    EXPECT_EQ(readableOn(0x00000000, 0x00FFFFFF), 0u);
    // Black on black becomes a light grey, white on white a dark one.
    const uint32_t onBlack = readableOn(0, 0);
    EXPECT_GT(onBlack & 0xFF, 100u);
    EXPECT_EQ(onBlack & 0xFF, (onBlack >> 16) & 0xFF);
    EXPECT_LT(readableOn(0x00FFFFFF, 0x00FFFFFF) & 0xFF, 130u);
    // Blue on black gets lighter, and stays blue.
    const uint32_t blue = readableOn(0x00C00000, 0);
    EXPECT_GT((blue >> 16) & 0xFF, blue & 0xFF);
    EXPECT_GT(blue & 0xFF, 0u);
    // The background's upper byte (a flag in some colours) is no colour.
    EXPECT_EQ(readableOn(0xFF0000FF, 0xFF000000), 0x000000FFu);
}

// Over a number, the message stands on the number's line to the right of it, not over the
// value below, which the calculator may want next.
TEST_F(RenderText, TheMessageOfAWindowAnchoredElementStandsBesideIt) {
    Builder b;
    MeasurementElement* first = distanceNumber(b, 10, 10);
    MeasurementElement* next = distanceNumber(b, 10, 30);
    first->colour = next->colour = test::GREEN;
    auto c = construction(b);
    render(*c);
    const LabelRect r = first->labelRect;
    ASSERT_GT(r.right, r.left);
    FrameInputs inputs;
    inputs.mouseX = (r.left + r.right) / 2;
    inputs.mouseY = (r.top + r.bottom) / 2;
    inputs.cursorMessage = "Number AB";
    inputs.cursorMessageColour = test::RED;
    inputs.cursorMessageElement = first;
    const QImage image = render(*c, inputs);
    const LabelRect n = next->labelRect;
    EXPECT_EQ(
        countIn(image, QRect(n.left, n.top, n.right - n.left + 1, n.bottom - n.top + 1), isRed), 0)
        << "the message covers the next number";
    const int red = countPixels(image, [](QColor q) { return isRed(q); });
    EXPECT_GT(red, 10);
    EXPECT_EQ(countIn(image, QRect(r.right + 1, r.top, 200, r.bottom - r.top + 1), isRed), red);
    // Any other element: below right of the mouse, as before.
    inputs.cursorMessageElement = nullptr;
    const QImage below = render(*c, inputs);
    EXPECT_GT(countIn(below, QRect(n.left, n.top, 200, n.bottom - n.top + 6), isRed), 0);

    // At the right edge of the window the message stands left of the number.
    next->labelRect = {test::FRAME_WIDTH - 60, 100, test::FRAME_WIDTH - 60, 100};
    render(*c);
    inputs.cursorMessageElement = next;
    const QImage edge = render(*c, inputs);
    const int shown = countPixels(edge, [](QColor q) { return isRed(q); });
    EXPECT_GT(shown, 10);
    EXPECT_EQ(countIn(edge, QRect(0, 100, next->labelRect.left - 1, 20), isRed), shown);
}

TEST_F(RenderText, VariableLettersNameTheCalculationsParents) {
    Builder b;
    MeasurementElement* n = distanceNumber(b, 40, 60);
    n->visible = 0; // shown anyway while its letter is
    Element* calc = b.add(ET_CALCULATED_NUMBER, {n});
    static_cast<NumberElement*>(calc)->labelRect = {200, 200, 200, 200};
    calc->visible = 0;
    auto c = construction(b);
    FrameInputs inputs;
    // While the calculated number is under edit, its parent is drawn although visible is 0, in the
    // hidden colour green rather than its own red. Its variable letter follows to the right of the
    // label in the selection colour.
    inputs.underEdit = calc;
    c->selectionColour = test::BLUE;
    c->hiddenColour = test::GREEN;
    const QImage image = render(*c, inputs);
    const LabelRect& r = n->labelRect;
    EXPECT_GT(r.right, r.left);
    EXPECT_GT(countIn(image, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), isGreen), 5);
    EXPECT_GT(countIn(image, QRect(r.right, r.top, 14, 16), isBlue), 3);
}

TEST(RenderTextFonts, FontRecordsMapToPixelSizesAndStyles) {
    FontRecord record;
    record.height = -20;
    record.weight = 700;
    record.italic = 1;
    record.underline = 1;
    record.strikeOut = 1;
    const QFont font = fontFromRecord(record);
    EXPECT_EQ(font.family(), "Arial");
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    // Zero in both fields must still give a usable font, with normal weight and a positive size;
    // QFont does not accept a pixel size of 0.
    record.weight = 0;
    record.height = 0;
    EXPECT_EQ(fontFromRecord(record).weight(), QFont::Normal);
    EXPECT_GT(fontFromRecord(record).pixelSize(), 0);
}

TEST(RenderTextFonts, CursorMessageNameDropsBlanksAndOneEqualsSign) {
    EXPECT_EQ(cursorMessageName("a="), "a");
    // Blanks have to go both before and after the equals sign is dropped: the text passes through
    // "long name =" and "long name " on its way to "long name".
    EXPECT_EQ(cursorMessageName("  long name = "), "long name");
    EXPECT_EQ(cursorMessageName("b=="), "b=");
    EXPECT_EQ(cursorMessageName(""), "");
}

} // namespace
} // namespace kaln
