#include "cli/command_line.h"
#include "frame/application.h"

// The options that work without a display start with "--" (or are -h); anything else, a
// file name or nothing at all, starts the desktop program.
int main(int argc, char** argv) {
    if (kaln::startsWithOwnOption(argc, argv))
        return kaln::runCommandLine(argc, argv);
    if (const int refused = kaln::checkWindowCommandLine(argc, argv);
        refused != kaln::WINDOW_MAY_START)
        return refused;
    return kaln::runApplication(argc, argv);
}
