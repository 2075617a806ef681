// kaln3d --export FILE.k3d OUT.{stl,obj,glb} [--thickness MM] [--mm-per-unit N]: reads a
// construction, recomputes it and writes it as a model for 3D printers (STL) or other
// programs (OBJ with its MTL, glTF binary), without Qt or a display.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/export_arguments.h"
#include "cli/export_command.h"
#include "document/construction.h"
#include "document/construction_file.h"
#include "document/file_access.h"
#include "export/model_files.h"
#include "export/print_model.h"

namespace kaln {

// Expects the two file names in args[0] and args[1], which runExportCommand has checked. Options,
// output format and write access are settled before the construction is read, so a mistake in the
// command costs no work and leaves the output untouched.
int runModelExport(const std::vector<std::string>& args) {
    const std::string& input = args[0];
    const std::string& output = args[1];
    PrintOptions options;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& word = args[i];
        const bool hasValue = i + 1 < args.size();
        if (word == "--thickness") {
            // The range test is written as a negated "inside" test so that NaN, which from_chars
            // accepts as "nan", is refused too; "below or above" would let it through. A missing
            // value stops at hasValue, before args[i + 1] is read.
            if (!hasValue || !parseNumber(args[i + 1], options.thickness) ||
                !(options.thickness >= MIN_PRINT_THICKNESS &&
                  options.thickness <= MAX_PRINT_THICKNESS)) {
                std::fprintf(stderr, "kaln3d: --thickness needs millimetres from %g to %g\n",
                             MIN_PRINT_THICKNESS, MAX_PRINT_THICKNESS);
                return FILE_CANNOT_OPEN;
            }
            // Skips the value just read; otherwise the next turn would refuse it as an unknown
            // option.
            ++i;
        } else if (word == "--mm-per-unit") {
            if (!hasValue || !parseNumber(args[i + 1], options.millimetresPerUnit) ||
                !(options.millimetresPerUnit >= MIN_MILLIMETRES_PER_UNIT &&
                  options.millimetresPerUnit <= MAX_MILLIMETRES_PER_UNIT)) {
                std::fprintf(stderr, "kaln3d: --mm-per-unit needs a number from %g to %g\n",
                             MIN_MILLIMETRES_PER_UNIT, MAX_MILLIMETRES_PER_UNIT);
                return FILE_CANNOT_OPEN;
            }
            ++i;
        } else {
            std::fprintf(stderr,
                         "kaln3d: unknown option %s for a model (--thickness MM, "
                         "--mm-per-unit N)\n",
                         word.c_str());
            return FILE_CANNOT_OPEN;
        }
    }
    // Decided from the path alone; the result also tells whether a material file has to be checked
    // below.
    const std::optional<ModelFormat> format = modelFormatForPath(output);
    if (!format) {
        std::fprintf(stderr, "kaln3d: %s is no model format (.stl, .obj, .glb)\n", output.c_str());
        return FILE_CANNOT_OPEN;
    }

    // Refused before any work, as --render refuses: a folder, a device or a file the user may
    // not write is never replaced by a model.
    std::filesystem::path colours = output;
    // The materials of an OBJ go beside it under the same name: "part.obj" gives "part.mtl". The
    // other formats do not need this path to be writable.
    colours.replace_extension(".mtl");
    if (checkSaveTarget(output) != SaveTarget::Writable ||
        (*format == ModelFormat::Obj && checkSaveTarget(colours) != SaveTarget::Writable)) {
        std::fprintf(stderr, "kaln3d: cannot write %s\n", output.c_str());
        return FILE_CANNOT_OPEN;
    }

    Construction construction;
    if (const int failure = reportLoadFailure(readConstruction(construction, input), input))
        return failure;
    // The model is built from computed elements, so the list is recomputed first, with the angle
    // unit the construction itself carries.
    construction.currentList().recompute(construction.angleUnit);

    const PrintModel model = buildPrintModel(construction.currentList(), options);
    switch (saveModelFile(model, output, *format)) {
    case ModelSaveResult::Saved: return FILE_COMMAND_OK;
    case ModelSaveResult::NothingToSave:
        std::fprintf(stderr,
                     "kaln3d: %s has nothing to export as a model: no visible element "
                     "has a shape in space\n",
                     input.c_str());
        return FILE_OUTPUT_FAILED;
    case ModelSaveResult::CannotCreateFile:
        std::fprintf(stderr, "kaln3d: cannot write %s\n", output.c_str());
        return FILE_OUTPUT_FAILED;
    }
    // Reached only if the result is none of the cases above; it counts as a failed output rather
    // than a success.
    return FILE_OUTPUT_FAILED;
}

} // namespace kaln
