/*
 * Turns the shared picture options into settings and draws a construction off-screen with them. A
 * command first feeds its words to readPictureOption, then loads the construction, and then
 * creates a PictureSession, which provides the Qt application, silences Qt's messages and finds
 * the text for undefined numbers. For a raster picture, start must succeed before render is
 * called; a drawing needs only the session itself and its frame inputs. Failures come back as a
 * text in the caller's error string or, when loading, as an exit code.
 */
#include "cli/picture_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>

#include "cli/command_line.h"
#include "document/app_settings.h"
#include "document/construction_file.h"
#include "services/language_table.h"
#include "services/settings_store.h"
#include "services/text_keys.h"
#include "view/show_all.h"

namespace kaln {

namespace {

// Larger frames exceed what off-screen buffers of common drivers allow.
constexpr int MAX_SIDE = 16384;
constexpr double MIN_SCALE = 0.25;
constexpr double MAX_SCALE = 8.0;

// Accepts a whole number from low to high with nothing after it; on failure `out` keeps its value.
bool parseInt(std::string_view text, int low, int high, int& out) {
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || v < low ||
        v > high)
        return false;
    out = v;
    return true;
}

// "WxH" with both sides between 1 and MAX_SIDE.
bool parseSize(std::string_view text, int& width, int& height) {
    // Splits at the first x, so "800x600" gives 800 and 600, while "8x6x4" leaves "6x4" for the
    // height and is refused.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return false;
    // Both sides are read into locals, so a bad height never leaves a new width behind.
    int w = 0;
    int h = 0;
    if (!parseInt(text.substr(0, x), 1, MAX_SIDE, w) ||
        !parseInt(text.substr(x + 1), 1, MAX_SIDE, h))
        return false;
    width = w;
    height = h;
    return true;
}

// Gives an empty view when no word follows. The callers refuse empty text, so a missing value and
// a malformed one get the same message.
std::string_view valueAfter(const std::vector<std::string>& args, std::size_t i) {
    return i + 1 < args.size() ? std::string_view(args[i + 1]) : std::string_view();
}

} // namespace

// Tries to read one option at args[i]. After an option with a value, `i` rests on that value, so
// the caller's loop increment reaches the next option. On NotMine nothing has changed, and the
// caller decides what the word means.
OptionRead readPictureOption(const std::vector<std::string>& args, std::size_t& i,
                             PictureOptions& out, std::string& error) {
    const std::string& word = args[i];
    if (word == "--size") {
        if (!parseSize(valueAfter(args, i), out.width, out.height)) {
            error = "--size needs WxH, each side from 1 to " + std::to_string(MAX_SIDE);
            return OptionRead::Failed;
        }
        ++i;
        return OptionRead::Read;
    }
    if (word == "--scale") {
        const std::string_view text = valueAfter(args, i);
        double s = 0.0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), s);
        // The negated range test also refuses NaN, which from_chars can read from "nan".
        if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
            !(s >= MIN_SCALE && s <= MAX_SCALE)) {
            error = "--scale needs a number from 0.25 to 8";
            return OptionRead::Failed;
        }
        out.scale = s;
        ++i;
        return OptionRead::Read;
    }
    if (word == "--samples") {
        if (!parseInt(valueAfter(args, i), 1, MAX_PICTURE_SAMPLES, out.samples)) {
            error =
                "--samples needs a whole number from 1 to " + std::to_string(MAX_PICTURE_SAMPLES);
            return OptionRead::Failed;
        }
        ++i;
        return OptionRead::Read;
    }
    if (word == "--full-detail") {
        out.fullDetail = true;
        return OptionRead::Read;
    }
    if (word == "--transparent") {
        out.transparent = true;
        return OptionRead::Read;
    }
    if (word == "--fit") {
        out.fit = true;
        return OptionRead::Read;
    }
    return OptionRead::NotMine;
}

const char* pictureOptionsUsage() {
    return "[--size WxH] [--scale S] [--samples N] [--transparent] [--fit] [--full-detail]";
}

