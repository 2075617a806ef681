// Reading and saving whole files when the file system is not friendly: devices, pipes and
// folders where a construction file should be, leftovers of killed saves, writes that fail.

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "document/construction.h"
#include "document/construction_file.h"
#include "document/file_access.h"
#include "support/ordinary_user.h"
#include "support/scratch_folder.h"
#include "support/special_files.h"
#include "support/web_skip.h"

namespace kaln {
namespace {

using Bytes = std::vector<uint8_t>;

class FileAccess : public testing::Test {
  protected:
    test::ScratchFolder scratch{"kaln_file_access_test_"};
    const std::filesystem::path dir = scratch.path();

    Bytes emptyConstruction() {
        ElementList none;
        return encodeConstruction({}, none);
    }
    mode_t modeOf(const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_mode & 07777;
    }
};

// Each would keep the reader busy for ever: /dev/zero never ends, and opening a pipe waits
// for a writer. The test returning at all is half the check.
TEST_F(FileAccess, OnlyRegularFilesAreRead) {
    struct Case {
        std::filesystem::path path;
        FileReadStatus status;
    };
    std::vector<Case> cases = {Case{"/dev/zero", FileReadStatus::NotRegular},
                               Case{"/dev/null", FileReadStatus::NotRegular},
                               Case{dir / "folder.k3d", FileReadStatus::NotRegular},
                               Case{dir / "missing.k3d", FileReadStatus::CannotOpen}};
    std::filesystem::create_directory(dir / "folder.k3d");
#ifndef __EMSCRIPTEN__
    // Node's file system, which the web build's tests run on, makes no named pipes: its
    // mkfifo leaves a regular file.
    ASSERT_EQ(::mkfifo((dir / "pipe.k3d").c_str(), 0600), 0);
    cases.push_back({dir / "pipe.k3d", FileReadStatus::NotRegular});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        Bytes bytes{1, 2, 3};
        EXPECT_EQ(readRegularFile(c.path, bytes), c.status);
        EXPECT_EQ(bytes, (Bytes{1, 2, 3})); // untouched
        ConstructionFileData data;
        EXPECT_EQ(readConstructionFile(c.path, data), LOAD_CANNOT_OPEN);
        Construction doc;
        EXPECT_EQ(readConstruction(doc, c.path), LOAD_CANNOT_OPEN);
    }
}

TEST_F(FileAccess, ReadsUpToTheLimitAndRefusesMore) {
    const Bytes contents(1000, 0x5A);
    ASSERT_TRUE(replaceFileContents(dir / "a.bin", contents));
    Bytes bytes;
    EXPECT_EQ(readRegularFile(dir / "a.bin", bytes, 1000), FileReadStatus::Read);
    EXPECT_EQ(bytes, contents);
    EXPECT_EQ(readRegularFile(dir / "a.bin", bytes, 999), FileReadStatus::TooLarge);

    ASSERT_TRUE(replaceFileContents(dir / "empty.bin", Bytes{}));
    EXPECT_EQ(readRegularFile(dir / "empty.bin", bytes), FileReadStatus::Read);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(FileAccess, AFileBeyondTheCapIsRefusedUnread) {
    // Sparse: it takes no room on the disk, and reading it whole would take 1 GiB of memory.
    const auto path = dir / "huge.k3d";
    ASSERT_TRUE(replaceFileContents(path, emptyConstruction()));
    std::filesystem::resize_file(path, MAX_READ_FILE_BYTES + 1);
    Bytes bytes;
    EXPECT_EQ(readRegularFile(path, bytes), FileReadStatus::TooLarge);
    ConstructionFileData data;
    EXPECT_EQ(readConstructionFile(path, data), LOAD_CANNOT_OPEN);
}

// The names the old saves used, left by saves that were killed: they stand in nobody's way.
TEST_F(FileAccess, LeftoversOfKilledSavesDoNotStopTheNextSave) {
    KALN_SKIP_ON_WEB(WEB_HAS_NO_DISK_SAVES);
    const auto path = dir / "figure.k3d";
    for (int n = 0; n < 100; ++n)
        std::ofstream(dir / ("figure.k3d.saving" + std::to_string(n))) << "partial";
    const std::size_t leftovers = scratch.entries().size();

    Construction doc;
    doc.recordStep(RECORD_INITIAL, true);
    ASSERT_TRUE(writeConstruction(doc, path, 0));
    EXPECT_EQ(test::fileBytes(path), encodeConstruction(headerOf(doc, 0), doc.currentList()));
    EXPECT_EQ(scratch.entries().size(), leftovers + 1); // the file itself, nothing else
    ASSERT_TRUE(writeConstruction(doc, path, 0));
    EXPECT_EQ(scratch.entries().size(), leftovers + 1);
}

// A write that fails halfway, as on a full disk.
bool failHalfway(int fd, std::span<const uint8_t> bytes) {
    writeAll(fd, bytes.first(bytes.size() / 2));
    return false;
}

TEST_F(FileAccess, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const auto path = dir / "figure.k3d";
    const Bytes old{'o', 'l', 'd'};
    ASSERT_TRUE(replaceFileContents(path, old));
    EXPECT_FALSE(replaceFileContents(path, Bytes(100000, 7), failHalfway));
    EXPECT_EQ(test::fileBytes(path), old);
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"figure.k3d"});

