#include "view/scene_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

// Separate alpha blending (OpenGL 1.4) is declared with the extension prototypes.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include "scene/projection.h"
#include "view/draw_primitives.h"
#include "view/rich_text.h"

namespace kaln {

namespace {

// A record with height 0 asks for the default size.
constexpr int DEFAULT_FONT_PIXELS = 12;
// Rich texts kept between frames, laid out and boxed; one is painted again only when it or
// its box changes.
constexpr std::size_t RICH_TEXT_CACHE_LIMIT = 64;
constexpr std::size_t FONT_CACHE_LIMIT = 32;
constexpr std::size_t TEXT_BLOCK_CACHE_LIMIT = 2048;
constexpr int RICH_TEXT_FRAME_WIDTH = 2;

QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The cache keys: the text, then each number that changes the picture.
void appendKeyPart(std::string& key, int64_t part) {
    key += '\x1f';
    key += std::to_string(part);
}

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

struct CachedFont {
    FontRecord record;
    double scale = 1.0;
    QFont font;
    QFontMetrics metrics;

    TextSize extent(const QString& text) const {
        return {metrics.horizontalAdvance(text), metrics.height()};
    }
};

// Puts `block` (bottom row first) at the current raster position, leaving out `skipColumns`
// columns on the left and `skipRows` rows at the bottom.
void drawBlock(const QImage& block, int skipColumns, int skipRows) {
    const int width = block.width() - skipColumns;
    const int height = block.height() - skipRows;
    if (width <= 0 || height <= 0)
        return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, block.width());
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipColumns);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
    glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, block.constBits());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

// Draws only the letters of a block on a transparent ground, as bitmap glyphs would: the
// rest neither tints nor hides what lies behind.
void drawBlockOver(const QImage& block) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    drawBlock(block, 0, 0);
    glDisable(GL_ALPHA_TEST);
}

// Draws a block of premultiplied colours over a transparent picture: its soft edges blend,
// and its empty pixels leave both colour and depth alone. The blending the frame uses over
// a transparent ground is restored afterwards.
void drawBlockBlended(const QImage& block, int skipColumns, int skipRows) {
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    drawBlock(block, skipColumns, skipRows);
    glDisable(GL_ALPHA_TEST);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!blending)
        glDisable(GL_BLEND);
}

bool rasterPositionValid() {
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    return valid == GL_TRUE;
}

} // namespace

QColor qcolourOf(uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

uint32_t colourOfQColor(const QColor& colour) {
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
           (static_cast<uint32_t>(colour.blue()) << 16);
}

QFont fontFromRecord(const FontRecord& record, double scale) {
    const auto end = std::find(record.faceName.begin(), record.faceName.end(), '\0');
    QFont font(QString::fromLatin1(record.faceName.data(),
                                   static_cast<qsizetype>(end - record.faceName.begin())));
    int pixels = record.height == 0 ? DEFAULT_FONT_PIXELS : std::abs(record.height);
    if (record.height > 0) {
        // A positive height is the cell height, internal leading included.
        QFont probe = font;
        probe.setPixelSize(pixels);
        const int cell = QFontMetrics(probe).height();
        if (cell > 0)
            pixels = std::max(1, static_cast<int>(std::lround(pixels * double(pixels) / cell)));
    }
    if (scale > 0.0 && scale != 1.0)
        pixels = static_cast<int>(std::lround(pixels * scale));
    font.setPixelSize(std::max(1, pixels));
    const int weight = record.weight <= 0 ? 400 : std::clamp(record.weight, 100, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(record.italic != 0);
    font.setUnderline(record.underline != 0);
    font.setStrikeOut(record.strikeOut != 0);
    return font;
}

namespace {

// Relative luminance of an sRGB colour, and the contrast of two luminances.
double luminance(uint32_t colour) {
    auto linear = [](uint32_t byte) {
        const double c = byte / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour & 0xFF) + 0.7152 * linear((colour >> 8) & 0xFF) +
           0.0722 * linear((colour >> 16) & 0xFF);
}

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

constexpr double READABLE_CONTRAST = 4.5;

} // namespace

uint32_t readableOn(uint32_t colour, uint32_t background) {
    colour &= 0x00FFFFFF;
    const double ground = luminance(background & 0x00FFFFFF);
    if (contrast(luminance(colour), ground) >= READABLE_CONTRAST)
        return colour;
    // White reads on any ground darker than the middle, black on any lighter.
    const uint32_t towards = contrast(1.0, ground) >= contrast(0.0, ground) ? 0xFF : 0x00;
    uint32_t mixed = colour;
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        mixed = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const double c = (colour >> shift) & 0xFF;
            mixed |= static_cast<uint32_t>(std::lround(c + t * (towards - c))) << shift;
        }
        if (contrast(luminance(mixed), ground) >= READABLE_CONTRAST)
            break;
    }
    return mixed;
}

