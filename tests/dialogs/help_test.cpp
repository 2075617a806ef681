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
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "dialogs/help_window.h"
#include "frame/commands.h"
#include "services/language_table.h"
#include "tools/tool_modes.h"

namespace kaln::test {
namespace {

// The pages as they stand in the source tree. They come without a help collection, which the
// missing-help test depends on.
const std::filesystem::path SHIPPED_HELP = std::filesystem::path(KALN_SOURCE_DIR) / "help";
// The pages with the collections the build made of them.
const std::filesystem::path BUILT_HELP = KALN_BUILT_HELP_DIR;

// A copy of the built help without any search index a program wrote there, so every test
// indexes its own.
void copyBuiltHelp(const std::filesystem::path& to) {
    for (const char* folder : {"en", "es", "pictures"}) {
        std::filesystem::create_directories(to / folder);
        // The copy doesn't descend into subfolders, and that is what leaves an index folder
        // behind. The pictures folder has to sit beside the language folders because the pages
        // reach it as "../pictures/".
        for (const auto& entry : std::filesystem::directory_iterator(BUILT_HELP / folder))
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), to / folder / entry.path().filename());
    }
}

// The address of a file of a help collection's documentation.
QUrl link(const QHelpEngineCore& engine, const std::string& folder, const std::string& file) {
    // The first part of the address is the namespace of the engine's first registered
    // documentation, so setupData() must have succeeded before this is called. For "en" and
    // "3002.html" the address ends in /doc/en/3002.html.
    return QUrl(QStringLiteral("qthelp://%1/doc/%2/%3")
                    .arg(engine.registeredDocumentations().value(0), QString::fromStdString(folder),
                         QString::fromStdString(file)));
}

// Reads the title from the page's raw HTML without decoding entities. The result is empty both
// when the file can't be opened and when it has no title, so a caller that needs one has to check.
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
        // Counted so that a pattern that matches nothing can't let the test pass without looking
        // at a single link.
        int links = 0;
        for (auto it = link.globalMatch(html); it.hasNext(); ++links) {
            const std::string target = it.next().captured(1).toStdString();
            // The target is joined to the folder exactly as written, so a link with a fragment or
            // a web address would fail here: the contents may link to plain page files alone.
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / target)) << target;
        }
        EXPECT_GE(links, static_cast<int>(toolTable().size()));

        // The pictures the pages show are there.
        static const QRegularExpression picture(QStringLiteral("src=\"([^\"]+)\""));
        int pictures = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            QFile page(QString::fromStdString(entry.path().string()));
            // The loop takes whatever the folder holds, so each entry of a language folder has to
            // be a file that opens for reading.
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(page.readAll());
            for (auto it = picture.globalMatch(text); it.hasNext(); ++pictures) {
                const std::string target = it.next().captured(1).toStdString();
                // Picture targets are relative to the page, so "../pictures/3005.png" is looked up
                // from the language folder.
                EXPECT_TRUE(std::filesystem::is_regular_file(folder / target)) << target;
            }
        }
        EXPECT_GT(pictures, 0);
    }
}

// ---- the names the pages quote -------------------------------------------------------------

// A menu of the menu bar as the language names it: its title, its commands and submenus.
struct MenuNode {
    std::string title;
    std::vector<std::string> commands;
    // A vector may be declared with the type still being defined, which lets a menu hold its
    // submenus by value.
    std::vector<MenuNode> menus;
};

// A text as the menus show it: without the mnemonic mark and the dots of a command that opens
// a dialog.
std::string shownName(std::string text) {
    // An '&' is dropped unless another '&' follows it or it ends the text. "E&xport..." becomes
    // "Export", and in "A && B" the first mark stays and the second goes, which gives "A & B".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')
            continue;
        out += text[i];
    }
    // A text that is nothing but the three dots is left as it is, so it doesn't become empty.
    if (out.size() > 3 && out.ends_with("..."))
        out.resize(out.size() - 3);
    return out;
}

