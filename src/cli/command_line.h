#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kaln {

enum LoadResult : int32_t;

// Handles the options that work without a window (--version, --eval, ...). Returns the
// process exit code.
int runCommandLine(int argc, char** argv);

// Whether the first word is one of the options above (which need no window).
bool startsWithOwnOption(int argc, char** argv);

inline constexpr int WINDOW_MAY_START = -1;
// For the desktop program's command line (at most one file, Qt's own options):
// WINDOW_MAY_START, or the exit code after a one-line reason on stderr: 2 for a word that
// belongs to the options above or a second file, 1 when no display can be reached.
int checkWindowCommandLine(int argc, char** argv);

// kaln3d --eval "EXPR" [--unit rad|deg|grad] [--decimals D]; args are the words after --eval.
int runEvalCommand(const std::vector<std::string>& args);

// The exit codes of the commands that read a construction file (--dump, --render).
enum FileCommandExit : int {
    FILE_COMMAND_OK = 0,
    FILE_OUTPUT_FAILED = 1,
    FILE_CANNOT_OPEN = 2, // also wrong arguments
    FILE_NEWER_VERSION = 3,
    FILE_NOT_CONSTRUCTION = 4,
};

// After reading the construction file at `path`: FILE_COMMAND_OK when it was read, otherwise
// the failure's one line on stderr and its exit code.
int reportLoadFailure(LoadResult result, const std::string& path);

// kaln3d --dump FILE.k3d: the construction as JSON on stdout; args are the words after --dump.
int runDumpCommand(const std::vector<std::string>& args);

// kaln3d --render FILE.k3d OUT.png [picture options]: the saved view rendered off-screen
// (default 1024 x 768) into an image file, PNG unless OUT ends in ".bmp", or as PNG to
// standard output for OUT "-", with each quadric's subdivisions fitted to its size on screen
// or, with --full-detail, fixed; the other options are those of cli/picture_options.h; args
// are the words after --render. Exit 0 on success, 1 output not written, 2 cannot open the
// input or refused output (a pipe, device, folder or link to nothing, a file the user may not
// write, a terminal), 3 newer version, 4 not a construction file, 5 rendering failed.
int runRenderCommand(const std::vector<std::string>& args);

// kaln3d --export-html FILE.k3d OUT.html: the construction in a web page of its own (the
// program's page, web/kaln3d.html, with the file embedded); args are the words after
// --export-html. Exit 0 on success, 1 page not written or the program's page missing, 2
// cannot open, 3 newer version, 4 not a construction file.
int runExportHtmlCommand(const std::vector<std::string>& args);

} // namespace kaln