std::string cursorMessageName(std::string_view name) {
    std::string_view s = trimmed(name);
    if (!s.empty() && s.back() == '=')
        s.remove_suffix(1);
    return std::string(trimmed(s));
}

struct SceneText::Impl {
    SceneTransform transform;
    uint32_t clearColour = 0;
    DrawPrimitives* primitives = nullptr;
    double pixelScale = 1.0;
    // A transparent picture: texts are their letters only, antialiased, and blend.
    bool clearGround = false;

    void putBlock(const QImage& block, int skipColumns, int skipRows) const {
        if (clearGround)
            drawBlockBlended(block, skipColumns, skipRows);
        else
            drawBlock(block, skipColumns, skipRows);
    }
    void putBlockOver(const QImage& block) const {
        if (clearGround)
            drawBlockBlended(block, 0, 0);
        else
            drawBlockOver(block);
    }

    void applyPendingState() const {
        if (primitives)
            primitives->applyState();
    }
    std::vector<CachedFont> fonts;
    std::unordered_map<std::string, QSize> richTextExtents; // laid out without a limit
    std::unordered_map<std::string, QImage> richTextBoxes;  // finished boxes, bottom row first

    const CachedFont& font(const FontRecord& record) {
        for (const CachedFont& f : fonts)
            if (f.record == record && f.scale == pixelScale)
                return f;
        if (fonts.size() >= FONT_CACHE_LIMIT) {
            // The cached blocks name their fonts by position in this list.
            fonts.clear();
            textBlocks.clear();
        }
        QFont qfont = fontFromRecord(record, pixelScale);
        fonts.push_back({record, pixelScale, qfont, QFontMetrics(qfont)});
        return fonts.back();
    }

    // Text blocks of earlier frames: a scene mostly shows the same texts frame after frame,
    // and painting one costs more than putting it into the frame.
    std::unordered_map<std::string, QImage> textBlocks;

    // The text written at (0, 0) on a box of the background colour, or on nothing. A cached
    // block is exactly the text's size, so a text seen in an earlier frame is neither
    // converted nor measured again.
    QImage textBlock(std::string_view text, const CachedFont& f, uint32_t colour, bool transparent,
                     TextSize& size) {
        std::string key(text);
        appendKeyPart(key, &f - fonts.data());
        appendKeyPart(key, colour);
        // A block over a transparent picture has neither a box nor hard letters.
        appendKeyPart(key, clearGround ? int64_t{-1} : transparent ? NO_COLOUR : clearColour);
        const auto found = textBlocks.find(key);
        if (found != textBlocks.end()) {
            size = {found->second.width(), found->second.height()};
            return found->second;
        }
        const QString qs = qtext(text);
        size = f.extent(qs);
        if (size.width <= 0 || size.height <= 0)
            return {};
        QImage block = paintBlock(qs, f, colour, transparent, size);
        if (block.isNull())
            return block;
        if (textBlocks.size() >= TEXT_BLOCK_CACHE_LIMIT)
            textBlocks.clear();
        return textBlocks.emplace(std::move(key), std::move(block)).first->second;
    }

    QImage paintBlock(const QString& text, const CachedFont& f, uint32_t colour, bool transparent,
                      const TextSize& size) {
        QImage image(size.width, size.height, QImage::Format_RGBA8888_Premultiplied);
        image.fill(transparent || clearGround ? QColor(Qt::transparent) : qcolourOf(clearColour));
        QPainter painter(&image);
        if (transparent && !clearGround) {
            // Glyphs are whole pixels or none, so that no half-covered pixel darkens a
            // surface drawn later behind the letters.
            QFont glyphFont = f.font;
            glyphFont.setStyleStrategy(QFont::NoAntialias);
            painter.setFont(glyphFont);
        } else {
            painter.setFont(f.font);
        }
        painter.setPen(qcolourOf(colour));
        painter.drawText(0, f.metrics.ascent(), text);
        painter.end();
        return image.mirrored(/*horizontally=*/false, /*vertically=*/true);
    }

