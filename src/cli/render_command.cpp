// kaln3d --render FILE.k3d OUT.png [picture options]: reads a construction, recomputes it
// with its own angle unit and renders its saved view off-screen into a PNG (a bitmap for a
// name ending in ".bmp"), without a display. OUT "-" writes the PNG to standard output. The
// picture options are those of --export (cli/picture_options.h); without them the picture
// is the plain frame it has always been.

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/command_line.h"
#include "cli/picture_options.h"
#include "document/file_access.h"
#include "view/image_export.h"

namespace kaln {

namespace {

// Beyond the codes every file command shares.
constexpr int RENDER_FAILED = 5;
// The output name that stands for standard output.
constexpr char STANDARD_OUTPUT[] = "-";

// A bitmap for a name ending in ".bmp", PNG for any other.
ImageFormat renderFormat(const std::string& output) {
    return imageFormatForPath(output, ImageFormat::Png) == ImageFormat::Bitmap ? ImageFormat::Bitmap
                                                                               : ImageFormat::Png;
}

struct RenderArguments {
    std::string input;
    std::string output;
    PictureOptions picture;
};

bool parseArguments(const std::vector<std::string>& args, RenderArguments& out,
                    std::string& error) {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        switch (readPictureOption(args, i, out.picture, error)) {
        case OptionRead::Read: continue;
        case OptionRead::Failed: return false;
        case OptionRead::NotMine: break;
        }
        if (args[i].starts_with("--")) {
            error = "unknown option " + args[i] + " for --render";
            return false;
        }
        files.push_back(args[i]);
    }
    if (files.size() != 2) {
        error = "--render needs a construction file and an output image";
        return false;
    }
    out.input = files[0];
    out.output = files[1];
    if (out.picture.transparent && out.output != STANDARD_OUTPUT &&
        renderFormat(out.output) != ImageFormat::Png) {
        error = "--transparent needs a PNG picture";
        return false;
    }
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
    if (const int failure = loadConstructionForCommand(a.input, construction))
        return failure;

    PictureSession session;
    if (!session.start(error)) {
        std::fprintf(stderr, "kaln3d: rendering failed: %s\n", error.c_str());
        return RENDER_FAILED;
    }
    const QImage frame = session.render(construction, a.picture, error);
    if (frame.isNull()) {
        std::fprintf(stderr, "kaln3d: rendering failed: %s\n", error.c_str());
        return RENDER_FAILED;
    }

    const ImageFormat format = toStandardOutput ? ImageFormat::Png : renderFormat(a.output);
    if (toStandardOutput) {
        const std::vector<uint8_t> png = encodeImage(frame, format, a.picture.transparent);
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
    switch (saveImageFile(frame, a.output, format, a.picture.transparent)) {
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
