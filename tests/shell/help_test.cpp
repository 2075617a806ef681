// The help: pages for every tool topic in both languages, the help window at the contents
// and at a tool's page, its search, the missing-help warning, the web page and About.

#include "shell_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTextBrowser>

#include "app/commands.h"
#include "app/help_window.h"
#include "tools/tool_modes.h"

namespace kaln::test {
namespace {

// The help in the source tree, so these tests check the pages themselves and need no installed
// copy.
const std::filesystem::path SHIPPED_HELP = std::filesystem::path(KALN_SOURCE_DIR) / "help";

TEST(HelpPages, EveryToolTopicHasAPageInBothLanguagesAndTheContentsLinkOnlyToPages) {
    for (const char* language : {"en", "es"}) {
        const std::filesystem::path folder = SHIPPED_HELP / language;
        for (const char* page :
             {"index.html", "menus.html", "navigation.html", "file.html", "options.html"})
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / page)) << language << page;
        // A new tool needs its page in both languages before this passes.
        for (const ToolInfo& tool : toolTable())
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / helpPageName(tool.helpTopic)))
                << language << " " << tool.helpTopic;
        QFile contents(QString::fromStdString((folder / "index.html").string()));
        ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(contents.readAll());
        static const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
        int links = 0;
        // Counts links in the loop header. Each href must be the plain name of a file in this
        // folder; an outside address or a "#" anchor would fail the check.
        for (auto it = link.globalMatch(html); it.hasNext(); ++links) {
            const std::string target = it.next().captured(1).toStdString();
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / target)) << target;
        }
        // A lower bound, as the contents may link to more than the tools' pages.
        EXPECT_GE(links, static_cast<int>(toolTable().size()));

        // The pictures the pages show are there.
        static const QRegularExpression picture(QStringLiteral("src=\"([^\"]+)\""));
        int pictures = 0;
        // Goes through all entries, not just pages, so a subfolder in a language's folder would
        // fail at the open below.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            QFile page(QString::fromStdString(entry.path().string()));
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(page.readAll());
            for (auto it = picture.globalMatch(text); it.hasNext(); ++pictures) {
                const std::string target = it.next().captured(1).toStdString();
                EXPECT_TRUE(std::filesystem::is_regular_file(folder / target)) << target;
            }
        }
        // Without this the test would also pass if the pattern matched nothing.
        EXPECT_GT(pictures, 0);
    }
}

TEST(HelpPages, TheSpanishHelpFollowsTheLanguageName) {
    struct Case {
        const char* name;
        const char* folder;
    };
    // Only ASCII letters fold, as in the table's choice of help file: "ESPAñOL" matches with its
    // small ñ, "ESPAÑOL" does not and falls back to English.
    for (const Case& c : {Case{"español", "es"}, Case{"ESPAñOL", "es"}, Case{"Español", "es"},
                          Case{"ESPAÑOL", "en"}, Case{"English", "en"}, Case{"", "en"}})
        EXPECT_EQ(helpLanguageFor(c.name), c.folder) << c.name;
    // -1 stands for the contents; other topics give their number as the page name.
    EXPECT_EQ(helpPageName(-1), "index.html");
    EXPECT_EQ(helpPageName(3002), "3002.html");
}

class HelpWindowTest : public ShellWindowTest {
  protected:
    void SetUp() override {
        // Must run first, as the line after it already uses the frame.
        ShellWindowTest::SetUp();
        frame->setHelpFolder(SHIPPED_HELP);
    }
    void TearDown() override {
        // The application's language outlives a single test, so the Spanish one loaded below would
        // otherwise carry over into whichever test runs next.
        applicationLanguage().loadLanguage("English.lng");
        ShellWindowTest::TearDown();
    }
};