    // A multisampled framebuffer takes no depth from the pixels of a block (Mesa's pixel
    // path leaves the samples' depth alone), so that what is drawn later behind a name label
    // would cover it. There the block's rectangle at (x, y) (window pixels, y upwards, its
    // lower-left corner) goes into the depth buffer as a quad at window depth `depth`, its
    // colour masked; without samples the pixels carry their depth themselves.
    void depthBox(double x, double y, int width, int height, double depth) const {
        GLint sampleBuffers = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        if (sampleBuffers == 0 || !glIsEnabled(GL_DEPTH_TEST))
            return;
        Vec3 corners[4];
        const double xs[4] = {x, x + width, x + width, x};
        const double ys[4] = {y, y, y + height, y + height};
        for (int i = 0; i < 4; ++i)
            if (!unprojectPoint(transform, {xs[i], ys[i], depth}, corners[i]))
                return;
        GLint polygonMode[2] = {GL_FILL, GL_FILL};
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        GLboolean colourMask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glBegin(GL_QUADS);
        for (const Vec3& c : corners)
            glVertex3d(c.x, c.y, c.z);
        glEnd();
        glPolygonMode(GL_FRONT, static_cast<GLenum>(polygonMode[0]));
        glPolygonMode(GL_BACK, static_cast<GLenum>(polygonMode[1]));
        glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    }

    // Raster position at window point (x, y) (OpenGL, y upwards) and `depth`, with the
    // columns and rows that fall left of or below the window left out.
    void placeInWindow(const QImage& block, int x, int y, double depth) {
        int skipColumns = 0;
        int skipRows = 0;
        // A raster position outside the window would be discarded with the whole block, so
        // the block starts on the first column or row and the part beyond the edge is cut.
        if (x <= 0) {
            skipColumns = 1 - x;
            x = 1;
        }
        if (y <= 0) {
            skipRows = 1 - y;
            y = 1;
        }
        if (skipColumns >= block.width() || skipRows >= block.height())
            return;
        Vec3 point;
        if (!unprojectPoint(transform, {double(x), double(y), depth}, point))
            return;
        applyPendingState();
        glRasterPos3d(point.x, point.y, point.z);
        putBlock(block, skipColumns, skipRows);
    }

    // Window-anchored blocks of one depth layer, kept until the frame's end and then put
    // into the frame in one pixel draw: on a software renderer each pixel draw costs as much
    // as thousands of triangles, and the geometry batches between them stay unbroken. The
    // layers lie in front of every element, so that a block covers the same pixels whether
    // geometry comes before or after it.
    struct PendingBlock {
        QImage block; // bottom row first
        int x = 0;    // window position of the lower-left corner, y upwards
        int y = 0;
    };
    struct OverlayLayer {
        double depth = 0.0;
        std::vector<PendingBlock> blocks;
    };
    std::vector<OverlayLayer> layers;
    QImage composite; // scratch, kept between frames

    void defer(QImage block, int x, int y, double depth) {
        auto layer = std::find_if(layers.begin(), layers.end(),
                                  [depth](const OverlayLayer& l) { return l.depth == depth; });
        if (layer == layers.end()) {
            layers.push_back({depth, {}});
            layer = layers.end() - 1;
        }
        layer->blocks.push_back({std::move(block), x, y});
    }

