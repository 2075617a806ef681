// kaln3d --export and the picture options of --render, run as a user runs them: without a
// display, the pictures read back by Qt and, for SVG and PDF, drawn by other programs'
// readers (rsvg-convert of librsvg, pdftoppm and pdftotext of poppler).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include "document/construction.h"
#include "document/construction_file.h"
#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "scene/drawn_scene.h"
#include "scene/scene_labels.h"
#include "support/builder.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace kaln {
namespace {

namespace fs = std::filesystem;
using test::fileBytes;
using test::runShell;

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

const fs::path EXAMPLES = fs::path(KALN_SOURCE_DIR) / "examples";

std::vector<fs::path> examples() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(EXAMPLES))
        if (entry.path().extension() == ".k3d")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

struct CommandRun {
    int exitCode = -1;
    std::string errors;
};

class ExportCommand : public testing::Test {
  protected:
    // The program with the given words, no display of any kind reachable.
    CommandRun kaln3d(const std::string& words) {
        const fs::path errorFile = folder / "stderr.txt";
        const test::ProgramRun r =
            runShell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                     quoted(KALN3D_EXECUTABLE) + " " + words + " 2>" + quoted(errorFile.string()));
        const std::vector<uint8_t> e = fileBytes(errorFile);
        return {r.exitCode, std::string(e.begin(), e.end())};
    }
    CommandRun exportTo(const fs::path& input, const fs::path& output,
                        const std::string& options = {}) {
        return kaln3d("--export " + quoted(input.string()) + " " + quoted(output.string()) + " " +
                      options);
    }
    static QImage image(const fs::path& path) { return QImage(QString::fromStdString(path)); }

    test::ScratchFolder scratch{"kaln_export_cli_"};
    const fs::path folder = scratch.path();
    const fs::path cube = EXAMPLES / "cube.k3d";
};

// ---- raster pictures -----------------------------------------------------------------------

struct FormatCase {
    const char* extension;
    const char* magic; // the file's first bytes
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.extension;
}

class ExportFormats : public ExportCommand, public testing::WithParamInterface<FormatCase> {};

TEST_P(ExportFormats, EachExtensionWritesItsFormatAtTheSizeAsked) {
    const FormatCase k = GetParam();
    const fs::path out = folder / (std::string("cube") + k.extension);
    const CommandRun r = exportTo(cube, out, "--size 321x200");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    const std::vector<uint8_t> bytes = fileBytes(out);
    const std::string magic(k.magic);
    ASSERT_GE(bytes.size(), magic.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(magic.size())), magic);
    const std::string e = k.extension;
    if (e == ".svg" || e == ".pdf")
        return; // drawn by their readers below
    const QImage picture = image(out);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(321, 200));
}

INSTANTIATE_TEST_SUITE_P(Extensions, ExportFormats,
                         testing::Values(FormatCase{".png", "\x89PNG"},
                                         FormatCase{".jpg", "\xFF\xD8\xFF"},
                                         FormatCase{".JPEG", "\xFF\xD8\xFF"},
                                         FormatCase{".bmp", "BM"}, FormatCase{".svg", "<?xml"},
                                         FormatCase{".pdf", "%PDF"}),
                         [](const auto& info) { return std::string(info.param.extension + 1); });

