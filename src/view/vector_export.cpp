/*
 * Paints a construction as a vector picture, to a given painter or to an SVG or PDF file. One
 * painting pass fills the background unless the picture is transparent, then lays down rich texts,
 * the scene's shapes and name labels, and last the numbers and coordinates. With no depth buffer
 * on paper, order alone decides what hides what, so the scene arrives as flat shapes already
 * sorted for painting. Window texts bypass that sorting and are placed from their own rectangles,
 * enlarged by the request's scale. The file writer collects the finished document in memory and
 * touches the target path only once painting has succeeded.
 */
#include "view/vector_export.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <QTextDocument>

#include "document/file_access.h"
#include "model/elements/numbers.h"
#include "model/elements/texts.h"
#include "scene/depth_order.h"
#include "scene/drawn_scene.h"
#include "scene/scene_labels.h"
#include "view/draw_primitives.h"
#include "view/element_drawing.h"
#include "view/rich_text.h"
#include "view/scene_text.h"

namespace kaln {

namespace {

// Hairlines closing the seams between the pieces of opaque faces, in pixels.
constexpr double SEAM_WIDTH = 0.6;
constexpr int RICH_TEXT_FRAME_WIDTH = 2;
// A PDF page is sized in points, 72 to the inch, against 96 pixels: 800 pixels make 600 points.
constexpr double POINTS_PER_PIXEL = 72.0 / 96.0;

QColor qcolour(const PaintColour& c) {
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

QColor withoutAlpha(uint32_t colour) {
    return qcolourOf(colour);
}

QPolygonF polygonOf(const std::vector<FlatPoint>& points) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const FlatPoint& p : points)
        polygon << QPointF(p.x, p.y);
    return polygon;
}

// All outlines go into one path, so the fill rule decides how they combine: under odd-even an
// outline inside another cuts a hole, while under non-zero winding overlapping outlines of the
// same direction stay filled.
QPainterPath pathOf(const FlatShape& s) {
    QPainterPath path;
    path.setFillRule(s.nonZero ? Qt::WindingFill : Qt::OddEvenFill);
    for (const auto& outline : s.outlines) {
        path.addPolygon(polygonOf(outline));
        path.closeSubpath();
    }
    return path;
}

// Equal to within half an 8-bit colour step, about 0.00196 per channel: 0.500 and 0.501 count as
// the same, 0.500 and 0.503 do not.
bool sameColour(const PaintColour& a, const PaintColour& b) {
    constexpr float step = 0.5f / 255.0f;
    return std::abs(a.r - b.r) < step && std::abs(a.g - b.g) < step && std::abs(a.b - b.b) < step &&
           std::abs(a.a - b.a) < step;
}

// Serves a single painting run. It keeps references to the painter, the construction and the
// request, so all three must outlive it; a scale of zero or less counts as 1.
class VectorPainter {
  public:
    VectorPainter(QPainter& painter, Construction& construction, const VectorPictureSpec& request)
        : p_(painter), c_(construction), spec_(request),
          scale_(request.scale > 0.0 ? request.scale : 1.0) {}

    void paint() {
        p_.setRenderHint(QPainter::Antialiasing);
        p_.setRenderHint(QPainter::TextAntialiasing);
        if (!spec_.transparent)
            p_.fillRect(QRectF(0, 0, spec_.width, spec_.height), background());
        // Texts lie behind every element, numbers in front of all.
        windowTexts(/*richTexts=*/true);
        scene();
        windowTexts(/*richTexts=*/false);
    }

  private:
    QColor background() const { return withoutAlpha(c_.backgroundColour); }

    uint32_t drawColour(const Element& e) const {
        return drawnColour(e, c_.hiddenColour, c_.selectionColour);
    }

