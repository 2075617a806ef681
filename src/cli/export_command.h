#pragma once

#include <span>
#include <string>
#include <vector>

#include "document/construction.h"

// kaln3d --export FILE.k3d OUT.EXT [options]: the construction read, recomputed and written
// in the format its output's extension names, without a display. Each format is one row of
// the table below: its extension and the writer that reads the options it takes.

namespace kaln {

// What a writer gets: the construction read and recomputed, where it came from, where the
// result goes and the words of the command line that are neither file.
struct ExportJob {
    Construction& construction;
    std::string input;
    std::string output;
    std::vector<std::string> options;
};

// A writer's result is the command's exit code (cli/command_line.h), with a one-line message
// on stderr for a failure.
using ExportWriter = int (*)(ExportJob& job);

struct ExportFormat {
    const char* extension; // lower case, with the dot
    ExportWriter write;
};

// The formats by extension.
std::span<const ExportFormat> exportFormats();

// The row for `output`'s extension (any case); null when no format has it.
const ExportFormat* exportFormatFor(const std::string& output);

// Writers of the pictures: the raster formats through the off-screen renderer, the vector
// formats through Qt's SVG and PDF writers. Both take the picture options.
int writeRasterPicture(ExportJob& job);
int writeVectorPicture(ExportJob& job);

} // namespace kaln
