// The help: pages for every tool topic in both languages, the Qt help collections the build
// makes of them, the help window at the contents and at a tool's page, its full-text search,
// the missing-help warning, the web page and About.

#include "support/shell_fixture.h"

#include <QFile>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchResult>
#include <QImage>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <set>

#include "dialogs/help_window.h"
#include "frame/commands.h"
#include "tools/tool_modes.h"

namespace kaln::test {
namespace {

const std::filesystem::path SHIPPED_HELP = std::filesystem::path(KALN_SOURCE_DIR) / "help";
// The pages with the collections the build made of them.
const std::filesystem::path BUILT_HELP = KALN_BUILT_HELP_DIR;

// A copy of the built help without any search index a program wrote there, so every test
// indexes its own.
void copyBuiltHelp(const std::filesystem::path& to) {
    for (const char* folder : {"en", "es", "pictures"}) {
        std::filesystem::create_directories(to / folder);
        for (const auto& entry : std::filesystem::directory_iterator(BUILT_HELP / folder))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), to / folder / entry.path().filename());
    }
}

// The address of a file of a help collection's documentation.
QUrl link(const QHelpEngineCore& engine, const std::string& folder, const std::string& file) {
    return QUrl(QStringLiteral("qthelp://%1/doc/%2/%3")
                    .arg(engine.registeredDocumentations().value(0), QString::fromStdString(folder),
                         QString::fromStdString(file)));
}

QString pageTitle(const std::filesystem::path& page) {
    QFile file(QString::fromStdString(page.string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return title.match(QString::fromUtf8(file.readAll())).captured(1);
}

TEST(HelpPages, EveryToolTopicHasAPageInBothLanguagesAndTheContentsLinkOnlyToPages) {
    for (const char* language : {"en", "es"}) {
        const std::filesystem::path folder = SHIPPED_HELP / language;
        for (const char* page :
             {"index.html", "menus.html", "navigation.html", "file.html", "options.html"})
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / page)) << language << page;
        for (const ToolInfo& tool : toolTable())
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / helpPageName(tool.helpTopic)))
                << language << " " << tool.helpTopic;
        QFile contents(QString::fromStdString((folder / "index.html").string()));
        ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(contents.readAll());
        static const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
        int links = 0;
        for (auto it = link.globalMatch(html); it.hasNext(); ++links) {
            const std::string target = it.next().captured(1).toStdString();
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / target)) << target;
        }
        EXPECT_GE(links, static_cast<int>(toolTable().size()));

        // The pictures the pages show are there.
        static const QRegularExpression picture(QStringLiteral("src=\"([^\"]+)\""));
        int pictures = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            QFile page(QString::fromStdString(entry.path().string()));
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(page.readAll());
            for (auto it = picture.globalMatch(text); it.hasNext(); ++pictures) {
                const std::string target = it.next().captured(1).toStdString();
                EXPECT_TRUE(std::filesystem::is_regular_file(folder / target)) << target;
            }
        }
        EXPECT_GT(pictures, 0);
    }
}

TEST(HelpPages, TheSpanishHelpFollowsTheLanguageName) {
    struct Case {
        const char* name;
        const char* folder;
    };
    for (const Case& c : {Case{"español", "es"}, Case{"ESPAñOL", "es"}, Case{"Español", "es"},
                          Case{"ESPAÑOL", "en"}, Case{"English", "en"}, Case{"", "en"}})
        EXPECT_EQ(helpLanguageFor(c.name), c.folder) << c.name;
    EXPECT_EQ(helpPageName(-1), "index.html");
    EXPECT_EQ(helpPageName(3002), "3002.html");
}

TEST(HelpPages, TheBuiltCollectionsIndexEveryToolByTitleAndTopicAndFollowTheContentsPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path help = dir.path().toStdString();
    copyBuiltHelp(help);
    for (const char* language : {"en", "es"}) {
        const std::filesystem::path folder = help / language;
        QHelpEngine engine(QString::fromStdString((folder / HELP_COLLECTION_NAME).string()));
        engine.setReadOnly(true);
        bool contentsMade = false;
        QObject::connect(engine.contentModel(), &QHelpContentModel::contentsCreated,
                         [&] { contentsMade = true; });
        ASSERT_TRUE(engine.setupData()) << language;
        ASSERT_EQ(engine.registeredDocumentations().size(), 1);

        for (const ToolInfo& tool : toolTable()) {
            const std::string page = helpPageName(tool.helpTopic);
            const QString title = pageTitle(folder / page);
            ASSERT_FALSE(title.isEmpty()) << page;
            const auto reaches = [&](const QList<QHelpLink>& links) {
                return std::any_of(links.begin(), links.end(), [&](const QHelpLink& link) {
                    return link.url.fileName().toStdString() == page;
                });
            };
            const QList<QHelpLink> byTopic =
                engine.documentsForIdentifier(QStringLiteral("topic.%1").arg(tool.helpTopic));
            EXPECT_EQ(byTopic.size(), 1) << language << " " << page;
            EXPECT_TRUE(reaches(byTopic)) << language << " " << page;
            EXPECT_TRUE(reaches(engine.documentsForKeyword(title))) << language << " " << page;
            // The page and the pictures it shows are in the compressed help.
            EXPECT_FALSE(engine.fileData(link(engine, language, page)).isEmpty()) << page;
        }
        for (const char* picture : {"3005.png", "4004.png"})
            EXPECT_FALSE(engine.fileData(link(engine, "pictures", picture)).isEmpty());

        // The contents hold every page the contents page links to, in its order.
        ASSERT_TRUE(waitFor([&] { return contentsMade; }, 10000)) << language;
        std::vector<std::string> pages;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            QHelpContentModel* model = engine.contentModel();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex at = model->index(row, 0, parent);
                if (model->rowCount(at) == 0)
                    pages.push_back(model->contentItemAt(at)->url().fileName().toStdString());
                walk(at);
            }
        };
        walk({});
        QFile contents(QString::fromStdString((folder / "index.html").string()));
        ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
        static const QRegularExpression target(QStringLiteral("href=\"([^\"]+)\""));
        std::vector<std::string> linked;
        for (auto it = target.globalMatch(QString::fromUtf8(contents.readAll())); it.hasNext();)
            linked.push_back(it.next().captured(1).toStdString());
        EXPECT_EQ(pages, linked) << language;
    }
}