    // One layer as one block. Each block shows what placeInWindow would: its part right of
    // window column 0 and above row 0 and, at equal depth, only where no earlier block of
    // the layer lies (the depth test passes nearer fragments only). Pixels no block covers
    // stay transparent and are left out by the alpha test.
    void drawLayer(const OverlayLayer& layer) {
        const int right = transform.viewport[0] + transform.viewport[2];
        const int top = transform.viewport[1] + transform.viewport[3];
        struct Clipped {
            const PendingBlock* b;
            int x0, y0, x1, y1;
        };
        std::vector<Clipped> shown;
        shown.reserve(layer.blocks.size());
        int left = right, bottom = top, maxX = 0, maxY = 0;
        for (const PendingBlock& b : layer.blocks) {
            const int x0 = std::max(b.x, 1), y0 = std::max(b.y, 1);
            const int x1 = std::min(b.x + b.block.width(), right);
            const int y1 = std::min(b.y + b.block.height(), top);
            if (x0 >= x1 || y0 >= y1)
                continue;
            Vec3 point;
            if (!unprojectPoint(transform, {double(x0), double(y0), layer.depth}, point))
                continue;
            shown.push_back({&b, x0, y0, x1, y1});
            left = std::min(left, x0);
            bottom = std::min(bottom, y0);
            maxX = std::max(maxX, x1);
            maxY = std::max(maxY, y1);
        }
        if (shown.empty())
            return;
        if (shown.size() == 1) {
            const Clipped& c = shown.front();
            placeInWindow(c.b->block, c.b->x, c.b->y, layer.depth);
            return;
        }
        const int width = maxX - left, height = maxY - bottom;
        if (composite.width() != width || composite.height() != height)
            composite = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
        composite.fill(Qt::transparent);
        // Latest first, so that earlier blocks overwrite it where they overlap.
        for (auto c = shown.rbegin(); c != shown.rend(); ++c) {
            const QImage& block = c->b->block;
            const auto bytes = static_cast<std::size_t>(c->x1 - c->x0) * 4;
            for (int y = c->y0; y < c->y1; ++y)
                std::memcpy(composite.scanLine(y - bottom) + (c->x0 - left) * 4,
                            block.constScanLine(y - c->b->y) + (c->x0 - c->b->x) * 4, bytes);
        }
        Vec3 point;
        if (!unprojectPoint(transform, {double(left), double(bottom), layer.depth}, point))
            return;
        applyPendingState();
        glRasterPos3d(point.x, point.y, point.z);
        putBlockOver(composite);
    }

    void drawLayers() {
        for (OverlayLayer& layer : layers) {
            drawLayer(layer);
            layer.blocks.clear();
        }
    }

    // The extent of the text laid out without a width limit, for a rectangle not laid out
    // yet.
    QSize naturalExtent(std::string_view rtf, int composedPixelsPerInch) {
        std::string key(rtf);
        appendKeyPart(key, composedPixelsPerInch);
        const auto found = richTextExtents.find(key);
        if (found != richTextExtents.end())
            return found->second;
        if (richTextExtents.size() >= RICH_TEXT_CACHE_LIMIT)
            richTextExtents.clear();
        return richTextExtents.emplace(std::move(key), richTextExtent(rtf, composedPixelsPerInch))
            .first->second;
    }

    // The box drawRichText puts into the frame, `width` × `height` pixels: the text laid out
    // in `layoutWidth` pixels of its composing screen and drawn `scale` times as large.
    // Painted once and kept, since the same text is drawn frame after frame.
    const QImage& richTextBox(std::string_view rtf, int layoutWidth, int composedPixelsPerInch,
                              double scale, int width, int height, uint32_t frameColour) {
        std::string key(rtf);
        appendKeyPart(key, layoutWidth);
        appendKeyPart(key, composedPixelsPerInch);
        appendKeyPart(key, std::lround(scale * 1e6));
        appendKeyPart(key, width);
        appendKeyPart(key, height);
        appendKeyPart(key, frameColour);
        appendKeyPart(key, clearColour);
        appendKeyPart(key, clearGround ? 1 : 0);
        const auto found = richTextBoxes.find(key);
        if (found != richTextBoxes.end())
            return found->second;

        QImage box(width, height, QImage::Format_RGBA8888_Premultiplied);
        box.fill(clearGround ? QColor(Qt::transparent) : qcolourOf(clearColour));
        QPainter painter(&box);
        // Text without a colour of its own must stay readable on the background.
        const QImage text = renderRichText(rtf, layoutWidth, composedPixelsPerInch,
                                           automaticTextColour(qcolourOf(clearColour)), scale);
        if (!text.isNull())
            painter.drawImage(0, 0, text);
        if (frameColour != NO_COLOUR) {
            // Two pixels wide along the edge, as wide again for each further device pixel.
            const double pen = RICH_TEXT_FRAME_WIDTH * pixelScale;
            const double in = pen / 2;
            painter.setPen(QPen(qcolourOf(frameColour), pen));
            const QPointF frame[] = {
                {in, in}, {width - in, in}, {width - in, height - in}, {in, height - in}, {in, in}};
            painter.drawPolyline(frame, 5);
        }
        painter.end();
        if (richTextBoxes.size() >= RICH_TEXT_CACHE_LIMIT)
            richTextBoxes.clear();
        return richTextBoxes
            .emplace(std::move(key), box.mirrored(/*horizontally=*/false, /*vertically=*/true))
            .first->second;
    }
};

