// Writes a starting corpus for the reader's fuzzer (see fuzz_seeds.h). Usage:
// make_fuzz_seeds FOLDER

#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_seeds.h"

// Encodes each seed construction and writes it to its own .k3d file, named after the seed, in a
// folder it creates first. The exit status is 2 for a wrong argument count and 1 at the first
// failed write.
int main(int argc, char** argv) {
    using namespace kaln;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::vector<fuzz_seeds::Seed> seeds = fuzz_seeds::allSeeds();
    for (fuzz_seeds::Seed& seed : seeds)
        if (!replaceFileContents(folder / (seed.name + ".k3d"), encodeConstruction({}, seed.list)))
            return 1;
    std::printf("%zu seeds in %s\n", seeds.size(), folder.string().c_str());
    return 0;
}