    void scene() {
        const DrawnScene drawn = drawnScene(c_, spec_.showHidden, static_cast<float>(scale_));
        const SceneTransform transform = sceneTransform(c_.view, spec_.width, spec_.height);
        PaintOrderStyle style;
        style.background = c_.backgroundColour;
        style.roundDots = c_.antialiasing != 0;
        // Labels are measured with the same font and scale that textBlock draws with, so the
        // extent used for ordering matches the box that reaches the picture.
        style.labelExtent = [this](const DrawnNameLabel& l) {
            const QFontMetricsF metrics(fontFromRecord(l.font, scale_));
            return std::pair{metrics.horizontalAdvance(QString::fromStdString(l.text)),
                             metrics.height()};
        };
        // Each shape covers those before it, so this sequence must be kept. A label shape carries
        // only an index into drawn.labels and its lower-left corner; the text itself is looked up
        // here.
        for (const FlatShape& shape : paintersOrder(drawn, transform, style)) {
            switch (shape.kind) {
            case FlatKind::Polygon: polygon(shape); break;
            case FlatKind::Band: band(shape); break;
            case FlatKind::Disk: disk(shape); break;
            case FlatKind::Dot: dot(shape); break;
            case FlatKind::Label:
                label(drawn.labels[static_cast<std::size_t>(shape.label)], shape.from);
                break;
            }
        }
    }

    void polygon(const FlatShape& s) {
        const QPainterPath path = pathOf(s);
        const QColor colour = qcolour(s.colour);
        // Antialiased edges of two abutting pieces would let a thin line of the background
        // through. A stroke in the fill colour reaches 0.3 pixels past each edge, so neighbours
        // overlap; round joins keep sharp corners from growing spikes.
        if (s.closeSeams) {
            QPen seam(colour, SEAM_WIDTH);
            seam.setJoinStyle(Qt::RoundJoin);
            p_.setPen(seam);
        } else {
            p_.setPen(Qt::NoPen);
        }
        p_.setBrush(colour);
        p_.drawPath(path);
    }

    void band(const FlatShape& s) {
        p_.setPen(Qt::NoPen);
        // Explicit stops win over the two end colours. Without stops, a gradient is spent only on
        // ends that visibly differ; otherwise a plain fill does.
        if (!s.stops.empty()) {
            QLinearGradient across(QPointF(s.from.x, s.from.y), QPointF(s.to.x, s.to.y));
            for (const GradientStop& stop : s.stops)
                across.setColorAt(stop.at, qcolour(stop.colour));
            p_.setBrush(across);
        } else if (sameColour(s.colour, s.colourTo)) {
            p_.setBrush(qcolour(s.colour));
        } else {
            QLinearGradient fog(QPointF(s.from.x, s.from.y), QPointF(s.to.x, s.to.y));
            fog.setColorAt(0.0, qcolour(s.colour));
            fog.setColorAt(1.0, qcolour(s.colourTo));
            p_.setBrush(fog);
        }
        p_.drawPath(pathOf(s));
    }

    void disk(const FlatShape& s) {
        // The gradient only shades; the outlines decide which area is filled. The lower bound
        // keeps the radius above zero for a disk that shrinks to a point.
        QRadialGradient shading(QPointF(s.from.x, s.from.y), std::max(s.radius, 1e-3));
        for (const GradientStop& stop : s.stops)
            shading.setColorAt(stop.at, qcolour(stop.colour));
        p_.setPen(Qt::NoPen);
        p_.setBrush(shading);
        // The facets of a cut sphere as the outline of their union: one path, no seams.
        p_.drawPath(s.outlines.size() > 1 ? pathOf(s).simplified() : pathOf(s));
    }

    void dot(const FlatShape& s) {
        p_.setPen(Qt::NoPen);
        p_.setBrush(qcolour(s.colour));
        // `from` is the centre: at (10, 10) with radius 2 the box runs from 8 to 12 both ways.
        const QRectF box(s.from.x - s.radius, s.from.y - s.radius, 2 * s.radius, 2 * s.radius);
        if (s.round)
            p_.drawEllipse(box);
        else
            p_.drawRect(box);
    }

