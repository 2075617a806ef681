// kaln3d --export FILE.k3d OUT.EXT [options]: the formats by extension, one row each; a
// writer reads the options its format takes and writes OUT.

#include "cli/export_command.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "cli/command_line.h"
#include "cli/picture_options.h"
#include "view/image_export.h"
#include "view/vector_export.h"

namespace kaln {

namespace {

// Beyond the codes every file command shares.
constexpr int EXPORT_FAILED = 5;

// clang-format off
constexpr ExportFormat FORMATS[] = {
    //  extension  writer
    {".png",  writeRasterPicture},
    {".jpg",  writeRasterPicture},
    {".jpeg", writeRasterPicture},
    {".bmp",  writeRasterPicture},
    {".svg",  writeVectorPicture},
    {".pdf",  writeVectorPicture},
};
// clang-format on

std::string lowerExtension(const std::string& path) {
    std::string e = std::filesystem::path(path).extension().string();
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e;
}

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "kaln3d: %s\n", message.c_str());
    return code;
}

// The picture options of a job; false after the message for anything else.
bool readPictureOptions(const ExportJob& job, PictureOptions& options) {
    std::string error;
    for (std::size_t i = 0; i < job.options.size(); ++i) {
        switch (readPictureOption(job.options, i, options, error)) {
        case OptionRead::Read: continue;
        case OptionRead::Failed: fail(FILE_CANNOT_OPEN, error); return false;
        case OptionRead::NotMine: break;
        }
        fail(FILE_CANNOT_OPEN,
             "unknown option " + job.options[i] + " for --export to " + lowerExtension(job.output));
        return false;
    }
    return true;
}

} // namespace

std::span<const ExportFormat> exportFormats() {
    return FORMATS;
}

const ExportFormat* exportFormatFor(const std::string& output) {
    const std::string extension = lowerExtension(output);
    for (const ExportFormat& f : FORMATS)
        if (extension == f.extension)
            return &f;
    return nullptr;
}

int writeRasterPicture(ExportJob& job) {
    PictureOptions options;
    if (!readPictureOptions(job, options))
        return FILE_CANNOT_OPEN;
    const ImageFormat format = imageFormatForPath(job.output, ImageFormat::Png);
    if (options.transparent && !formatKeepsTransparency(format))
        return fail(FILE_CANNOT_OPEN, "--transparent needs a PNG, SVG or PDF picture");
    PictureSession session;
    std::string error;
    if (!session.start(error))
        return fail(EXPORT_FAILED, "rendering failed: " + error);
    const QImage picture = session.render(job.construction, options, error);
    if (picture.isNull())
        return fail(EXPORT_FAILED, "rendering failed: " + error);
    switch (saveImageFile(picture, job.output, format, options.transparent)) {
    case ImageSaveResult::Saved: return FILE_COMMAND_OK;
    case ImageSaveResult::SurfaceFailed:
        return fail(EXPORT_FAILED, "rendering failed: the image cannot be encoded");
    case ImageSaveResult::CannotCreateFile:
        return fail(FILE_OUTPUT_FAILED, "cannot write " + job.output);
    }
    return EXPORT_FAILED;
}

int writeVectorPicture(ExportJob& job) {
    PictureOptions options;
    if (!readPictureOptions(job, options))
        return FILE_CANNOT_OPEN;
    if (options.samples > 1)
        return fail(FILE_CANNOT_OPEN, "--samples is for raster pictures: SVG and PDF are "
                                      "drawn by their readers");
    // Fonts need the GUI application; no OpenGL is used.
    PictureSession session;
    if (options.fit)
        fitForPicture(job.construction, options);
    VectorPictureSpec spec;
    spec.width = options.width;
    spec.height = options.height;
    spec.scale = options.scale;
    spec.anchorScale = options.scale;
    spec.transparent = options.transparent;
    spec.invalidValueText = session.frameInputs(options).invalidValueText;
    spec.format = lowerExtension(job.output) == ".pdf" ? VectorFormat::Pdf : VectorFormat::Svg;
    std::string error;
    switch (writeVectorPictureFile(job.construction, spec, job.output, error)) {
    case VectorExportResult::Saved: return FILE_COMMAND_OK;
    case VectorExportResult::CannotCreateFile:
        return fail(FILE_OUTPUT_FAILED, "cannot write " + job.output);
    case VectorExportResult::Failed: return fail(EXPORT_FAILED, "export failed: " + error);
    }
    return EXPORT_FAILED;
}

int runExportCommand(const std::vector<std::string>& args) {
    if (args.size() < 2 || args[0].starts_with("--") || args[1].starts_with("--"))
        return fail(FILE_CANNOT_OPEN,
                    "--export needs a construction file and an output file, then the options");
    const ExportFormat* format = exportFormatFor(args[1]);
    if (!format) {
        std::string known;
        for (const ExportFormat& f : FORMATS)
            known += std::string(known.empty() ? "" : " ") + (f.extension + 1);
        return fail(FILE_CANNOT_OPEN,
                    "--export writes a file ending in one of: " + known + " (not " + args[1] + ")");
    }
    Construction construction;
    if (const int failure = loadConstructionForCommand(args[0], construction))
        return failure;
    ExportJob job{construction, args[0], args[1], {args.begin() + 2, args.end()}};
    return format->write(job);
}

} // namespace kaln
