#include "document/file_access.h"

#include <algorithm>
#include <string>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#define KALN_POSIX_FILES 1
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#else
#include <cstdio>
#include <fstream>
#include <random>
#endif

namespace kaln {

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
    // Gives the descriptor up without closing it.
    void release() { fd_ = -1; }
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

struct ResolvedTarget {
    SaveTarget status;
    std::filesystem::path path; // the file a save writes: a link's target, not the link
};

ResolvedTarget resolveSaveTarget(const std::filesystem::path& path) {
    struct stat entry {};
    // Nothing there, or a folder on the way that cannot be read: creating the file will tell.
    if (::lstat(path.c_str(), &entry) != 0)
        return {SaveTarget::Writable, path};
    std::filesystem::path target = path;
    if (S_ISLNK(entry.st_mode)) {
        const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr),
                                                              std::free);
        if (!resolved)
            return {SaveTarget::DanglingLink, path};
        target = resolved.get();
    }
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0)
        return {SaveTarget::DanglingLink, path};
    if (!S_ISREG(info.st_mode))
        return {SaveTarget::NotRegular, target};
    // The effective user's right, as opening the file for writing would check it.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return {SaveTarget::ReadOnly, target};
    return {SaveTarget::Writable, target};
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files of saves of `name` that were killed while writing: those
// whose lock nobody holds. A save under way holds its lock until its file is renamed.
void removeAbandonedTemporaries(const std::filesystem::path& folder, const std::string& name) {
    const std::string prefix = name + TEMPORARY_INFIX;
    constexpr std::size_t RANDOM_PART = 6; // mkostemp's XXXXXX
    // Read with the descriptor's own calls: a home folder of ten thousand files is looked
    // through on every save, and most names are turned away by their length alone.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view entryName(entry->d_name);
        if (entryName.size() != prefix.size() + RANDOM_PART || !entryName.starts_with(prefix))
            continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        // Never through a link, and never waiting on a pipe that happens to bear the name.
        FileDescriptor fd(::openat(::dirfd(dir.get()), entry->d_name,
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat held {};
        if (!fd.valid() || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode))
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue; // being written
        struct stat named {};
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(named, held))
            ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
}

// A new temporary file beside `target`, locked for as long as it stays open; its name goes
// to `name`. -1 when none can be made.
int createLockedTemporary(const std::filesystem::path& folder, const std::filesystem::path& target,
                          std::filesystem::path& name) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string pattern =
            (folder / (target.filename().string() + TEMPORARY_INFIX + "XXXXXX")).string();
        FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
        if (!fd.valid())
            return -1;
        // A file system without locks still saves; its leftovers are simply not collected.
        if (::flock(fd.get(), LOCK_EX) != 0 && errno != ENOLCK && errno != EOPNOTSUPP &&
            errno != EINVAL) {
            ::unlink(pattern.c_str());
            return -1;
        }
        // Another save's clean-up may have taken the file between its creation and the
        // lock; then it is no longer at its name, and another one is made.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.get(), &held) == 0 && ::lstat(pattern.c_str(), &named) == 0 &&
            sameFile(held, named)) {
            name = pattern;
            const int kept = fd.get();
            fd.release();
            return kept;
        }
    }
    return -1;
}

} // namespace

SaveTarget checkSaveTarget(const std::filesystem::path& path) {
    return resolveSaveTarget(path).status;
}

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
    const ResolvedTarget resolved = resolveSaveTarget(path);
    if (resolved.status != SaveTarget::Writable)
        return false;
    const std::filesystem::path& target = resolved.path;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    removeAbandonedTemporaries(folder, target.filename().string());

    // A fresh name of its own in the same folder (a rename does not cross file systems):
    // leftovers of saves that were killed neither collide with it nor use up names.
    std::filesystem::path temporary;
    FileDescriptor fd(createLockedTemporary(folder, target, temporary));
    if (!fd.valid())
        return false;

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
    // Whatever took the target's place meanwhile is not replaced either.
    struct stat now {};
    ok = ok && (::lstat(target.c_str(), &now) != 0 || S_ISREG(now.st_mode));
    // Renamed while still locked, so that no other save takes it for a leftover.
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The data is on the disk already; a late error of closing changes nothing of it.
    fd.close();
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

SaveTarget checkSaveTarget(const std::filesystem::path& path) {
    std::error_code error;
    const auto entry = std::filesystem::symlink_status(path, error);
    if (error || !std::filesystem::exists(entry))
        return SaveTarget::Writable;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return SaveTarget::DanglingLink;
    if (!std::filesystem::is_regular_file(status))
        return SaveTarget::NotRegular;
    if ((status.permissions() & std::filesystem::perms::owner_write) ==
        std::filesystem::perms::none)
        return SaveTarget::ReadOnly;
    return SaveTarget::Writable;
}

bool replaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         WriteAllFunction) {
    if (checkSaveTarget(path) != SaveTarget::Writable)
        return false;
    std::error_code error;
    std::filesystem::path target = path;
    if (std::filesystem::is_symlink(path, error))
        target = std::filesystem::canonical(path, error);
    if (error)
        return false;
    std::random_device random;
    std::FILE* f = nullptr;
    std::filesystem::path temporary;
    for (int attempt = 0; attempt < 16 && !f; ++attempt) {
        temporary = target;
        temporary += TEMPORARY_INFIX + std::to_string(random());
        f = std::fopen(temporary.string().c_str(), "wbx");
    }
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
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