    EXPECT_FALSE(replaceFileContents(dir / "new.k3d", Bytes(100000, 7), failHalfway));
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{"figure.k3d"});
}

TEST_F(FileAccess, ASaveKeepsThePermissionsOfTheFileItReplaces) {
    const auto path = dir / "figure.k3d";
    ASSERT_TRUE(replaceFileContents(path, emptyConstruction()));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(path), 0666 & ~mask); // as a plain create makes it

    for (const mode_t mode : {0640, 0604, 0600, 0755}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(replaceFileContents(path, emptyConstruction()));
        EXPECT_EQ(modeOf(path), mode);
    }
}

TEST_F(FileAccess, ASaveKeepsTheGroupOfAFileTheUserOwns) {
    KALN_SKIP_ON_WEB(WEB_HAS_NO_DISK_SAVES);
    const auto path = dir / "figure.k3d";
    ASSERT_TRUE(replaceFileContents(path, emptyConstruction()));
    // A group the file may be given: any other for root, else one of the user's own.
    gid_t other = ::getegid();
    if (::geteuid() == 0) {
        other = ::getegid() == 0 ? 1 : 0;
    } else {
        std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
        ::getgroups(static_cast<int>(groups.size()), groups.data());
        for (gid_t g : groups)
            if (g != ::getegid())
                other = g;
    }
    if (other == ::getegid() || ::chown(path.c_str(), static_cast<uid_t>(-1), other) != 0)
        GTEST_SKIP() << "no second group to give the file";
    ASSERT_TRUE(replaceFileContents(path, emptyConstruction()));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, other);
}

TEST_F(FileAccess, SavingThroughALinkReplacesItsTarget) {
    KALN_SKIP_ON_WEB(WEB_HAS_NO_DISK_SAVES);
    const auto target = dir / "real.k3d";
    const auto link = dir / "link.k3d";
    ASSERT_TRUE(replaceFileContents(target, Bytes{1}));
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(replaceFileContents(link, Bytes{2}));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::fileBytes(target), Bytes{2});
    EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"link.k3d", "real.k3d"}));
}

// A modified document with two steps in its history, as a save finds it.
void modifyTwice(Construction& doc) {
    doc.recordStep(RECORD_INITIAL, true);
    doc.view.turn = 10.0f;
    doc.recordStep(RECORD_VIEW, true);
    doc.view.turn = 20.0f;
    doc.recordStep(RECORD_VIEW, true);
    doc.modified = true;
}

