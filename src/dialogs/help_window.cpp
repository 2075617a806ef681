/*
 * Shows help pages from a Qt help collection, with contents, index and search beside a browser. A
 * request enters by showPage(), which opens the page's folder as a collection if needed, turns the
 * file name into a qthelp address and hands it to the browser; the browser then fetches the data
 * from the engine through loadResource(). Choices in the contents, the index and the search
 * results end in the same showAddress(). The engine, its widgets, folder_ and namespace_ belong
 * together, so closeCollection() must run before a new engine is stored.
 */
#include "dialogs/help_window.h"

#include "services/data_folders.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

#include <system_error>

#include "services/language_table.h"
#include "services/text_keys.h"

namespace kaln {

namespace {

QString qpath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

std::filesystem::path applicationHelpFolder() {
    const std::filesystem::path executable = runningExecutable();
    if (executable.empty())
        return "help";
    return programDataFolder(executable, "help");
}

// Compares byte by byte and folds only A to Z, so "Español" gives "es" while the bytes of ñ must
// match exactly. A different length or any other name falls back to "en".
std::string helpLanguageFor(const std::string& languageName) {
    static const std::string spanish = "español";
    if (languageName.size() != spanish.size())
        return "en";
    for (std::size_t i = 0; i < spanish.size(); ++i) {
        const auto a = static_cast<unsigned char>(languageName[i]);
        const auto b = static_cast<unsigned char>(spanish[i]);
        const auto lower = [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
        };
        if (lower(a) != b)
            return "en";
    }
    return "es";
}

// 12 gives "12.html" and 0 gives "0.html"; any negative id gives the index page.
std::string helpPageName(int contextId) {
    return contextId < 0 ? "index.html" : std::to_string(contextId) + ".html";
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (name.scheme() == QLatin1String("qthelp")) {
        if (!engine_)
            return {};
        return engine_->fileData(name);
    }
    return QTextBrowser::loadResource(type, name);
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    resize(900, 620);
    auto* column = new QVBoxLayout(this);
    auto* split = new QSplitter(this);
    tabs_ = new QTabWidget(split);
    tabs_->setObjectName(QStringLiteral("helpTabs"));

    // The engine's widgets join these pages when a collection opens.
    indexPage_ = new QWidget;
    auto* indexColumn = new QVBoxLayout(indexPage_);
    indexColumn->setContentsMargins(0, 0, 0, 0);
    indexFilter_ = new QLineEdit(indexPage_);
    indexFilter_->setObjectName(QStringLiteral("indexFilter"));
    indexFilter_->setClearButtonEnabled(true);
    indexColumn->addWidget(indexFilter_);
    searchPage_ = new QWidget;
    auto* searchColumn = new QVBoxLayout(searchPage_);
    searchColumn->setContentsMargins(0, 0, 0, 0);

    browser_ = new HelpBrowser(split);
    browser_->setObjectName(QStringLiteral("page"));
    // The browser would hand qthelp:// links to the desktop; they stay here, the rest go out.
    browser_->setOpenLinks(false);
    split->addWidget(tabs_);
    split->addWidget(browser_);
    split->setStretchFactor(1, 3);
    column->addWidget(split, 1);

    connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& address) {
        // Runs on each change of page, by link or by call, so page_ and the mark in the contents
        // follow the browser. page_ is a path in folder_, built from the address's last part.
        if (address.scheme() == QLatin1String("qthelp") && !folder_.empty())
            page_ = folder_ / address.fileName().toStdString();
        markInContents();
    });
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // A relative link is resolved against the page shown; on a help page that gives it the
        // qthelp scheme and so keeps it in this window.
        const QUrl address = link.isRelative() ? browser_->source().resolved(link) : link;
        if (address.scheme() == QLatin1String("qthelp"))
            showAddress(address);
        else
            QDesktopServices::openUrl(address);
    });
    connect(indexFilter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (index_)
            index_->filterIndices(text);
    });
    connect(indexFilter_, &QLineEdit::returnPressed, this, [this] {
        if (index_)
            index_->activateCurrentItem();
    });
    retext();
}

