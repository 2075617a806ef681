#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/data_folders.h"
#include "support/scratch_folder.h"

namespace kaln {
namespace {

namespace fs = std::filesystem;

TEST(DataFolders, BesideTheProgramFirstThenTheInstalledDataFolder) {
    const test::ScratchFolder scratch("data_folders");
    const fs::path root = scratch.path();
    const fs::path program = root / "bin" / "kaln3d";
    fs::create_directories(program.parent_path());
    EXPECT_EQ(installedDataFolder(program), root / "share" / "kaln3d");

    // Neither exists: the folder beside the program is named (and reported missing later).
    EXPECT_EQ(programDataFolder(program, "Languages"), root / "bin" / "Languages");
    // Installed: <prefix>/share/kaln3d/Languages.
    fs::create_directories(root / "share" / "kaln3d" / "Languages");
    EXPECT_EQ(programDataFolder(program, "Languages"), root / "share" / "kaln3d" / "Languages");
    EXPECT_EQ(programDataFolder(program, "help"), root / "bin" / "help");
    // A build tree has them beside the program, and that copy wins.
    fs::create_directories(root / "bin" / "Languages");
    EXPECT_EQ(programDataFolder(program, "Languages"), root / "bin" / "Languages");
    // A file of that name is no folder.
    std::ofstream(root / "bin" / "examples") << "x";
    fs::create_directories(root / "share" / "kaln3d" / "examples");
    EXPECT_EQ(programDataFolder(program, "examples"), root / "share" / "kaln3d" / "examples");
}

} // namespace
} // namespace kaln
