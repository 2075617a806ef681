#pragma once

#include <string>
#include <vector>

namespace kaln {

// Handles the options that work without a window (--version, --eval, ...). Returns the
// process exit code.
int runCommandLine(int argc, char** argv);

// kaln3d --eval "EXPR" [--unit rad|deg|grad] [--decimals D]; args are the words after --eval.
int runEvalCommand(const std::vector<std::string>& args);

// kaln3d --dump FILE.k3d: the construction as JSON on stdout; args are the words after --dump.
int runDumpCommand(const std::vector<std::string>& args);

} // namespace kaln
