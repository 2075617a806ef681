#pragma once

#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QPointer>
#include <QTextBrowser>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

// The help: HTML pages per language under "help" beside the program (help/en, help/es), a
// contents page "index.html" and one page per help topic ("<id>.html"). The build makes a
// Qt help collection of each language folder (kaln3d.qhc with its kaln3d.qch); the window
// shows that collection's contents, keyword index and full-text search beside the page.

class QLineEdit;
class QTabWidget;
class QTranslator;

namespace kaln {

// "help" beside the running program.
std::filesystem::path applicationHelpFolder();
// The language folder of the help: "es" when the loaded language is called "español"
// (ASCII letters compared without case), "en" otherwise.
std::string helpLanguageFor(const std::string& languageName);
// The page of a help context: the contents for -1.
std::string helpPageName(int contextId);
// The help collection the build makes in a help language folder, and its documentation.
inline constexpr const char* HELP_COLLECTION_NAME = "kaln3d.qhc";
inline constexpr const char* HELP_DOCUMENTATION_NAME = "kaln3d.qch";
// The folder whose collection the engine opens: `folder` itself when the search index can be
// written beside the collection, else a copy of the two files in `cache` (refreshed when the
// installed ones change), since an installed program's help folder is read-only.
std::filesystem::path writableHelpFolder(const std::filesystem::path& folder,
                                         const std::filesystem::path& cache);

// Shows the pages of a help engine: qthelp:// addresses are read from the engine.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    explicit HelpBrowser(QWidget* parent = nullptr) : QTextBrowser(parent) {}
    void setEngine(QHelpEngine* engine) { engine_ = engine; }
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    QPointer<QHelpEngine> engine_;
};

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;
    // Shows a page of a help language folder from that folder's collection; false when the
    // collection cannot be opened or does not hold the page.
    bool showPage(const std::filesystem::path& page);
    // Runs the full-text search for the words as the search field does; the results come
    // when the engine's search finishes.
    void search(const QString& words);
    void retext();

    QTextBrowser* browser() const { return browser_; }
    // The engine of the shown language folder, none before the first page.
    QHelpEngine* engine() const { return engine_.get(); }
    QHelpContentWidget* contentWidget() const { return contents_; }
    QHelpIndexWidget* indexWidget() const { return index_; }
    QHelpSearchQueryWidget* queryWidget() const { return query_; }
    QHelpSearchResultWidget* resultWidget() const { return results_; }
    // The shown page as a file of the help folder.
    const std::filesystem::path& page() const { return page_; }

  private:
    bool openCollection(const std::filesystem::path& folder);
    // Qt's own texts of the help widgets (the search button, the count of hits) in the
    // language of the help folder `language` ("en", "es"), while its collection is open.
    void translateHelpWidgets(const std::string& language);
    void closeCollection();
    QUrl addressOf(const std::string& pageName) const;
    void showAddress(const QUrl& address);
    // Selects the shown page in the contents.
    void markInContents();

    HelpBrowser* browser_;
    QTabWidget* tabs_;
    QWidget* indexPage_;
    QLineEdit* indexFilter_;
    QWidget* searchPage_;
    std::unique_ptr<QHelpEngine> engine_;
    std::unique_ptr<QTranslator> translator_;
    QPointer<QHelpContentWidget> contents_;
    QPointer<QHelpIndexWidget> index_;
    QPointer<QHelpSearchQueryWidget> query_;
    QPointer<QHelpSearchResultWidget> results_;
    std::filesystem::path folder_; // the language folder of the open collection
    QString namespace_;
    std::filesystem::path page_;
};

} // namespace kaln
