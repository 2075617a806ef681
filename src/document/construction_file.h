#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "document/file_access.h"
#include "document/view_state.h"
#include "expr/angle_unit.h"
#include "model/element_list.h"
#include "model/font_record.h"

// The ".k3d" construction file: a header with the construction's display settings and camera,
// the label font, then every element record in list order with parents as list positions.

namespace kaln {

class Construction;

inline constexpr uint32_t FILE_MAGIC = 0x0AC93BE1;
inline constexpr char FILE_PRODUCT[] = "KALN3D";
// major × 1000 + minor × 100 + build of the program's version.
inline constexpr uint32_t FILE_FORMAT_VERSION = KALN_FILE_VERSION;
// Files of a version whose major part is below 2 lack the hidden and selection colours.
inline constexpr uint32_t OLD_HIDDEN_COLOUR = 0x0000BEBE;
inline constexpr uint32_t OLD_SELECTION_COLOUR = 0x00FFAAAA;
// Longest name a file may hold, the terminating zero included.
inline constexpr int32_t MAX_STORED_NAME = 100;

enum LoadResult : int32_t {
    LOAD_CANNOT_OPEN = 0,
    LOAD_READ = 1,
    LOAD_NEWER_VERSION = 2,
    LOAD_NOT_CONSTRUCTION = 3,
};

// Header fields 3 to 23: everything the file keeps besides the elements.
struct FileHeader {
    uint32_t version = FILE_FORMAT_VERSION; // as read; a writer always writes its own
    uint32_t backgroundColour = 0;
    uint32_t hiddenColour = OLD_HIDDEN_COLOUR;
    uint32_t selectionColour = OLD_SELECTION_COLOUR;
    int32_t antialiasing = 0;
    int32_t angleUnit = Degrees;
    int32_t viewerMode = 0;
    ViewState view;
    FontRecord labelFont;
    uint32_t labelColour = 0;

    friend bool operator==(const FileHeader&, const FileHeader&) = default;
};

struct ConstructionFileData {
    FileHeader header;
    ElementList list; // linked and bound, not yet recomputed
};

// The file image of a construction. Renumbers the list and refreshes its parent positions.
std::vector<uint8_t> encodeConstruction(const FileHeader& header, ElementList& list);

// Reads a file image without trusting it: any inconsistency gives LOAD_NOT_CONSTRUCTION and
// leaves `out` untouched; no allocation exceeds what the image's size can justify.
LoadResult decodeConstruction(std::span<const uint8_t> bytes, ConstructionFileData& out);

// Reads the whole file at `path` and decodes it; LOAD_CANNOT_OPEN when it cannot be read or
// is not a regular file of at most MAX_READ_FILE_BYTES.
LoadResult readConstructionFile(const std::filesystem::path& path, ConstructionFileData& out);

// Decodes a whole file's bytes handed in (the web module's files): LOAD_CANNOT_OPEN, as for a
// file, when there are more than MAX_READ_FILE_BYTES of them.
LoadResult readConstructionBytes(std::span<const uint8_t> bytes, ConstructionFileData& out);

// The header of a construction; `viewerMode` is the main window's at the time of saving.
FileHeader headerOf(const Construction& construction, int32_t viewerMode);

// Saves the construction's current list and settings. On success the construction becomes a
// named document: its undo history reset to the saved state (the window forgets what the
// mouse was over and the tool restarts, through the observer) and not modified. On failure
// it keeps its state and its modified flag.
bool writeConstruction(Construction& construction, const std::filesystem::path& path,
                       int32_t viewerMode);

// Reads the settings and the list of the file into the construction (the list installed as
// its current list, not recomputed). On any result but LOAD_READ nothing is changed.
LoadResult readConstruction(Construction& construction, const std::filesystem::path& path);
// The same from a whole file's bytes.
LoadResult readConstruction(Construction& construction, std::span<const uint8_t> bytes);

} // namespace kaln