// A command without a row in the command table gives an empty name instead of failing.
std::string commandText(const LanguageTable& table, int32_t command) {
    const CommandRow* row = commandRow(command);
    return row ? shownName(table.textOf(row->text)) : std::string();
}

MenuNode menuBarOf(const LanguageTable& table) {
    MenuNode bar;
    // The layout is a flat list in which MENU opens a level and END closes it; `open` is the path
    // from the bar down to the menu being filled. Its pointers into the vectors stay valid because
    // a menu gets its next sibling only after END has taken it off the path. MENU and END must
    // therefore balance, or the bar itself would be popped.
    std::vector<MenuNode*> open{&bar};
    for (const LayoutEntry& entry : menuBarLayout()) {
        MenuNode& at = *open.back();
        switch (entry.kind) {
        case LayoutEntry::MENU:
            at.menus.push_back({shownName(table.textOf(entry.value)), {}, {}});
            open.push_back(&at.menus.back());
            break;
        case LayoutEntry::END: open.pop_back(); break;
        // One layout entry stands for a whole submenu. It gets the two commands that don't depend
        // on which files were opened, and nothing is pushed on `open`, since no END follows for
        // it.
        case LayoutEntry::RECENT_FILES:
            at.menus.push_back(
                {shownName(table.textOf(entry.value)),
                 {commandText(table, cmd::RECENT_NONE), commandText(table, cmd::RECENT_CLEAR)},
                 {}});
            break;
        case LayoutEntry::COMMAND:
        case LayoutEntry::TOOL: at.commands.push_back(commandText(table, entry.command())); break;
        case LayoutEntry::SEPARATOR: break;
        }
    }
    return bar;
}

// Searches depth first and compares a menu's title before its submenus, so of two menus with the
// same title the first one met wins. The result points into `in` and is valid as long as that tree
// is; null means no such menu at any depth.
const MenuNode* findMenu(const MenuNode& in, const std::string& title) {
    for (const MenuNode& m : in.menus) {
        if (m.title == title)
            return &m;
        if (const MenuNode* deeper = findMenu(m, title))
            return deeper;
    }
    return nullptr;
}

