// kaln3d --render FILE.k3d OUT.png [--size WxH] [--full-detail] [--scale S]: reads a
// construction, recomputes it with its own angle unit and renders its saved view off-screen
// into an image file, without a display; --full-detail draws every quadric with its fixed
// subdivisions; --scale draws texts, flat points and lines S times as large, as a screen
// of S device pixels per pixel would (with --size S times the window's, its picture).
// OUT "-" writes the PNG to standard output.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>

#include "cli/command_line.h"
#include "document/construction.h"
#include "document/construction_file.h"
#include "document/file_access.h"
#include "services/language_table.h"
#include "services/settings_store.h"
#include "services/text_keys.h"
#include "view/image_export.h"
#include "view/offscreen_renderer.h"

namespace kaln {

namespace {

// Beyond the codes every file command shares.
constexpr int RENDER_FAILED = 5;

constexpr int DEFAULT_RENDER_WIDTH = 1024;
constexpr int DEFAULT_RENDER_HEIGHT = 768;
// Larger frames exceed what off-screen buffers of common drivers allow.
constexpr int MAX_RENDER_SIDE = 16384;
constexpr double MIN_RENDER_SCALE = 0.25;
constexpr double MAX_RENDER_SCALE = 8.0;
// The output name that stands for standard output.
constexpr char STANDARD_OUTPUT[] = "-";

struct RenderArguments {
    std::string input;
    std::string output;
    int width = DEFAULT_RENDER_WIDTH;
    int height = DEFAULT_RENDER_HEIGHT;
    bool fullDetail = false;
    double scale = 1.0;
};

bool parseSide(std::string_view text, int& side) {
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < 1 || v > MAX_RENDER_SIDE)
        return false;
    side = v;
    return true;
}

// "WxH" with both sides between 1 and MAX_RENDER_SIDE.
bool parseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return false;
    int w = 0;
    int h = 0;
    if (!parseSide(text.substr(0, x), w) || !parseSide(text.substr(x + 1), h))
        return false;
    width = w;
    height = h;
    return true;
}

bool parseArguments(const std::vector<std::string>& args, RenderArguments& out,
                    std::string& error) {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--size") {
            if (i + 1 >= args.size() || !parseSize(args[i + 1], out.width, out.height)) {
                error = "--size needs WxH, each side from 1 to " + std::to_string(MAX_RENDER_SIDE);
                return false;
            }
            ++i;
        } else if (args[i] == "--full-detail") {
            out.fullDetail = true;
        } else if (args[i] == "--scale") {
            double s = 0.0;
            const std::string_view text = i + 1 < args.size() ? args[i + 1] : std::string_view();
            const auto r = std::from_chars(text.data(), text.data() + text.size(), s);
            if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
                !(s >= MIN_RENDER_SCALE && s <= MAX_RENDER_SCALE)) {
                error = "--scale needs a number from 0.25 to 8";
                return false;
            }
            out.scale = s;
            ++i;
        } else if (args[i].starts_with("--")) {
            error = "unknown option " + args[i] + " for --render";
            return false;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) {
        error = "--render needs a construction file and an output image";
        return false;
    }
    out.input = files[0];
    out.output = files[1];
    return true;
}

} // namespace

int runRenderCommand(const std::vector<std::string>& args) {
    RenderArguments a;
    std::string error;
    if (!parseArguments(args, a, error)) {
        std::fprintf(stderr, "kaln3d: %s\n", error.c_str());
        return FILE_CANNOT_OPEN;
    }

    // An output that cannot be written is refused before any rendering: a pipe, a device or
    // a folder by that name is never replaced by a picture, and standard output is only
    // written when asked for by name, and not onto a terminal.
    const bool toStandardOutput = a.output == STANDARD_OUTPUT;
    if (toStandardOutput ? ::isatty(STDOUT_FILENO) == 1
                         : checkSaveTarget(a.output) != SaveTarget::Writable) {
        std::fprintf(stderr, "kaln3d: cannot write %s\n",
                     toStandardOutput ? "the picture onto a terminal" : a.output.c_str());
        return FILE_CANNOT_OPEN;
    }

    Construction construction;
    if (const int failure = reportLoadFailure(readConstruction(construction, a.input), a.input))
        return failure;
    construction.setPath(a.input);
    construction.isNew = false;
    construction.currentList().recompute(construction.angleUnit);

    // Qt's own diagnostics (a missing runtime folder and the like) would break the promise
    // of silence on success and of one line on failure.
    const QtMessageHandler previousHandler =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    struct RestoreHandler {
        QtMessageHandler handler;
        ~RestoreHandler() { qInstallMessageHandler(handler); }
    } restoreHandler{previousHandler};

    // Labels and texts are drawn with Qt's fonts, which need a GUI application; the
    // off-screen platform gives one without any display.
    std::unique_ptr<QGuiApplication> application;
    int argc = 3;
    char program[] = "kaln3d";
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    char* argv[] = {program, platformOption, platform, nullptr};
    if (!QCoreApplication::instance())
        application = std::make_unique<QGuiApplication>(argc, argv);

    OffscreenRenderer renderer;
    if (!renderer.initialize(error)) {
        std::fprintf(stderr, "kaln3d: rendering failed: %s\n", error.c_str());
        return RENDER_FAILED;
    }
    // Numbers without a value say so in the user's language, as in the window; without any
    // language file they show nothing in its place.
    const QtSettingsStore store;
    AppSettings settings;
    settings.load(store);
    FrameInputs inputs;
    inputs.fullDetail = a.fullDetail;
    inputs.pixelRatio = a.scale;
    inputs.screenPixelsPerInch = static_cast<int>(std::lround(96 * a.scale));
    if (applicationLanguage().loadAtStartup(settings.current().language))
        inputs.invalidValueText = textOf(TXT_UNDEFINED);
    const QImage frame = renderer.render(construction, inputs, a.width, a.height);
    if (frame.isNull() || frame.width() != a.width || frame.height() != a.height) {
        std::fprintf(stderr, "kaln3d: rendering failed: no frame of %dx%d\n", a.width, a.height);
        return RENDER_FAILED;
    }

    if (toStandardOutput) {
        const std::vector<uint8_t> png = encodeImage(frame, ImageFormat::Png);
        if (png.empty()) {
            std::fprintf(stderr, "kaln3d: rendering failed: the image cannot be encoded\n");
            return RENDER_FAILED;
        }
        if (!writeAll(STDOUT_FILENO, png)) {
            std::fprintf(stderr, "kaln3d: cannot write to standard output\n");
            return FILE_OUTPUT_FAILED;
        }
        return FILE_COMMAND_OK;
    }
    switch (saveImageFile(frame, a.output, imageFormatForPath(a.output, ImageFormat::Png))) {
    case ImageSaveResult::Saved: return FILE_COMMAND_OK;
    case ImageSaveResult::SurfaceFailed:
        std::fprintf(stderr, "kaln3d: rendering failed: the image cannot be encoded\n");
        return RENDER_FAILED;
    case ImageSaveResult::CannotCreateFile:
        std::fprintf(stderr, "kaln3d: cannot write %s\n", a.output.c_str());
        return FILE_OUTPUT_FAILED;
    }
    return RENDER_FAILED;
}

} // namespace kaln
