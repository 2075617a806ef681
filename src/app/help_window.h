#pragma once

#include <QWidget>

#include <filesystem>
#include <string>

// The help: HTML pages per language under "help" beside the program (help/en, help/es), a
// contents page "index.html" and one page per help topic ("<id>.html"), shown in a window
// with a contents button and a search over the pages' words.

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;

namespace kaln {

// "help" beside the running program.
std::filesystem::path applicationHelpFolder();
// The language folder of the help: "es" when the loaded language is called "español"
// (ASCII letters compared without case), "en" otherwise.
std::string helpLanguageFor(const std::string& languageName);
// The page of a help context: the contents for -1.
std::string helpPageName(int contextId);

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows a page file of the folder; false when it cannot be read.
    bool showPage(const std::filesystem::path& page);
    // The pages of the shown folder whose text holds the word, as page files, by title.
    void search(const QString& word);
    void retext();

    QTextBrowser* browser() const { return browser_; }
    QLineEdit* searchField() const { return searchField_; }
    QListWidget* results() const { return results_; }
    const std::filesystem::path& page() const { return page_; }

  private:
    QTextBrowser* browser_;
    QLineEdit* searchField_;
    QListWidget* results_;
    QPushButton* contents_;
    std::filesystem::path page_;
};

} // namespace kaln