std::string decodeEntities(std::string s) {
    // "&amp;" has to come last. The page text "&amp;lt;" stands for "&lt;"; were the ampersand
    // decoded first, the "&lt;" it leaves would then be turned into "<" as well.
    static const std::pair<const char*, const char*> ENTITIES[] = {
        {"&quot;", "\""}, {"&#x27;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [entity, text] : ENTITIES)
        for (std::size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at))
            s.replace(at, std::strlen(entity), text);
    return s;
}

// Every menu, command and control name a page quotes (<span class="menu">, "command" or
// "control") is one the program shows in the page's language: a menu title, a command's menu
// text, any text of the language file for a control. Names joined by " › " are a path through
// the menu bar: each a menu, or a command, inside the one before it.
TEST(HelpPages, EveryQuotedMenuAndCommandNameIsOneOfThePagesLanguage) {
    struct Language {
        const char* folder;
        const char* file;
    };
    for (const Language& language :
         {Language{"en", "English.lng"}, Language{"es", "Spanish.lng"}}) {
        // A table of its own, filled from the same folder as the program's, so that both languages
        // can be read without switching the language the other tests run in.
        LanguageTable table(applicationLanguage().folder());
        ASSERT_TRUE(table.loadLanguage(language.file));
        const MenuNode bar = menuBarOf(table);
        std::set<std::string> commands;
        // Rows whose text key is 0 have no text to quote and are left out.
        for (const CommandRow& row : commandTable())
            if (row.text != 0)
                commands.insert(shownName(table.textOf(row.text)));
        std::set<std::string> texts;
        for (const LanguageEntry& e : table.entries())
            texts.insert(shownName(e.text));

        // The name may not contain another tag, since the pattern stops at the first "<"; a quoted
        // span with markup inside would not be seen at all.
        static const QRegularExpression quoted(
            QStringLiteral("<span class=\"(menu|command|control)\">([^<]*)</span>"));
        static const QRegularExpression joiner(QStringLiteral("^\\s*›\\s*$"));
        int names = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(SHIPPED_HELP / language.folder)) {
            QFile file(QString::fromStdString(entry.path().string()));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            const std::string page = entry.path().filename().string();
            // The quoted names in page order, each path as one list.
            std::vector<std::vector<std::pair<QString, std::string>>> paths;
            // -1 means no name has been met on this page yet, so the first one starts a path of
            // its own.
            qsizetype end = -1;
            for (auto it = quoted.globalMatch(html); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                // What decides is the HTML between the end of the previous span and the start of
                // this one. A gap of " › " continues the path; a gap of ", " or one with a tag in
                // it starts a new one.
                const bool joined =
                    end >= 0 && joiner.match(html.mid(end, m.capturedStart() - end)).hasMatch();
                if (!joined)
                    paths.emplace_back();
                paths.back().push_back(
                    {m.captured(1), decodeEntities(m.captured(2).toStdString())});
                end = m.capturedEnd();
                ++names;
            }
            for (const auto& path : paths) {
                for (const auto& [kind, name] : path) {
                    const std::string where = std::string(language.folder) + "/" + page + ": " +
                                              kind.toStdString() + " \"" + name + "\"";
                    if (kind == QLatin1String("menu"))
                        EXPECT_NE(findMenu(bar, name), nullptr) << where << " is no menu";
                    else if (kind == QLatin1String("command"))
                        EXPECT_TRUE(commands.contains(name)) << where << " is no command";
                    else
                        EXPECT_TRUE(texts.contains(name)) << where << " is no text of the program";
                }
                // A name standing alone has been checked above and has no place in a path to
                // verify.
                if (path.size() < 2)
                    continue;
                // A path starts at the menu bar and goes down one menu at a time.
                const MenuNode* menu = &bar;
                // `menu` is the menu reached so far. It becomes null after a name that isn't found
                // or after a command, and that ends the walk, so one wrong step is reported once
                // and not again for the names behind it.
                for (std::size_t i = 0; i < path.size() && menu; ++i) {
                    const auto& [kind, name] = path[i];
                    const std::string where =
                        std::string(language.folder) + "/" + page + ": \"" + name + "\"";
                    if (kind == QLatin1String("menu")) {
                        // Looks among the direct submenus alone, unlike findMenu: a path that
                        // skips a level fails even though its menu exists deeper down.
                        const auto inside =
                            std::find_if(menu->menus.begin(), menu->menus.end(),
                                         [&](const MenuNode& m) { return m.title == name; });
                        EXPECT_NE(inside, menu->menus.end())
                            << where << " is not a menu of \"" << menu->title << "\"";
                        menu = inside == menu->menus.end() ? nullptr : &*inside;
                    } else {
                        // Whatever isn't a menu has to be the last name. In a path of three names
                        // a command may stand at index 2, where i + 1 equals the size.
                        EXPECT_EQ(i + 1, path.size()) << where << ": a command ends a path";
                        EXPECT_NE(std::find(menu->commands.begin(), menu->commands.end(), name),
                                  menu->commands.end())
                            << where << " is not in the menu \"" << menu->title << "\"";
                        menu = nullptr;
                    }
                }
            }
        }
        // Guards against a pattern that no longer matches the pages, which would leave nothing to
        // check.
        EXPECT_GT(names, 0) << language.folder;
    }
}

