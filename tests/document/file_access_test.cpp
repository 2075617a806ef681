// Reading and saving whole files when the file system is not friendly: devices, pipes and
// folders where a construction file should be, leftovers of killed saves, writes that fail.

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/construction.h"
#include "document/construction_file.h"
#include "document/file_access.h"
#include "support/scratch_folder.h"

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
    const auto target = dir / "real.k3d";
    const auto link = dir / "link.k3d";
    ASSERT_TRUE(replaceFileContents(target, Bytes{1}));
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(replaceFileContents(link, Bytes{2}));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::fileBytes(target), Bytes{2});
    EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"link.k3d", "real.k3d"}));
}

} // namespace
} // namespace kaln