struct RefusalCase {
    const char* name;
    const char* output;
    const char* options;
    int exitCode;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class ExportRefusals : public ExportCommand, public testing::WithParamInterface<RefusalCase> {};

// Every refusal is one line on stderr, an exit code of its own and no file.
TEST_P(ExportRefusals, OneLineAnExitCodeAndNoFile) {
    const RefusalCase k = GetParam();
    const fs::path out = folder / k.output;
    const CommandRun r = exportTo(cube, out, k.options);
    EXPECT_EQ(r.exitCode, k.exitCode) << r.errors;
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << r.errors;
    EXPECT_FALSE(fs::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportRefusals,
    testing::Values(RefusalCase{"unknown_extension", "cube.gif", "", 2},
                    RefusalCase{"transparent_jpeg", "cube.jpg", "--transparent", 2},
                    RefusalCase{"transparent_bitmap", "cube.bmp", "--transparent", 2},
                    RefusalCase{"samples_in_a_drawing", "cube.svg", "--samples 4", 2},
                    RefusalCase{"bad_samples", "cube.png", "--samples 0", 2},
                    RefusalCase{"too_many_samples", "cube.png", "--samples 99", 2},
                    RefusalCase{"unknown_option", "cube.png", "--sharper", 2},
                    RefusalCase{"unwritable", "no/cube.png", "", 1},
                    RefusalCase{"unwritable_drawing", "no/cube.pdf", "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportCommand, AMissingConstructionIsRefused) {
    const CommandRun r = exportTo(folder / "none.k3d", folder / "out.png");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(fs::exists(folder / "out.png"));
}

// --render keeps its plain frame unless asked for more, and takes the same options.
TEST_F(ExportCommand, RenderTakesSamplesTransparencyAndFit) {
    const fs::path plain = folder / "plain.png";
    const fs::path asExport = folder / "export.png";
    ASSERT_EQ(kaln3d("--render " + quoted(cube.string()) + " " + quoted(plain.string())).exitCode,
              0);
    ASSERT_EQ(exportTo(cube, asExport).exitCode, 0);
    // The same picture by either command.
    EXPECT_EQ(image(plain), image(asExport));

    const fs::path clear = folder / "clear.png";
    const CommandRun r = kaln3d("--render " + quoted(cube.string()) + " " + quoted(clear.string()) +
                                " --samples 4 --transparent --fit --size 300x200");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const QImage picture = image(clear);
    ASSERT_EQ(picture.size(), QSize(300, 200));
    ASSERT_TRUE(picture.hasAlphaChannel());
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(150, 100)), 255);
    EXPECT_EQ(kaln3d("--render " + quoted(cube.string()) + " " +
                     quoted((folder / "x.bmp").string()) + " --transparent")
                  .exitCode,
              2);
}

// A figure far from the origin is out of the saved view; with --fit it fills the picture,
// clear of its edges.
TEST_F(ExportCommand, FitBringsAFarFigureIntoThePicture) {
    test::Builder b;
    Element* a = b.point(40, 30, 5);
    Element* top = b.point(40, 30, 6);
    Element* axis = b.add(ET_LINE, {a, top});
    axis->visible = 0;
    Element* first = b.point(41, 30, 5);
    for (auto& e :
         makePolyhedron(ET_DODECAHEDRON, first, axis, {2, 0, 0x000000C0}, {2, 1, 0x00FF8000}))
        b.list.append(std::move(e));
    b.recompute();
    Construction c;
    c.backgroundColour = 0x00102030;
    // The axes are no part of the figure: Show all leaves them where they fall.
    c.view.axesShown = 0;
    c.installList(std::move(b.list));
    const fs::path file = folder / "far.k3d";
    ASSERT_TRUE(writeConstruction(c, file, 0));

    auto drawnPixels = [&](const QImage& picture, int ring, int& inRing) {
        int drawn = 0;
        inRing = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                if (qRed(p) == 0x30 && qGreen(p) == 0x20 && qBlue(p) == 0x10)
                    continue;
                ++drawn;
                inRing += x < ring || y < ring || x >= picture.width() - ring ||
                          y >= picture.height() - ring;
            }
        return drawn;
    };
    const fs::path saved = folder / "saved.png";
    const fs::path fitted = folder / "fitted.png";
    ASSERT_EQ(exportTo(file, saved, "--size 400x300").exitCode, 0);
    ASSERT_EQ(exportTo(file, fitted, "--size 400x300 --fit").exitCode, 0);
    int ring = 0;
    const int before = drawnPixels(image(saved), 8, ring);
    const int after = drawnPixels(image(fitted), 8, ring);
    // Saved: nothing in view; fitted: the dodecahedron takes a good part of the picture.
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 400 * 300 / 10);
    EXPECT_EQ(ring, 0);
}

// ---- vector pictures -----------------------------------------------------------------------

// The measure that a drawing looks like the frame: each picture's covered pixels (those
// that differ from the background by more than 40 in some channel, which leaves out the
// faint ends of fogged lines and the soft fringes antialiasing gives) and their outline
// pixels (covered, with an uncovered neighbour).
//   - coverage: at most 3 % of the covered pixels of either picture have no covered pixel of
//     the other within a pixel (a line a pixel to one side is the same line);
//   - edges: 95 % of either picture's outline pixels lie within 3 pixels of the other's
//     outline.
// The frame is drawn with the fixed subdivisions and 8 samples per pixel: the readers
// antialias, and a tube thinner than a pixel would otherwise come and go with the pixel grid.
struct Likeness {
    double coverageMismatch = 1.0; // share of covered pixels without a match
    double edgeFarthest95 = 1e9;   // pixels, the worse of both directions
};

