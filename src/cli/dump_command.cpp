// kaln3d --dump FILE.k3d: reads a construction, recomputes it with its own angle unit and
// prints it as one JSON object, without a display.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "document/construction_dump.h"
#include "document/construction_file.h"

namespace kaln {

int runDumpCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "kaln3d: --dump needs exactly one file\n");
        return FILE_CANNOT_OPEN;
    }
    const std::string& path = args.front();
    ConstructionFileData data;
    if (const int failure = reportLoadFailure(readConstructionFile(path, data), path))
        return failure;
    data.list.recompute(static_cast<AngleUnit>(data.header.angleUnit));
    const std::string json = constructionJson(data.header, data.list);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return std::fflush(stdout) == 0 ? FILE_COMMAND_OK : FILE_OUTPUT_FAILED;
}

} // namespace kaln
