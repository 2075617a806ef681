#pragma once

#include <filesystem>
#include <string_view>

// Where the program finds its own files (the language files, the help pages, the example
// constructions): beside the executable, as the build tree has them, or in the data folder
// of an installation (<prefix>/share/kaln3d beside <prefix>/bin).

namespace kaln {

// The running program's own path; empty when it cannot be read.
std::filesystem::path runningExecutable();

// The folder `name` beside `executable` when it exists there, else the installed one when
// that exists, else the one beside the executable.
std::filesystem::path programDataFolder(const std::filesystem::path& executable,
                                        std::string_view name);

// The installed data folder for `executable`: <its folder>/../share/kaln3d by default.
std::filesystem::path installedDataFolder(const std::filesystem::path& executable);

} // namespace kaln
