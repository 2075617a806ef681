/*
 * Shows help pages in a window and searches their text. A caller combines applicationHelpFolder,
 * helpLanguageFor and helpPageName into a path and hands it to showPage, which remembers it in
 * page_. The contents button and the search both take their folder from page_, so they do nothing
 * until a page has been shown. Search results carry their path with them, and picking one leads
 * back to showPage.
 */
#include "app/help_window.h"

#include "app/data_folders.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

#include "app/language_table.h"
#include "app/text_keys.h"

namespace kaln {

namespace {

QString qtext(int32_t key) {
    return QString::fromStdString(textOf(key));
}

// The text of an HTML page and its title, or nothing when it cannot be read.
bool readPage(const std::filesystem::path& path, QString& title, QString& text) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Parsing the page as a document means the search sees the words a reader sees, not tag names
    // or attributes.
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    title = document.metaInformation(QTextDocument::DocumentTitle);
    text = document.toPlainText();
    return true;
}

} // namespace

std::filesystem::path applicationHelpFolder() {
    // Without a known program path the relative folder "help" is used, which resolves against the
    // working directory.
    const std::filesystem::path executable = runningExecutable();
    if (executable.empty())
        return "help";
    return programDataFolder(executable, "help");
}

std::string helpLanguageFor(const std::string& languageName) {
    static const std::string spanish = "español";
    // Sizes are in bytes, so in UTF-8 the ñ counts as two. Equal sizes also keep languageName[i]
    // in range in the loop below.
    if (languageName.size() != spanish.size())
        return "en";
    for (std::size_t i = 0; i < spanish.size(); ++i) {
        const auto a = static_cast<unsigned char>(languageName[i]);
        const auto b = static_cast<unsigned char>(spanish[i]);
        const auto lower = [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
        };
        // Just ASCII capitals are lowered, so in UTF-8 "ESPAñOL" matches while "ESPAÑOL" differs
        // in a byte of its Ñ and gives "en".
        if (lower(a) != b)
            return "en";
    }
    return "es";
}

std::string helpPageName(int contextId) {
    // Topic 12 gives "12.html"; any negative id gives the contents page.
    return contextId < 0 ? "index.html" : std::to_string(contextId) + ".html";
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    resize(820, 600);
    auto* column = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    contents_ = new QPushButton(this);
    contents_->setObjectName(QStringLiteral("contents"));
    searchField_ = new QLineEdit(this);
    searchField_->setObjectName(QStringLiteral("search"));
    searchField_->setClearButtonEnabled(true);
    bar->addWidget(contents_);
    bar->addWidget(searchField_, 1);
    column->addLayout(bar);

    auto* split = new QSplitter(this);
    results_ = new QListWidget(split);
    results_->setObjectName(QStringLiteral("results"));
    browser_ = new QTextBrowser(split);
    browser_->setObjectName(QStringLiteral("page"));
    browser_->setOpenLinks(true);
    split->addWidget(results_);
    split->addWidget(browser_);
    split->setStretchFactor(1, 3);
    column->addWidget(split, 1);

    connect(contents_, &QPushButton::clicked, this, [this] {
        if (!page_.empty())
            showPage(page_.parent_path() / helpPageName(-1));
    });
    connect(searchField_, &QLineEdit::returnPressed, this,
            [this] { search(searchField_->text()); });
    connect(results_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        showPage(item->data(Qt::UserRole).toString().toStdString());
    });
    connect(results_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        showPage(item->data(Qt::UserRole).toString().toStdString());
    });
    retext();
}

void HelpWindow::retext() {
    // The menu text may hold an & that marks its shortcut letter, which a window title would show
    // literally.
    setWindowTitle(qtext(TXT_HELP_CONTENTS).remove(QLatin1Char('&')));
    contents_->setText(qtext(TXT_HELP_CONTENTS_PAGE));
    searchField_->setPlaceholderText(qtext(TXT_HELP_SEARCH));
}

bool HelpWindow::showPage(const std::filesystem::path& page) {
    // Opening the file is just a test: on failure page_ and the browser keep the previous page.
    QFile file(QString::fromStdString(page.string()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    page_ = page;
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    return true;
}

void HelpWindow::search(const QString& word) {
    results_->clear();
    const QString needle = word.trimmed();
    if (needle.isEmpty() || page_.empty())
        return;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing.
    std::error_code error;
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(page_.parent_path(), error))
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path());
    // Directory order is unspecified. Sorting is by path text, so "10.html" comes before "2.html".
    std::sort(pages.begin(), pages.end());
    for (const std::filesystem::path& path : pages) {
        QString title, text;
        if (path.filename() == helpPageName(-1) || !readPage(path, title, text))
            continue;
        // This matches parts of words too: "cube" finds "Cubes".
        if (text.contains(needle, Qt::CaseInsensitive)) {
            // Giving results_ as parent appends the item and lets the list delete it on clear.
            auto* item = new QListWidgetItem(
                title.isEmpty() ? QString::fromStdString(path.filename().string()) : title,
                results_);
            item->setData(Qt::UserRole, QString::fromStdString(path.string()));
        }
    }
}

} // namespace kaln
