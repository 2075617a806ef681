/*
 * Sends an export to the command that writes the wanted format. The output's extension, in lower
 * case, and the presence of --sweep or --turn together select one row of a table; that row's
 * function receives all the words unchanged and supplies the exit code. When no row fits, a second
 * look by extension alone tells a known format used the wrong way from an unknown one.
 */
#include "cli/export_command.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "cli/command_line.h"

namespace kaln {

namespace {

struct ExportFormatRow {
    std::string_view extension;
    bool animation; // the row for the extension when --sweep or --turn is given
    int (*run)(const std::vector<std::string>& args);
};

// clang-format off
constexpr ExportFormatRow EXPORT_FORMATS[] = {
    //  extension  animation  command
    {".stl",       false,     runModelExport},
    {".obj",       false,     runModelExport},
    {".glb",       false,     runModelExport},
    {".gif",       true,      runAnimationExport},
    {".png",       true,      runAnimationExport},
    {".png",       false,     runPictureExport},
    {".jpg",       false,     runPictureExport},
    {".jpeg",      false,     runPictureExport},
    {".bmp",       false,     runPictureExport},
    {".svg",       false,     runDrawingExport},
    {".pdf",       false,     runDrawingExport},
};
// clang-format on

bool asksForAnimation(const std::vector<std::string>& args) {
    for (const std::string& word : args)
        if (word == "--sweep" || word == "--turn")
            return true;
    return false;
}

} // namespace

int runExportCommand(const std::vector<std::string>& args) {
    // The model and picture commands read args[0] and args[1] without a check of their own, so
    // both files must be present before a row is run.
    if (args.size() < 2 || args[0].starts_with("--") || args[1].starts_with("--")) {
        std::fprintf(stderr, "kaln3d: --export needs a construction file and an output file\n");
        return FILE_CANNOT_OPEN;
    }
    std::string extension = std::filesystem::path(args[1]).extension().string();
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool animation = asksForAnimation(args);
    for (const ExportFormatRow& row : EXPORT_FORMATS)
        if (row.extension == extension && row.animation == animation)
            return row.run(args);
    // ".gif" without --sweep or --turn meets its animation row here, and ".stl" with --turn meets
    // a still one. ".png" has a row of each kind, so the first loop has already taken it.
    for (const ExportFormatRow& row : EXPORT_FORMATS)
        if (row.extension == extension) {
            std::fprintf(stderr,
                         row.animation ? "kaln3d: %s is written as an animation: give --sweep NAME "
                                         "or --turn, and --frames N\n"
                                       : "kaln3d: %s is no animation format (.gif, .png)\n",
                         extension.c_str());
            return FILE_CANNOT_OPEN;
        }
    std::fprintf(stderr,
                 "kaln3d: cannot export to %s: the output must end in .png, .jpg, .jpeg, .bmp, "
                 ".svg, .pdf, .stl, .obj, .glb or .gif\n",
                 args[1].c_str());
    return FILE_CANNOT_OPEN;
}

} // namespace kaln
