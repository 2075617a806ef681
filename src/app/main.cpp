#include <string_view>

#include "app/application.h"
#include "app/command_line.h"

namespace {

// The options that work without a display start with "--" (or are -h); anything else, a
// file name or nothing at all, starts the desktop program.
bool startsWindow(int argc, char** argv) {
    if (argc < 2)
        return true;
    const std::string_view first = argv[1];
    return !(first.starts_with("--") || first == "-h");
}

} // namespace

int main(int argc, char** argv) {
    if (startsWindow(argc, argv))
        return kaln::runApplication(argc, argv);
    return kaln::runCommandLine(argc, argv);
}