HelpWindow::~HelpWindow() {
    closeCollection();
    translateHelpWidgets("en");
}

void HelpWindow::translateHelpWidgets(const std::string& language) {
    // installTranslator() does not take ownership, so the old translator is taken out before it is
    // destroyed. A language whose file does not load leaves the widgets in English.
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    // The widgets are written in English.
    if (language == "en")
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qt_help_") + QString::fromStdString(language),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
}

void HelpWindow::retext() {
    setWindowTitle(qtext(TXT_HELP_CONTENTS).remove(QLatin1Char('&')));
    const auto pageTitle = [this](QWidget* page, int32_t key) {
        const int at = tabs_->indexOf(page);
        // A page that is not in the tabs has index -1, as the index and search pages do when the
        // constructor calls this before a collection opens.
        if (at >= 0)
            tabs_->setTabText(at, qtext(key));
    };
    if (contents_)
        pageTitle(contents_, TXT_HELP_CONTENTS_PAGE);
    pageTitle(indexPage_, TXT_HELP_INDEX);
    pageTitle(searchPage_, TXT_HELP_SEARCH);
    indexFilter_->setPlaceholderText(qtext(TXT_HELP_INDEX));
}

// The order matters: the browser lets go of the engine before it is destroyed, and the tabs are
// emptied first without deleting their pages, since the index and search pages are used again by
// the next collection.
void HelpWindow::closeCollection() {
    if (!engine_)
        return;
    browser_->setEngine(nullptr);
    tabs_->clear();
    // The engine made the widgets; whichever of them it leaves behind go with it.
    engine_.reset();
    delete contents_.data();
    delete index_.data();
    delete query_.data();
    delete results_.data();
    folder_.clear();
    namespace_.clear();
    page_.clear();
}

// Gives the original folder if it is writable, otherwise a copy in the cache. When the cache
// cannot be made or filled, the original is returned and the caller tries with that.
std::filesystem::path writableHelpFolder(const std::filesystem::path& folder,
                                         const std::filesystem::path& cache) {
    if (QFileInfo(qpath(folder)).isWritable())
        return folder;
    std::error_code error;
    std::filesystem::create_directories(cache, error);
    if (error)
        return folder;
    for (const char* name : {HELP_COLLECTION_NAME, HELP_DOCUMENTATION_NAME}) {
        const std::filesystem::path from = folder / name;
        const std::filesystem::path to = cache / name;
        // A copy counts as current when it has the same size and is not older than its source; a
        // source with a later time is copied again even at equal size.
        const bool current =
            std::filesystem::exists(to, error) &&
            std::filesystem::file_size(to, error) == std::filesystem::file_size(from, error) &&
            std::filesystem::last_write_time(to, error) >=
                std::filesystem::last_write_time(from, error);
        if (current)
            continue;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing,
                                   error);
        if (error)
            return folder;
        // A copy of a read-only file is read-only too; the engine must be able to open it.
        std::filesystem::permissions(to, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
    }
    return cache;
}