SceneText::SceneText() : impl_(std::make_unique<Impl>()) {}
SceneText::~SceneText() = default;

void SceneText::beginFrame(const SceneTransform& transform, uint32_t clearColour,
                           DrawPrimitives* primitives, double pixelScale, bool transparentGround) {
    impl_->pixelScale = pixelScale > 0.0 ? pixelScale : 1.0;
    impl_->clearGround = transparentGround;
    impl_->transform = transform;
    impl_->clearColour = clearColour;
    impl_->primitives = primitives;
    for (Impl::OverlayLayer& layer : impl_->layers)
        layer.blocks.clear();
}

void SceneText::endFrame() {
    impl_->drawLayers();
}

void SceneText::clearCaches() {
    impl_->fonts.clear();
    impl_->textBlocks.clear();
    impl_->richTextExtents.clear();
    impl_->richTextBoxes.clear();
}

double SceneText::pixelRatio() const {
    return impl_->pixelScale;
}

TextSize SceneText::measure(std::string_view text, const FontRecord& font) {
    const CachedFont& f = impl_->font(font);
    return f.extent(qtext(text));
}

TextSize SceneText::drawSpaceText(std::string_view text, Vec3 point, const FontRecord& font,
                                  uint32_t colour, bool transparent) {
    const CachedFont& f = impl_->font(font);
    impl_->applyPendingState();
    glRasterPos3d(point.x, point.y, point.z);
    if (!rasterPositionValid())
        return f.extent(qtext(text));
    TextSize size;
    const QImage block = impl_->textBlock(text, f, colour, transparent, size);
    if (block.isNull())
        return size;
    if (transparent) {
        impl_->putBlockOver(block);
    } else {
        impl_->putBlock(block, 0, 0);
        // A box of the background colour hides what is drawn behind it later.
        WindowPoint w;
        if (!impl_->clearGround && projectPoint(impl_->transform, point, w))
            impl_->depthBox(w.x, w.y, size.width, size.height, w.depth);
    }
    return size;
}

TextSize SceneText::drawScreenText(std::string_view text, int x, int y, const FontRecord& font,
                                   uint32_t colour, double depth) {
    const CachedFont& f = impl_->font(font);
    TextSize size;
    const QImage block = impl_->textBlock(text, f, colour, false, size);
    if (block.isNull())
        return size;
    const int viewportHeight = impl_->transform.viewport[3];
    impl_->defer(block, x, viewportHeight - y - size.height, depth);
    return size;
}

void SceneText::drawRichText(uint32_t frameColour, LabelRect& rect, int composedPixelsPerInch,
                             std::string_view rtf, int screenPixelsPerInch) {
    const int composed = composedPixelsPerInch > 0 ? composedPixelsPerInch : 96;
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        // Not laid out yet: the text takes its natural extent, counted in pixels of the
        // screen it was composed on, as the rectangle is.
        const QSize natural = impl_->naturalExtent(rtf, composed);
        rect.right = rect.left + natural.width();
        rect.bottom = rect.top + natural.height();
    }
    // The box is scaled to this screen, and so are the letters.
    const double scale = double(screenPixelsPerInch > 0 ? screenPixelsPerInch : 96) / composed;
    const int width = static_cast<int>((rect.right - rect.left) * scale);
    const int height = static_cast<int>((rect.bottom - rect.top) * scale);
    if (width <= 0 || height <= 0)
        return;
    const QImage& box = impl_->richTextBox(rtf, rect.right - rect.left, composed, scale, width,
                                           height, frameColour);
    // The rectangle's corner is a window position, kept in pixels of a screen of one device
    // pixel per pixel; the box stands on its bottom edge.
    const double ratio = impl_->pixelScale;
    const int left = static_cast<int>(std::lround(rect.left * ratio));
    const int bottom = static_cast<int>(std::lround(rect.bottom * ratio));
    const int viewportHeight = impl_->transform.viewport[3];
    impl_->placeInWindow(box, left, viewportHeight - bottom, PICK_FAR_DEPTH);
}

} // namespace kaln
