#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;
class QPrinter;
class QWidget;

// The picture of a document window leaving the program: as a 24-bit Windows bitmap (file or
// clipboard), as PNG, or printed on one page with the construction's title underneath.
// Everything here takes a frame already rendered at the window's client size (top row first)
// and returns a result; the window layer shows the messages.

namespace kaln {

inline constexpr int BITMAP_FILE_HEADER_SIZE = 14;
inline constexpr int BITMAP_INFO_HEADER_SIZE = 40;
inline constexpr int BITMAP_PIXEL_OFFSET = BITMAP_FILE_HEADER_SIZE + BITMAP_INFO_HEADER_SIZE;
inline constexpr uint16_t BITMAP_FILE_TYPE = 0x4D42; // "BM"
inline constexpr uint16_t BITMAP_BITS_PER_PIXEL = 24;

// The program's own texts for the two failures of saving (not language texts).
inline constexpr char CANNOT_CREATE_SURFACE_TEXT[] = "Cannot create required drawing surface.";
inline constexpr char CANNOT_CREATE_FILE_TEXT[] =
    "Cannot create the requested file. Please ensure that the path name is valid and that you "
    "have write access to the destination drive and try again";

// Bytes of one row of 24-bit pixels, rounded up to a multiple of 4.
int64_t bitmapRowBytes(int width);

// The 40-byte info header and the pixels, rows bottom-up in blue, green, red order: the
// clipboard's device-independent bitmap. Empty for a null image or one too large for the
// format's 32-bit sizes.
std::vector<uint8_t> deviceIndependentBitmap(const QImage& frame);
// The 14-byte file header followed by deviceIndependentBitmap(frame): a ".bmp" file.
std::vector<uint8_t> bitmapFileBytes(const QImage& frame);

enum class ImageFormat { Bitmap, Png, Jpeg };
// PNG for a name ending in ".png", bitmap for ".bmp", JPEG for ".jpg" or ".jpeg" (in any
// case), else `fallback`.
ImageFormat imageFormatForPath(const std::filesystem::path& path, ImageFormat fallback);
// Whether the format keeps an alpha channel (PNG only).
bool formatKeepsTransparency(ImageFormat format);
// The quality JPEG pictures are written with (0-100).
inline constexpr int JPEG_QUALITY = 95;

enum class ImageSaveResult {
    Saved,
    SurfaceFailed,    // no pixels to write: CANNOT_CREATE_SURFACE_TEXT, error icon
    CannotCreateFile, // CANNOT_CREATE_FILE_TEXT, warning icon
};

// The save dialog's filter (Qt's syntax) from its description, language text 20011
// ("Windows bitmaps (*.bmp)"); the pattern is added when the description lacks it.
std::string bitmapFileFilter(const std::string& description);
// The save dialog's answer with the default extension ".bmp" added when the name has none.
std::filesystem::path withBitmapExtension(const std::filesystem::path& chosen);

// The frame as the bytes of a file in `format`, its transparency kept when asked (PNG);
// empty for a null frame or one that cannot be encoded.
std::vector<uint8_t> encodeImage(const QImage& frame, ImageFormat format,
                                 bool keepTransparency = false);

// Writes the frame to `path` in `format` through a temporary file beside it, renamed over
// `path` only when complete; on failure any previous file is left as it was. What is no
// regular file (a pipe, a device, a folder, a link to nothing) and a file the user may not
// write are refused as CannotCreateFile, untouched. The frame's alpha channel is written
// only when asked to keep its transparency, in a PNG; otherwise its colours are taken as
// they are (as a read-back of a colour buffer gives them).
ImageSaveResult saveImageFile(const QImage& frame, const std::filesystem::path& path,
                              ImageFormat format, bool keepTransparency = false);
// The same, the format chosen by the name with bitmap as the fall-back ("Save as bitmap").
ImageSaveResult saveImageFile(const QImage& frame, const std::filesystem::path& path);

// The message for a failed save; empty for Saved.
std::string saveFailureText(ImageSaveResult result);

// The frame as the clipboard takes it: its width cut down to a multiple of 4, so the rows of
// the device-independent bitmap need no padding.
QImage clipboardImage(const QImage& frame);
// Replaces the clipboard's contents with clipboardImage(frame), offered as an image and as
// "image/bmp". False, with the clipboard untouched, when nothing is left to copy.
bool copyImageToClipboard(const QImage& frame);

// Where the printed page puts the picture and the title, in device units of the page's
// printable area. `pageWidth` is the physical page width.
struct PrintLayout {
    int margin = 0;      // left and top margin: 10 % of the page width
    QRect picture;       // 80 % of the page width, height in the frame's proportion
    QPoint titleTopLeft; // 20 units under the picture
};
PrintLayout printLayout(int pageWidth, QSize frameSize);

// Paints the frame and the title on an open painter with the painter's own font.
void paintPrintedPage(QPainter& painter, int pageWidth, const QImage& frame,
                      const std::string& title);
// Prints one page: a print document named `title`. False when the printer cannot be opened.
bool printFrame(QPrinter& printer, const QImage& frame, const std::string& title);

} // namespace kaln
