// Feeds arbitrary bytes to the construction file reader. A file it accepts must also survive
// what the program does next with an opened file (fuzz_seeds.h, checkReadConstruction).

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace kaln;
    ConstructionFileData file;
    if (decodeConstruction(std::span<const uint8_t>(data, size), file) != LOAD_READ)
        return 0;
    if (!fuzz_seeds::checkReadConstruction(file).empty())
        __builtin_trap();
    return 0;
}
