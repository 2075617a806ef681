#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Crash safety: the modified documents are written to recovery files in the per-user data
// folder every two minutes, each replaced atomically. Saving a document or closing it
// removes its file, and a program that ends normally leaves none behind. Files whose program
// is no longer running were left by one that did not end normally: the next start offers
// them for recovery.

namespace kaln {

class Construction;

class RecoveryFiles {
  public:
    static constexpr int INTERVAL_MS = 2 * 60 * 1000;

    // Files in `folder` (created when missing), owned by the process `ownerPid`.
    RecoveryFiles(std::filesystem::path folder, long ownerPid);
    // The per-user folder: <AppDataLocation>/recovery.
    static std::filesystem::path defaultFolder();

    const std::filesystem::path& folder() const { return folder_; }

    // Writes every modified document's recovery file; forgets the unmodified ones. The
    // documents are not changed. False when a file could not be written.
    bool saveModified(const std::vector<Construction*>& documents, int32_t viewerMode);
    // The document was saved or closed: its recovery file goes.
    void forget(const Construction* document);
    // A normal end: every file of this process goes.
    void forgetAll();

    // A recovery file left by a program that did not end normally.
    struct LeftOver {
        std::filesystem::path file; // the construction
        std::string title;          // the document's title when it was saved
        std::string originalPath;   // its file, empty for a new document
    };
    std::vector<LeftOver> leftOver() const;
    // Takes a left-over file over as `document`'s own, so that it stays until the recovered
    // document is saved or closed.
    bool adopt(const LeftOver& file, const Construction* document);
    // Removes a left-over file the user did not want.
    static void discard(const LeftOver& file);
    // Moves an unreadable one into the "unreadable" folder beside, kept for the user.
    std::filesystem::path keepAside(const LeftOver& file) const;

  private:
    std::filesystem::path fileOf(const Construction* document);

    std::filesystem::path folder_;
    long ownerPid_;
    int serial_ = 0;
    std::map<const Construction*, std::filesystem::path> files_;
};

} // namespace kaln
