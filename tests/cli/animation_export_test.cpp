#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include "document/construction.h"
#include "document/construction_file.h"
#include "export/animation_plan.h"
#include "model/elements/numbers.h"
#include "support/builder.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

// kaln3d --export … --sweep / --turn: the GIF decoded by ImageMagick, frame by frame, against
// --render of the same construction at the same moment; the PNG sequence likewise.

namespace kaln {
namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

test::ProgramRun program(const std::string& arguments) {
    return test::runShell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                          quoted(KALN3D_EXECUTABLE) + " " + arguments + " 2>&1");
}

// An odd colour, far from any the shading makes, for the moving segment drawn flat (unlit).
constexpr uint32_t SEGMENT_COLOUR = 0x00E08020; // 0x00BBGGRR
constexpr int WIDTH = 240;
constexpr int HEIGHT = 180;

// A parameter "t" from min to max moves the point (t, 0, 0), and a segment from the origin
// to it; the background no element shares.
void writeSweepFile(const fs::path& path, double value, double min = -1.0, double max = 2.0) {
    test::Builder b;
    auto* t = b.add<ParameterElement>(ET_PARAMETER, {});
    t->name = "t = ";
    t->value = value;
    t->min = min;
    t->max = max;
    auto* zero = b.add<ParameterElement>(ET_PARAMETER, {});
    zero->name = "zero = ";
    zero->visible = 0;
    Element* moving = b.add(ET_POINT_FROM_NUMBERS, {t, zero, zero});
    Element* origin = b.point(0, 0, 0);
    Element* segment = b.add(ET_SEGMENT, {origin, moving});
    segment->colour = SEGMENT_COLOUR;
    segment->shape = 1;
    segment->size = 4;
    b.recompute();
    Construction c;
    c.backgroundColour = 0x00402010;
    c.view.tilt = -30.0f;
    // Parallel: no depth fog, so the flat segment shows its own colour.
    c.view.projection = 1;
    c.installList(std::move(b.list));
    ASSERT_TRUE(writeConstruction(c, path, 0));
}

QImage load(const fs::path& path) {
    QImage image(QString::fromStdString(path.string()));
    return image.convertToFormat(QImage::Format_RGB32);
}

// How far two pictures of one size are apart: the mean of every pixel's largest channel
// difference.
double meanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 1e9;
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return sum / (a.width() * a.height());
}

class AnimationExport : public testing::Test {
  protected:
    // --render of the sweep file with t at `value`.
    QImage renderAt(double value) {
        const fs::path k3d = folder / ("at" + std::to_string(renders) + ".k3d");
        const fs::path png = folder / ("at" + std::to_string(renders++) + ".png");
        writeSweepFile(k3d, value);
        const test::ProgramRun run =
            program("--render " + quoted(k3d.string()) + " " + quoted(png.string()) + " --size " +
                    std::to_string(WIDTH) + "x" + std::to_string(HEIGHT));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return load(png);
    }
    // The GIF's frames as ImageMagick decodes them, whole (each drawn over the one before).
    std::vector<QImage> gifFrames(const fs::path& gif) {
        const test::ProgramRun count =
            test::runShell("identify -format '%s\\n' " + quoted(gif.string()) + " | wc -l");
        const test::ProgramRun run =
            test::runShell("convert " + quoted(gif.string()) + " -coalesce " +
                           quoted((folder / "frame-%04d.png").string()) + " 2>&1");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<QImage> frames;
        const int n = std::atoi(count.output.c_str());
        for (int k = 0; k < n; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%04d.png", k);
            frames.push_back(load(folder / name));
        }
        return frames;
    }

    test::ScratchFolder scratch{"kaln_animation_"};
    const fs::path folder = scratch.path();
    int renders = 0;
};

