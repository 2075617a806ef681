#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Crash safety: the modified documents are written to recovery files in the per-user data
// folder every two minutes, each replaced atomically. Saving a document or closing it
// removes its file, and a program that ends normally leaves none behind.
//
// Each running program holds a lock on a lock file of its own in the folder, and names its
// recovery files after it. Files whose lock nobody holds were left by a program that did not
// end normally: the next start claims them (moves them under its own name, which only one
// program can do) and offers them for recovery. Process ids play no part: they are reused.

namespace kaln {

class Construction;

class RecoveryFiles {
  public:
    static constexpr int INTERVAL_MS = 2 * 60 * 1000;

    // Files in `folder`, created when missing; the lock is taken here, or at the first save
    // when the folder cannot be made yet.
    explicit RecoveryFiles(std::filesystem::path folder);
    // Lets the lock go: files still here are left over for the next start.
    ~RecoveryFiles();
    RecoveryFiles(const RecoveryFiles&) = delete;
    RecoveryFiles& operator=(const RecoveryFiles&) = delete;

    // The per-user folder: <AppDataLocation>/recovery.
    static std::filesystem::path defaultFolder();

    const std::filesystem::path& folder() const { return folder_; }
    // The name this program's files begin with.
    const std::string& owner() const { return owner_; }

    // Writes every modified document's recovery file; forgets the unmodified ones. The
    // documents are not changed. False when a file, or the lock that shows whose they are,
    // could not be written; the next call tries again.
    bool saveModified(const std::vector<Construction*>& documents, int32_t viewerMode);
    // The document was saved or closed: its recovery file goes.
    void forget(const Construction* document);
    // A normal end: every file of this program's documents goes.
    void forgetAll();

    // A recovery file left by a program that did not end normally, claimed by this one.
    struct LeftOver {
        std::filesystem::path file; // the construction, under this program's name now
        std::string title;          // the document's title when it was saved
        std::string originalPath;   // its file, empty for a new document
    };
    // Claims every file whose program no longer holds its lock. A claimed file is this
    // program's until it ends: no other copy offers it meanwhile. One that is neither adopted
    // nor discarded is left over again for the start after this one.
    std::vector<LeftOver> claimLeftOvers();
    // Takes a claimed file as `document`'s own, so that it stays until the recovered
    // document is saved or closed.
    bool adopt(const LeftOver& file, const Construction* document);
    // Removes a left-over file the user did not want.
    static void discard(const LeftOver& file);
    // Moves an unreadable one into the "unreadable" folder beside, kept for the user.
    std::filesystem::path keepAside(const LeftOver& file) const;

  private:
    bool ensureLock();
    bool ownerRunning(const std::string& owner) const;
    std::filesystem::path nextFile();
    std::filesystem::path fileOf(const Construction* document);

    std::filesystem::path folder_;
    std::string owner_;
    int lockFd_ = -1; // open and locked while this program runs
    int serial_ = 0;
    std::map<const Construction*, std::filesystem::path> files_;
};

} // namespace kaln
