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

// kaln3d --render FILE.k3d OUT.png [--size WxH]: the saved view rendered off-screen (default
// 1024 x 768) into an image file, PNG unless OUT ends in ".bmp"; args are the words after
// --render. Exit 0 on success, 1 output not written, 2 cannot open, 3 newer version, 4 not a
// construction file, 5 rendering failed.
int runRenderCommand(const std::vector<std::string>& args);

} // namespace kaln
