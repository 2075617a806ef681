// The fuzzer's seeds in the normal suite, read the way the program reads a file: saved under
// a name, read back by that name through the file reader, then put through what the fuzz
// target checks of every file it accepts.

#include <gtest/gtest.h>

#include <vector>

#include "document/construction.h"
#include "fuzz/fuzz_seeds.h"
#include "support/scratch_folder.h"

namespace kaln {
namespace {

TEST(FuzzSeeds, EverySeedReadsBackByFileNameAndSurvivesWhatFollows) {
    test::ScratchFolder scratch("kaln_fuzz_seeds_");
    std::vector<fuzz_seeds::Seed> seeds = fuzz_seeds::allSeeds();
    ASSERT_GT(seeds.size(), 100u);
    for (fuzz_seeds::Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        const auto path = scratch.path() / (seed.name + ".k3d");
        const std::vector<uint8_t> written = encodeConstruction({}, seed.list);
        ASSERT_TRUE(replaceFileContents(path, written));

        ConstructionFileData data;
        ASSERT_EQ(readConstructionFile(path, data), LOAD_READ);
        EXPECT_EQ(data.list.countAll(), seed.list.countAll());
        EXPECT_EQ(encodeConstruction(data.header, data.list), written);
        EXPECT_EQ(fuzz_seeds::checkReadConstruction(data), "");

        Construction doc;
        ASSERT_EQ(readConstruction(doc, path), LOAD_READ);
        EXPECT_EQ(doc.currentList().countAll(), seed.list.countAll());
    }
}

} // namespace
} // namespace kaln
