#include "app/command_line.h"

#include <cstdio>
#include <string>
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

} // namespace

int reportLoadFailure(LoadResult result, const std::string& path) {
    switch (result) {
    case LOAD_READ: return FILE_COMMAND_OK;
    case LOAD_CANNOT_OPEN: break;
    case LOAD_NEWER_VERSION:
        std::fprintf(stderr, "kaln3d: %s was written by a newer version of KALN 3D\n",
                     path.c_str());
        return FILE_NEWER_VERSION;
    case LOAD_NOT_CONSTRUCTION:
        std::fprintf(stderr, "kaln3d: %s is not a construction file\n", path.c_str());
        return FILE_NOT_CONSTRUCTION;
    }
    std::fprintf(stderr, "kaln3d: cannot open %s\n", path.c_str());
    return FILE_CANNOT_OPEN;
}

int runCommandLine(int argc, char** argv) {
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