    // A text block with its top-left corner at `topLeft`: on a box of the background colour
    // unless the picture has none.
    void textBlock(const std::string& text, const FontRecord& record, uint32_t colour,
                   QPointF topLeft) {
        const QFont font = fontFromRecord(record, scale_);
        const QFontMetricsF metrics(font);
        const QString s = QString::fromStdString(text);
        const QSizeF size(metrics.horizontalAdvance(s), metrics.height());
        if (!spec_.transparent) {
            p_.setPen(Qt::NoPen);
            p_.setBrush(background());
            p_.drawRect(QRectF(topLeft, size));
        }
        p_.setFont(font);
        p_.setPen(withoutAlpha(colour));
        // drawText takes the baseline, not the top edge, hence the shift down by the ascent.
        p_.drawText(topLeft + QPointF(0, metrics.ascent()), s);
    }

    // y grows downwards, so the top edge is the lower one minus the font height: a corner at y =
    // 100 with a height of 16 starts the block at 84.
    void label(const DrawnNameLabel& l, FlatPoint lowerLeft) {
        const QFontMetricsF metrics(fontFromRecord(l.font, scale_));
        textBlock(l.text, l.font, l.colour, QPointF(lowerLeft.x, lowerLeft.y - metrics.height()));
    }

    // Called twice per picture, before the scene with true and after it with false; each pass
    // skips the other's kinds, so no text is drawn twice. The casts rely on `kind` naming the
    // element's real type.
    void windowTexts(bool richTexts) {
        ElementList& list = c_.currentList();
        for (Element* e = list.head(); e; e = nextSkipping(e, {.compounds = true})) {
            if (!elementShown(*e, spec_.showHidden))
                continue;
            if (richTexts && e->kind == EK_TEXT)
                richText(static_cast<TextElement&>(*e));
            if (!richTexts && e->kind == EK_NUMBER) {
                auto& n = static_cast<NumberElement&>(*e);
                textBlock(numberLabelText(n, spec_.invalidValueText), n.font, drawColour(n),
                          windowCorner(n.labelRect));
            }
            if (!richTexts && e->kind == EK_COORDINATES) {
                auto& d = static_cast<CoordinatesElement&>(*e);
                textBlock(coordinatesLabelText(d, spec_.invalidValueText), d.font, drawColour(d),
                          windowCorner(d.labelRect));
            }
        }
    }

    // A window-anchored rectangle's corner: kept in pixels of one device pixel each, drawn
    // as many times as far from the window's corner as the texts are enlarged.
    QPointF windowCorner(const LabelRect& r) const {
        return {std::round(r.left * scale_), std::round(r.top * scale_)};
    }