// A tool's page is titled as its menu command, so that the index and the contents say what
// the menus say; Spanish keeps its accents there ("Ángulo", "Área").
TEST(HelpPages, EveryToolPageIsTitledAsItsCommandInItsLanguage) {
    for (const auto& [folder, file] :
         {std::pair{"en", "English.lng"}, std::pair{"es", "Spanish.lng"}}) {
        LanguageTable table(applicationLanguage().folder());
        ASSERT_TRUE(table.loadLanguage(file));
        for (const ToolInfo& tool : toolTable()) {
            const std::filesystem::path page = SHIPPED_HELP / folder / helpPageName(tool.helpTopic);
            EXPECT_EQ(pageTitle(page).toStdString(), shownName(table.textOf(tool.prompt)))
                << folder << "/" << page.filename();
        }
    }
    // The second half asks the built Spanish collection for two keywords that begin with an
    // accented capital, to see that they come through the build intact. It works on a copy, so the
    // build's folder stays as it was.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path help = dir.path().toStdString();
    copyBuiltHelp(help);
    QHelpEngine engine(QString::fromStdString((help / "es" / HELP_COLLECTION_NAME).string()));
    // Set before setupData(), which opens the collection: the test looks things up and has no need
    // to change it.
    engine.setReadOnly(true);
    ASSERT_TRUE(engine.setupData());
    for (const auto& [keyword, page] :
         {std::pair{"Ángulo", "7002.html"}, std::pair{"Área", "7003.html"}}) {
        const QList<QHelpLink> links = engine.documentsForKeyword(QString::fromUtf8(keyword));
        ASSERT_EQ(links.size(), 1) << keyword;
        EXPECT_EQ(links[0].url.fileName().toStdString(), page);
    }
}

TEST(HelpPages, TheSpanishHelpFollowsTheLanguageName) {
    struct Case {
        const char* name;
        const char* folder;
    };
    // The cases pin down how far upper and lower case are treated alike: the ASCII letters may
    // have either case, but the ñ must be the small one. "ESPAñOL" therefore gives Spanish while
    // "ESPAÑOL" falls back to English, as does an empty name.
    for (const Case& c : {Case{"español", "es"}, Case{"ESPAñOL", "es"}, Case{"Español", "es"},
                          Case{"ESPAÑOL", "en"}, Case{"English", "en"}, Case{"", "en"}})
        EXPECT_EQ(helpLanguageFor(c.name), c.folder) << c.name;
    // Topic -1 is the contents page; the window tests below open it with openHelp(-1).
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
        // The contents are built in the background after setupData(), so the connection is made
        // first; otherwise the signal could pass unnoticed and the wait further down would run
        // out.
        QObject::connect(engine.contentModel(), &QHelpContentModel::contentsCreated,
                         [&] { contentsMade = true; });
        ASSERT_TRUE(engine.setupData()) << language;
        ASSERT_EQ(engine.registeredDocumentations().size(), 1);

        for (const ToolInfo& tool : toolTable()) {
            const std::string page = helpPageName(tool.helpTopic);
            const QString title = pageTitle(folder / page);
            ASSERT_FALSE(title.isEmpty()) << page;
            // Compares file names alone, which is enough because the engine holds the
            // documentation of a single language.
            const auto reaches = [&](const QList<QHelpLink>& links) {
                return std::any_of(links.begin(), links.end(), [&](const QHelpLink& link) {
                    return link.url.fileName().toStdString() == page;
                });
            };
            // A topic such as "topic.3002" must lead to exactly one page, since that is what opens
            // a tool's help. A title used as keyword may lead to several, as long as this tool's
            // page is among them.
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
        // A std::function, because the lambda has to call itself. It starts from the invalid
        // index, which is the root of the model, and visits the rows in order.
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            QHelpContentModel* model = engine.contentModel();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex at = model->index(row, 0, parent);
                // Entries with children are headings and are not collected; the leaves are the
                // pages.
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
        // Comparing whole lists catches a page that is missing, extra, doubled or out of order.
        EXPECT_EQ(pages, linked) << language;
    }
}

