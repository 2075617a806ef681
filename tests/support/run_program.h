#pragma once

// Runs a shell command line (the program under test, with its arguments and redirections)
// and collects what it writes to standard output, with its exit code.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace kaln::test {

struct ProgramRun {
    std::string output;
    int exitCode = -1; // -1 when the command could not run or did not exit
};

inline ProgramRun runShell(const std::string& command) {
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

} // namespace kaln::test