    // As the frame draws it: laid out in the pixels of the screen it was composed on, scaled
    // to this resolution, standing on its rectangle's bottom edge, behind everything.
    void richText(const TextElement& text) {
        const int composed = text.composedPixelsPerInch > 0 ? text.composedPixelsPerInch : 96;
        // A copy: an empty rectangle takes the text's natural extent for this drawing only, and
        // the element keeps its own.
        LabelRect r = text.labelRect;
        if (r.right <= r.left || r.bottom <= r.top) {
            const QSize natural = richTextExtent(text.content, composed);
            r.right = r.left + natural.width();
            r.bottom = r.top + natural.height();
        }
        // Turns composed pixels into output pixels. Composed at 120 per inch with scale 1, k is
        // 0.8: a rectangle from (10, 20) to (210, 120) becomes 160 by 80.
        const double k = 96.0 * scale_ / composed;
        const int width = static_cast<int>((r.right - r.left) * k);
        const int height = static_cast<int>((r.bottom - r.top) * k);
        if (width <= 0 || height <= 0)
            return;
        // The position grows by scale_ but the size by k, so the bottom edge is the fixed one: in
        // that example the bottom stays at 120 and the top moves to 40.
        const QRectF box(std::round(r.left * scale_), std::round(r.bottom * scale_) - height, width,
                         height);
        p_.save();
        p_.setClipRect(box);
        if (!spec_.transparent)
            p_.fillRect(box, background());
        p_.translate(box.topLeft());
        // The layout width goes in unscaled, in composed pixels, so lines break as they did on the
        // composing screen; k then enlarges the result.
        paintRichText(p_, text.content, r.right - r.left, composed,
                      automaticTextColour(background()), k);
        // The frame below uses picture coordinates, so the translation must be undone first or it
        // would be shifted twice.
        p_.restore();
        const uint32_t frameColour = drawColour(text);
        if (frameColour == NO_COLOUR)
            return;
        // Two pixels wide along the edge, as wide again for each further device pixel.
        const double pen = RICH_TEXT_FRAME_WIDTH * scale_;
        // A pen straddles its line. Inset by half its width, the frame stays inside the box: at
        // scale 1 it covers the outer 2 pixels.
        const double in = pen / 2;
        p_.setPen(QPen(withoutAlpha(frameColour), pen));
        p_.setBrush(Qt::NoBrush);
        // The first corner is repeated at the end because drawPolyline does not close its line.
        const QPointF frame[] = {
            {in, in}, {width - in, in}, {width - in, height - in}, {in, height - in}, {in, in}};
        QPolygonF outline;
        for (const QPointF& f : frame)
            outline << box.topLeft() + f;
        p_.drawPolyline(outline);
    }

    QPainter& p_;
    Construction& c_;
    const VectorPictureSpec& spec_;
    double scale_;
};

} // namespace

// The painter must already be active, with one unit per picture pixel. Its pen, brush, font and
// render hints are left changed.
void paintVectorPicture(QPainter& painter, Construction& construction,
                        const VectorPictureSpec& request) {
    VectorPainter(painter, construction, request).paint();
}

// `error` is set only along with Failed; when the finished bytes cannot be written, the result
// alone tells it.
VectorExportResult writeVectorPictureFile(Construction& construction,
                                          const VectorPictureSpec& request,
                                          const std::filesystem::path& path, std::string& error) {
    if (request.width <= 0 || request.height <= 0) {
        error = "an empty picture";
        return VectorExportResult::Failed;
    }
    // Painting goes to memory first, so a failure there leaves an existing file at `path` as it
    // was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QString title = QString::fromStdString(request.title);
    bool painted = false;
    if (request.format == VectorFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(request.width, request.height));
        svg.setViewBox(QRect(0, 0, request.width, request.height));
        svg.setResolution(96);
        svg.setTitle(title);
        svg.setDescription(QStringLiteral("KALN 3D"));
        QPainter painter;
        if (painter.begin(&svg)) {
            paintVectorPicture(painter, construction, request);
            // Ending the painter completes the document, so it must happen before the buffer is
            // closed and its bytes are read.
            painted = painter.end();
        }
    } else {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        // At 96 dpi the page gives back exactly the requested pixels: 800 by 600 becomes 600 by
        // 450 points. ExactMatch keeps Qt from snapping to a standard paper size close by.
        pdf.setPageSize(
            QPageSize(QSizeF(request.width * POINTS_PER_PIXEL, request.height * POINTS_PER_PIXEL),
                      QPageSize::Point, QString(), QPageSize::ExactMatch));
        // Without margins the painter's origin is the corner of the page, as it is in the SVG.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("KALN 3D"));
        QPainter painter;
        if (painter.begin(&pdf)) {
            paintVectorPicture(painter, construction, request);
            painted = painter.end();
        }
    }
    buffer.close();
    if (!painted || bytes.isEmpty()) {
        error = "the picture could not be drawn";
        return VectorExportResult::Failed;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return replaceFileContents(path, std::span<const std::uint8_t>(data, bytes.size()))
               ? VectorExportResult::Saved
               : VectorExportResult::CannotCreateFile;
}

} // namespace kaln
