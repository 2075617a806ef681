#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/print_mesh.h"

// A printed model leaving the program: binary STL for 3D printers (millimetres, z up, no
// colours), Wavefront OBJ with its MTL colours, and binary glTF 2.0 (.glb) with colours and
// transparency, as web pages, slides and AR viewers read it. OBJ and glTF are turned y up,
// as the programs that read them expect (x stays, y is the construction's z, z its −y); glTF
// counts in metres.

namespace kaln {

enum class ModelFormat { Stl, Obj, Glb };

// By the name's extension (any case): ".stl", ".obj", ".glb"; none for anything else.
std::optional<ModelFormat> modelFormatForPath(const std::filesystem::path& path);

// 80-byte header, triangle count, and per triangle its normal, corners and a zero attribute.
std::vector<uint8_t> stlBytes(const PrintModel& model);

struct ObjText {
    std::string obj;
    std::string mtl;
};
// The OBJ naming `mtlFileName` (beside it) for its materials, one per colour and opacity.
ObjText objText(const PrintModel& model, const std::string& mtlFileName);

// A glTF 2.0 binary: one node and mesh per body, a primitive per part, a material per colour
// and opacity (transparent ones blended and two-sided).
std::vector<uint8_t> glbBytes(const PrintModel& model);

enum class ModelSaveResult {
    Saved,
    NothingToSave,    // the model has no triangle: nothing is written
    CannotCreateFile, // the file (or the OBJ's MTL beside it) cannot be written
};

// Writes the model to `path` (an OBJ also writes its MTL beside it, same name, ".mtl"), each
// file whole or not at all, as every save of the program does (replaceFileContents); a target
// that is no regular file or that the user may not write is refused untouched.
ModelSaveResult saveModelFile(const PrintModel& model, const std::filesystem::path& path,
                              ModelFormat format);

} // namespace kaln
