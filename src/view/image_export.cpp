/*
 * Turns a rendered frame into file bytes, clipboard data or a printed page. Pixels pass through
 * asRgb32 to become opaque 32-bit words, except in a PNG that keeps its transparency and in
 * printing, which draws the frame as given. deviceIndependentBitmap lays out header and rows,
 * bitmapFileBytes puts the file header before them, and encodeImage and copyImageToClipboard use
 * the result. Failure travels up as an empty vector or a null image until saving or copying turns
 * it into a result value. The functions keep no state between calls.
 */
#include "view/image_export.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>
#include <utility>

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QString>

#include "document/construction_file.h"

namespace kaln {

namespace {

// Left and top margin and picture width as fractions of the physical page width.
constexpr double PRINT_MARGIN_FRACTION = 0.1;
constexpr double PRINT_PICTURE_FRACTION = 0.8;
// Device units between the picture's lower edge and the top of the title.
constexpr int PRINT_TITLE_GAP = 20;

// Low byte first whatever the host's byte order, as bitmap headers require: 0x4D42 goes out as 42
// 4D, the letters "BM".
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// The frame's pixels as 0xAARRGGBB words. The colour channels are taken as they are, alpha
// ignored, as a read-back of the colour buffer would give them.
QImage asRgb32(const QImage& frame) {
    // The copy shares its pixels with the caller's image, which is fine because this path changes
    // none of them.
    if (frame.format() == QImage::Format_RGB32)
        return frame;
    if (frame.format() != QImage::Format_ARGB32 &&
        frame.format() != QImage::Format_ARGB32_Premultiplied)
        return frame.convertToFormat(QImage::Format_RGB32);
    // A copy of its own, so that forcing the alpha below cannot reach the caller's frame.
    // Relabelling the format leaves the colour bytes alone, where a conversion could recompute
    // them from alpha: a premultiplied 0x80400000 ends as 0xFF400000. If the copy fails, the image
    // is null with height 0, the loop does nothing and the caller gets a null image.
    QImage image = frame.copy();
    image.reinterpretAsFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xFF000000u; // opaque, as every 32-bit RGB image must be
    }
    return image;
}

// The image size a 24-bit bitmap of w × h needs, or -1 when its headers cannot hold it.
int64_t bitmapImageSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return -1;
    // Worked out in 64 bits, since the product can exceed an int. The limit leaves room for the 54
    // header bytes, because the file header stores the whole file's size in 32 bits too.
    const int64_t size = bitmapRowBytes(width) * height;
    if (size > std::numeric_limits<uint32_t>::max() - BITMAP_PIXEL_OFFSET)
        return -1;
    return size;
}

std::string lowerExtension(const std::filesystem::path& path) {
    // Only the last suffix counts, dot included: "a.b.PNG" gives ".png". A name that is nothing
    // but ".png" has no extension for std::filesystem and gives an empty string.
    std::string e = path.extension().string();
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e;
}

} // namespace

// ---- Bitmaps ------------------------------------------------------------------------------

int64_t bitmapRowBytes(int width) {
    // Rounds the row's bits up to a multiple of 32, then converts to bytes. Width 5 needs 120
    // bits; 120 + 31 = 151 is masked down to 128, so 16 bytes: 15 of pixels and 1 of padding.
    return ((24 * static_cast<int64_t>(width) + 31) & ~int64_t{31}) / 8;
}

std::vector<uint8_t> deviceIndependentBitmap(const QImage& frame) {
    std::vector<uint8_t> out;
    const int w = frame.width();
    const int h = frame.height();
    const int64_t imageSize = bitmapImageSize(w, h);
    if (frame.isNull() || imageSize < 0)
        return out;
    const QImage image = asRgb32(frame);
    if (image.isNull())
        return out;

    // The reservation covers header and pixels exactly, so the pushes below never reallocate.
    out.reserve(BITMAP_INFO_HEADER_SIZE + static_cast<std::size_t>(imageSize));
    put32(out, BITMAP_INFO_HEADER_SIZE);
    put32(out, static_cast<uint32_t>(w));
    put32(out, static_cast<uint32_t>(h)); // positive: rows bottom-up
    put16(out, 1);                        // planes
    put16(out, BITMAP_BITS_PER_PIXEL);
    put32(out, 0); // no compression
    put32(out, static_cast<uint32_t>(imageSize));
    // The fields written so far take 24 bytes; this adds the remaining 16 as zeros, so that the
    // pixels begin at byte 40.
    out.resize(BITMAP_INFO_HEADER_SIZE, 0); // resolution and palette fields

    // Between 0 and 3 bytes, the same for each row: 1 for width 5, 0 for width 4.
    const std::size_t padding = static_cast<std::size_t>(bitmapRowBytes(w) - 3 * int64_t{w});
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.push_back(static_cast<uint8_t>(qBlue(row[x])));
            out.push_back(static_cast<uint8_t>(qGreen(row[x])));
            out.push_back(static_cast<uint8_t>(qRed(row[x])));
        }
        out.insert(out.end(), padding, 0);
    }
    return out;
}