// A pipe, a socket or a folder is no file to replace: the save is refused and what was there
// stays, and so do the document's history and modified mark.
TEST_F(FileAccess, ASaveRefusesWhatIsNoRegularFile) {
    KALN_SKIP_ON_WEB(WEB_HAS_NO_DISK_SAVES);
    for (const test::SpecialFileCase& c : test::specialFileCases()) {
        SCOPED_TRACE(c.name);
        const auto path = dir / (std::string(c.name) + ".k3d");
        ASSERT_TRUE(test::makeSpecialFile(c.kind, path));
        const mode_t before = test::entryType(path);
        const std::vector<std::string> entries = scratch.entries();

        EXPECT_NE(checkSaveTarget(path), SaveTarget::Writable);
        EXPECT_FALSE(replaceFileContents(path, emptyConstruction()));
        Construction doc;
        modifyTwice(doc);
        const std::size_t steps = doc.history().count();
        EXPECT_FALSE(writeConstruction(doc, path, 0));
        EXPECT_TRUE(doc.modified);
        EXPECT_EQ(doc.history().count(), steps);

        EXPECT_EQ(test::entryType(path), before); // still the pipe, the socket, the link
        EXPECT_EQ(scratch.entries(), entries);    // and no file beside it
    }
    // Devices are only asked about here: a faulty save would replace the machine's own.
    EXPECT_EQ(checkSaveTarget("/dev/null"), SaveTarget::NotRegular);
    EXPECT_EQ(checkSaveTarget("/dev/full"), SaveTarget::NotRegular);
    EXPECT_EQ(checkSaveTarget(dir / "danglingLink.k3d"), SaveTarget::DanglingLink);
    EXPECT_EQ(checkSaveTarget(dir / "pipe.k3d"), SaveTarget::NotRegular);
    EXPECT_EQ(checkSaveTarget(dir / "linkToPipe.k3d"), SaveTarget::NotRegular);
}

