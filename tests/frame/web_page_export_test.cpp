/*
 * Exports documents as web pages through the real export command and reads the results back from
 * disk. The file chooser is answered in advance through the scripted messages, which also record
 * each message shown, so a test queues its answer before it runs the command. The construction
 * embedded in a page is decoded and parsed again, then compared with the open document.
 */
#include "support/shell_fixture.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <vector>

#include "document/construction_file.h"
#include "frame/commands.h"

namespace kaln::test {
namespace {

using WebPageExportTest = ShellWindowTest;

// The construction file a page holds in base64 (empty when it holds none).
std::vector<uint8_t> embeddedConstruction(const QByteArray& page) {
    // Searches for the id, then for the end of that tag, so other attributes of the script element
    // do not matter.
    const QByteArray start = "id=\"kaln3d-construction\"";
    const qsizetype slot = page.indexOf(start);
    if (slot < 0)
        return {};
    const qsizetype open = page.indexOf('>', slot) + 1;
    const qsizetype close = page.indexOf("</script>", open);
    // simplified() trims the ends and turns line breaks into single spaces; fromBase64() by
    // default skips characters outside its alphabet, so those spaces do no harm.
    const QByteArray bytes = QByteArray::fromBase64(page.mid(open, close - open).simplified());
    return {bytes.begin(), bytes.end()};
}

TEST_F(WebPageExportTest, ThePageHoldsTheConstructionAsTheWindowShowsIt) {
    ASSERT_TRUE(frame->openPath(sampleFile("figure.k3d")));
    // An unsaved change goes into the page too: the view the window shows now.
    frame->runCommand(CMD_VIEW_XY_DOWN);
    ASSERT_TRUE(doc()->modified);

    // The name is given without an extension; the page is looked for below as "figure page.html",
    // so the export has to add it.
    answers.saveAnswers.push_back(tempPath("figure page"));
    frame->runCommand(cmd::EXPORT_WEB_PAGE);
    ASSERT_EQ(answers.saveFilters.size(), 1u);
    EXPECT_NE(answers.saveFilters[0].find("(*.html)"), std::string::npos);
    EXPECT_TRUE(answers.shown.empty());

    QFile file(QString::fromStdString(tempPath("figure page.html")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray page = file.readAll();
    EXPECT_LT(page.size(), 2 * 1024 * 1024);
    EXPECT_TRUE(page.contains("<title>figure - KALN 3D</title>"));
    ConstructionFileData data;
    ASSERT_EQ(readConstructionBytes(embeddedConstruction(page), data), LOAD_READ);
    EXPECT_EQ(data.list.size(), doc()->currentList().size());
    EXPECT_EQ(data.header.view.tilt, 180.0f); // "XY (down)"
    // Exporting saves nothing.
    EXPECT_TRUE(doc()->modified);
}

TEST_F(WebPageExportTest, APageThatCannotBeWrittenIsAWarningAndLeavesNothing) {
    ASSERT_TRUE(frame->openPath(sampleFile()));
    // The folder does not exist, so the file cannot be created and the export must answer with one
    // warning.
    const std::string target = tempPath("no such folder/page.html");
    answers.saveAnswers.push_back(target);
    frame->runCommand(cmd::EXPORT_WEB_PAGE);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, textOf(TXT_WEB_PAGE_NOT_WRITTEN));
    EXPECT_EQ(answers.shown[0].icon, MessageService::Icon::Warning);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));

    // Cancelled: nothing asked after the file chooser, nothing shown.
    answers.shown.clear();
    // An empty answer stands for a cancelled file chooser. The list was cleared just before, so
    // the earlier warning is not counted again.
    answers.saveAnswers.push_back("");
    frame->runCommand(cmd::EXPORT_WEB_PAGE);
    EXPECT_TRUE(answers.shown.empty());
}

} // namespace
} // namespace kaln::test