std::vector<bool> coveredPixels(const QImage& picture, QRgb background) {
    std::vector<bool> covered(static_cast<std::size_t>(picture.width() * picture.height()));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            covered[static_cast<std::size_t>(y * picture.width() + x)] =
                std::abs(qRed(p) - qRed(background)) > 40 ||
                std::abs(qGreen(p) - qGreen(background)) > 40 ||
                std::abs(qBlue(p) - qBlue(background)) > 40;
        }
    return covered;
}

std::vector<bool> outlineOf(const std::vector<bool>& covered, int w, int h) {
    std::vector<bool> outline(covered.size());
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && covered[static_cast<std::size_t>(y * w + x)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            outline[static_cast<std::size_t>(y * w + x)] =
                at(x, y) && (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1));
    return outline;
}

// Distance in pixels (8 neighbours) from every pixel to the nearest set one.
std::vector<int> distanceTo(const std::vector<bool>& set, int w, int h) {
    std::vector<int> d(set.size(), 1 << 20);
    std::deque<int> queue;
    for (std::size_t i = 0; i < set.size(); ++i)
        if (set[i]) {
            d[i] = 0;
            queue.push_back(static_cast<int>(i));
        }
    while (!queue.empty()) {
        const int i = queue.front();
        queue.pop_front();
        const int x = i % w, y = i / w;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    continue;
                const auto n = static_cast<std::size_t>(ny * w + nx);
                if (d[n] > d[static_cast<std::size_t>(i)] + 1) {
                    d[n] = d[static_cast<std::size_t>(i)] + 1;
                    queue.push_back(static_cast<int>(n));
                }
            }
    }
    return d;
}

double percentile95(std::vector<int> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(0.95 * (values.size() - 1))];
}

Likeness likeness(const QImage& a, const QImage& b, QRgb background) {
    Likeness l;
    if (a.size() != b.size())
        return l;
    const int w = a.width(), h = a.height();
    const std::vector<bool> ca = coveredPixels(a, background), cb = coveredPixels(b, background);
    const std::vector<int> nearA = distanceTo(ca, w, h), nearB = distanceTo(cb, w, h);
    int covered = 0, unmatched = 0;
    for (std::size_t i = 0; i < ca.size(); ++i) {
        covered += ca[i] + cb[i];
        unmatched += (ca[i] && nearB[i] > 1) + (cb[i] && nearA[i] > 1);
    }
    l.coverageMismatch = covered ? double(unmatched) / covered : 0.0;
    const std::vector<bool> oa = outlineOf(ca, w, h), ob = outlineOf(cb, w, h);
    const std::vector<int> toA = distanceTo(oa, w, h), toB = distanceTo(ob, w, h);
    std::vector<int> fromA, fromB;
    for (std::size_t i = 0; i < oa.size(); ++i) {
        if (oa[i])
            fromA.push_back(toB[i]);
        if (ob[i])
            fromB.push_back(toA[i]);
    }
    l.edgeFarthest95 = std::max(percentile95(fromA), percentile95(fromB));
    return l;
}

QRgb backgroundOf(const fs::path& file) {
    ConstructionFileData data;
    EXPECT_EQ(readConstructionFile(file, data), LOAD_READ);
    const uint32_t c = data.header.backgroundColour;
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF),
                static_cast<int>(c >> 16 & 0xFF));
}

// What the construction shows as text: its name labels, numbers and coordinates.
std::vector<std::string> shownTexts(const fs::path& file) {
    Construction c;
    EXPECT_EQ(readConstruction(c, file), LOAD_READ);
    c.currentList().recompute(c.angleUnit);
    std::vector<std::string> texts;
    for (const DrawnNameLabel& l : drawnScene(c, false).labels)
        texts.push_back(l.text);
    for (const Element* e = c.currentList().head(); e; e = nextSkipping(e)) {
        if (!elementShown(*e, false))
            continue;
        if (e->kind == EK_NUMBER)
            texts.push_back(numberLabelText(static_cast<const NumberElement&>(*e), ""));
        if (e->kind == EK_COORDINATES)
            texts.push_back(coordinatesLabelText(static_cast<const CoordinatesElement&>(*e), ""));
    }
    return texts;
}

