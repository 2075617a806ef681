// kaln3d --export FILE.k3d OUT.{gif,png} (--sweep NAME | --turn) --frames N [--back]
// [--size WxH] [--frame-time MS]: a parameter swept from its min to its max (and back with
// --back), or one full turn of the view, rendered off-screen without a display into an
// animated GIF or a numbered PNG sequence (OUT-0001.png, ...).

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>

#include "cli/command_line.h"
#include "cli/export_arguments.h"
#include "cli/export_command.h"
#include "document/construction.h"
#include "document/construction_file.h"
#include "document/file_access.h"
#include "export/animation_plan.h"
#include "services/language_table.h"
#include "services/settings_store.h"
#include "services/text_keys.h"
#include "view/animation_export.h"
#include "view/offscreen_renderer.h"

namespace kaln {

namespace {

constexpr int RENDER_FAILED = 5;

// The options after the two file names. framesGiven records that --frames was present, because
// settings.frames alone can't tell a given count from its initial value.
struct AnimationArguments {
    std::string sweep; // the parameter's name; empty for a turn
    bool turn = false;
    AnimationSettings settings;
    bool framesGiven = false;
};

// Reads the options that follow the input and output names, hence the start at index 2. It stops
// at the first problem with false and the message in `error`; `out` may then be partly filled. A
// repeated option overwrites the earlier value.
bool parseAnimationArguments(const std::vector<std::string>& args, AnimationArguments& out,
                             std::string& error) {
    out.settings.width = 640;
    out.settings.height = 480;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& word = args[i];
        // Tested before args[i + 1] is read, so an option standing last gives its message instead
        // of reading past the end.
        const bool hasValue = i + 1 < args.size();
        if (word == "--sweep") {
            if (!hasValue) {
                error = "--sweep needs the name of a parameter";
                return false;
            }
            // The next word is taken as it is, even when it looks like an option: "--sweep --turn"
            // asks for a parameter named "--turn".
            out.sweep = args[++i];
        } else if (word == "--turn") {
            out.turn = true;
        } else if (word == "--back") {
            out.settings.andBack = true;
        } else if (word == "--frames") {
            if (!hasValue || !parseNumber(args[i + 1], out.settings.frames) ||
                out.settings.frames < MIN_ANIMATION_FRAMES ||
                out.settings.frames > MAX_ANIMATION_FRAMES) {
                error = "--frames needs a count from " + std::to_string(MIN_ANIMATION_FRAMES) +
                        " to " + std::to_string(MAX_ANIMATION_FRAMES);
                return false;
            }
            out.framesGiven = true;
            // Steps over the value; otherwise the next round would refuse it as an unknown option.
            ++i;
        } else if (word == "--size") {
            if (!hasValue || !parseFrameSize(args[i + 1], MAX_ANIMATION_SIDE, out.settings.width,
                                             out.settings.height)) {
                error =
                    "--size needs WxH, each side from 1 to " + std::to_string(MAX_ANIMATION_SIDE);
                return false;
            }
            ++i;
        } else if (word == "--frame-time") {
            if (!hasValue || !parseNumber(args[i + 1], out.settings.frameMilliseconds) ||
                !animationSettingsValid(out.settings)) {
                error = "--frame-time needs milliseconds from 10 to 10000";
                return false;
            }
            ++i;
        } else {
            error = "unknown option " + word + " for an animation";
            return false;
        }
    }
    // True when both or neither are given. With --turn and a name it compares true with true, with
    // neither false with false; both are refused. An empty sweep name counts as no sweep.
    if (out.turn == !out.sweep.empty()) {
        error = "an animation is either --sweep NAME or --turn";
        return false;
    }
    if (!out.framesGiven) {
        error = "an animation needs --frames N";
        return false;
    }
    return true;
}

} // namespace

