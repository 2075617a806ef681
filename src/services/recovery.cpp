#include "services/recovery.h"

#include <QStandardPaths>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <system_error>

#include "document/construction.h"
#include "document/construction_file.h"

namespace kaln {

namespace fs = std::filesystem;

namespace {

// A program's recovery files are <owner>-<serial>.k3d, each with <owner>-<serial>.txt beside
// it holding the document's title and its file, one a line; the program holds a lock on
// <owner>.lock while it runs. The owner is the process id and a random part, so that a
// later program with the same id is another owner.
constexpr char CONSTRUCTION[] = ".k3d";
constexpr char ABOUT[] = ".txt";
constexpr char LOCK[] = ".lock";
// A lock file is made under this name, locked, and only then given its own: a lock file
// under its own name is always locked while its program runs.
constexpr char LOCK_BEING_MADE[] = ".lock-new";

fs::path aboutFileOf(const fs::path& construction) {
    fs::path about = construction;
    about.replace_extension(ABOUT);
    return about;
}

// The owner part of a recovery file's stem: all before the last "-". Files of earlier
// versions were named <process id>-<serial>; their owner is the process id.
std::string ownerOf(const std::string& stem) {
    const std::size_t dash = stem.rfind('-');
    return dash == std::string::npos ? stem : stem.substr(0, dash);
}

std::string newOwnerName() {
    std::random_device random;
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
    return std::to_string(::getpid()) + "_" + part;
}

bool writeText(const fs::path& path, const std::string& text) {
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    return replaceFileContents(path, bytes);
}

} // namespace

RecoveryFiles::RecoveryFiles(fs::path folder) : folder_(std::move(folder)), owner_(newOwnerName()) {
    ensureLock();
}

RecoveryFiles::~RecoveryFiles() {
    if (lockFd_ < 0)
        return;
    // Removed while still locked: no one takes the name for a dead program's meanwhile.
    std::error_code error;
    fs::remove(folder_ / (owner_ + LOCK), error);
    ::close(lockFd_);
}

fs::path RecoveryFiles::defaultFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return fs::path(data.toStdString()) / "recovery";
}

bool RecoveryFiles::ensureLock() {
    if (lockFd_ >= 0)
        return true;
    std::error_code error;
    fs::create_directories(folder_, error);
    const fs::path made = folder_ / (owner_ + LOCK_BEING_MADE);
    const int fd = ::open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(made.c_str(), (folder_ / (owner_ + LOCK)).c_str()) != 0) {
        ::unlink(made.c_str());
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

bool RecoveryFiles::ownerRunning(const std::string& owner) const {
    if (owner == owner_)
        return true;
    const fs::path lock = folder_ / (owner + LOCK);
    const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false; // no lock file: its program has gone, or is of an earlier version
    // Taken: its program has gone. Refused: held by its program, or on a file system that
    // cannot lock, where nothing is taken from anyone.
    const bool taken = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return !taken;
}

fs::path RecoveryFiles::nextFile() {
    return folder_ / (owner_ + "-" + std::to_string(++serial_) + CONSTRUCTION);
}

fs::path RecoveryFiles::fileOf(const Construction* document) {
    auto it = files_.find(document);
    if (it == files_.end())
        it = files_.emplace(document, nextFile()).first;
    return it->second;
}

bool RecoveryFiles::saveModified(const std::vector<Construction*>& documents, int32_t viewerMode) {
    bool written = true;
    for (Construction* c : documents) {
        if (!c->modified) {
            forget(c);
            continue;
        }
        // Without the lock, another program would take the files for left-overs.
        if (!ensureLock()) {
            written = false;
            continue;
        }
        const fs::path file = fileOf(c);
        // The construction first: a description without its construction is never read.
        const std::vector<uint8_t> bytes =
            encodeConstruction(headerOf(*c, viewerMode), c->currentList());
        written = replaceFileContents(file, bytes) &&
                  writeText(aboutFileOf(file), c->title + "\n" + c->path + "\n") && written;
    }
    return written;
}

void RecoveryFiles::forget(const Construction* document) {
    const auto it = files_.find(document);
    if (it == files_.end())
        return;
    std::error_code error;
    fs::remove(aboutFileOf(it->second), error);
    fs::remove(it->second, error);
    files_.erase(it);
}

void RecoveryFiles::forgetAll() {
    while (!files_.empty())
        forget(files_.begin()->first);
}

std::vector<RecoveryFiles::LeftOver> RecoveryFiles::claimLeftOvers() {
    std::vector<LeftOver> claimed;
    // A claim must show whose it is now.
    if (!ensureLock())
        return claimed;
    std::vector<fs::path> constructions;
    std::vector<fs::path> locks;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError))
            continue;
        if (entry.path().extension() == CONSTRUCTION)
            constructions.push_back(entry.path());
        else if (entry.path().extension() == LOCK)
            locks.push_back(entry.path());
    }
    for (const fs::path& file : constructions) {
        const std::string stem = file.stem().string();
        if (ownerRunning(ownerOf(stem)))
            continue;
        // Renaming is the claim: of two programs starting together, one renames the file
        // and the other finds it gone.
        const fs::path mine = nextFile();
        if (::rename(file.c_str(), mine.c_str()) != 0)
            continue;
        fs::rename(aboutFileOf(file), aboutFileOf(mine), error);
        LeftOver left{mine, stem, {}};
        std::ifstream about(aboutFileOf(mine));
        std::string title;
        if (std::getline(about, title) && !title.empty())
            left.title = title;
        std::getline(about, left.originalPath);
        claimed.push_back(std::move(left));
    }
    // The lock files of programs that have gone.
    for (const fs::path& lock : locks)
        if (!ownerRunning(lock.stem().string()))
            fs::remove(lock, error);
    return claimed;
}

bool RecoveryFiles::adopt(const LeftOver& left, const Construction* document) {
    std::error_code error;
    if (!fs::exists(left.file, error) || files_.count(document))
        return false;
    files_.emplace(document, left.file);
    return true;
}

void RecoveryFiles::discard(const LeftOver& left) {
    std::error_code error;
    fs::remove(aboutFileOf(left.file), error);
    fs::remove(left.file, error);
}

fs::path RecoveryFiles::keepAside(const LeftOver& left) const {
    const fs::path aside = folder_ / "unreadable";
    std::error_code error;
    fs::create_directories(aside, error);
    const fs::path target = aside / left.file.filename();
    fs::rename(left.file, target, error);
    if (error)
        return left.file;
    fs::rename(aboutFileOf(left.file), aboutFileOf(target), error);
    return target;
}

} // namespace kaln
