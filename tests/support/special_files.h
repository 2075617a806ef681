#pragma once

// The things other than a regular file that may stand where a save or an export writes: a
// pipe, a socket (as a device would; tests cannot make device nodes everywhere), a folder,
// a link to nothing and a link to a pipe.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kaln::test {

enum class SpecialFile { Pipe, Socket, Folder, DanglingLink, LinkToPipe };

struct SpecialFileCase {
    SpecialFile kind;
    const char* name;
};

inline const std::vector<SpecialFileCase>& specialFileCases() {
    static const std::vector<SpecialFileCase> cases = {
        {SpecialFile::Pipe, "pipe"},
        {SpecialFile::Socket, "socket"},
        {SpecialFile::Folder, "folder"},
        {SpecialFile::DanglingLink, "danglingLink"},
        {SpecialFile::LinkToPipe, "linkToPipe"},
    };
    return cases;
}

// A socket file bound at `path`; the socket itself is closed again, its name stays.
inline bool makeSocketFile(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    const bool bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return bound;
}

// Makes `kind` at `path`; false when the file system does not allow it.
inline bool makeSpecialFile(SpecialFile kind, const std::filesystem::path& path) {
    std::error_code error;
    switch (kind) {
    case SpecialFile::Pipe: return ::mkfifo(path.c_str(), 0666) == 0;
    case SpecialFile::Socket: return makeSocketFile(path);
    case SpecialFile::Folder: return std::filesystem::create_directory(path, error);
    case SpecialFile::DanglingLink:
        std::filesystem::create_symlink(path.parent_path() / "nothing-here", path, error);
        return !error;
    case SpecialFile::LinkToPipe: {
        const std::filesystem::path pipe =
            path.parent_path() / (path.filename().string() + "-pipe");
        if (::mkfifo(pipe.c_str(), 0666) != 0)
            return false;
        std::filesystem::create_symlink(pipe, path, error);
        return !error;
    }
    }
    return false;
}

// What stands at `path` now, without following a link: its kind bits.
inline mode_t entryType(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

} // namespace kaln::test