// Reads the file and recomputes its current list with the construction's own angle unit, so that
// callers get it ready to draw. On failure the reason has already been printed, and the caller
// only has to return the code.
int loadConstructionForCommand(const std::string& path, Construction& construction) {
    if (const int failure = reportLoadFailure(readConstruction(construction, path), path))
        return failure;
    construction.setPath(path);
    construction.isNew = false;
    construction.currentList().recompute(construction.angleUnit);
    return FILE_COMMAND_OK;
}

// Qt's own diagnostics (a missing runtime folder and the like) would break the promise of
// silence on success and of one line on failure.
struct PictureSession::Quiet {
    // Installs a handler that drops every message and keeps the former one, which the destructor
    // puts back.
    QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    ~Quiet() { qInstallMessageHandler(previous); }
};

// The silence is set up in the initializer list, before the body creates the application, so
// messages from Qt's startup are dropped too.
PictureSession::PictureSession() : quiet_(std::make_unique<Quiet>()) {
    // Labels and texts are drawn with Qt's fonts, which need a GUI application; the
    // off-screen platform gives one without any display.
    static int argc = 3;
    // QGuiApplication keeps using argc and argv for as long as it lives, so they are static and
    // outlast this constructor. They are arrays because argv needs writable characters.
    static char program[] = "kaln3d";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {program, platformOption, platform, nullptr};
    // Qt allows one application object per process, so an existing one is used and not owned here.
    if (!QCoreApplication::instance())
        application_ = std::make_unique<QGuiApplication>(argc, argv);
    // Numbers without a value say so in the user's language, as in the window; without any
    // language file they show nothing in its place.
    const QtSettingsStore store;
    AppSettings settings;
    settings.load(store);
    if (applicationLanguage().loadAtStartup(settings.current().language))
        invalidValueText_ = textOf(TXT_UNDEFINED);
}

// Defined here because destroying quiet_ needs the complete Quiet type.
PictureSession::~PictureSession() = default;

bool PictureSession::start(std::string& error) {
    return renderer_.initialize(error);
}

FrameInputs PictureSession::frameInputs(const PictureOptions& options) const {
    FrameInputs inputs;
    inputs.fullDetail = options.fullDetail;
    inputs.pixelRatio = options.scale;
    // 96 pixels per inch stand for scale 1: scale 1.5 gives 144, and the limits 0.25 and 8 give 24
    // and 768.
    inputs.screenPixelsPerInch = static_cast<int>(std::lround(96 * options.scale));
    inputs.invalidValueText = invalidValueText_;
    return inputs;
}

void fitForPicture(Construction& construction, const PictureOptions& options) {
    showAll(construction, options.width, options.height, /*showHidden=*/false, options.scale);
}

QImage PictureSession::render(Construction& construction, const PictureOptions& options,
                              std::string& error) {
    // Fitting works on the construction itself, so it has to come before the frame is drawn.
    if (options.fit)
        fitForPicture(construction, options);
    const FrameInputs inputs = frameInputs(options);
    QImage frame;
    const int side = renderer_.maxFramebufferSide();
    // The plain path serves only one sample, an opaque background and sides within the framebuffer
    // limit. With a limit of 8192, a width of 10000 goes through renderPicture instead.
    if (options.samples <= 1 && !options.transparent && options.width <= side &&
        options.height <= side) {
        // The plain frame, as --render has always drawn it.
        frame = renderer_.render(construction, inputs, options.width, options.height);
    } else {
        PictureSpec request;
        request.width = options.width;
        request.height = options.height;
        request.samples = options.samples;
        request.transparent = options.transparent;
        frame = renderer_.renderPicture(construction, inputs, request, error);
        if (frame.isNull())
            return frame;
    }
    // The plain path has no error text of its own, so a null frame gets one here. A frame of
    // another size also counts as a failure, never as a smaller picture.
    if (frame.isNull() || frame.width() != options.width || frame.height() != options.height) {
        error =
            "no frame of " + std::to_string(options.width) + "x" + std::to_string(options.height);
        return {};
    }
    return frame;
}

} // namespace kaln
