/*
 * Answers the command-line options that need no window and turns the result of loading a file into
 * a message and an exit code. runCommandLine looks only at the first word and passes the words
 * after it to the dump, render or eval command. reportLoadFailure prints nothing for a file that
 * was read, so a command stops with its result whenever that is not zero.
 */
#include "app/command_line.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "model/construction_file.h"

namespace kaln {

namespace {

void printUsage() {
    std::printf("KALN 3D %s\n"
                "usage:\n"
                "  kaln3d [FILE.k3d]          (the desktop program)\n"
                "  kaln3d --version\n"
                "  kaln3d --dump FILE.k3d\n"
                "  kaln3d --render FILE.k3d OUT.png [--size WxH] [--full-detail]\n"
                "  kaln3d --eval \"EXPR\" [--unit rad|deg|grad] [--decimals D]\n",
                KALN_VERSION_TEXT);
}

// What the reader refuses besides a missing or unreadable file, for the message.
const char* whyUnreadable(const std::string& path) {
    // The error_code overloads report trouble without throwing. A missing file or a failed query
    // gives an empty reason, and the message stays a plain "cannot open".
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return "";
    if (!std::filesystem::is_regular_file(status))
        return ": not a regular file";
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > MAX_READ_FILE_BYTES)
        return ": larger than the 1 GiB a construction file may have";
    return "";
}

} // namespace

int reportLoadFailure(LoadResult result, const std::string& path) {
    switch (result) {
    case LOAD_READ: return FILE_COMMAND_OK;
    // Leaves the switch for the general message below, the one case in which whyUnreadable looks
    // at the disk for a reason.
    case LOAD_CANNOT_OPEN: break;
    case LOAD_NEWER_VERSION:
        std::fprintf(stderr, "kaln3d: %s was written by a newer version of KALN 3D\n",
                     path.c_str());
        return FILE_NEWER_VERSION;
    case LOAD_NOT_CONSTRUCTION:
        std::fprintf(stderr, "kaln3d: %s is not a construction file\n", path.c_str());
        return FILE_NOT_CONSTRUCTION;
    }
    std::fprintf(stderr, "kaln3d: cannot open %s%s\n", path.c_str(), whyUnreadable(path));
    return FILE_CANNOT_OPEN;
}

int runCommandLine(int argc, char** argv) {
    // Skips the program's own name, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        printUsage();
        return 0;
    }
    const std::string& command = args.front();
    if (command == "--version") {
        std::printf("KALN 3D %s\n", KALN_VERSION_TEXT);
        return 0;
    }
    if (command == "--help" || command == "-h") {
        printUsage();
        return 0;
    }
    if (command == "--dump")
        return runDumpCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    if (command == "--render")
        return runRenderCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    if (command == "--eval")
        return runEvalCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    std::fprintf(stderr, "kaln3d: unknown option %s\n", command.c_str());
    printUsage();
    return 2;
}

} // namespace kaln