TEST_F(AnimationExport, GifHasTheFramesAskedForFromMinToMax) {
    const fs::path k3d = folder / "sweep.k3d";
    writeSweepFile(k3d, 0.5);
    const fs::path gif = folder / "sweep.gif";
    const test::ProgramRun run = program("--export " + quoted(k3d.string()) + " " +
                                         quoted(gif.string()) + " --sweep t --frames 7 --size " +
                                         std::to_string(WIDTH) + "x" + std::to_string(HEIGHT));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");
    const std::vector<QImage> frames = gifFrames(gif);
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[0].size(), QSize(WIDTH, HEIGHT));

    const QImage atMin = renderAt(-1.0);
    const QImage atMax = renderAt(2.0);
    // The two ends differ, so matching one is telling: each frame is far nearer its own
    // render than the other end's.
    const double apart = meanDifference(atMin, atMax);
    ASSERT_GT(apart, 0.3);
    EXPECT_LT(meanDifference(frames.front(), atMin), apart / 10);
    EXPECT_LT(meanDifference(frames.back(), atMax), apart / 10);
    EXPECT_LT(meanDifference(frames[3], renderAt(0.5)), apart / 10);
    // The palette kept the segment's and the background's own colours exactly.
    bool segmentColour = false;
    for (int y = 0; y < HEIGHT && !segmentColour; ++y)
        for (int x = 0; x < WIDTH && !segmentColour; ++x)
            segmentColour = frames.back().pixel(x, y) == qRgb(0x20, 0x80, 0xE0);
    EXPECT_TRUE(segmentColour);
    EXPECT_EQ(frames[2].pixel(WIDTH - 1, HEIGHT - 1), qRgb(0x10, 0x20, 0x40));
    // The construction itself is untouched.
    Construction after;
    ASSERT_EQ(readConstruction(after, k3d), LOAD_READ);
    EXPECT_EQ(findParameter(after.currentList(), "t")->value, 0.5);
}

TEST_F(AnimationExport, ThereAndBackTurnsAtTheMiddleFrame) {
    const fs::path k3d = folder / "sweep.k3d";
    writeSweepFile(k3d, 0.0);
    const fs::path gif = folder / "loop.gif";
    const test::ProgramRun run =
        program("--export " + quoted(k3d.string()) + " " + quoted(gif.string()) +
                " --sweep 't =' --frames 6 --back --size " + std::to_string(WIDTH) + "x" +
                std::to_string(HEIGHT));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<QImage> frames = gifFrames(gif);
    ASSERT_EQ(frames.size(), 6u);
    const double step = meanDifference(frames[0], frames[1]);
    ASSERT_GT(step, 0.05);
    EXPECT_LT(meanDifference(frames[0], renderAt(-1.0)), step / 10);
    EXPECT_LT(meanDifference(frames[3], renderAt(2.0)), step / 10);
    // One step before the start again, the same as one step after it.
    EXPECT_LT(meanDifference(frames[5], frames[1]), step / 10);
}

TEST_F(AnimationExport, PngSequenceIsTheRenderFrameByFrame) {
    const fs::path k3d = folder / "sweep.k3d";
    writeSweepFile(k3d, 0.0);
    const test::ProgramRun run = program(
        "--export " + quoted(k3d.string()) + " " + quoted((folder / "step.png").string()) +
        " --sweep t --frames 4 --size " + std::to_string(WIDTH) + "x" + std::to_string(HEIGHT));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const double values[] = {-1.0, 0.0, 1.0, 2.0};
    for (int k = 0; k < 4; ++k) {
        const fs::path frame = folder / ("step-000" + std::to_string(k + 1) + ".png");
        ASSERT_TRUE(fs::exists(frame)) << frame;
        EXPECT_EQ(load(frame), renderAt(values[k])) << k;
    }
    EXPECT_FALSE(fs::exists(folder / "step-0005.png"));
}

TEST_F(AnimationExport, TurnIsOneFullTurnOfTheView) {
    const fs::path k3d = folder / "sweep.k3d";
    writeSweepFile(k3d, 0.0);
    const test::ProgramRun run = program(
        "--export " + quoted(k3d.string()) + " " + quoted((folder / "turn.gif").string()) +
        " --turn --frames 8 --size " + std::to_string(WIDTH) + "x" + std::to_string(HEIGHT));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<QImage> frames = gifFrames(folder / "turn.gif");
    ASSERT_EQ(frames.size(), 8u);
    const QImage start = renderAt(0.0);
    // A quarter turn later the segment points elsewhere.
    const double quarter = meanDifference(frames[2], start);
    EXPECT_GT(quarter, 0.1);
    EXPECT_LT(meanDifference(frames[0], start), quarter / 10);
}

TEST_F(AnimationExport, RefusesWhatItCannotAnimate) {
    const fs::path k3d = folder / "sweep.k3d";
    writeSweepFile(k3d, 0.0);
    const std::string head =
        "--export " + quoted(k3d.string()) + " " + quoted((folder / "out.gif").string()) + " ";
    struct Case {
        std::string options;
        const char* says;
    };
    for (const Case& c :
         {Case{"--sweep s --frames 5", "no parameter named s"}, Case{"--sweep t", "--frames"},
          Case{"--sweep t --frames 1", "--frames"}, Case{"--sweep t --turn --frames 5", "either"},
          Case{"--sweep t --frames 5 --size 0x10", "--size"},
          Case{"--turn --frames 5 --thickness 2", "unknown option"}}) {
        SCOPED_TRACE(c.options);
        const test::ProgramRun run = program(head + c.options);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(folder / "out.gif"));
    }
}

} // namespace
} // namespace kaln
