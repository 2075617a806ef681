// kaln3d --export FILE.k3d OUT.{png,jpg,jpeg,bmp,svg,pdf} [picture options]: the saved view
// as a picture (through the off-screen renderer: any size, samples, a transparent
// background) or as a drawing (SVG and PDF through Qt's writers), without a display.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/export_command.h"
#include "cli/picture_options.h"
#include "document/file_access.h"
#include "view/image_export.h"
#include "view/vector_export.h"

namespace kaln {

namespace {

// Beyond the codes every file command shares.
constexpr int EXPORT_FAILED = 5;

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "kaln3d: %s\n", message.c_str());
    return code;
}

std::string lowerExtension(const std::string& path) {
    std::string e = std::filesystem::path(path).extension().string();
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e;
}

// The picture options after the two files; false after the message for anything else.
bool readPictureOptions(const std::vector<std::string>& args, PictureOptions& options) {
    const std::vector<std::string> words(args.begin() + 2, args.end());
    std::string error;
    for (std::size_t i = 0; i < words.size(); ++i) {
        switch (readPictureOption(words, i, options, error)) {
        case OptionRead::Read: continue;
        case OptionRead::Failed: fail(FILE_CANNOT_OPEN, error); return false;
        case OptionRead::NotMine: break;
        }
        fail(FILE_CANNOT_OPEN,
             "unknown option " + words[i] + " for a picture (" + pictureOptionsUsage() + ")");
        return false;
    }
    return true;
}

// Refused before any work, as --render refuses: a folder, a device or a file the user may
// not write is never replaced by a picture.
bool writable(const std::string& output) {
    if (checkSaveTarget(output) == SaveTarget::Writable)
        return true;
    fail(FILE_CANNOT_OPEN, "cannot write " + output);
    return false;
}

} // namespace

int runPictureExport(const std::vector<std::string>& args) {
    const std::string& input = args[0];
    const std::string& output = args[1];
    PictureOptions options;
    if (!readPictureOptions(args, options))
        return FILE_CANNOT_OPEN;
    const ImageFormat format = imageFormatForPath(output, ImageFormat::Png);
    if (options.transparent && !formatKeepsTransparency(format))
        return fail(FILE_CANNOT_OPEN, "--transparent needs a PNG, SVG or PDF picture");
    if (!writable(output))
        return FILE_CANNOT_OPEN;
    Construction construction;
    if (const int failure = loadConstructionForCommand(input, construction))
        return failure;
    PictureSession session;
    std::string error;
    if (!session.start(error))
        return fail(EXPORT_FAILED, "rendering failed: " + error);
    const QImage picture = session.render(construction, options, error);
    if (picture.isNull())
        return fail(EXPORT_FAILED, "rendering failed: " + error);
    switch (saveImageFile(picture, output, format, options.transparent)) {
    case ImageSaveResult::Saved: return FILE_COMMAND_OK;
    case ImageSaveResult::SurfaceFailed:
        return fail(EXPORT_FAILED, "rendering failed: the image cannot be encoded");
    case ImageSaveResult::CannotCreateFile:
        return fail(FILE_OUTPUT_FAILED, "cannot write " + output);
    }
    return EXPORT_FAILED;
}

int runDrawingExport(const std::vector<std::string>& args) {
    const std::string& input = args[0];
    const std::string& output = args[1];
    PictureOptions options;
    if (!readPictureOptions(args, options))
        return FILE_CANNOT_OPEN;
    if (options.samples > 1)
        return fail(FILE_CANNOT_OPEN,
                    "--samples is for pictures: SVG and PDF are drawn by their readers");
    if (!writable(output))
        return FILE_CANNOT_OPEN;
    Construction construction;
    if (const int failure = loadConstructionForCommand(input, construction))
        return failure;
    // Fonts need the GUI application; no OpenGL is used.
    PictureSession session;
    if (options.fit)
        fitForPicture(construction, options);
    VectorPictureSpec request;
    request.format = lowerExtension(output) == ".pdf" ? VectorFormat::Pdf : VectorFormat::Svg;
    request.width = options.width;
    request.height = options.height;
    request.scale = options.scale;
    request.transparent = options.transparent;
    request.invalidValueText = session.frameInputs(options).invalidValueText;
    request.title = construction.title;
    std::string error;
    switch (writeVectorPictureFile(construction, request, output, error)) {
    case VectorExportResult::Saved: return FILE_COMMAND_OK;
    case VectorExportResult::CannotCreateFile:
        return fail(FILE_OUTPUT_FAILED, "cannot write " + output);
    case VectorExportResult::Failed: return fail(EXPORT_FAILED, "export failed: " + error);
    }
    return EXPORT_FAILED;
}

} // namespace kaln
