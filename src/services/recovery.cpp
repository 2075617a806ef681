#include "services/recovery.h"

#include <QStandardPaths>
#include <QString>

#include <signal.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "document/construction.h"
#include "document/construction_file.h"

namespace kaln {

namespace fs = std::filesystem;

namespace {

// A recovery file is <pid>-<serial>.k3d, with <pid>-<serial>.txt beside it holding the
// document's title and its file, one a line.
constexpr char CONSTRUCTION[] = ".k3d";
constexpr char ABOUT[] = ".txt";

bool processRunning(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

fs::path aboutFileOf(const fs::path& construction) {
    fs::path about = construction;
    about.replace_extension(ABOUT);
    return about;
}

bool writeText(const fs::path& path, const std::string& text) {
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    return replaceFileContents(path, bytes);
}

} // namespace

RecoveryFiles::RecoveryFiles(fs::path folder, long ownerPid)
    : folder_(std::move(folder)), ownerPid_(ownerPid) {
    std::error_code error;
    fs::create_directories(folder_, error);
}

fs::path RecoveryFiles::defaultFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return fs::path(data.toStdString()) / "recovery";
}

fs::path RecoveryFiles::fileOf(const Construction* document) {
    auto it = files_.find(document);
    if (it == files_.end())
        it = files_
                 .emplace(document, folder_ / (std::to_string(ownerPid_) + "-" +
                                               std::to_string(++serial_) + CONSTRUCTION))
                 .first;
    return it->second;
}

bool RecoveryFiles::saveModified(const std::vector<Construction*>& documents, int32_t viewerMode) {
    bool written = true;
    for (Construction* c : documents) {
        if (!c->modified) {
            forget(c);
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

std::vector<RecoveryFiles::LeftOver> RecoveryFiles::leftOver() const {
    std::vector<LeftOver> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
        const fs::path& file = entry.path();
        if (!entry.is_regular_file(error) || file.extension() != CONSTRUCTION)
            continue;
        const std::string stem = file.stem().string();
        const long pid = std::strtol(stem.c_str(), nullptr, 10);
        // Files of this process, or of another copy still running, are no one's left-overs.
        if (pid == ownerPid_ || processRunning(pid))
            continue;
        LeftOver left{file, stem, {}};
        std::ifstream about(aboutFileOf(file));
        std::string title;
        if (std::getline(about, title) && !title.empty())
            left.title = title;
        std::getline(about, left.originalPath);
        found.push_back(std::move(left));
    }
    return found;
}

bool RecoveryFiles::adopt(const LeftOver& left, const Construction* document) {
    const fs::path mine = fileOf(document);
    std::error_code error;
    fs::rename(left.file, mine, error);
    if (error)
        return false;
    fs::rename(aboutFileOf(left.file), aboutFileOf(mine), error);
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