// Needs at least two entries in `args`, the input and the output, since both are read without a
// check. The cheap tests of options, format and target come before the construction is loaded and
// Qt is started, so a mistyped command fails early.
int runAnimationExport(const std::vector<std::string>& args) {
    const std::string& input = args[0];
    const std::string& output = args[1];
    AnimationArguments a;
    std::string error;
    if (!parseAnimationArguments(args, a, error)) {
        std::fprintf(stderr, "kaln3d: %s\n", error.c_str());
        return FILE_CANNOT_OPEN;
    }
    const std::optional<AnimationFormat> format = animationFormatForPath(output);
    if (!format) {
        std::fprintf(stderr, "kaln3d: %s is no animation format (.gif, .png)\n", output.c_str());
        return FILE_CANNOT_OPEN;
    }

    // A GIF is written to the output name itself, a PNG sequence to numbered names, so for PNG it
    // is the path of frame 1 that gets tested. The later frames are not tested here.
    const std::filesystem::path first = *format == AnimationFormat::Gif
                                            ? std::filesystem::path(output)
                                            : sequenceFramePath(output, 1, a.settings.frames);
    if (checkSaveTarget(first) != SaveTarget::Writable) {
        std::fprintf(stderr, "kaln3d: cannot write %s\n", first.string().c_str());
        return FILE_CANNOT_OPEN;
    }

    Construction construction;
    // Any nonzero code ends the run. reportLoadFailure has already printed the reason, so nothing
    // more is printed here.
    if (const int failure = reportLoadFailure(readConstruction(construction, input), input))
        return failure;
    construction.setPath(input);
    construction.isNew = false;
    construction.currentList().recompute(construction.angleUnit);
    // Stays null for a turn. It is dereferenced only in the sweep branch further down, which is
    // reached only after the name was found.
    ParameterElement* parameter = nullptr;
    if (!a.turn) {
        parameter = findParameter(construction.currentList(), a.sweep);
        if (!parameter) {
            std::fprintf(stderr, "kaln3d: %s has no parameter named %s\n", input.c_str(),
                         a.sweep.c_str());
            return FILE_CANNOT_OPEN;
        }
    }

    // As for --render: Qt's diagnostics stay quiet, and texts need a GUI application, which
    // the off-screen platform gives without a display.
    const QtMessageHandler previousHandler =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Puts the previous message handler back on every return path. Because it is declared before
    // the application and the renderer, it is destroyed after them, and messages from their
    // teardown are still swallowed.
    struct RestoreHandler {
        QtMessageHandler handler;
        ~RestoreHandler() { qInstallMessageHandler(handler); }
    } restoreHandler{previousHandler};
    std::unique_ptr<QGuiApplication> application;
    // Counts the three words of argv; the closing null is not included.
    int argc = 3;
    char program[] = "kaln3d";
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    char* argv[] = {program, platformOption, platform, nullptr};
    // Qt allows one application object per process, so one that already exists, for example when a
    // test calls this function, is used and left alone.
    if (!QCoreApplication::instance())
        application = std::make_unique<QGuiApplication>(argc, argv);

    OffscreenRenderer renderer;
    // Comes after the application object is in place, since off-screen rendering depends on Qt's
    // platform plug-in being loaded.
    if (!renderer.initialize(error)) {
        std::fprintf(stderr, "kaln3d: rendering failed: %s\n", error.c_str());
        return RENDER_FAILED;
    }
    const QtSettingsStore store;
    AppSettings settings;
    settings.load(store);
    FrameInputs inputs;
    // Only the language is taken from the stored settings. If its table can't be loaded, the text
    // for invalid values keeps the default of FrameInputs and the export goes on.
    if (applicationLanguage().loadAtStartup(settings.current().language))
        inputs.invalidValueText = textOf(TXT_UNDEFINED);

    // A sweep runs between the parameter's own min and max as read from the file. Both branches
    // write to `output`, not to `first`, which served only the writability test.
    const AnimationSaveResult result =
        a.turn ? exportTurnAnimation(renderer, construction, a.settings, inputs, output, *format)
               : exportSweepAnimation(renderer, construction, *parameter, parameter->min,
                                      parameter->max, a.settings, inputs, output, *format);
    switch (result) {
    case AnimationSaveResult::Saved: return FILE_COMMAND_OK;
    case AnimationSaveResult::RenderFailed:
        std::fprintf(stderr, "kaln3d: rendering failed\n");
        return RENDER_FAILED;
    case AnimationSaveResult::CannotCreateFile:
        std::fprintf(stderr, "kaln3d: cannot write %s\n", output.c_str());
        return FILE_OUTPUT_FAILED;
    }
    // Reached only if the result is none of the listed values; it then counts as a rendering
    // failure.
    return RENDER_FAILED;
}

} // namespace kaln
