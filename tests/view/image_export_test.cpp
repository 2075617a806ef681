/*
 * Checks how a rendered frame leaves the program: as bitmap or PNG bytes, as a saved file, as
 * clipboard content and as a printed page. Most tests build a synthetic picture whose pixels give
 * away their position, pass it through the export functions, and compare the result byte by byte
 * or pixel by pixel. File tests work in a scratch folder owned by their fixture and also compare
 * its list of entries, so stray files show up as failures. Clipboard tests share one clipboard, so
 * they take a lock and set a known text before copying.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>

#include <unistd.h>

#include <sys/stat.h>

#include "support/clipboard_lock.h"
#include "support/ordinary_user.h"
#include "support/scratch_folder.h"
#include "support/special_files.h"
#include "view/image_export.h"

namespace kaln {
namespace {

namespace fs = std::filesystem;
using test::fileBytes;

// Reads a little-endian field wherever it lies, since bitmap fields such as the size at offset 2
// are not aligned to four bytes. The top byte is widened before the shift because a promoted int
// would overflow into its sign bit. Nothing checks the range, so callers assert the size of the
// buffer first.
uint32_t u32At(const std::vector<uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t u16At(const std::vector<uint8_t>& b, std::size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// Every pixel a different colour, so any swapped row, column or channel shows.
QImage patternImage(int width, int height) {
    // Blue alone tells up to 256 rows apart, because 31 is odd. Green changes every eight columns
    // and is unique up to column 2047, and red separates the columns inside such a group, where 7
    // * x differs by at most 49. The 801-pixel picture stays well within these limits.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (x >> 3) & 0xFF, (y * 31 + 5) & 0xFF));
    return image;
}

// Compares colours only: the alpha byte is forced to 0xFF on both sides, as a format read back may
// hold another value there. The size is asserted first so that every coordinate exists in both
// images. A failed ASSERT leaves this helper but not the test that called it.
void expectSamePixels(const QImage& actual, const QImage& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(actual.pixel(x, y) | 0xFF000000u, expected.pixel(x, y) | 0xFF000000u)
                << "at " << x << ", " << y;
}

class ExportFiles : public testing::Test {
  protected:
    test::ScratchFolder scratch{"kaln_export_"};
    // Initialised from scratch, so it must stay declared after it: members are constructed in the
    // order of their declaration.
    const fs::path folder = scratch.path();
};

// ---- Bitmap bytes -----------------------------------------------------------------------

struct HeaderCase {
    int width;
    // Stored bytes per row with padding: three per pixel, rounded up to a multiple of four. A
    // width of 3 needs 9 bytes and takes 12; 801 needs 2403 and takes 2404.
    int rowBytes;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of the type.
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.width << " px";
}

class BitmapHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(BitmapHeader, FileAndInfoHeaderFieldsByOffset) {
    const HeaderCase c = GetParam();
    const int height = 3;
    const std::vector<uint8_t> b = bitmapFileBytes(patternImage(c.width, height));
    const uint32_t imageSize = static_cast<uint32_t>(c.rowBytes * height);

    EXPECT_EQ(bitmapRowBytes(c.width), c.rowBytes);
    // Fatal on purpose: the reads below index the buffer unchecked. The 54 bytes are a file header
    // of 14 and an info header of 40.
    ASSERT_EQ(b.size(), 54u + imageSize);
    // File header.
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    // The same two letters read as a number: 'B' (0x42) comes first and so becomes the low byte.
    EXPECT_EQ(u16At(b, 0), 0x4D42);
    EXPECT_EQ(u32At(b, 2), 54u + imageSize);
    EXPECT_EQ(u16At(b, 6), 0);
    EXPECT_EQ(u16At(b, 8), 0);
    EXPECT_EQ(u32At(b, 10), 54u);
    // Info header.
    EXPECT_EQ(u32At(b, 14 + 0), 40u);
    EXPECT_EQ(u32At(b, 14 + 4), static_cast<uint32_t>(c.width));
    EXPECT_EQ(u32At(b, 14 + 8), static_cast<uint32_t>(height)); // positive: bottom-up
    // One plane, 24 bits per pixel and compression 0, which means plain uncompressed rows.
    EXPECT_EQ(u16At(b, 14 + 12), 1);
    EXPECT_EQ(u16At(b, 14 + 14), 24);
    EXPECT_EQ(u32At(b, 14 + 16), 0u);
    EXPECT_EQ(u32At(b, 14 + 20), imageSize);
    // The remaining 16 bytes, offsets 38 to 53, hold the resolution and palette counts, which are
    // expected to stay zero.
    for (std::size_t at = 14 + 24; at < 54; ++at)
        EXPECT_EQ(b[at], 0) << "info header byte " << at - 14;
}

TEST_P(BitmapHeader, RowsBottomUpBlueGreenRedWithZeroPadding) {
    const HeaderCase c = GetParam();
    const int height = 3;
    const QImage image = patternImage(c.width, height);
    const std::vector<uint8_t> b = bitmapFileBytes(image);
    ASSERT_EQ(b.size(), 54u + static_cast<std::size_t>(c.rowBytes * height));
    for (int row = 0; row < height; ++row) {
        // Rows are found by their padded length; stepping by 3 * width instead would drift by the
        // padding with each row.
        const std::size_t start = 54 + static_cast<std::size_t>(row * c.rowBytes);
        const int y = height - 1 - row; // the first stored row is the picture's lowest
        for (int x = 0; x < c.width; ++x) {
            const QRgb p = image.pixel(x, y);
            const std::size_t at = start + static_cast<std::size_t>(3 * x);
            ASSERT_EQ(b[at], qBlue(p)) << x << ", " << y;
            ASSERT_EQ(b[at + 1], qGreen(p)) << x << ", " << y;
            ASSERT_EQ(b[at + 2], qRed(p)) << x << ", " << y;
        }
        // Runs over the filler bytes only: one for width 1 (byte 3), three for width 3 (bytes 9 to
        // 11), none for width 4.
        for (int pad = 3 * c.width; pad < c.rowBytes; ++pad)
            EXPECT_EQ(b[start + static_cast<std::size_t>(pad)], 0) << "row " << row;
    }
}

TEST_P(BitmapHeader, ClipboardFormIsTheFileWithoutItsFileHeader) {
    const HeaderCase c = GetParam();
    const QImage image = patternImage(c.width, 2);
    const std::vector<uint8_t> file = bitmapFileBytes(image);
    const std::vector<uint8_t> dib = deviceIndependentBitmap(image);
    ASSERT_EQ(dib.size() + 14, file.size());
    // The size check above guarantees that the file holds enough bytes after its first 14 for this
    // comparison.
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), file.begin() + 14));
}

// Widths 1 to 4 give each possible padding once: 1, 2, 3 and 0 bytes. Width 801 repeats the
// one-byte case at the size of a real window.
INSTANTIATE_TEST_SUITE_P(Bitmap, BitmapHeader,
                         testing::Values(HeaderCase{1, 4}, HeaderCase{2, 8}, HeaderCase{3, 12},
                                         HeaderCase{4, 12}, HeaderCase{801, 2404}),
                         [](const auto& info) {
                             // Test name suffixes must be unique and made of letters, digits or
                             // underscores, so the number gets a plain word in front.
                             return "Width" + std::to_string(info.param.width);
                         });

TEST(BitmapBytes, AlphaOfTheFrameIsIgnored) {
    QImage frame(2, 1, QImage::Format_ARGB32_Premultiplied);
    frame.setPixel(0, 0, qRgba(10, 20, 30, 255));
    // The pixel has alpha 0x40 and premultiplied red 0x10. Undoing the premultiplication would
    // turn that red into about 0x40, so the expected 0x10 shows that the stored channels are
    // written as they are.
    frame.setPixel(1, 0, 0x40102030); // channels kept as the colour buffer holds them
    const std::vector<uint8_t> b = bitmapFileBytes(frame);
    // Two pixels take 6 bytes, padded to 8.
    ASSERT_EQ(b.size(), 54u + 8u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.end()),
              (std::vector<uint8_t>{30, 20, 10, 0x30, 0x20, 0x10, 0, 0}));
}

TEST(BitmapBytes, NullFrameGivesNothing) {
    EXPECT_TRUE(bitmapFileBytes(QImage()).empty());
    EXPECT_TRUE(deviceIndependentBitmap(QImage()).empty());
}

// ---- Files --------------------------------------------------------------------------------

TEST_F(ExportFiles, BitmapOf801PixelsHasRowsOf2404BytesAndReadsBackInQt) {
    const QImage image = patternImage(801, 7);
    const fs::path path = folder / "view.bmp";
    ASSERT_EQ(saveImageFile(image, path), ImageSaveResult::Saved);

    const std::vector<uint8_t> b = fileBytes(path);
    ASSERT_EQ(b.size(), 54u + 2404u * 7u);
    EXPECT_EQ(u32At(b, 14 + 4), 801u);
    EXPECT_EQ(u32At(b, 14 + 20), 2404u * 7u);

    // Qt's own reader serves as an independent judge of the format, where the checks above rely on
    // the same offsets as the header tests.
    QImage read(QString::fromStdString(path.string()));
    ASSERT_FALSE(read.isNull());
    expectSamePixels(read, image);
    // The picture must be the sole entry left, so a helper file remaining after the save would
    // fail here.
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"view.bmp"});
}

TEST_F(ExportFiles, PngWhenTheNameEndsInPng) {
    const QImage image = patternImage(37, 11);
    // The upper-case ending makes this a check of case-insensitive matching as well.
    const fs::path path = folder / "view.PNG";
    ASSERT_EQ(saveImageFile(image, path), ImageSaveResult::Saved);
    const std::vector<uint8_t> b = fileBytes(path);
    ASSERT_GE(b.size(), 8u);
    // The fixed eight-byte signature that starts every PNG file; the size check before it keeps
    // the slice inside the buffer.
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    QImage read(QString::fromStdString(path.string()), "PNG");
    expectSamePixels(read, image);
}

TEST_F(ExportFiles, OtherNamesAreSavedAsBitmaps) {
    // An extension that names no known format falls back to a bitmap, and the chosen name is kept
    // as it is.
    const fs::path path = folder / "view.picture";
    ASSERT_EQ(saveImageFile(patternImage(5, 5), path), ImageSaveResult::Saved);
    const std::vector<uint8_t> b = fileBytes(path);
    ASSERT_GE(b.size(), 2u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
}

TEST_F(ExportFiles, SavingReplacesAnExistingFileWhole) {
    const fs::path path = folder / "view.bmp";
    ASSERT_EQ(saveImageFile(patternImage(64, 64), path), ImageSaveResult::Saved);
    ASSERT_EQ(saveImageFile(patternImage(3, 2), path), ImageSaveResult::Saved);
    // The second picture has 9-byte rows padded to 12, so the file is 54 + 24 = 78 bytes. The
    // first was 54 + 192 * 64 = 12342 bytes, and overwriting without truncation would leave that
    // length.
    EXPECT_EQ(fs::file_size(path), 54u + 12u * 2u);
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"view.bmp"});
}

TEST_F(ExportFiles, UnwritablePlaceGivesTheFileMessageAndWritesNothing) {
    // The parent folder does not exist, and the save must not create it: the scratch folder has to
    // be empty afterwards.
    const fs::path path = folder / "missing folder" / "view.bmp";
    const ImageSaveResult r = saveImageFile(patternImage(4, 4), path);
    EXPECT_EQ(r, ImageSaveResult::CannotCreateFile);
    EXPECT_EQ(saveFailureText(r), CANNOT_CREATE_FILE_TEXT);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(scratch.entries().empty());
}

// "Save as bitmap" onto a pipe, a socket, a folder or a link to nothing: the file message,
// and the thing that was there stays what it was.
TEST_F(ExportFiles, WhatIsNoRegularFileIsNotReplaced) {
    for (const test::SpecialFileCase& c : test::specialFileCases()) {
        // Both endings are tried so that the bitmap and the PNG route each have to refuse.
        for (const char* extension : {".bmp", ".png"}) {
            SCOPED_TRACE(std::string(c.name) + extension);
            const fs::path path = folder / (std::string(c.name) + extension);
            ASSERT_TRUE(test::makeSpecialFile(c.kind, path));
            const mode_t before = test::entryType(path);
            // Listed after the special file is made, so that it counts among the entries that must
            // remain and anything added by the failed save stands out.
            const std::vector<std::string> entries = scratch.entries();
            const ImageSaveResult r = saveImageFile(patternImage(4, 4), path);
            EXPECT_EQ(r, ImageSaveResult::CannotCreateFile);
            EXPECT_EQ(saveFailureText(r), CANNOT_CREATE_FILE_TEXT);
            EXPECT_EQ(test::entryType(path), before);
            EXPECT_EQ(scratch.entries(), entries);
        }
    }
}

TEST_F(ExportFiles, ALinkToAPictureIsWrittenThroughAndStaysALink) {
    const fs::path target = folder / "picture.bmp";
    const fs::path link = folder / "link.bmp";
    ASSERT_EQ(saveImageFile(patternImage(64, 64), target), ImageSaveResult::Saved);
    fs::create_symlink(target, link);
    ASSERT_EQ(saveImageFile(patternImage(3, 2), link), ImageSaveResult::Saved);
    // Renaming a finished file onto the link's path would turn the link into a regular file and
    // leave the target at 12342 bytes. Together with the target's new size of 78 this shows that
    // the data went through the link.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(target), 54u + 12u * 2u);
    EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"link.bmp", "picture.bmp"}));
}

// As an ordinary user, a picture the user may not write stays as it was.
TEST_F(ExportFiles, APictureTheUserMayNotWriteIsNotReplaced) {
    // The folder goes to the same user as the picture, so that the picture's own 0444 mode, set
    // below, is what has to stop the save. The mode is set last because the first save must still
    // be able to write.
    ASSERT_TRUE(test::giveToOrdinaryUser(folder));
    const fs::path path = folder / "view.bmp";
    ASSERT_EQ(saveImageFile(patternImage(3, 2), path), ImageSaveResult::Saved);
    ASSERT_TRUE(test::giveToOrdinaryUser(path));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::vector<uint8_t> before = fileBytes(path);
    // Permission bits do not hold back root, hence the switch of user for this one call. The
    // callback reports a number, 0 for the expected refusal and 1 for anything else, and the
    // assertions stay outside it.
    const int result = test::runAsOrdinaryUser([&] {
        return saveImageFile(patternImage(64, 64), path, ImageFormat::Bitmap) ==
                       ImageSaveResult::CannotCreateFile
                   ? 0
                   : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"view.bmp"});
}

TEST_F(ExportFiles, MissingFrameGivesTheSurfaceMessageAndKeepsTheOldFile) {
    const fs::path path = folder / "view.bmp";
    ASSERT_EQ(saveImageFile(patternImage(3, 2), path), ImageSaveResult::Saved);
    // A null image must be refused before the destination is touched; the 78 bytes of the earlier
    // picture are checked below.
    const ImageSaveResult r = saveImageFile(QImage(), path);
    EXPECT_EQ(r, ImageSaveResult::SurfaceFailed);
    EXPECT_EQ(saveFailureText(r), "Cannot create required drawing surface.");
    EXPECT_EQ(fs::file_size(path), 54u + 12u * 2u);
    EXPECT_EQ(saveFailureText(ImageSaveResult::Saved), "");
}

struct ExtensionCase {
    const char* chosen;
    const char* saved;
};

void PrintTo(const ExtensionCase& c, std::ostream* os) {
    *os << '"' << c.chosen << '"';
}

class ExportDefaultExtension : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ExportDefaultExtension, BmpAddedOnlyWhenTheNameHasNoExtension) {
    EXPECT_EQ(withBitmapExtension(GetParam().chosen).string(), GetParam().saved);
}

// Only the last path component counts: the dot in the folder a.b does not pass for an extension.
// An empty name stays empty and does not become ".bmp".
INSTANTIATE_TEST_SUITE_P(ExportNames, ExportDefaultExtension,
                         testing::Values(ExtensionCase{"/tmp/cube", "/tmp/cube.bmp"},
                                         ExtensionCase{"/tmp/cube.bmp", "/tmp/cube.bmp"},
                                         ExtensionCase{"/tmp/cube.png", "/tmp/cube.png"},
                                         ExtensionCase{"/tmp/a.b/cube", "/tmp/a.b/cube.bmp"},
                                         ExtensionCase{"", ""}));

TEST(ExportFormat, FilterFromTheLanguageText) {
    EXPECT_EQ(bitmapFileFilter("Windows bitmaps (*.bmp)"), "Windows bitmaps (*.bmp)");
    EXPECT_EQ(bitmapFileFilter("Bitmaps"), "Bitmaps (*.bmp)");
    // With no text to precede it, the pattern comes without a leading space.
    EXPECT_EQ(bitmapFileFilter(""), "(*.bmp)");
}

// The second argument is the format used when the extension decides nothing. For known extensions
// it differs from the expected result, so a lookup that merely returned it would fail. "a.gif" is
// unknown and "png" is a bare name without an extension, so both yield the fallback.
TEST(ExportFormat, ChosenByExtensionInAnyCase) {
    EXPECT_EQ(imageFormatForPath("a.png", ImageFormat::Bitmap), ImageFormat::Png);
    EXPECT_EQ(imageFormatForPath("a.PnG", ImageFormat::Bitmap), ImageFormat::Png);
    EXPECT_EQ(imageFormatForPath("a.BMP", ImageFormat::Png), ImageFormat::Bitmap);
    EXPECT_EQ(imageFormatForPath("a.jpg", ImageFormat::Bitmap), ImageFormat::Jpeg);
    EXPECT_EQ(imageFormatForPath("a.JPEG", ImageFormat::Png), ImageFormat::Jpeg);
    EXPECT_EQ(imageFormatForPath("a.gif", ImageFormat::Png), ImageFormat::Png);
    EXPECT_EQ(imageFormatForPath("png", ImageFormat::Bitmap), ImageFormat::Bitmap);
}

// ---- Clipboard ----------------------------------------------------------------------------

struct ClipboardCase {
    int windowWidth;
    // The window width rounded down to a multiple of four: 803 gives 800, 5 gives 4, and 800
    // stays.
    int copiedWidth;
};

void PrintTo(const ClipboardCase& c, std::ostream* os) {
    *os << c.windowWidth << " px";
}

class ExportClipboard : public testing::TestWithParam<ClipboardCase> {};

TEST_P(ExportClipboard, WidthCutToAMultipleOfFour) {
    const ClipboardCase c = GetParam();
    // Lives to the end of the test, covering both the copy and the reads that follow it.
    ClipboardLock lock;
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    // Puts a known text in place first, so a picture left by an earlier test cannot pass for the
    // result of this copy.
    clipboard->setText(QStringLiteral("before"));
    const QImage frame = patternImage(c.windowWidth, 9);

    ASSERT_TRUE(copyImageToClipboard(frame));

    const QImage copied = clipboard->image();
    // The surplus columns are cut off at the right edge; the picture is neither scaled nor
    // shifted.
    expectSamePixels(copied, frame.copy(0, 0, c.copiedWidth, 9));
    const QByteArray bmp = clipboard->mimeData()->data(QStringLiteral("image/bmp"));
    const std::vector<uint8_t> b(bmp.begin(), bmp.end());
    // The image/bmp data is a whole file, with its file header. At a multiple of four pixels the
    // rows need no padding: 800 pixels take 2400 bytes, so nine rows and the headers make 21654.
    ASSERT_EQ(b.size(), 54u + 3u * static_cast<std::size_t>(c.copiedWidth) * 9u);
    EXPECT_EQ(u32At(b, 14 + 4), static_cast<uint32_t>(c.copiedWidth));
    EXPECT_EQ(u32At(b, 14 + 8), 9u);
    EXPECT_EQ(u32At(b, 14 + 20), 3u * static_cast<uint32_t>(c.copiedWidth) * 9u);
}

INSTANTIATE_TEST_SUITE_P(ExportWidths, ExportClipboard,
                         testing::Values(ClipboardCase{801, 800}, ClipboardCase{800, 800},
                                         ClipboardCase{803, 800}, ClipboardCase{5, 4},
                                         ClipboardCase{4, 4}),
                         [](const auto& info) {
                             return "Width" + std::to_string(info.param.windowWidth);
                         });

// Three columns round down to none, so there is nothing to copy. The call must report false before
// it clears the clipboard, or the text set here would be lost.
TEST(ExportClipboardNarrow, FewerThanFourColumnsLeaveTheClipboardAlone) {
    ClipboardLock lock;
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->setText(QStringLiteral("kept"));
    EXPECT_FALSE(copyImageToClipboard(patternImage(3, 10)));
    EXPECT_FALSE(copyImageToClipboard(QImage()));
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));
    EXPECT_TRUE(clipboardImage(patternImage(3, 10)).isNull());
}

// ---- Printing -----------------------------------------------------------------------------

struct LayoutCase {
    int pageWidth;
    int frameWidth;
    int frameHeight;
    int margin;
    // Eight tenths of the page width, cut to an integer by itself and not derived from the margin.
    // A page of 4961 gives 3968, whereas the page less two margins of 496 would be 3969; a page of
    // 1005 gives 804, not eight margins of 100.
    int pictureWidth;
    // The picture width times the frame's height over its width, cut to an integer. A frame of
    // width 0 gives 0, so that division has to be avoided.
    int pictureHeight;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << "page " << c.pageWidth << ", frame " << c.frameWidth << "x" << c.frameHeight;
}

class PrintLayoutCases : public testing::TestWithParam<LayoutCase> {};

TEST_P(PrintLayoutCases, PictureAndTitlePlacement) {
    const LayoutCase c = GetParam();
    const PrintLayout layout = printLayout(c.pageWidth, QSize(c.frameWidth, c.frameHeight));
    EXPECT_EQ(layout.margin, c.margin);
    EXPECT_EQ(layout.picture, QRect(c.margin, c.margin, c.pictureWidth, c.pictureHeight));
    // The title starts 20 units below the picture. For the 4961-unit page that is 496 + 2976 + 20
    // = 3492.
    EXPECT_EQ(layout.titleTopLeft, QPoint(c.margin, c.margin + c.pictureHeight + 20));
}

INSTANTIATE_TEST_SUITE_P(PrintPages, PrintLayoutCases,
                         testing::Values(
                             // A4 at 600 dpi: 4961 units across.
                             LayoutCase{4961, 800, 600, 496, 3968, 2976},
                             // Integer parts everywhere: 800 × 600 / 801 = 599.25.
                             LayoutCase{1000, 801, 600, 100, 800, 599},
                             LayoutCase{1005, 1024, 768, 100, 804, 603},
                             // A very tall window prints taller than the page.
                             LayoutCase{1000, 100, 2000, 100, 800, 16000},
                             LayoutCase{1000, 0, 600, 100, 800, 0}));

TEST(PrintPage, PictureInItsRectangleAndTitleUnderneath) {
    QImage page(1000, 1400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QImage frame(200, 100, QImage::Format_RGB32);
    frame.fill(QColor(255, 0, 0));
    {
        // The inner block ends the painter before the page's pixels are read.
        QPainter painter(&page);
        painter.setPen(Qt::black);
        paintPrintedPage(painter, 1000, frame, "Cube");
    }
    // Picture (100, 100) to (899, 499); title from y = 520.
    EXPECT_EQ(page.pixel(100, 100), qRgb(255, 0, 0));
    // The last pixel inside: the picture starts at 100 and is 800 by 400, so it ends at 899 and
    // 499. The white checks that follow sit one pixel outside each edge.
    EXPECT_EQ(page.pixel(899, 499), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(99, 300), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(500, 99), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(900, 300), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(500, 500), qRgb(255, 255, 255));

    int titleTop = -1;
    int titleLeft = page.width();
    // Starts below the picture because its red would itself count as dark: qGray of pure red is
    // 87. Rows run from the top, so the first dark pixel gives the title's top, while its left
    // edge needs the minimum over all rows.
    for (int y = 500; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                if (titleTop < 0)
                    titleTop = y;
                titleLeft = std::min(titleLeft, x);
            }
    ASSERT_GE(titleTop, 520) << "the title starts 20 units under the picture";
    // The ranges leave room for the font: the ink of a glyph starts somewhat below the top of its
    // line and right of its origin. If no dark pixel was found, the initial -1 already fails the
    // check above.
    EXPECT_LT(titleTop, 560);
    EXPECT_GE(titleLeft, 100);
    EXPECT_LT(titleLeft, 110);
}

TEST(PrintPage, OnePageDocumentNamedWithTheTitle) {
    const fs::path pdf =
        fs::temp_directory_path() / ("kaln_print_" + std::to_string(::getpid()) + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    // Output to a PDF file lets the test run without any printer installed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));

    ASSERT_TRUE(printFrame(printer, patternImage(80, 60), "Cube"));

    EXPECT_EQ(printer.docName(), QStringLiteral("Cube"));
    const std::vector<uint8_t> b = fileBytes(pdf);
    const std::string text(b.begin(), b.end());
    EXPECT_EQ(text.substr(0, 4), "%PDF");
    // The page tree of a PDF records its number of pages under /Count, which is searched for here
    // as plain text in the file's bytes.
    EXPECT_NE(text.find("/Count 1"), std::string::npos);
    fs::remove(pdf);
}

} // namespace
} // namespace kaln
