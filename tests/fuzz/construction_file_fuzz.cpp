// Feeds arbitrary bytes to the construction file reader. A file it accepts must also survive
// what the program does next with an opened file: recomputing it, copying it for an undo
// step and saving it again, where saving and reading back must give the same bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/construction_file.h"
#include "model/element_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace kaln;
    ConstructionFileData file;
    if (decodeConstruction(std::span<const uint8_t>(data, size), file) != LOAD_READ)
        return 0;

    const std::vector<uint8_t> saved = encodeConstruction(file.header, file.list);
    ConstructionFileData again;
    if (decodeConstruction(saved, again) != LOAD_READ)
        __builtin_trap(); // the reader refuses what the writer wrote
    if (encodeConstruction(again.header, again.list) != saved)
        __builtin_trap(); // a second round trip changed the bytes

    const auto unit = static_cast<AngleUnit>(file.header.angleUnit);
    file.list.recompute(unit);
    ElementList copy = ElementList::copyList(file.list);
    copy.recompute(unit);
    const std::vector<uint8_t> recomputed = encodeConstruction(file.header, copy);
    ConstructionFileData third;
    if (decodeConstruction(recomputed, third) != LOAD_READ)
        __builtin_trap();
    return 0;
}
