/*
 * Sorts out the words of the command line. runCommandLine carries out the commands that need no
 * window, handing the words after the command to that command's own function, while
 * checkWindowCommandLine decides whether the desktop program may start with the words it was
 * given. Both return a process exit code, except that the window check answers WINDOW_MAY_START
 * when nothing stands in the way. reportLoadFailure turns a load result into a message and an exit
 * code for commands that read a construction.
 */
#include "cli/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/export_command.h"
#include "cli/picture_options.h"
#include "document/construction_file.h"
#include "services/data_folders.h"

namespace kaln {

namespace {

// Prints to stdout unless told otherwise; the window check passes stderr because there the text
// accompanies an error.
void printUsage(std::FILE* to = stdout) {
    std::fprintf(to,
                 "KALN 3D %s\n"
                 "usage:\n"
                 "  kaln3d [FILE.k3d]          (the desktop program)\n"
                 "  kaln3d --help\n"
                 "  kaln3d --version\n"
                 "  kaln3d --dump FILE.k3d\n"
                 "  kaln3d --render FILE.k3d OUT.png [picture options]\n"
                 "  kaln3d --export FILE.k3d OUT.png|OUT.jpg|OUT.bmp|OUT.svg|OUT.pdf\n"
                 "                 [picture options]\n"
                 "  kaln3d --export FILE.k3d OUT.stl|OUT.obj|OUT.glb [--thickness MM]\n"
                 "                 [--mm-per-unit N]\n"
                 "  kaln3d --export FILE.k3d OUT.gif|OUT.png --sweep NAME|--turn --frames N\n"
                 "                 [--back] [--size WxH] [--frame-time MS]\n"
                 "  kaln3d --export-html FILE.k3d OUT.html\n"
                 "  kaln3d --eval \"EXPR\" [--unit rad|deg|grad] [--decimals D]\n"
                 "picture options: %s\n",
                 KALN_VERSION_TEXT, pictureOptionsUsage());
    // Where this copy of the program reads its own files, for a user who wonders.
    const std::filesystem::path executable = runningExecutable();
    // An empty path means the program's own location is unknown, and the folders derived from it
    // are then left out.
    if (!executable.empty()) {
        std::fprintf(to, "language files: %s\n",
                     programDataFolder(executable, "Languages").string().c_str());
        std::fprintf(to, "help pages: %s\n",
                     programDataFolder(executable, "help").string().c_str());
    }
}

// Qt's options are written with one dash here, so a double dash marks the program's own; -h is the
// single exception.
bool isOwnOption(std::string_view word) {
    return word.starts_with("--") || word == "-h";
}

// Qt's own options that take the next word as their value.
bool takesQtValue(std::string_view word) {
    // Matches whole words only. "-style" takes the next word with it, whereas "-style=fusion" is
    // not matched and swallows nothing, as its value is already attached.
    static constexpr std::string_view WITH_VALUE[] = {"-platform",
                                                      "-platformpluginpath",
                                                      "-platformtheme",
                                                      "-plugin",
                                                      "-qmljsdebugger",
                                                      "-style",
                                                      "-stylesheet",
                                                      "-session",
                                                      "-display",
                                                      "-geometry",
                                                      "-qwindowgeometry",
                                                      "-qwindowicon",
                                                      "-qwindowtitle",
                                                      "-title",
                                                      "-name",
                                                      "-font",
                                                      "-fn",
                                                      "-background",
                                                      "-bg",
                                                      "-foreground",
                                                      "-fg",
                                                      "-button",
                                                      "-btn",
                                                      "-visual",
                                                      "-ncols",
                                                      "-cmap"};
    for (std::string_view option : WITH_VALUE)
        if (word == option)
            return true;
    return false;
}

// Whether the window system can be reached: on the X11 / Wayland desktops a display must be
// named, unless Qt is told which platform plug-in to use.
bool displayNamed(const std::vector<std::string>& args) {
#if defined(__unix__) && !defined(__APPLE__)
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as not set.
        if (value && *value)
            return true;
    }
    for (const std::string& word : args)
        if (word == "-platform")
            return true;
    return false;
#else
    (void)args;
    // Other systems, macOS included, have no such variable to look for, so the window is taken to
    // be reachable.
    return true;
#endif
}

// What the reader refuses besides a missing or unreadable file, for the message.
const char* whyUnreadable(const std::string& path) {
    // The error_code overloads keep a failed query from throwing, so a file that can't be examined
    // still gets the plain "cannot open" message.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return "";
    // Tested before the size, because file_size is only meaningful for a regular file; a folder
    // ends here.
    if (!std::filesystem::is_regular_file(status))
        return ": not a regular file";
    const auto size = std::filesystem::file_size(path, error);
    // A file of exactly MAX_READ_FILE_BYTES is not reported as too large. If the size can't be
    // read, no reason is given.
    if (!error && size > MAX_READ_FILE_BYTES)
        return ": larger than the 1 GiB a construction file may have";
    return "";
}

} // namespace

// Prints nothing for LOAD_READ and returns FILE_COMMAND_OK, which callers such as
// runAnimationExport test as zero. The other results print one line to stderr and return their own
// code.
int reportLoadFailure(LoadResult result, const std::string& path) {
    switch (result) {
    case LOAD_READ: return FILE_COMMAND_OK;
    // Leaves the switch for the shared message below, which adds the reason whyUnreadable finds,
    // if there is one.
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

// Checks misuse first, with exit code 2, and the missing display last, with exit code 1, so a
// wrong command line is reported as such even on a machine without a display.
int checkWindowCommandLine(int argc, char** argv) {
    // Skips the program name, so argc must be at least 1.
    const std::vector<std::string> args(argv + 1, argv + argc);
    int files = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // Refused at any position the loop looks at, since the program's own options are only
        // understood as the first word. A word skipped as the value of a Qt option is not tested.
        if (isOwnOption(word)) {
            std::fprintf(stderr, "kaln3d: %s must come first, before any file name\n",
                         word.c_str());
            printUsage(stderr);
            return 2;
        }
        // Skips the option's value so it isn't counted as a file. For "-platform offscreen a.k3d"
        // the count is 1; without the skip it would be 2 and the start would be refused. Other
        // words with a single dash are passed over without an error.
        if (takesQtValue(word))
            ++i;
        else if (!word.starts_with('-'))
            ++files;
    }
    if (files > 1) {
        std::fprintf(stderr, "kaln3d: the desktop program opens one file at a time\n");
        printUsage(stderr);
        return 2;
    }
    if (!displayNamed(args)) {
        std::fprintf(stderr, "kaln3d: the desktop program needs a display (X11 or Wayland); "
                             "--render, --export, --export-html and --dump work "
                             "without one\n");
        return 1;
    }
    return WINDOW_MAY_START;
}

bool startsWithOwnOption(int argc, char** argv) {
    return argc >= 2 && isOwnOption(argv[1]);
}

int runCommandLine(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Must come before front(), which is undefined on an empty vector.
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
    if (command == "--export")
        return runExportCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    if (command == "--export-html")
        return runExportHtmlCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    if (command == "--eval")
        return runEvalCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    std::fprintf(stderr, "kaln3d: unknown option %s\n", command.c_str());
    printUsage();
    return 2;
}

} // namespace kaln