std::vector<uint8_t> bitmapFileBytes(const QImage& frame) {
    std::vector<uint8_t> dib = deviceIndependentBitmap(frame);
    // Without this check a failed frame would become a file of 14 header bytes, and encodeImage's
    // callers could no longer tell failure by emptiness.
    if (dib.empty())
        return dib;
    std::vector<uint8_t> out;
    out.reserve(BITMAP_FILE_HEADER_SIZE + dib.size());
    put16(out, BITMAP_FILE_TYPE);
    put32(out, static_cast<uint32_t>(BITMAP_FILE_HEADER_SIZE + dib.size()));
    // Two reserved fields, zero in the format.
    put16(out, 0);
    put16(out, 0);
    put32(out, BITMAP_PIXEL_OFFSET);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

// ---- Files --------------------------------------------------------------------------------

ImageFormat imageFormatForPath(const std::filesystem::path& path, ImageFormat fallback) {
    const std::string e = lowerExtension(path);
    if (e == ".png")
        return ImageFormat::Png;
    if (e == ".bmp")
        return ImageFormat::Bitmap;
    if (e == ".jpg" || e == ".jpeg")
        return ImageFormat::Jpeg;
    return fallback;
}

// encodeImage chooses its branches without asking this function, so a new format with alpha has to
// be added in both places.
bool formatKeepsTransparency(ImageFormat format) {
    return format == ImageFormat::Png;
}

std::string bitmapFileFilter(const std::string& description) {
    constexpr std::string_view pattern = "(*.bmp)";
    // The search is case-sensitive. "Bitmaps" becomes "Bitmaps (*.bmp)", and an empty description
    // becomes the bare pattern.
    if (description.find(pattern) != std::string::npos)
        return description;
    return description.empty() ? std::string(pattern) : description + " " + std::string(pattern);
}

std::filesystem::path withBitmapExtension(const std::filesystem::path& chosen) {
    // An empty path, which names no file, passes through unchanged, and so does one ending in a
    // separator. "v1.2" is left alone too, since ".2" counts as an extension.
    if (chosen.empty() || chosen.has_extension() || !chosen.has_filename())
        return chosen;
    std::filesystem::path p = chosen;
    // Appends to the name itself; the / operator would start a new path component.
    p += ".bmp";
    return p;
}

std::vector<uint8_t> encodeImage(const QImage& frame, ImageFormat format, bool keepTransparency) {
    std::vector<uint8_t> bytes;
    if (format == ImageFormat::Bitmap) {
        bytes = bitmapFileBytes(frame);
    } else if (!frame.isNull()) {
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        // The format is named because a buffer has no file name to infer it from. The alpha branch
        // converts to unpremultiplied ARGB32, the form in which PNG stores its colours.
        const bool saved = format == ImageFormat::Jpeg
                               ? asRgb32(frame).save(&buffer, "JPEG", JPEG_QUALITY)
                           : keepTransparency && frame.hasAlphaChannel()
                               ? frame.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")
                               : asRgb32(frame).save(&buffer, "PNG");
        // A failed save leaves `bytes` empty, dropping whatever part was already encoded.
        if (saved)
            bytes.assign(encoded.begin(), encoded.end());
    }
    return bytes;
}

ImageSaveResult saveImageFile(const QImage& frame, const std::filesystem::path& path,
                              ImageFormat format, bool keepTransparency) {
    // Encoding comes before any contact with the file, so a frame that yields no bytes leaves the
    // destination alone.
    const std::vector<uint8_t> bytes = encodeImage(frame, format, keepTransparency);
    if (bytes.empty())
        return ImageSaveResult::SurfaceFailed;
    return replaceFileContents(path, bytes) ? ImageSaveResult::Saved
                                            : ImageSaveResult::CannotCreateFile;
}

ImageSaveResult saveImageFile(const QImage& frame, const std::filesystem::path& path) {
    // Transparency is not asked for here, so even a name ending in ".png" gets an opaque picture.
    return saveImageFile(frame, path, imageFormatForPath(path, ImageFormat::Bitmap));
}

std::string saveFailureText(ImageSaveResult result) {
    switch (result) {
    case ImageSaveResult::Saved: return {};
    case ImageSaveResult::SurfaceFailed: return CANNOT_CREATE_SURFACE_TEXT;
    case ImageSaveResult::CannotCreateFile: return CANNOT_CREATE_FILE_TEXT;
    }
    return {};
}

// ---- Clipboard ----------------------------------------------------------------------------

QImage clipboardImage(const QImage& frame) {
    // Three bytes times a multiple of 4 is itself a multiple of 4: width 1023 is cut to 1020,
    // giving rows of 3060 bytes. Widths 1 to 3 come down to 0 and yield a null image.
    const int w = frame.width() - frame.width() % 4;
    if (frame.isNull() || w <= 0)
        return {};
    return asRgb32(frame).copy(0, 0, w, frame.height());
}

bool copyImageToClipboard(const QImage& frame) {
    const QImage image = clipboardImage(frame);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (image.isNull() || !clipboard)
        return false;
    // Both forms are prepared before the clipboard is touched, so that a failure keeps its old
    // contents.
    const std::vector<uint8_t> file = bitmapFileBytes(image);
    if (file.empty())
        return false;
    auto data = std::make_unique<QMimeData>();
    data->setImageData(image);
    // This form includes the 14-byte file header. QByteArray copies the bytes, so they outlive the
    // local vector.
    data->setData(QStringLiteral("image/bmp"),
                  QByteArray(reinterpret_cast<const char*>(file.data()),
                             static_cast<qsizetype>(file.size())));
    clipboard->setMimeData(data.release()); // the clipboard takes ownership
    return true;
}

// ---- Printing -----------------------------------------------------------------------------

PrintLayout printLayout(int pageWidth, QSize frameSize) {
    // For a page 5000 units wide and a frame of 1600 × 900: margin 500, picture 4000 × 2250, title
    // at (500, 2770). A frame without width gets height 0, which makes the picture rectangle empty
    // and puts the title 20 units below the margin.
    PrintLayout layout;
    const double page = pageWidth;
    layout.margin = static_cast<int>(PRINT_MARGIN_FRACTION * page);
    const int width = static_cast<int>(PRINT_PICTURE_FRACTION * page);
    // A very tall window prints a picture taller than the page: the height is not limited.
    const int64_t height =
        frameSize.width() > 0 ? int64_t{width} * frameSize.height() / frameSize.width() : 0;
    const int h = static_cast<int>(std::min<int64_t>(height, std::numeric_limits<int>::max()));
    layout.picture = QRect(layout.margin, layout.margin, width, h);
    layout.titleTopLeft = QPoint(layout.margin, layout.margin + h + PRINT_TITLE_GAP);
    return layout;
}

void paintPrintedPage(QPainter& painter, int pageWidth, const QImage& frame,
                      const std::string& title) {
    const PrintLayout layout = printLayout(pageWidth, frame.size());
    if (!frame.isNull() && !layout.picture.isEmpty())
        painter.drawImage(layout.picture, frame);
    // The title's top edge sits at the layout point, as text cells are placed on a page.
    const QFontMetrics metrics(painter.font(), painter.device());
    // drawText places the baseline, not the top, at the given point, hence the added ascent. The
    // metrics are taken for the painter's device because a font's pixel height depends on its
    // resolution.
    painter.drawText(layout.titleTopLeft + QPoint(0, metrics.ascent()),
                     QString::fromStdString(title));
}

bool printFrame(QPrinter& printer, const QImage& frame, const std::string& title) {
    // Set before the painter begins, since beginning starts the print job that carries the name.
    printer.setDocName(QString::fromStdString(title));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The full paper width, not the printable one, because the layout's fractions refer to the
    // whole sheet.
    const int pageWidth = qRound(printer.paperRect(QPrinter::DevicePixel).width());
    paintPrintedPage(painter, pageWidth, frame, title);
    // Ended explicitly so that its result can be returned; the destructor would end the painting
    // without reporting it.
    return painter.end();
}

} // namespace kaln
