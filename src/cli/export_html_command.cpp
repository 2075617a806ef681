// kaln3d --export-html FILE.k3d OUT.html: the construction in a web page of its own, without
// a display.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "document/construction_file.h"
#include "services/data_folders.h"
#include "services/web_page_export.h"

namespace kaln {

int runExportHtmlCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr,
                     "kaln3d: --export-html needs a construction file and a page to write\n");
        return FILE_CANNOT_OPEN;
    }
    const std::string& path = args[0];
    const std::string& target = args[1];
    // Only a file the program reads goes into a page: the page reads it with the same reader.
    ConstructionFileData data;
    if (const int failure = reportLoadFailure(readConstructionFile(path, data), path))
        return failure;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        return reportLoadFailure(LOAD_CANNOT_OPEN, path);
    const std::filesystem::path page = webPageTemplate(runningExecutable());
    const std::string title = std::filesystem::path(path).stem().string();
    switch (exportWebPage(page, bytes, title, target)) {
    case WebPageExport::Written: return FILE_COMMAND_OK;
    case WebPageExport::NoPage:
        std::fprintf(stderr, "kaln3d: the web page %s is missing or damaged\n",
                     page.string().c_str());
        return FILE_OUTPUT_FAILED;
    case WebPageExport::NotWritten: break;
    }
    std::fprintf(stderr, "kaln3d: cannot write %s\n", target.c_str());
    return FILE_OUTPUT_FAILED;
}

} // namespace kaln