class HelpWindowTest : public ShellWindowTest {
  protected:
    void SetUp() override {
        // The base class goes first because `frame` has to exist before it can be given a help
        // folder.
        ShellWindowTest::SetUp();
        help = dir.filePath(QStringLiteral("help")).toStdString();
        copyBuiltHelp(help);
        frame->setHelpFolder(help);
    }
    // The test's own copy of the help, given to the window in SetUp and used to build the page
    // paths the tests expect.
    std::filesystem::path help;
    void TearDown() override {
        // The language object is shared by the whole program and some tests load Spanish, so
        // English is put back here, even after a test that failed halfway.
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
    // page() names the file in the help folder, while the browser's own source is an address
    // inside the collection; both are checked, since either could be right without the other.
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
    // The contents widget gives just a model index; the title behind it has to be asked from the
    // engine's content model.
    QHelpContentModel* contents = window->engine()->contentModel();
    EXPECT_EQ(contents->contentItemAt(window->contentWidget()->currentIndex())->title(),
              QStringLiteral("Segment"));

    frame->runCommand(cmd::HELP_CONTENTS);
    EXPECT_EQ(window->page(), help / "en" / "index.html");
    // A click on a link of the page leads on inside the collection.
    QTextBrowser* page = window->browser();
    QTextCursor on = page->document()->find(QStringLiteral("Midpoint"));
    ASSERT_FALSE(on.isNull());
    // Two characters into the word, so that the point clicked lies well inside the link and not on
    // its edge. Setting the position also drops the selection that find() made.
    on.setPosition(on.selectionStart() + 2);
    page->ensureCursorVisible();
    page->setTextCursor(on);
    page->ensureCursorVisible();
    // cursorRect() is in viewport coordinates and depends on the scroll position, so the point is
    // taken after the page has been scrolled to the link.
    const QPoint at = page->cursorRect(on).center();
    // Makes sure the point really is on the link, so that a failure further down is about
    // following the link and not about a click that missed.
    ASSERT_EQ(page->anchorAt(at), QStringLiteral("5001.html"));
    // QTextBrowser follows a link on release and needs the press before it on the same link, so
    // both events are sent.
    mouse(page->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(page->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    // The result of the wait is not checked, because the comparison that follows fails as well and
    // shows which page is open instead.
    waitFor([&] { return window->page().filename() == "5001.html"; });
    EXPECT_EQ(window->page(), help / "en" / "5001.html");
    EXPECT_EQ(window->browser()->documentTitle(), QStringLiteral("Midpoint"));
}

TEST_F(HelpWindowTest, F1WithoutADocumentOpensTheContents) {
    ASSERT_EQ(frame->documents().active(), nullptr);
    // The select tool is current even without a document. The same tool gives the contents page
    // here and its own page, 1001.html, once a document is open, so it is the document that makes
    // the difference.
    ASSERT_EQ(frame->currentTool(), TOOL_SELECT);
    action(cmd::HELP)->trigger();
    ASSERT_NE(frame->helpWindow(), nullptr);
    EXPECT_EQ(frame->helpWindow()->page(), help / "en" / "index.html");
    // With a document, the current tool's page.
    newShownDocument();
    action(cmd::HELP)->trigger();
    EXPECT_EQ(frame->helpWindow()->page(), help / "en" / "1001.html");
}

TEST_F(HelpWindowTest, APagesPicturesComeFromTheCollection) {
    ASSERT_TRUE(frame->openHelp(3005));
    QTextBrowser* page = frame->helpWindow()->browser();
    EXPECT_EQ(page->documentTitle(), QStringLiteral("Circle"));
    // Resolved against the page's address as the browser would do it: from doc/en/3005.html,
    // "../pictures/3005.png" leads to doc/pictures/3005.png in the same collection.
    const QUrl picture = page->source().resolved(QUrl(QStringLiteral("../pictures/3005.png")));
    EXPECT_EQ(picture.scheme(), QStringLiteral("qthelp"));
    // The resource arrives as the bytes of the PNG. Had the collection no such file, there would
    // be nothing to decode and the image would be null.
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
    // A query can find a page only after it has been indexed, so nothing is asked before this
    // signal; the wait for it has a longer limit than the one for a query.
    QObject::connect(search, &QHelpSearchEngine::indexingFinished, [&] { indexed = true; });
    ASSERT_TRUE(waitFor([&] { return indexed; }, 30000));

    // Asks as the search field does and waits for the answer.
    const auto ask = [&](const QString& words) {
        bool answered = false;
        // The handler writes to a local of this call, so the connection has to be cut before the
        // lambda returns. Otherwise the answer to a later query would write to a variable that is
        // gone.
        const QMetaObject::Connection c = QObject::connect(
            search, &QHelpSearchEngine::searchingFinished, [&](int) { answered = true; });
        window->queryWidget()->setSearchInput(words);
        // Filling in the field doesn't start a search; the signal does, as when the user presses
        // the search button.
        Q_EMIT window->queryWidget()->search();
        const bool done = waitFor([&] { return answered; }, 10000);
        QObject::disconnect(c);
        return done;
    };
    ASSERT_TRUE(ask(QStringLiteral("halfway")));
    // The word stands on one page alone, so the hit's title and link can be checked without
    // depending on how results are ranked.
    ASSERT_EQ(search->searchResultCount(), 1);
    const QHelpSearchResult hit = search->searchResults(0, 1).value(0);
    EXPECT_EQ(hit.title(), QStringLiteral("Midpoint"));
    // Stands for the user clicking the hit in the result list; the window has to open the page in
    // response.
    Q_EMIT window->resultWidget()->requestShowLink(hit.url());
    EXPECT_EQ(window->page().filename(), "5001.html");
    EXPECT_EQ(window->browser()->documentTitle(), QStringLiteral("Midpoint"));
    // A search without hits must still report that it has finished, and its count must replace the
    // 1 of the search before.
    ASSERT_TRUE(ask(QStringLiteral("no such word anywhere")));
    EXPECT_EQ(search->searchResultCount(), 0);
}

TEST_F(HelpWindowTest, TheSpanishProgramShowsTheSpanishHelp) {
    ASSERT_TRUE(applicationLanguage().loadLanguage("Spanish.lng"));
    newShownDocument();
    // Selects the free point tool; the next line makes sure of it, because the page expected below
    // is that tool's.
    frame->runCommand(5010);
    ASSERT_EQ(frame->currentTool(), TOOL_FREE_POINT);
    frame->runCommand(cmd::HELP);
    ASSERT_NE(frame->helpWindow(), nullptr);
    EXPECT_EQ(frame->helpWindow()->page(), help / "es" / "2001.html");
    EXPECT_EQ(frame->helpWindow()->browser()->documentTitle(), QStringLiteral("Punto libre"));
}

// The search page's own texts (the button, the count of hits) speak the help's language.
TEST_F(HelpWindowTest, TheSpanishSearchPageIsInSpanish) {
    // Joins the texts of the buttons and labels inside a widget into one string, so a word can be
    // looked for without knowing which control carries it.
    const auto texts = [](QWidget* w) {
        QStringList all;
        for (const QPushButton* b : w->findChildren<QPushButton*>())
            all << b->text();
        for (const QLabel* l : w->findChildren<QLabel*>())
            all << l->text();
        return all.join(QLatin1Char('|'));
    };
    ASSERT_TRUE(applicationLanguage().loadLanguage("Spanish.lng"));
    ASSERT_TRUE(frame->openHelp(-1));
    HelpWindow* window = frame->helpWindow();
    EXPECT_TRUE(texts(window->queryWidget()).contains(QStringLiteral("Buscar")))
        << texts(window->queryWidget()).toStdString();
    // The English word must also be gone: a page translated in part would pass the check for the
    // Spanish one.
    EXPECT_FALSE(texts(window->queryWidget()).contains(QStringLiteral("Search")));
    EXPECT_TRUE(texts(window->resultWidget()).contains(QStringLiteral("Coincidencias")))
        << texts(window->resultWidget()).toStdString();
    EXPECT_FALSE(texts(window->resultWidget()).contains(QStringLiteral("Hits")));
    // Back in English, English again.
    ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"));
    // Help is opened again after loading the language, as the search page is expected to follow on
    // opening. The widgets are asked from the window anew below, not kept from before.
    ASSERT_TRUE(frame->openHelp(-1));
    EXPECT_TRUE(texts(window->queryWidget()).contains(QStringLiteral("Search")))
        << texts(window->queryWidget()).toStdString();
    EXPECT_TRUE(texts(window->resultWidget()).contains(QStringLiteral("Hits")));
}

TEST_F(HelpWindowTest, SwitchingLanguageWithTheHelpOpenShowsTheOtherCollection) {
    ASSERT_TRUE(frame->openHelp(-1));
    HelpWindow* window = frame->helpWindow();
    // The namespace ends in the language's folder name, which tells which collection is open; the
    // check after the switch reads it the same way.
    ASSERT_TRUE(window->engine()->registeredDocumentations().value(0).endsWith(".en"));
    ASSERT_TRUE(applicationLanguage().loadLanguage("Spanish.lng"));
    // The window is not closed in between, so this call has to replace the collection of an open
    // window and not just show another page of the old one.
    ASSERT_TRUE(frame->openHelp(5001));
    EXPECT_EQ(window->page(), help / "es" / "5001.html");
    EXPECT_TRUE(window->engine()->registeredDocumentations().value(0).endsWith(".es"));
    EXPECT_EQ(window->browser()->documentTitle(), pageTitle(help / "es" / "5001.html"));
    // The widgets the window hands out after the switch must really sit in it, not merely exist.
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
    // Both outcomes are fine: no window was made, or one exists but stays hidden.
    EXPECT_TRUE(frame->helpWindow() == nullptr || !frame->helpWindow()->isVisible());
    // Pages without the collection the build makes of them say the same.
    frame->setHelpFolder(SHIPPED_HELP);
    EXPECT_FALSE(frame->openHelp(-1));
    EXPECT_EQ(answers.shown.size(), 2u);
    // And so does a topic without a page.
    frame->setHelpFolder(help);
    // The collection is in place this time, so the failure comes from the topic alone.
    EXPECT_FALSE(frame->openHelp(9999));
    // Messages add up over the test, one for each failed call, so this one is the third and has
    // index 2.
    ASSERT_EQ(answers.shown.size(), 3u);
    EXPECT_EQ(answers.shown[2].text, textOf(20021));
    EXPECT_TRUE(frame->helpWindow() == nullptr || !frame->helpWindow()->isVisible());
}

TEST_F(HelpWindowTest, TheWebPageAndAbout) {
    std::vector<std::string> opened;
    // Takes the place of opening a real browser: it records the address and returns true, as if
    // the page had been opened.
    frame->openUrl = [&](const std::string& address) {
        opened.push_back(address);
        return true;
    };
    frame->appSettings().current().webPage = "https://example.org/kaln3d";
    frame->runCommand(cmd::WEB_PAGE);
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/kaln3d"});

    frame->runCommand(cmd::ABOUT);
    // The count of one also shows that opening the web page gave no message of its own.
    ASSERT_EQ(answers.shown.size(), 1u);
    const std::string& about = answers.shown[0].text;
    EXPECT_NE(about.find("KALN 3D 2.1.0"), std::string::npos) << about;
    // qVersion() is the version of the Qt library running now, so the expected text follows the
    // installed Qt and needs no change when that does.
    EXPECT_NE(about.find("Qt " + std::string(qVersion())), std::string::npos) << about;
    EXPECT_NE(about.find("OpenGL"), std::string::npos) << about;
}

} // namespace
} // namespace kaln::test