// As an ordinary user: a file the user may not write is not replaced behind its back, even
// in a folder where the user may make files.
TEST_F(FileAccess, ASaveRefusesAFileTheUserMayNotWrite) {
    KALN_SKIP_ON_WEB(WEB_HAS_NO_DISK_SAVES);
    ASSERT_TRUE(test::giveToOrdinaryUser(dir));
    const auto own = dir / "own-read-only.k3d";
    const auto others = dir / "someone-elses.k3d";
    const auto writable = dir / "writable.k3d";
    const Bytes old{'o', 'l', 'd'};
    for (const auto& path : {own, others, writable})
        ASSERT_TRUE(replaceFileContents(path, old));
    ASSERT_TRUE(test::giveToOrdinaryUser(own));
    ASSERT_TRUE(test::giveToOrdinaryUser(writable));
    ASSERT_EQ(::chmod(own.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(others.c_str(), 0644), 0); // root's when the tests run as root
    struct stat ownBefore {};
    ASSERT_EQ(::stat(own.c_str(), &ownBefore), 0);

    const int result = test::runAsOrdinaryUser([&] {
        if (::geteuid() != 0 && ::access(others.c_str(), W_OK) == 0)
            return 100; // running as the owner of `others`: nothing to show with it
        for (const auto& path : {own, others}) {
            if (checkSaveTarget(path) != SaveTarget::ReadOnly)
                return 1;
            if (replaceFileContents(path, emptyConstruction()))
                return 2;
            Construction doc;
            modifyTwice(doc);
            const std::size_t steps = doc.history().count();
            if (writeConstruction(doc, path, 0))
                return 3;
            if (!doc.modified || doc.history().count() != steps)
                return 4;
        }
        // What the user may write is saved as before.
        return replaceFileContents(writable, emptyConstruction()) ? 0 : 5;
    });
    if (result == 100)
        GTEST_SKIP() << "the tests run as the owner of every file here";
    ASSERT_EQ(result, 0);
    EXPECT_EQ(test::fileBytes(own), old);
    EXPECT_EQ(test::fileBytes(others), old);
    EXPECT_EQ(test::fileBytes(writable), emptyConstruction());
    struct stat ownAfter {};
    ASSERT_EQ(::stat(own.c_str(), &ownAfter), 0);
    EXPECT_EQ(ownAfter.st_ino, ownBefore.st_ino); // the same file, not a new one in its place
    EXPECT_EQ(modeOf(own), 0444u);
    EXPECT_EQ(scratch.entries(),
              (std::vector<std::string>{"own-read-only.k3d", "someone-elses.k3d", "writable.k3d"}));
}

// Writes half of the file and then waits to be killed, as a save does that hangs on a slow
// disk.
bool writeHalfAndHang(int fd, std::span<const uint8_t> bytes) {
    writeAll(fd, bytes.first(bytes.size() / 2));
    for (;;)
        ::pause();
}

class SaveLeftovers : public FileAccess {
  protected:
    // No hanging save outlives its test, whatever failed.
    void TearDown() override {
        for (const pid_t child : std::vector<pid_t>(children_))
            kill(child);
    }
    // A child process caught in the middle of saving `path`; its temporary file exists.
    pid_t startHangingSave(const std::filesystem::path& path) {
        const std::size_t before = temporariesOf(path).size();
        const pid_t child = ::fork();
        if (child == 0) {
            replaceFileContents(path, Bytes(100000, 7), writeHalfAndHang);
            ::_exit(1);
        }
        children_.push_back(child);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (temporariesOf(path).size() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The half has been written once the file has grown.
        while (std::chrono::steady_clock::now() < deadline) {
            bool grown = true;
            for (const auto& t : temporariesOf(path))
                grown = grown && std::filesystem::file_size(t) > 0;
            if (grown)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return child;
    }
    void kill(pid_t child) {
        if (std::erase(children_, child) == 0)
            return;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    std::vector<std::filesystem::path> temporariesOf(const std::filesystem::path& path) const {
        std::vector<std::filesystem::path> found;
        const std::string prefix = path.filename().string() + TEMPORARY_INFIX;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().starts_with(prefix))
                found.push_back(e.path());
        return found;
    }

  private:
    std::vector<pid_t> children_;
};

TEST_F(SaveLeftovers, TheNextSaveRemovesThoseOfKilledSavesAndKeepsOneUnderWay) {
    KALN_SKIP_ON_WEB(WEB_HAS_NO_DISK_SAVES);
    const auto path = dir / "figure.k3d";
    ASSERT_TRUE(replaceFileContents(path, emptyConstruction()));
    // One save still writing, one killed while writing, and two more leftovers of the kind
    // killed saves leave.
    const pid_t writing = startHangingSave(path);
    kill(startHangingSave(path));
    std::ofstream(dir / "figure.k3d.saving-a1B2c3") << "partial";
    std::ofstream(dir / "figure.k3d.saving-ZZZZZZ") << "partial";
    ASSERT_EQ(temporariesOf(path).size(), 4u);
    const auto other = dir / "other.k3d";
    ASSERT_TRUE(replaceFileContents(other, emptyConstruction()));
    kill(startHangingSave(other));
    ASSERT_EQ(temporariesOf(other).size(), 1u);

    ASSERT_TRUE(replaceFileContents(path, Bytes{1, 2, 3}));
    EXPECT_EQ(test::fileBytes(path), (Bytes{1, 2, 3}));
    // Only the save under way keeps its file; the other document's is its own next save's
    // business.
    const std::vector<std::filesystem::path> left = temporariesOf(path);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(left[0]), 50000u);
    EXPECT_EQ(temporariesOf(other).size(), 1u);

    kill(writing);
    ASSERT_TRUE(replaceFileContents(path, Bytes{4}));
    EXPECT_TRUE(temporariesOf(path).empty());
    EXPECT_EQ(scratch.entries().size(), 3u); // figure.k3d, other.k3d and other's leftover
}

// A leftover's name given to something else (a link, a folder) is not the save's to remove.
TEST_F(SaveLeftovers, OnlyFilesAreTakenForLeftovers) {
    const auto path = dir / "figure.k3d";
    std::filesystem::create_directory(dir / "figure.k3d.saving-folder");
    std::filesystem::create_symlink(dir / "precious", dir / "figure.k3d.saving-linked");
    std::ofstream(dir / "precious") << "keep";
    std::ofstream(dir / "figure.k3d.saving-toolong1") << "not of the pattern";
    const std::size_t entries = scratch.entries().size();
    ASSERT_TRUE(replaceFileContents(path, Bytes{1}));
    EXPECT_EQ(scratch.entries().size(), entries + 1);
    EXPECT_EQ(test::fileBytes(dir / "precious"), (Bytes{'k', 'e', 'e', 'p'}));
}

} // namespace
} // namespace kaln
