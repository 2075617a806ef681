/*
 * Checks that a recent-files list holds at most ten paths: add() puts a path at the front, while
 * appendStored() puts it at the back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/recent_files.h"

namespace kaln {
namespace {

std::string file(int i) {
    return "/docs/f" + std::to_string(i) + ".k3d";
}

TEST(RecentFiles, MostRecentFirst) {
    RecentFiles r;
    r.add(file(1));
    r.add(file(2));
    EXPECT_EQ(r.entries(), (std::vector<std::string>{file(2), file(1)}));
}

TEST(RecentFiles, AnEleventhFileDropsTheOldest) {
    RecentFiles r;
    // f11 ends at index 0 and f2 at index 9, so f1 is the one pushed out.
    for (int i = 1; i <= 11; ++i)
        r.add(file(i));
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r.at(0), file(11));
    EXPECT_EQ(r.at(9), file(2));
}

TEST(RecentFiles, ReopeningMovesToTheFrontWithoutDuplicating) {
    RecentFiles r;
    for (int i = 1; i <= 10; ++i)
        r.add(file(i));
    // f3 sits at index 7 of a full list; were the spellings not matched, f1 would drop out and f2
    // would be last.
    r.add("/docs/./f3.k3d"); // the same file, spelled otherwise
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r.at(0), "/docs/./f3.k3d");
    EXPECT_EQ(r.at(9), file(1)); // nothing else was dropped
    for (std::size_t i = 1; i < r.size(); ++i)
        EXPECT_NE(r.at(i), file(3));
}

TEST(RecentFiles, StoredEntriesKeepTheirOrderUpToTen) {
    RecentFiles r;
    // Once full, f10 and f11 are ignored, where add() would drop the oldest.
    for (int i = 0; i < 12; ++i)
        r.appendStored(file(i));
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r.at(0), file(0));
    EXPECT_EQ(r.at(9), file(9));
    r.clear();
    EXPECT_TRUE(r.empty());
}

TEST(RecentFiles, MenuLabelsAndCommands) {
    RecentFiles r;
    r.add(file(1));
    r.add(file(2));
    EXPECT_EQ(r.menuLabel(0), "&0 " + file(2));
    EXPECT_EQ(r.menuLabel(1), "&1 " + file(1));
    // Index 9 is the last possible, so the ids start at 32787.
    EXPECT_EQ(RECENT_FILE_FIRST_COMMAND + 9, 32796);
}

} // namespace
} // namespace kaln
