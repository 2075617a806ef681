/*
 * Puts a construction into a web page and checks both the page text and the files left on disk.
 * webPageWith works in memory on a page with a marked slot, while exportWebPage reads such a page
 * from a file and writes the filled one to a target. A failure must show in the result and leave
 * the target's folder as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/web_page_export.h"
#include "support/scratch_folder.h"

namespace kaln {
namespace {

// The slots of the page web/build.mjs writes.
const std::string PAGE = "<html><head><title>KALN 3D</title></head><body>"
                         "<script type=\"application/x-kaln3d\" id=\"kaln3d-construction\" "
                         "data-name=\"\"></script><script>page()</script></body></html>";

TEST(WebPageExport, TheConstructionGoesIntoItsSlotInBase64UnderItsTitle) {
    // Seven bytes, with 0 and 255 among them, make two full groups of three and one byte over, so
    // the base64 text ends in two "=".
    const std::vector<uint8_t> bytes = {'K', '3', 'D', 0, 255, 1, 2};
    const std::string page = webPageWith(PAGE, bytes, "a <b> & \"c\"");
    EXPECT_NE(page.find("<title>a &lt;b&gt; &amp; &quot;c&quot; - KALN 3D</title>"),
              std::string::npos);
    // An unescaped quote in the title would end the attribute early.
    EXPECT_NE(page.find("data-name=\"a &lt;b&gt; &amp; &quot;c&quot;\">\nSzNEAP8BAg==</script>"),
              std::string::npos);
    EXPECT_NE(page.find("<script>page()</script></body></html>"), std::string::npos);
}

TEST(WebPageExport, APageWithoutTheSlotGivesNothing) {
    // An empty string is the sign that the page has no slot.
    EXPECT_EQ(webPageWith("<html>no slot</html>", std::vector<uint8_t>{1, 2, 3}, "x"), "");
}

TEST(WebPageExport, AFailedWriteLeavesAnEarlierFileAsItWas) {
    test::ScratchFolder scratch("kaln_web_page_");
    const std::filesystem::path page = scratch.path() / "kaln3d.html";
    // The unnamed stream closes at the end of this statement, so the page is complete before it is
    // read.
    std::ofstream(page) << PAGE;
    const std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_EQ(exportWebPage(scratch.path() / "missing.html", bytes, "x", scratch.path() / "o.html"),
              WebPageExport::NoPage);
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "o.html"));
    // The target is a folder: nothing can be written over it, and it stays.
    std::filesystem::create_directory(scratch.path() / "taken.html");
    EXPECT_EQ(exportWebPage(page, bytes, "x", scratch.path() / "taken.html"),
              WebPageExport::NotWritten);
    EXPECT_TRUE(std::filesystem::is_directory(scratch.path() / "taken.html"));
    // The exact list also shows that no partly written file stays beside the target.
    EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"kaln3d.html", "taken.html"}));
    EXPECT_EQ(exportWebPage(page, bytes, "x", scratch.path() / "fine.html"),
              WebPageExport::Written);
    // The ending is added only where there is none.
    EXPECT_EQ(withWebPageExtension("figure"), std::filesystem::path("figure.html"));
    EXPECT_EQ(withWebPageExtension("figure.htm"), std::filesystem::path("figure.htm"));
}

} // namespace
} // namespace kaln
