/*
 * Works out where the program's own files lie, starting from the path of the executable.
 */
#include "services/data_folders.h"

#include <system_error>

#ifndef KALN_INSTALLED_DATA
// Taken relative to the executable's folder; an absolute path defined by the build replaces that
// folder entirely.
#define KALN_INSTALLED_DATA "../share/kaln3d"
#endif

namespace kaln {

std::filesystem::path runningExecutable() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : executable;
}

std::filesystem::path installedDataFolder(const std::filesystem::path& executable) {
    // Resolved as text, without following links: /usr/bin/../share/kaln3d becomes
    // /usr/share/kaln3d.
    return (executable.parent_path() / KALN_INSTALLED_DATA).lexically_normal();
}

std::filesystem::path programDataFolder(const std::filesystem::path& executable,
                                        std::string_view name) {
    std::error_code error;
    const std::filesystem::path beside = executable.parent_path() / name;
    // With the error argument, a folder that cannot be examined counts as absent instead of
    // throwing.
    if (std::filesystem::is_directory(beside, error))
        return beside;
    const std::filesystem::path installed = installedDataFolder(executable) / name;
    if (std::filesystem::is_directory(installed, error))
        return installed;
    return beside;
}

} // namespace kaln
