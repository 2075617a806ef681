/*
 * Starts the real program through a shell and checks its exit code and the words it prints for
 * several command lines. Launching and collecting sit in one helper, so each test only looks at
 * the text and code it hands back. Between them the tests pin three results: 1 when there is no
 * display for the window, 2 for a usage error and 0 for help.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct RunResult {
    std::string out; // stdout and stderr together
    // Stays -1 if the pipe cannot be opened or the shell does not exit normally, so none of the
    // expected codes can match by accident.
    int exitCode = -1;
};

// Runs the real program with no display reachable: neither X11 nor Wayland is named and Qt
// is told no platform plug-in, so a window could not open.
RunResult runWithoutDisplay(const std::string& arguments) {
    // The quotes keep a program path with spaces in one piece; the arguments stay unquoted so that
    // the shell splits them, and "" passes none.
    const std::string command =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") + KALN3D_EXECUTABLE +
        "' " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 256> buffer{};
    // A line longer than 255 characters arrives in several pieces, which the appending joins
    // again.
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        result.out += buffer.data();
    const int status = pclose(pipe);
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

// Counts newline characters, so "a\nb" gives 1.
int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

TEST(CommandLine, WindowProgramWithoutDisplaySaysSoInOneLineAndExitsWithOne) {
    for (const char* arguments : {"", "some.k3d"}) {
        SCOPED_TRACE(arguments);
        const RunResult r = runWithoutDisplay(arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(lineCount(r.out), 1) << r.out;
        EXPECT_NE(r.out.find("display"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--render"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--dump"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Reinstalling"), std::string::npos) << r.out;
    }
}

TEST(CommandLine, OptionsAfterAFileOrTwoFilesAreUsageErrors) {
    for (const char* arguments :
         {"a.k3d b.k3d --dump", "a.k3d --dump", "a.k3d b.k3d", "a.k3d --help"}) {
        SCOPED_TRACE(arguments);
        const RunResult r = runWithoutDisplay(arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.out.find("usage:"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("display"), std::string::npos) << r.out;
    }
}

TEST(CommandLine, HelpListsEveryOptionIncludingItself) {
    const RunResult r = runWithoutDisplay("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option : {"--help", "--version", "--dump", "--render", "--eval"})
        EXPECT_NE(r.out.find(std::string("kaln3d ") + option), std::string::npos) << option;
}

} // namespace