class HelpWindowTest : public ShellWindowTest {
  protected:
    void SetUp() override {
        ShellWindowTest::SetUp();
        help = dir.filePath(QStringLiteral("help")).toStdString();
        copyBuiltHelp(help);
        frame->setHelpFolder(help);
    }
    std::filesystem::path help;
    void TearDown() override {
        applicationLanguage().loadLanguage("English.lng");
        ShellWindowTest::TearDown();
    }
};

TEST_F(HelpWindowTest, F1OpensTheCurrentToolsPage) {
    newShownDocument();
    EXPECT_TRUE(action(cmd::HELP)->isEnabled());
    EXPECT_EQ(action(cmd::HELP)->shortcut(), QKeySequence(Qt::Key_F1));
    frame->runCommand(5015); // segment
    action(cmd::HELP)->trigger();
    HelpWindow* window = frame->helpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->page(), help / "en" / "3002.html");
    EXPECT_EQ(window->browser()->documentTitle(), QStringLiteral("Segment"));
    EXPECT_TRUE(window->browser()->source().scheme() == QStringLiteral("qthelp"));
    EXPECT_TRUE(answers.shown.empty());
    // The engine's contents, index and search sit beside the page.
    ASSERT_NE(window->engine(), nullptr);
    for (QWidget* part :
         std::initializer_list<QWidget*>{window->contentWidget(), window->indexWidget(),
                                         window->queryWidget(), window->resultWidget()}) {
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(window->isAncestorOf(part));
    }

    // Once the engine has read the contents, they mark the shown page.
    ASSERT_TRUE(waitFor([&] { return window->contentWidget()->currentIndex().isValid(); }));
    QHelpContentModel* contents = window->engine()->contentModel();
    EXPECT_EQ(contents->contentItemAt(window->contentWidget()->currentIndex())->title(),
              QStringLiteral("Segment"));

    frame->runCommand(cmd::HELP_CONTENTS);
    EXPECT_EQ(window->page(), help / "en" / "index.html");
    // A click on a link of the page leads on inside the collection.
    QTextBrowser* page = window->browser();
    QTextCursor on = page->document()->find(QStringLiteral("Midpoint"));
    ASSERT_FALSE(on.isNull());
    on.setPosition(on.selectionStart() + 2);
    page->ensureCursorVisible();
    page->setTextCursor(on);
    page->ensureCursorVisible();
    const QPoint at = page->cursorRect(on).center();
    ASSERT_EQ(page->anchorAt(at), QStringLiteral("5001.html"));
    mouse(page->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(page->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    waitFor([&] { return window->page().filename() == "5001.html"; });
    EXPECT_EQ(window->page(), help / "en" / "5001.html");
    EXPECT_EQ(window->browser()->documentTitle(), QStringLiteral("Midpoint"));
}

TEST_F(HelpWindowTest, APagesPicturesComeFromTheCollection) {
    ASSERT_TRUE(frame->openHelp(3005));
    QTextBrowser* page = frame->helpWindow()->browser();
    EXPECT_EQ(page->documentTitle(), QStringLiteral("Circle"));
    const QUrl picture = page->source().resolved(QUrl(QStringLiteral("../pictures/3005.png")));
    EXPECT_EQ(picture.scheme(), QStringLiteral("qthelp"));
    const QImage image =
        QImage::fromData(page->loadResource(QTextDocument::ImageResource, picture).toByteArray());
    EXPECT_FALSE(image.isNull());
}

TEST_F(HelpWindowTest, TheSearchFindsAToolByAWordOfItsPage) {
    ASSERT_TRUE(frame->openHelp(-1));
    HelpWindow* window = frame->helpWindow();
    QHelpSearchEngine* search = window->engine()->searchEngine();
    // The engine indexes the pages in the background once the collection is open.
    bool indexed = false;
    QObject::connect(search, &QHelpSearchEngine::indexingFinished, [&] { indexed = true; });
    ASSERT_TRUE(waitFor([&] { return indexed; }, 30000));

    // Asks as the search field does and waits for the answer.
    const auto ask = [&](const QString& words) {
        bool answered = false;
        const QMetaObject::Connection c = QObject::connect(
            search, &QHelpSearchEngine::searchingFinished, [&](int) { answered = true; });
        window->queryWidget()->setSearchInput(words);
        Q_EMIT window->queryWidget()->search();
        const bool done = waitFor([&] { return answered; }, 10000);
        QObject::disconnect(c);
        return done;
    };
    ASSERT_TRUE(ask(QStringLiteral("halfway")));
    ASSERT_EQ(search->searchResultCount(), 1);
    const QHelpSearchResult hit = search->searchResults(0, 1).value(0);
    EXPECT_EQ(hit.title(), QStringLiteral("Midpoint"));
    Q_EMIT window->resultWidget()->requestShowLink(hit.url());
    EXPECT_EQ(window->page().filename(), "5001.html");
    EXPECT_EQ(window->browser()->documentTitle(), QStringLiteral("Midpoint"));
    ASSERT_TRUE(ask(QStringLiteral("no such word anywhere")));
    EXPECT_EQ(search->searchResultCount(), 0);
}

TEST_F(HelpWindowTest, TheSpanishProgramShowsTheSpanishHelp) {
    ASSERT_TRUE(applicationLanguage().loadLanguage("Spanish.lng"));
    newShownDocument();
    frame->runCommand(5010);
    ASSERT_EQ(frame->currentTool(), TOOL_FREE_POINT);
    frame->runCommand(cmd::HELP);
    ASSERT_NE(frame->helpWindow(), nullptr);
    EXPECT_EQ(frame->helpWindow()->page(), help / "es" / "2001.html");
    EXPECT_EQ(frame->helpWindow()->browser()->documentTitle(), QStringLiteral("Punto libre"));
}

TEST_F(HelpWindowTest, SwitchingLanguageWithTheHelpOpenShowsTheOtherCollection) {
    ASSERT_TRUE(frame->openHelp(-1));
    HelpWindow* window = frame->helpWindow();
    ASSERT_TRUE(window->engine()->registeredDocumentations().value(0).endsWith(".en"));
    ASSERT_TRUE(applicationLanguage().loadLanguage("Spanish.lng"));
    ASSERT_TRUE(frame->openHelp(5001));
    EXPECT_EQ(window->page(), help / "es" / "5001.html");
    EXPECT_TRUE(window->engine()->registeredDocumentations().value(0).endsWith(".es"));
    EXPECT_EQ(window->browser()->documentTitle(), pageTitle(help / "es" / "5001.html"));
    EXPECT_TRUE(window->isAncestorOf(window->contentWidget()));
    EXPECT_TRUE(window->isAncestorOf(window->queryWidget()));
    // The Spanish index reaches the Spanish page.
    const QList<QHelpLink> links = window->engine()->documentsForIdentifier("topic.5001");
    ASSERT_EQ(links.size(), 1);
    EXPECT_TRUE(links[0].url.path().endsWith("/es/5001.html"));
}

TEST_F(HelpWindowTest, AMissingHelpGivesWarning20021AndNothingElse) {
    frame->setHelpFolder(dir.filePath(QStringLiteral("no-help")).toStdString());
    EXPECT_FALSE(frame->openHelp(-1));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, textOf(20021));
    EXPECT_EQ(answers.shown[0].icon, MessageService::Icon::Warning);
    EXPECT_TRUE(frame->helpWindow() == nullptr || !frame->helpWindow()->isVisible());
    // Pages without the collection the build makes of them say the same.
    frame->setHelpFolder(SHIPPED_HELP);
    EXPECT_FALSE(frame->openHelp(-1));
    EXPECT_EQ(answers.shown.size(), 2u);
    // And so does a topic without a page.
    frame->setHelpFolder(help);
    EXPECT_FALSE(frame->openHelp(9999));
    ASSERT_EQ(answers.shown.size(), 3u);
    EXPECT_EQ(answers.shown[2].text, textOf(20021));
    EXPECT_TRUE(frame->helpWindow() == nullptr || !frame->helpWindow()->isVisible());
}

TEST_F(HelpWindowTest, TheWebPageAndAbout) {
    std::vector<std::string> opened;
    frame->openUrl = [&](const std::string& address) {
        opened.push_back(address);
        return true;
    };
    frame->appSettings().current().webPage = "https://example.org/kaln3d";
    frame->runCommand(cmd::WEB_PAGE);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/kaln3d"});

    frame->runCommand(cmd::ABOUT);
    ASSERT_EQ(answers.shown.size(), 1u);
    const std::string& about = answers.shown[0].text;
    EXPECT_NE(about.find("KALN 3D 2.1.0"), std::string::npos) << about;
    EXPECT_NE(about.find("Qt " + std::string(qVersion())), std::string::npos) << about;
    EXPECT_NE(about.find("OpenGL"), std::string::npos) << about;
}

} // namespace
} // namespace kaln::test