TEST_F(HelpWindowTest, F1OpensTheCurrentToolsPage) {
    newShownDocument();
    EXPECT_TRUE(action(cmd::HELP)->isEnabled());
    EXPECT_EQ(action(cmd::HELP)->shortcut(), QKeySequence(Qt::Key_F1));
    // The command number is not the help topic: command 5015 selects the segment tool, whose page
    // is 3002.html.
    frame->runCommand(5015); // segment
    action(cmd::HELP)->trigger();
    HelpWindow* help = frame->helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->page(), SHIPPED_HELP / "en" / "3002.html");
    EXPECT_EQ(help->browser()->documentTitle(), QStringLiteral("Segment"));
    EXPECT_TRUE(answers.shown.empty());

    // The pointer from before is used again: the contents open in the same window.
    frame->runCommand(cmd::HELP_CONTENTS);
    EXPECT_EQ(help->page(), SHIPPED_HELP / "en" / "index.html");
}

TEST_F(HelpWindowTest, TheSearchFindsAToolByAWordOfItsPage) {
    ASSERT_TRUE(frame->openHelp(-1));
    HelpWindow* help = frame->helpWindow();
    help->searchField()->setText(QStringLiteral("halfway"));
    // Sends the signal that Enter would cause, since setting the text by code does not press it.
    Q_EMIT help->searchField()->returnPressed();
    ASSERT_EQ(help->results()->count(), 1);
    EXPECT_EQ(help->results()->item(0)->text(), QStringLiteral("Midpoint"));
    Q_EMIT help->results()->itemActivated(help->results()->item(0));
    EXPECT_EQ(help->page().filename(), "5001.html");
    // A search without a hit must also clear the earlier result, so the count goes from 1 to 0.
    help->search(QStringLiteral("no such word anywhere"));
    EXPECT_EQ(help->results()->count(), 0);
}

TEST_F(HelpWindowTest, TheSpanishProgramShowsTheSpanishHelp) {
    ASSERT_TRUE(applicationLanguage().loadLanguage("Spanish.lng"));
    newShownDocument();
    frame->runCommand(5010);
    // Makes sure the command really changed the tool, as the page opened next depends on it.
    ASSERT_EQ(frame->currentTool(), TOOL_FREE_POINT);
    frame->runCommand(cmd::HELP);
    ASSERT_NE(frame->helpWindow(), nullptr);
    EXPECT_EQ(frame->helpWindow()->page(), SHIPPED_HELP / "es" / "2001.html");
    EXPECT_EQ(frame->helpWindow()->browser()->documentTitle(), QStringLiteral("Punto libre"));
}

TEST_F(HelpWindowTest, AMissingHelpGivesWarning20021AndNothingElse) {
    // A path inside the test's own folder where no help has been put.
    frame->setHelpFolder(dir.filePath(QStringLiteral("no-help")).toStdString());
    EXPECT_FALSE(frame->openHelp(-1));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, textOf(20021));
    EXPECT_EQ(answers.shown[0].icon, MessageService::Icon::Warning);
    // Either is allowed: no window made at all, or one that stays hidden.
    EXPECT_TRUE(frame->helpWindow() == nullptr || !frame->helpWindow()->isVisible());
    // A topic without a page says the same.
    frame->setHelpFolder(SHIPPED_HELP);
    // The help folder is good again, so only the missing page 9999.html can cause this second
    // warning.
    EXPECT_FALSE(frame->openHelp(9999));
    EXPECT_EQ(answers.shown.size(), 2u);
}

TEST_F(HelpWindowTest, TheWebPageAndAbout) {
    std::vector<std::string> opened;
    // Takes the place of opening a browser and records the address; true reports success.
    frame->openUrl = [&](const std::string& address) {
        opened.push_back(address);
        return true;
    };
    frame->appSettings().current().webPage = "https://example.org/kaln3d";
    frame->runCommand(cmd::WEB_PAGE);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/kaln3d"});

    frame->runCommand(cmd::ABOUT);
    // The count of one also shows that opening the web page gave no message.
    ASSERT_EQ(answers.shown.size(), 1u);
    const std::string& about = answers.shown[0].text;
    // Has to be changed together with the program's version.
    EXPECT_NE(about.find("KALN 3D 2.1.0"), std::string::npos) << about;
    // qVersion gives the version of the Qt library in use at run time, so this holds after a Qt
    // update too.
    EXPECT_NE(about.find("Qt " + std::string(qVersion())), std::string::npos) << about;
    EXPECT_NE(about.find("OpenGL"), std::string::npos) << about;
}

} // namespace
} // namespace kaln::test
