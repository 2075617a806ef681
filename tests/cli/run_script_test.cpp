// ./run.sh builds the program and starts it where the user called it from, so that a file
// named relative to the user's folder is found. The script runs here on a small project of
// the same shape (its own install script, CMake, a "kaln3d" that says which of its
// arguments it finds): building the real program in Release would take minutes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace kaln::test {
namespace {

namespace fs = std::filesystem;

TEST(RunScript, StartsTheProgramInTheCallersFolder) {
    ScratchFolder scratch("kaln_run_script_");
    const fs::path project = scratch.path() / "project";
    const fs::path caller = scratch.path() / "lessons";
    fs::create_directories(project / "scripts");
    fs::create_directories(caller);
    fs::copy_file(fs::path(KALN_SOURCE_DIR) / "run.sh", project / "run.sh");
    fs::copy_file(fs::path(KALN_SOURCE_DIR) / "scripts" / "install-deps.sh",
                  project / "scripts" / "install-deps.sh");
    // What the install script brings from npm, as there once installed.
    fs::create_directories(project / "tests" / "validators" / "node_modules" / "gltf-validator");
    std::ofstream(project / "CMakeLists.txt") << "cmake_minimum_required(VERSION 3.20)\n"
                                                 "project(fixture LANGUAGES CXX)\n"
                                                 "set(CMAKE_CXX_STANDARD 17)\n"
                                                 "add_executable(kaln3d main.cpp)\n";
    std::ofstream(project / "main.cpp")
        << "#include <cstdio>\n#include <filesystem>\n"
           "int main(int argc, char** argv) {\n"
           "  for (int i = 1; i < argc; ++i)\n"
           "    std::printf(\"%s %s\\n\", std::filesystem::exists(argv[i]) ? \"found\" : "
           "\"missing\", argv[i]);\n"
           "}\n";
    std::ofstream(caller / "lesson.k3d") << "a construction";

    const ProgramRun run = runShell("cd '" + caller.string() + "' && bash ../project/run.sh " +
                                    "lesson.k3d ../lessons/lesson.k3d 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("found lesson.k3d"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("found ../lessons/lesson.k3d"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("missing"), std::string::npos) << run.output;
}

} // namespace
} // namespace kaln::test