bool HelpWindow::openCollection(const std::filesystem::path& languageFolder) {
    // folder_ holds the folder asked for, not the cache copy that may have been opened, so asking
    // again for the same one returns here without reloading.
    if (engine_ && languageFolder == folder_)
        return true;
    const std::filesystem::path folder = writableHelpFolder(
        languageFolder,
        std::filesystem::path(
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString()) /
            "help" / languageFolder.filename());
    const std::filesystem::path collection = folder / HELP_COLLECTION_NAME;
    std::error_code error;
    if (!std::filesystem::is_regular_file(collection, error))
        return false;
    auto engine = std::make_unique<QHelpEngine>(qpath(collection));
    engine->setReadOnly(true);
    // The search engine is made before the data so it indexes the documentation once the
    // collection is read.
    QHelpSearchEngine* search = engine->searchEngine();
    // Checked before the open collection is closed: a new one that fails, or has no documentation,
    // leaves the window as it was.
    if (!engine->setupData() || engine->registeredDocumentations().isEmpty())
        return false;

    closeCollection();
    // Before the engine makes its widgets, which take their texts as they are made.
    translateHelpWidgets(languageFolder.filename().string());
    engine_ = std::move(engine);
    folder_ = languageFolder;
    namespace_ = engine_->registeredDocumentations().constFirst();
    browser_->setEngine(engine_.get());

    contents_ = engine_->contentWidget();
    contents_->setObjectName(QStringLiteral("helpContents"));
    // The engine reads the contents in the background; open their first levels once read.
    connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        if (contents_)
            contents_->expandToDepth(1);
        markInContents();
    });
    index_ = engine_->indexWidget();
    index_->setObjectName(QStringLiteral("helpIndex"));
    query_ = search->queryWidget();
    query_->setObjectName(QStringLiteral("helpSearch"));
    results_ = search->resultWidget();
    results_->setObjectName(QStringLiteral("helpResults"));
    indexPage_->layout()->addWidget(index_);
    searchPage_->layout()->addWidget(query_);
    searchPage_->layout()->addWidget(results_);
    tabs_->addTab(contents_, QString());
    tabs_->addTab(indexPage_, QString());
    tabs_->addTab(searchPage_, QString());
    retext();

    connect(contents_, &QHelpContentWidget::linkActivated, this,
            [this](const QUrl& address) { showAddress(address); });
    connect(index_, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { showAddress(document.url); });
    // A keyword of several pages shows the first; the index lists each page's own title.
    connect(index_, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents, const QString&) {
                if (!documents.isEmpty())
                    showAddress(documents.constFirst().url);
            });
    // The this-> is needed: the local variable search hides the method of that name.
    connect(query_, &QHelpSearchQueryWidget::search, this,
            [this] { this->search(query_->searchInput()); });
    connect(results_, &QHelpSearchResultWidget::requestShowLink, this,
            [this](const QUrl& address) { showAddress(address); });
    return true;
}

// The host is the namespace of the collection's first documentation; the path is /doc/, the
// language folder's name and the page, as in /doc/es/12.html.
QUrl HelpWindow::addressOf(const std::string& pageName) const {
    QUrl address;
    address.setScheme(QStringLiteral("qthelp"));
    address.setHost(namespace_);
    address.setPath(QStringLiteral("/doc/") + qpath(folder_.filename()) + QLatin1Char('/') +
                    QString::fromStdString(pageName));
    return address;
}

void HelpWindow::markInContents() {
    if (!contents_)
        return;
    // A page that the contents do not list gives an invalid index and leaves the selection as it
    // is. The contents may also load after the page, hence the second call when they are ready.
    const QModelIndex at = contents_->indexOf(browser_->source());
    if (at.isValid())
        contents_->setCurrentIndex(at);
}

void HelpWindow::showAddress(const QUrl& address) {
    browser_->setSource(address);
}

bool HelpWindow::showPage(const std::filesystem::path& page) {
    if (!openCollection(page.parent_path()))
        return false;
    const QUrl address = addressOf(page.filename().string());
    // The data is looked up before showing, so a missing page returns false and the browser is not
    // sent to it; the collection of its folder stays open all the same.
    if (engine_->fileData(address).isEmpty())
        return false;
    showAddress(address);
    page_ = page;
    return true;
}

void HelpWindow::search(const QString& words) {
    if (!engine_)
        return;
    // When the query widget itself asked, its text already equals the words and is left alone; a
    // call from elsewhere fills it in.
    if (query_ && query_->searchInput() != words)
        query_->setSearchInput(words);
    tabs_->setCurrentWidget(searchPage_);
    engine_->searchEngine()->search(words);
}

} // namespace kaln
