/*
 * Runs the built program with --render as a child process and checks its exit code, its standard
 * error and the picture it leaves. The fixture chooses an input construction and reads the
 * background colour back from it; run() then builds a shell command, starts it and collects the
 * result, and the tests decode the output with QImage or compare its bytes. Each test has its own
 * scratch folder, in which every run writes its errors to the same stderr.txt, so an earlier run's
 * errors survive only in its RunResult.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include "document/construction.h"
#include "document/construction_file.h"
#include "model/catalogue.h"
#include "model/elements/compounds.h"
#include "support/builder.h"
#include "support/ordinary_user.h"
#include "support/scratch_folder.h"
#include "support/special_files.h"

namespace kaln {
namespace {

namespace fs = std::filesystem;
using test::fileBytes;

// exitCode keeps -1 when the shell did not end normally. Real exit codes are 0 to 255, so -1
// matches no expected one.
struct RunResult {
    int exitCode = -1;
    std::string errors;
};

// Makes one shell word of any path. Nothing is special between single quotes but the quote itself,
// which has to close the word, add an escaped quote and open it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The stream closes when it goes out of scope, so the bytes are on file before the program is
// started on them.
void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A cube on the z axis, saved with a background that no element or axis colour shares.
constexpr uint32_t TEST_BACKGROUND = 0x00603010;

// Must return void, as ASSERT_TRUE needs. A failed assertion leaves only this function, and SetUp
// carries on to its own check of the file.
void writeCubeFile(const fs::path& path) {
    test::Builder b;
    Element* a = b.point(0, 0, 0);
    Element* c = b.point(0, 0, 1);
    Element* axis = b.add(ET_LINE, {a, c});
    // The first vertex lies at distance 1 from the axis, which runs from (0,0,0) to (0,0,1).
    Element* first = b.point(1, 0, 0);
    for (auto& e : makePolyhedron(ET_CUBE, first, axis, {1, 0, 0x000000C0}, {2, 1, 0x0000FF00}))
        b.list.append(std::move(e));
    Construction construction;
    construction.backgroundColour = TEST_BACKGROUND;
    construction.installList(std::move(b.list));
    ASSERT_TRUE(writeConstruction(construction, path, 0));
}

class RenderCommand : public testing::Test {
  protected:
    // A fatal failure in here makes GoogleTest skip the test body, so the tests can rely on input
    // being readable and background being set.
    void SetUp() override {
        // The shipped example when there is one, else a cube of our own.
        const fs::path example = fs::path(KALN_SOURCE_DIR) / "examples" / "cube.k3d";
        if (fs::exists(example)) {
            input = example;
        } else {
            input = folder / "cube.k3d";
            writeCubeFile(input);
        }
        // The colour comes from the file and not from TEST_BACKGROUND, because the shipped example
        // may have another one.
        ConstructionFileData data;
        ASSERT_EQ(readConstructionFile(input, data), LOAD_READ);
        background = data.header.backgroundColour;
    }
    // Runs the real program with no display of any kind reachable, its standard output
    // going where `output` says.
    RunResult run(const std::string& arguments, const std::string& output = "/dev/null",
                  const std::string& asUser = "") {
        const fs::path errorFile = folder / "stderr.txt";
        // arguments, output and asUser go in as they are, so callers quote their own paths. asUser
        // is a command prefix of several words that must end in a blank; env then starts that
        // prefix, which starts the program. The shell opens both redirections itself, so they are
        // opened as the user running the tests even when asUser names another.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                    asUser + quoted(KALN3D_EXECUTABLE) + " --render " + arguments +
                                    " >" + output + " 2>" + quoted(errorFile.string());
        RunResult result;
        // system() returns a wait status, not the exit code, hence the two macros.
        const int status = std::system(command.c_str());
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
        const std::vector<uint8_t> e = fileBytes(errorFile);
        result.errors.assign(e.begin(), e.end());
        return result;
    }

    // The stored colour has red in its lowest byte: 0x00603010 is red 16, green 48, blue 96. Each
    // channel may be off by 2 to allow for rounding while drawing.
    void expectBackgroundAt(const QImage& image, int x, int y) const {
        const QRgb p = image.pixel(x, y);
        const int r = static_cast<int>(background & 0xFF);
        const int g = static_cast<int>(background >> 8 & 0xFF);
        const int b = static_cast<int>(background >> 16 & 0xFF);
        EXPECT_NEAR(qRed(p), r, 2) << x << ", " << y;
        EXPECT_NEAR(qGreen(p), g, 2) << x << ", " << y;
        EXPECT_NEAR(qBlue(p), b, 2) << x << ", " << y;
    }

    // scratch has to stay declared before folder: members are initialised in this order, and
    // folder takes its path from scratch.
    test::ScratchFolder scratch{"kaln_render_"};
    const fs::path folder = scratch.path();
    fs::path input;
    uint32_t background = 0;
};

TEST_F(RenderCommand, DefaultSizePngWithoutADisplay) {
    const fs::path out = folder / "cube.png";
    const RunResult r = run(quoted(input.string()) + " " + quoted(out.string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.errors, "");

    const QImage image(QString::fromStdString(out.string()), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1024);
    EXPECT_EQ(image.height(), 768);
    expectBackgroundAt(image, 0, 0);
    expectBackgroundAt(image, 1023, 767);
    // The cube in the middle of the view is drawn: not every pixel is background.
    bool drawn = false;
    // Looks at every fourth pixel each way, at most 256 x 192 of them, and stops at the first that
    // differs from the corner, which was compared with the background above.
    for (int y = 0; y < image.height() && !drawn; y += 4)
        for (int x = 0; x < image.width() && !drawn; x += 4)
            drawn = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(drawn);
}

// --full-detail draws the fixed meshes; without it a sphere gets fewer stacks and its pole
// turned to the viewer, which shows as small changes of its shading.
TEST_F(RenderCommand, FullDetailIsAnOptionOfItsOwn) {
    const fs::path example = fs::path(KALN_SOURCE_DIR) / "examples" / "sphere_cut_by_plane.k3d";
    if (!fs::exists(example))
        GTEST_SKIP() << "no sphere example";
    const fs::path adaptiveOut = folder / "adaptive.png";
    const fs::path fullOut = folder / "full.png";
    const std::string in = quoted(example.string());
    ASSERT_EQ(run(in + " " + quoted(adaptiveOut.string()) + " --size 400x300").exitCode, 0);
    // The option stands between the two file names here, while --size follows them, so both
    // positions have to be accepted.
    const RunResult r = run(in + " --full-detail " + quoted(fullOut.string()) + " --size 400x300");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    const QImage adaptive(QString::fromStdString(adaptiveOut.string()), "PNG");
    const QImage full(QString::fromStdString(fullOut.string()), "PNG");
    ASSERT_EQ(full.size(), QSize(400, 300));
    // The loop below reads both pictures by the size of one, so they must agree first.
    ASSERT_EQ(adaptive.size(), full.size());
    int changed = 0;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            changed += full.pixel(x, y) != adaptive.pixel(x, y);
    EXPECT_GT(changed, 0);
    // Of the 120000 pixels fewer than 12000 may change: the shading differs a little, but the
    // picture stays the same.
    EXPECT_LT(changed, full.width() * full.height() / 10);
}

TEST_F(RenderCommand, SizeOptionAndBitmapByExtension) {
    const fs::path out = folder / "small.bmp";
    const RunResult r =
        run(quoted(input.string()) + " " + quoted(out.string()) + " --size 321x200");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const std::vector<uint8_t> b = fileBytes(out);
    // At 24 bits a pixel a row takes 321 * 3 = 963 bytes, padded to a multiple of four, and 54
    // bytes of headers come first: 192854 in all. A width divisible by four would not show the
    // padding.
    ASSERT_EQ(b.size(), 54u + 964u * 200u); // 321 pixels: rows of 964 bytes
    EXPECT_EQ(b[0], 'B');
    const QImage image(QString::fromStdString(out.string()));
    ASSERT_EQ(image.size(), QSize(321, 200));
    expectBackgroundAt(image, 320, 0);
}

// --scale draws texts as a screen of that many device pixels per pixel would: the cube's
// volume number, in the top-left corner, comes twice as tall at scale 2.
TEST_F(RenderCommand, ScaleOptionEnlargesTheTexts) {
    // Measures the rows from the first to the last light pixel in the top-left 200 x 80 pixels;
    // light rows 10 to 21 give 12. With no light pixel the result is negative, minus the image
    // height. The exit code is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    auto numberHeight = [&](const std::string& options) {
        const fs::path out = folder / "scaled.png";
        const RunResult r = run(quoted(input.string()) + " " + quoted(out.string()) + options);
        EXPECT_EQ(r.exitCode, 0) << r.errors;
        const QImage image(QString::fromStdString(out.string()));
        int top = image.height(), bottom = -1;
        for (int y = 0; y < std::min(image.height(), 80); ++y)
            for (int x = 0; x < std::min(image.width(), 200); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        return bottom - top + 1;
    };
    // The cube written in its place has no number.
    if (!fs::exists(fs::path(KALN_SOURCE_DIR) / "examples" / "cube.k3d"))
        GTEST_SKIP() << "no cube example with its volume number";
    const int single = numberHeight(" --size 400x300");
    const int doubled = numberHeight(" --size 800x600 --scale 2");
    // Stops when no number was found or only a speck, since doubling that would prove nothing.
    ASSERT_GT(single, 4);
    EXPECT_NEAR(doubled, 2 * single, 3) << single;
}

// A pipe, a socket (as a device would be), a folder or a link to nothing where the picture
// should go: refused with the cannot-write line before anything is rendered, and left as it
// was.
TEST_F(RenderCommand, AnOutputThatIsNoRegularFileIsRefused) {
    for (const test::SpecialFileCase& c : test::specialFileCases()) {
        SCOPED_TRACE(c.name);
        const fs::path out = folder / (std::string(c.name) + ".png");
        ASSERT_TRUE(test::makeSpecialFile(c.kind, out));
        const mode_t before = test::entryType(out);
        // Taken before the run, so that a temporary file left beside the output would show up.
        // stderr.txt is dropped from both lists: the first run creates it, and later rounds find
        // it already there.
        const std::vector<std::string> entries = scratch.entries();
        const RunResult r = run(quoted(input.string()) + " " + quoted(out.string()));
        EXPECT_EQ(r.exitCode, 2) << r.errors;
        EXPECT_EQ(r.errors, "kaln3d: cannot write " + out.string() + "\n");
        EXPECT_EQ(test::entryType(out), before);
        std::vector<std::string> after = scratch.entries();
        std::erase(after, "stderr.txt");
        std::vector<std::string> expected = entries;
        std::erase(expected, "stderr.txt");
        EXPECT_EQ(after, expected);
    }
}

// As an ordinary user: a picture the user may not write is refused, not replaced.
TEST_F(RenderCommand, AnOutputTheUserMayNotWriteIsRefused) {
    const fs::path out = folder / "old.png";
    writeBytes(out, {'o', 'l', 'd'});
    std::string asUser;
    // Root may write to a file whatever its mode, so under root the program is started as an
    // ordinary user through setpriv. That user also gets the folder: replacing a file by renaming
    // needs rights on the folder only, so the file's own mode is what has to stop the program.
    if (::geteuid() == 0) {
        ASSERT_TRUE(test::giveToOrdinaryUser(folder));
        ASSERT_TRUE(test::giveToOrdinaryUser(out));
        asUser = "setpriv --reuid=" + std::to_string(test::ordinaryUserId()) +
                 " --regid=" + std::to_string(test::ordinaryGroupId()) + " --clear-groups ";
    }
    ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(out.c_str(), &before), 0);
    const RunResult r =
        run(quoted(input.string()) + " " + quoted(out.string()), "/dev/null", asUser);
    EXPECT_EQ(r.exitCode, 2) << r.errors;
    EXPECT_EQ(r.errors, "kaln3d: cannot write " + out.string() + "\n");
    EXPECT_EQ(fileBytes(out), (std::vector<uint8_t>{'o', 'l', 'd'}));
    struct stat after {};
    ASSERT_EQ(::stat(out.c_str(), &after), 0);
    // The same inode means that the file was not swapped for a new one with equal contents.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(RenderCommand, ALinkToAPictureIsWrittenThroughAndStaysALink) {
    const fs::path target = folder / "picture.png";
    const fs::path link = folder / "link.png";
    // Three bytes that are no picture, so a 40 x 30 image read from the target later can only come
    // from this run.
    writeBytes(target, {'o', 'l', 'd'});
    fs::create_symlink(target, link);
    const RunResult r = run(quoted(input.string()) + " " + quoted(link.string()) + " --size 40x30");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(QImage(QString::fromStdString(target.string()), "PNG").size(), QSize(40, 30));
}

// "-" is standard output, by name only.
TEST_F(RenderCommand, DashWritesThePictureToStandardOutput) {
    const fs::path out = folder / "piped.png";
    // The shell sends standard output to the file; run() inserts that path unquoted, so it is
    // quoted here.
    const RunResult r = run(quoted(input.string()) + " - --size 64x48", quoted(out.string()));
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    const QImage image(QString::fromStdString(out.string()), "PNG");
    EXPECT_EQ(image.size(), QSize(64, 48));
    EXPECT_FALSE(fs::exists(folder / "-"));
}

// name selects the branch in the test body and also becomes part of the test's name, so it must be
// unique and hold only letters, digits or underscores.
struct FailureCase {
    const char* name;
    int exitCode;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderCommandFailures : public RenderCommand,
                              public testing::WithParamInterface<FailureCase> {};

TEST_P(RenderCommandFailures, ExitCodeAndOneLineMessage) {
    const FailureCase c = GetParam();
    const fs::path out = folder / "out.png";
    // Starts as a command that would succeed; each branch spoils one thing in it.
    std::string arguments = quoted(input.string()) + " " + quoted(out.string());
    const std::string name = c.name;
    if (name == "missing") {
        arguments = quoted((folder / "none.k3d").string()) + " " + quoted(out.string());
    } else if (name == "notConstruction") {
        writeBytes(folder / "text.k3d", {'h', 'e', 'l', 'l', 'o', '\n'});
        arguments = quoted((folder / "text.k3d").string()) + " " + quoted(out.string());
    } else if (name == "newer") {
        std::vector<uint8_t> bytes = fileBytes(input);
        // The version follows two four-byte fields and the product bytes. The size check below
        // keeps the patch inside the vector.
        const std::size_t versionAt = 4 + 4 + sizeof FILE_PRODUCT;
        ASSERT_GT(bytes.size(), versionAt + 4);
        // Rounds up to the next whole thousand, as 2014 would become 3000, and stores it lowest
        // byte first: B8 0B 00 00.
        const uint32_t newer = (FILE_FORMAT_VERSION / 1000 + 1) * 1000;
        for (int i = 0; i < 4; ++i)
            bytes[versionAt + static_cast<std::size_t>(i)] = static_cast<uint8_t>(newer >> (8 * i));
        writeBytes(folder / "newer.k3d", bytes);
        arguments = quoted((folder / "newer.k3d").string()) + " " + quoted(out.string());
    } else if (name == "badSize") {
        arguments += " --size 0x100";
    } else if (name == "badScale") {
        arguments += " --scale 0";
    } else if (name == "oneFile") {
        arguments = quoted(input.string());
    } else if (name == "unwritable") {
        // The folder "no" does not exist. This ends with code 1, unlike the refused outputs above,
        // which end with 2.
        arguments = quoted(input.string()) + " " + quoted((folder / "no" / "out.png").string());
    }

    const RunResult r = run(arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.errors;
    ASSERT_FALSE(r.errors.empty());
    // The first line break is also the last character, so there is exactly one line. The check for
    // emptiness has to come first, or size() - 1 would wrap around.
    EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << r.errors;
    EXPECT_FALSE(fs::exists(out));
}

INSTANTIATE_TEST_SUITE_P(RenderCommandCases, RenderCommandFailures,
                         testing::Values(FailureCase{"missing", 2}, FailureCase{"newer", 3},
                                         FailureCase{"notConstruction", 4},
                                         FailureCase{"badSize", 2}, FailureCase{"badScale", 2},
                                         FailureCase{"oneFile", 2}, FailureCase{"unwritable", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kaln
