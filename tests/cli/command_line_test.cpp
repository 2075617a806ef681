/*
 * Checks the program's answers to command lines that need no window: exit code, wording and number
 * of lines. The shared shell runner does the launching and returns output and exit code together,
 * and the tests read both from that one result. A missing display must give 1, wrong usage 2 and a
 * request for help 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

using kaln::test::ProgramRun;

// Runs the real program with no display reachable: neither X11 nor Wayland is named and Qt
// is told no platform plug-in, so a window could not open. Standard error is collected too.
ProgramRun runWithoutDisplay(const std::string& arguments) {
    // The arguments go in unquoted, so the shell splits "a.k3d --dump" into two; the program path
    // is quoted and stays whole.
    return kaln::test::runShell(
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") + KALN3D_EXECUTABLE +
        "' " + arguments + " 2>&1");
}

// Text after the last newline is not counted, so a message must end its line to count as one.
int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

TEST(CommandLine, WindowProgramWithoutDisplaySaysSoInOneLineAndExitsWithOne) {
    for (const char* arguments : {"", "some.k3d"}) {
        SCOPED_TRACE(arguments);
        const ProgramRun r = runWithoutDisplay(arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(lineCount(r.output), 1) << r.output;
        EXPECT_NE(r.output.find("display"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--render"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--dump"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Reinstalling"), std::string::npos) << r.output;
    }
}

TEST(CommandLine, OptionsAfterAFileOrTwoFilesAreUsageErrors) {
    for (const char* arguments :
         {"a.k3d b.k3d --dump", "a.k3d --dump", "a.k3d b.k3d", "a.k3d --help"}) {
        SCOPED_TRACE(arguments);
        const ProgramRun r = runWithoutDisplay(arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << r.output;
        // Usage is judged before the display is needed: these runs have no display either, yet
        // must not mention it.
        EXPECT_EQ(r.output.find("display"), std::string::npos) << r.output;
    }
}

TEST(CommandLine, HelpListsEveryOptionIncludingItself) {
    const ProgramRun r = runWithoutDisplay("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"--help", "--version", "--dump", "--render", "--eval"})
        EXPECT_NE(r.output.find(std::string("kaln3d ") + option), std::string::npos) << option;
}

} // namespace