std::string textOfFile(const fs::path& path) {
    const std::vector<uint8_t> bytes = fileBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Drawn by librsvg and by poppler, every example's SVG and PDF look like the frame of the
// same view (--render with the fixed subdivisions, the reference pictures are drawn with),
// by the measure above; and their texts are text.
TEST_F(ExportCommand, DrawingsLookLikeTheFrameAndKeepTheirTexts) {
    constexpr int W = 400, H = 300;
    for (const fs::path& file : examples()) {
        const std::string name = file.stem().string();
        const fs::path frame = folder / (name + ".png");
        const fs::path svg = folder / (name + ".svg");
        const fs::path pdf = folder / (name + ".pdf");
        const fs::path fromSvg = folder / (name + ".svg.png");
        const fs::path fromPdf = folder / (name + "_pdf"); // pdftoppm adds ".png"
        ASSERT_EQ(kaln3d("--render " + quoted(file.string()) + " " + quoted(frame.string()) +
                         " --size 400x300 --full-detail --samples 8")
                      .exitCode,
                  0);
        ASSERT_EQ(exportTo(file, svg, "--size 400x300").exitCode, 0) << name;
        ASSERT_EQ(exportTo(file, pdf, "--size 400x300").exitCode, 0) << name;
        ASSERT_EQ(runShell("rsvg-convert -w 400 -h 300 " + quoted(svg.string()) + " -o " +
                           quoted(fromSvg.string()))
                      .exitCode,
                  0)
            << "rsvg-convert (librsvg2-bin) is needed";
        ASSERT_EQ(runShell("pdftoppm -r 96 -png -singlefile " + quoted(pdf.string()) + " " +
                           quoted(fromPdf.string()))
                      .exitCode,
                  0)
            << "pdftoppm (poppler-utils) is needed";
        const QImage reference = image(frame);
        const QRgb background = backgroundOf(file);
        for (const fs::path& drawn : {fromSvg, fs::path(fromPdf.string() + ".png")}) {
            const QImage picture = image(drawn).convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(picture.size(), QSize(W, H)) << drawn;
            const Likeness l = likeness(reference, picture, background);
            std::printf("%s: coverage mismatch %.3f, edges within %.0f px (95 %%)\n",
                        drawn.filename().c_str(), l.coverageMismatch, l.edgeFarthest95);
            EXPECT_LE(l.coverageMismatch, 0.03) << drawn;
            EXPECT_LE(l.edgeFarthest95, 3.0) << drawn;
        }
        // Texts are text: in the SVG as text elements, in the PDF as what a reader extracts.
        const std::string svgText = textOfFile(svg);
        const test::ProgramRun extracted = runShell("pdftotext " + quoted(pdf.string()) + " -");
        ASSERT_EQ(extracted.exitCode, 0);
        for (const std::string& t : shownTexts(file)) {
            EXPECT_NE(svgText.find(">" + t + "</text>"), std::string::npos) << name << ": " << t;
            EXPECT_NE(extracted.output.find(t), std::string::npos) << name << ": " << t;
        }
    }
}

// A transparent drawing has no background; an opaque one paints it first.
TEST_F(ExportCommand, ATransparentDrawingLeavesTheBackgroundOut) {
    const fs::path opaque = folder / "opaque.svg", clear = folder / "clear.svg";
    ASSERT_EQ(exportTo(cube, opaque, "--size 200x100").exitCode, 0);
    ASSERT_EQ(exportTo(cube, clear, "--size 200x100 --transparent").exitCode, 0);
    const fs::path opaquePng = folder / "opaque.png", clearPng = folder / "clear.png";
    ASSERT_EQ(
        runShell("rsvg-convert " + quoted(opaque.string()) + " -o " + quoted(opaquePng.string()))
            .exitCode,
        0);
    ASSERT_EQ(
        runShell("rsvg-convert " + quoted(clear.string()) + " -o " + quoted(clearPng.string()))
            .exitCode,
        0);
    EXPECT_EQ(qAlpha(image(opaquePng).pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(image(clearPng).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image(clearPng).pixel(199, 99)), 0);
}

} // namespace
} // namespace kaln
