#include "document/file_access.h"

#include <algorithm>
#include <string>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#define KALN_POSIX_FILES 1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#else
#include <cstdio>
#include <fstream>
#include <random>
#endif

namespace kaln {

namespace {

// A link is replaced by way of its target, so that the link stays a link.
std::filesystem::path saveTarget(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
        const auto resolved = std::filesystem::weakly_canonical(path, error);
        if (!error)
            return resolved;
    }
    return path;
}

} // namespace

#ifdef KALN_POSIX_FILES

namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now; false when closing reports an error (a delayed write failure).
    bool close() {
        if (fd_ < 0)
            return true;
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

  private:
    int fd_;
};

// The permissions a new file gets from a plain create: 0666 without the umask.
mode_t createdFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Flushes the folder's entry for a renamed file. Some file systems cannot; the file itself
// is already in place by then, so this is a best effort.
void syncFolder(const std::filesystem::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
}

} // namespace

FileReadStatus readRegularFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                               std::uint64_t limit) {
    // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return FileReadStatus::CannotOpen;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return FileReadStatus::CannotOpen;
    if (!S_ISREG(info.st_mode))
        return FileReadStatus::NotRegular;
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit)
        return FileReadStatus::TooLarge;
    // A regular file never blocks; reading on as usual from here.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags == -1 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == -1)
        return FileReadStatus::CannotOpen;

    // The size it has, and on in blocks while it grows, never past the limit.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    constexpr std::size_t BLOCK = 65536;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() >= limit) {
                // Full up to the limit: one byte more means the file is too large.
                std::uint8_t probe = 0;
                const ssize_t n = ::read(fd.get(), &probe, 1);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return FileReadStatus::CannotOpen;
                if (n > 0)
                    return FileReadStatus::TooLarge;
                break;
            }
            bytes.resize(static_cast<std::size_t>(
                std::min<std::uint64_t>(limit, bytes.size() + std::uint64_t{BLOCK})));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileReadStatus::CannotOpen;
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    bytes.resize(filled);
    out = std::move(bytes);
    return FileReadStatus::Read;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

bool replaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         WriteAllFunction write) {
    const std::filesystem::path target = saveTarget(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    // A fresh name of its own in the same folder (a rename does not cross file systems):
    // leftovers of saves that were killed neither collide with it nor use up names.
    std::string name = (folder / (target.filename().string() + ".saving-XXXXXX")).string();
    FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.valid())
        return false;
    const std::filesystem::path temporary = name;

    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    bool ok = true;
    if (replacing) {
        // Only the owner may give a file its group; for anyone else the group stays theirs.
        if (old.st_uid == ::geteuid())
            (void)::fchown(fd.get(), static_cast<uid_t>(-1), old.st_gid);
        ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    } else {
        ok = ::fchmod(fd.get(), createdFileMode()) == 0;
    }
    // The data reaches the disk before the name does: a power cut leaves the old file or the
    // new one, whole.
    ok = ok && write(fd.get(), bytes);
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

#else // the standard library alone

FileReadStatus readRegularFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                               std::uint64_t limit) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return FileReadStatus::CannotOpen;
    if (!std::filesystem::is_regular_file(status))
        return FileReadStatus::NotRegular;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return FileReadStatus::CannotOpen;
    if (size > limit)
        return FileReadStatus::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileReadStatus::CannotOpen;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return FileReadStatus::CannotOpen;
    out = std::move(bytes);
    return FileReadStatus::Read;
}

bool writeAll(int, std::span<const std::uint8_t>) {
    return false; // descriptors are a POSIX matter
}

bool replaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         WriteAllFunction) {
    const std::filesystem::path target = saveTarget(path);
    std::random_device random;
    std::FILE* f = nullptr;
    std::filesystem::path temporary;
    for (int attempt = 0; attempt < 16 && !f; ++attempt) {
        temporary = target;
        temporary += ".saving-" + std::to_string(random());
        f = std::fopen(temporary.string().c_str(), "wbx");
    }
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    std::error_code error;
    if (ok) {
        const auto status = std::filesystem::status(target, error);
        if (!error && std::filesystem::exists(status))
            std::filesystem::permissions(temporary, status.permissions(), error);
        std::filesystem::rename(temporary, target, error);
        ok = !error;
    }
    if (!ok)
        std::filesystem::remove(temporary, error);
    return ok;
}

#endif

} // namespace kaln
