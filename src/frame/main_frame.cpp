/*
 * Runs the main window: it wires menus, list pane, document windows, calculator and tools together
 * and carries commands between them. A menu command reaches runCommand, which finds its row,
 * checks that it is enabled, runs it and updates the menu states. A document gets its window in
 * openWindow, becomes current in activateChild and leaves through confirmClose; the active
 * document, the tools' document and the pane's construction are switched together there.
 * Constructions report back through observer functions set in openWindow. Closing goes through the
 * documents first, then undoes full screen and viewer mode before shuttingDown is emitted.
 */
#include "frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "dialogs/calculator.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/dialog_size.h"
#include "dialogs/help_window.h"
#include "dialogs/message_service.h"
#include "dialogs/print_settings.h"
#include "dialogs/tool_dialogs.h"
#include "document/construction_file.h"
#include "frame/child_frame.h"
#include "frame/commands.h"
#include "frame/list_pane.h"
#include "frame/menus.h"
#include "frame/tools_toolbar.h"
#include "services/data_folders.h"
#include "services/language_table.h"
#include "services/qt_translations.h"
#include "services/web_page_export.h"
#include "view/image_export.h"
#include "view/vector_export.h"

namespace kaln {

namespace {

// A language's filter description, with the pattern the file dialog reads from it.
std::string filterEntry(int32_t key, const std::string& pattern) {
    std::string text = textOf(key);
    // "Drawings" with the pattern "*.k3d" becomes "Drawings (*.k3d)"; a text that already contains
    // "(*.k3d)" stays as it is, so the pattern never appears twice.
    if (text.find("(" + pattern + ")") == std::string::npos)
        text += " (" + pattern + ")";
    return text;
}

// Two filters are joined by ";;", the separator Qt file dialogs expect. Saving leaves out the
// entry for all files.
std::string constructionFilter(bool withAllFiles) {
    std::string filter = filterEntry(TXT_FILTER_CONSTRUCTIONS, "*.k3d");
    if (withAllFiles)
        filter += ";;" + filterEntry(TXT_FILTER_ALL_FILES, "*.*");
    return filter;
}

// How far a document window lies down and right of the one before it: its title bar.
int titleStep(const QWidget& window) {
    // The lower bound of 8 keeps the step positive even for a style that reports no title bar
    // height; cascadeWindows divides by it.
    return std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), 8);
}

} // namespace

// tools_ receives references to pickState_, to the tool dialogs and to the frame itself, so the
// dialogs have to be built before it and must live as long as it does.
CMainFrame::CMainFrame(AppSettings settings, QWidget* parent)
    : QMainWindow(parent), settings_(std::move(settings)),
      printSettings_(std::make_unique<PrintSettings>()),
      qtTranslations_(std::make_unique<QtTranslations>()),
      toolDialogs_(std::make_unique<QtToolDialogs>(this)),
      tools_(pickState_, *toolDialogs_, *this) {
    // Handed over as a function, so the dialogs get the defaults valid when they ask, including
    // those settingsChanged sets later.
    toolDialogs_->setDefaultsSource([this] { return tools_.defaults(); });
    calculator_ = new CalculatorWindow(this);
    toolDialogs_->setCalculator(calculator_);
    // Returns null while no document is active. The same function also serves the tool dialogs
    // below.
    calculator_->documentWindow = [this]() -> QWidget* {
        CChildFrame* child = activeChild();
        return child ? &child->view() : nullptr;
    };
    calculator_->defaults = [this] { return tools_.defaults(); };
    toolDialogs_->setDocumentWindow(calculator_->documentWindow);
    // These two tools work with the calculator, so putting it away while one of them is chosen
    // falls back to selecting.
    calculator_->hidden = [this] {
        if (tools_.tool() == TOOL_CALCULATE || tools_.tool() == TOOL_PARAMETER)
            selectTool(TOOL_SELECT);
    };
    // Hangs the number's label on the mouse at the given position in the active view, then gives
    // that view the focus so the keyboard works there again. Without an active document nothing
    // happens.
    calculator_->placed = [this](Element& number, int x, int y) {
        CChildFrame* child = activeChild();
        if (!child)
            return;
        Interaction& interaction = child->view().interaction();
        interaction.setMousePosition(x, y);
        interaction.attachLabel(&number);
        child->view().update();
        child->view().setFocus(Qt::OtherFocusReason);
    };
    pickColour = [this](uint32_t current) { return chooseColourWithQt(current, this); };
    pickFont = [this](const FontRecord& start) { return chooseFontWithQt(start, this); };
    // An empty result stands for a cancelled dialog, and savePicture then gives up without a
    // message.
    pickPictureOptions = [this](const PictureChoiceStart& start) -> std::optional<PictureChoice> {
        PictureDialog dialog(start, this);
        fitToContentsAndTitle(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.choice();
    };
    openUrl = [](const std::string& address) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
    };
    // Queued: an exit asked for before the main loop runs would otherwise be lost, and one
    // asked for inside a loop that is not the main one leaves every later loop ending at once.
    endProgram = [](int code) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
            Qt::QueuedConnection);
    };
    helpFolder_ = applicationHelpFolder();
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("KALN 3D"));
    // Construction files dropped from a file manager open as documents.
    setAcceptDrops(true);
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::onSubWindowActivated);

    menus_ = new MainMenus(this);
    connect(menus_, &MainMenus::commandTriggered, this, &CMainFrame::runCommand);
    // The window list is built when the menu opens, so opening or closing a document does not have
    // to maintain it.
    connect(menus_->windowMenu(), &QMenu::aboutToShow, this, &CMainFrame::rebuildWindowList);

    listPane_ = new ConstructionListPane(this);
    addDockWidget(Qt::LeftDockWidgetArea, listPane_);
    // Created 250 × 100 pixels; the user resizes it from there.
    resizeDocks({listPane_}, {250}, Qt::Horizontal);
    resizeDocks({listPane_}, {100}, Qt::Vertical);
    connect(listPane_, &ConstructionListPane::elementClicked, this,
            &CMainFrame::listElementClicked);
    connect(listPane_, &ConstructionListPane::elementDoubleClicked, this,
            &CMainFrame::listElementDoubleClicked);
    connect(listPane_, &ConstructionListPane::hiddenByCommand, this, [this] {
        if (CChildFrame* child = activeChild())
            child->view().setFocus(Qt::OtherFocusReason);
    });
    // The pane's own close button changes the check mark of command 32799 as well.
    connect(listPane_, &QDockWidget::visibilityChanged, this,
            [this] { setCheck(cmd::CONSTRUCTION_LIST, !listPane_->isHidden()); });

    // Logging off or shutting the system down: agreed only when every modified document
    // was answered for.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& session) {
            // Qt lets a program question the user during a session's end only after
            // allowsInteraction() has returned true, so it is tested before agreeToEndSession()
            // can open a dialog.
            if (session.allowsInteraction() && !agreeToEndSession())
                session.cancel();
            else if (!session.allowsInteraction())
                session.release();
        });

    languageObserver_ =
        applicationLanguage().addLoadObserver([this](const LanguageTable&) { retext(); });
    // The stored paths have to be in recent_ before retext() below builds the recent files menu
    // from it.
    for (const std::string& path : settings_.current().recentFiles)
        recent_.appendStored(path);
    // These three calls use the menus, the pane and the tools, so they come after all of those
    // exist.
    settingsChanged();
    retext();
    updateCommandStates();
}

CMainFrame::~CMainFrame() {
    // The observer's function holds this, and a language load after the frame is gone would call
    // into it.
    applicationLanguage().removeLoadObserver(languageObserver_);
    // Qt destroys the child widgets after this destructor: the docked pane hiding and the
    // document area losing its windows must not call back into a frame that is gone.
    disconnect(listPane_, nullptr, this, nullptr);
    disconnect(mdi_, nullptr, this, nullptr);
    // The constructions outlive no window: let every view go first.
    listPane_->setConstruction(nullptr);
    for (CChildFrame* child : children_)
        child->detach();
}

void CMainFrame::recentFilesChanged() {
    menus_->rebuildRecentFiles(recent_, applicationLanguage());
}

// Passes the settings on to the parts that were given values of their own, the tools and the list
// pane. It has to be called after each change for them to notice.
void CMainFrame::settingsChanged() {
    const SettingsValues& s = settings_.current();
    tools_.setDefaults(ToolDefaults::fromSettings(s));
    listPane_->setAppearance(s.listBackground, s.listFont.font, s.listFont.colour);
    if (CChildFrame* child = activeChild())
        child->view().update();
}

// Writes the present state into the live settings and returns those, so the call changes settings_
// and has to come while the window and its bars still exist.
const AppSettings& CMainFrame::settingsForExit() {
    SettingsValues& s = settings_.current();
    s.language = applicationLanguage().loadedFileName();
    s.recentFiles = recent_.entries();
    s.lastDirectory = QDir::currentPath().toStdString();
    const QRect g = normalGeometry();
    // The right and bottom edges are stored as position plus size: left 100 and width 800 give
    // 900, where QRect::right() would give 899.
    s.window.left = g.left();
    s.window.top = g.top();
    s.window.right = g.x() + g.width();
    s.window.bottom = g.y() + g.height();
    // Minimized, the window starts next time as it was before: a window manager may drop
    // the maximized state of an iconified window.
    const bool maximized = isMinimized() ? maximizedBeforeMinimized_ : isMaximized();
    // 3 is stored for a window that is maximized or would be again after leaving full screen, and
    // 1 for every other.
    s.window.showState = (maximized || (fullScreen_ && fullScreenWasMaximized_)) ? 3 : 1;
    // Covers the placement of toolbars and docks, so anything hidden only for a mode has to be
    // back by now; closeEvent sees to that.
    const QByteArray bars = saveState();
    s.barState.assign(bars.begin(), bars.end());
    return settings_;
}

// The page is looked up as help folder, then language, then page name. Returns false, after a
// message, when it cannot be shown.
bool CMainFrame::openHelp(int contextId) {
    const std::filesystem::path page =
        helpFolder_ / helpLanguageFor(textOf(1)) / helpPageName(contextId);
    // Created at the first request and reused afterwards; the frame owns it as its parent.
    if (!help_)
        help_ = new HelpWindow(this);
    if (!help_->showPage(page)) {
        messages().show(textOf(TXT_HELP_NOT_FOUND), MessageService::Icon::Warning);
        return false;
    }
    fitToContentsAndTitle(*help_, Sizing::Resizable);
    help_->show();
    help_->raise();
    help_->activateWindow();
    return true;
}

// qVersion() reports the Qt library the program is running with, which can differ from the one it
// was built against.
std::string CMainFrame::aboutText() {
    return std::string("KALN 3D ") + KALN_VERSION_TEXT + "\n\n" + textOf(TXT_ABOUT_LIBRARIES) +
           ": Qt " + qVersion() + ", OpenGL, GLU.";
}

void CMainFrame::retext() {
    menus_->retext(applicationLanguage());
    // Untitled documents bear the language's word for a construction.
    const std::string untitled = textOf(TXT_NEW_DOCUMENT_TITLE);
    // The old word is needed to find the titles made from it, so it is replaced only afterwards.
    // At the first call it is still empty and nothing is renamed.
    if (!untitledWord_.empty() && untitled != untitledWord_) {
        documents_.retitleUntitled(untitledWord_, untitled);
        for (CChildFrame* child : children_)
            child->updateCaption();
    }
    untitledWord_ = untitled;
    // Qt's own dialogs in the same language as the help.
    qtTranslations_->follow(helpLanguageFor(textOf(1)));
    if (help_)
        help_->retext();
    // The recent files menu and the status line are put together from language texts, so both are
    // built anew.
    menus_->rebuildRecentFiles(recent_, applicationLanguage());
    updateStatusText();
}

// Shows the tool's prompt, followed by the type of the element under the mouse: the prompt
// "Select" over a point reads "Select : [Point]". The hovered element is only asked for when the
// tools have both a document and an interaction.
void CMainFrame::updateStatusText() {
    QString text = qtext(tools_.promptKey());
    const Element* hovered =
        tools_.document() && tools_.interaction() ? tools_.interaction()->hovered() : nullptr;
    if (hovered)
        text += QStringLiteral(" : [") +
                QString::fromStdString(typeName(applicationLanguage(), hovered->type)) +
                QStringLiteral("]");
    menus_->setStatusText(text);
}

QString CMainFrame::statusText() const {
    return menus_->statusText();
}

// ---- document windows ---------------------------------------------------------------------

CChildFrame* CMainFrame::childOf(const Construction* construction) const {
    // Compares addresses only and never looks into the construction passed in, so savePicture can
    // use it to ask whether a document is still open.
    for (CChildFrame* child : children_)
        if (child->construction() == construction)
            return child;
    return nullptr;
}

// Derived from the active document and not from the document area, whose active window can be null
// while the frame lacks the focus.
CChildFrame* CMainFrame::activeChild() const {
    return childOf(documents_.active());
}

// Creates the window for a construction that is already in the document table, connects its
// observers, places it and makes it the active one.
CChildFrame* CMainFrame::openWindow(Construction& construction) {
    // Read before the new window exists: it opens maximized when the active one is.
    const bool maximized = activeChild() && activeChild()->isMaximized();
    auto* child =
        new CChildFrame(construction, *this, [this](CChildFrame& c) { return confirmClose(c); });
    // These functions hold plain pointers to the window and the construction, so they must not be
    // called once either is gone. redraw also updates the menu states, while repaint below only
    // draws the picture again.
    construction.observer.redraw = [this, child] {
        child->view().update();
        updateCommandStates();
    };
    construction.observer.repaint = [child] { child->view().update(); };
    // The pane lists one construction at a time, so changes in the others must not rebuild its
    // lines.
    construction.observer.refreshListPane = [this, &construction] {
        if (listPane_->construction() == &construction)
            listPane_->refresh();
    };
    construction.observer.restartTool = [this, child, &construction] {
        // What the mouse was over belongs to the lists just replaced.
        child->view().interaction().clearHover();
        // The tools serve one document; a change in another must not interrupt the step the user
        // is in.
        if (tools_.document() == &construction)
            tools_.setToolMode(tools_.tool(), RESTART_TOOL);
    };
    // Taken before the new window is appended, otherwise back() would be the new window itself.
    const CChildFrame* previous = children_.empty() ? nullptr : children_.back();
    children_.push_back(child);
    mdi_->addSubWindow(child);
    if (maximized) {
        child->showMaximized();
    } else {
        // Before the frame first shows, its area is not laid out yet: lay the frame out at
        // the size it will have (less a title bar when maximized).
        QSize area = mdi_->viewport()->size();
        if (!isVisible() && layout()) {
            const bool fillsScreen = (isMaximized() || startsMaximized_) && screen();
            const QSize frame =
                fillsScreen ? screen()->availableGeometry().size() - QSize(0, titleStep(*this))
                            : geometry().size();
            layout()->setGeometry(QRect(QPoint(0, 0), frame));
            area = mdi_->contentsRect().size();
        }
        // Three quarters of the area, at least 320 × 240, but not beyond the area. An area of 1000
        // × 600 gives 750 × 450; one of 300 × 200 first gives 320 × 240 and is then cut back to
        // 300 × 200.
        const QSize size =
            QSize(std::max(320, area.width() * 3 / 4), std::max(240, area.height() * 3 / 4))
                .boundedTo(area);
        // Placed by hand: the area's own placement puts a window where it overlaps least,
        // which may lie partly outside the area. One title bar down and right of the window
        // opened before, back at the top left where that would leave the area.
        QPoint at(0, 0);
        if (previous && !previous->isMinimized()) {
            const int step = titleStep(*child);
            // With a step of 30, an area of 1000 × 600 and windows of 750 × 450, the sixth window
            // lies at 150, 150 and just touches the lower edge. The seventh would reach 630 and
            // goes back to 0, 0.
            at = previous->pos() + QPoint(step, step);
            if (at.x() + size.width() > area.width() || at.y() + size.height() > area.height())
                at = QPoint(0, 0);
        }
        child->setGeometry(QRect(at, size));
        child->show();
    }
    mdi_->setActiveSubWindow(child);
    // Called directly as well, because onSubWindowActivated does nothing for a document that is
    // already the active one, and the tools and the pane still have to be tied to this window.
    activateChild(child);
    child->view().setFocus(Qt::OtherFocusReason);
    return child;
}

// Makes the window's construction the current one for the document table, the list pane and the
// tools. Null means that no document is left to work on.
void CMainFrame::activateChild(CChildFrame* child) {
    Construction* c = child ? child->construction() : nullptr;
    // The calculator's letters name numbers of one construction only.
    if (calculator_->document() && calculator_->document() != c)
        calculator_->hideCalculator();
    documents_.setActive(c);
    listPane_->setConstruction(c);
    if (child) {
        // The tools are given the view's size in device pixels: a width of 800 at a ratio of 1.5
        // is passed as 1200.
        const qreal ratio = child->view().devicePixelRatioF();
        tools_.setDocument(&child->view().interaction(), qRound(child->view().width() * ratio),
                           qRound(child->view().height() * ratio), ratio);
    } else {
        tools_.setDocument(nullptr, 0, 0);
    }
    // Showing hidden elements does not carry over to another document; the frame's flag and the
    // tools' flag are kept equal.
    showHidden_ = false;
    tools_.setShowHidden(false);
    // Comes last, since it reads the prompt and the command states for the document just set.
    selectTool(TOOL_SELECT);
}

void CMainFrame::onSubWindowActivated(QMdiSubWindow* window) {
    auto* child = qobject_cast<CChildFrame*>(window);
    if (child && child->construction()) {
        // Coming back to the window that is already active must not run activateChild, which would
        // drop the chosen tool and the hidden-elements switch.
        if (child->construction() != documents_.active())
            activateChild(child);
        return;
    }
    // The frame itself losing the focus leaves the active document as it is.
    if (children_.empty())
        activateChild(nullptr);
}

// Returns false, after a message, when the document table has no room; no window is opened then.
bool CMainFrame::newDocument() {
    const DocumentResult r =
        documents_.createNew(settings_.documentDefaults(), textOf(TXT_NEW_DOCUMENT_TITLE));
    if (r.tableFull) {
        messages().show(textOf(TXT_TOO_MANY_DOCUMENTS), MessageService::Icon::Error);
        return false;
    }
    openWindow(*r.document);
    return true;
}

// Returns true when the file ends up in an open window, whether it was just read or was open
// already. Each failure is reported here, so callers need no message of their own.
bool CMainFrame::openPath(const std::string& path) {
    const DocumentResult r = documents_.openPath(path, recent_);
    // The file is not read a second time; its window only comes to the front.
    if (r.alreadyOpen) {
        if (CChildFrame* child = childOf(r.document)) {
            mdi_->setActiveSubWindow(child);
            activateChild(child);
        }
        return true;
    }
    if (r.tableFull) {
        messages().show(textOf(TXT_TOO_MANY_DOCUMENTS), MessageService::Icon::Error);
        return false;
    }
    // documents_.openPath was given recent_ as well, so the menu is rebuilt from it.
    if (r.result == LOAD_READ) {
        menus_->rebuildRecentFiles(recent_, applicationLanguage());
        openWindow(*r.document);
        return true;
    }
    // Results other than the two named ones share the general text that the file cannot be opened.
    const TextKey key = r.result == LOAD_NEWER_VERSION      ? TXT_NEWER_VERSION
                        : r.result == LOAD_NOT_CONSTRUCTION ? TXT_NOT_A_CONSTRUCTION
                                                            : TXT_CANNOT_OPEN_FILE;
    // Which file, beside what went wrong: at start-up nothing else names it.
    messages().show(textOf(key) + "\n" + path, MessageService::Icon::Warning);
    return false;
}

// The current tool is given up before the dialog opens. An empty path means the dialog was
// cancelled, and then folder and documents stay as they are.
void CMainFrame::openCommand() {
    selectTool(TOOL_SELECT);
    const std::string path = messages().chooseOpenFile(
        std::string(), QDir::currentPath().toStdString(), constructionFilter(true));
    if (path.empty())
        return;
    // The next file dialog starts where this one ended.
    QDir::setCurrent(QFileInfo(QString::fromStdString(path)).absolutePath());
    openPath(path);
}

void CMainFrame::openRecent(std::size_t index) {
    if (index >= recent_.size())
        return;
    // Copied first, since openPath passes recent_ on and the entry may not stay in its place.
    const std::string path = recent_.at(index);
    openPath(path);
}

void CMainFrame::clearRecentFiles() {
    if (messages().askYesNo(textOf(TXT_CLEAR_RECENT_QUESTION)) != MessageService::Answer::Yes)
        return;
    recent_.clear();
    menus_->rebuildRecentFiles(recent_, applicationLanguage());
}

// Returns true only when the construction has been written, which confirmClose relies on before it
// lets a window go.
bool CMainFrame::saveDocument(CChildFrame& child) {
    Construction* c = child.construction();
    if (!c)
        return false;
    // A new document has no file of its own yet, so the user has to choose one.
    if (c->isNew)
        return saveDocumentAs(child);
    if (!writeConstruction(*c, c->path, viewerMode_ ? 1 : 0)) {
        messages().show(textOf(TXT_CANNOT_WRITE_FILE), MessageService::Icon::Error);
        return false;
    }
    // The file now holds the work, so the recovery copy is dropped. After a failed write this is
    // not reached and the copy stays.
    if (recovery_)
        recovery_->forget(c);
    updateCommandStates();
    return true;
}

// Returns false for a cancelled dialog as well as for a failed write, so a caller that is closing
// the window keeps it in both cases.
bool CMainFrame::saveDocumentAs(CChildFrame& child) {
    Construction* c = child.construction();
    if (!c)
        return false;
    selectTool(TOOL_SELECT);
    const std::string suggested =
        QDir::current().filePath(QString::fromStdString(c->title)).toStdString();
    std::string path =
        messages().chooseSaveFile(std::string(), suggested, constructionFilter(false));
    if (path.empty())
        return false;
    // "cube" is saved as "cube.k3d". "cube.v2" already has an extension, ".v2", and is left alone.
    if (std::filesystem::path(path).extension().empty())
        path += ".k3d";
    path = fullPath(path);
    if (!writeConstruction(*c, path, viewerMode_ ? 1 : 0)) {
        messages().show(textOf(TXT_CANNOT_WRITE_FILE), MessageService::Icon::Error);
        return false;
    }
    // Only after a successful write, so that a failed one leaves the document tied to its former
    // file.
    c->setPath(path);
    if (recovery_)
        recovery_->forget(c);
    // The next file dialog starts where this one ended.
    QDir::setCurrent(QFileInfo(QString::fromStdString(path)).absolutePath());
    child.updateCaption();
    recent_.add(path);
    menus_->rebuildRecentFiles(recent_, applicationLanguage());
    updateCommandStates();
    return true;
}

// The function each document window is given to ask whether it may close. True means that the
// document has already been taken out of the frame and closed, not merely that it may be.
bool CMainFrame::confirmClose(CChildFrame& child) {
    Construction* c = child.construction();
    // A detached window has no document left to ask about or take down.
    if (!c)
        return true;
    child.view().stopAutoRotate();
    if (c->modified) {
        const std::string question = textOf(TXT_SAVE_CHANGES_TO) + " " + c->title + " ?";
        switch (messages().askYesNoCancel(question)) {
        case MessageService::Answer::Yes:
            // A cancelled or failed save keeps the work and its window.
            if (!saveDocument(child))
                return false;
            break;
        case MessageService::Answer::No: break;
        default: return false;
        }
    }
    // Removed from the list first, so that childOf() and activeChild() do not find the closing
    // window during the steps below.
    std::erase(children_, &child);
    calculator_->forgetDocument(c);
    // Has to be read before documents_.close() below, after which c must not be used.
    const bool wasActive = documents_.active() == c;
    if (tools_.document() == c) {
        // The picks and the hovered element belong to the construction about to go.
        tools_.setToolMode(TOOL_SELECT, CHOOSE_TOOL);
        tools_.setDocument(nullptr, 0, 0);
    }
    // The pane, the calculator, the tools and the view each hold on to the construction, so all of
    // them let go before it is closed.
    if (listPane_->construction() == c)
        listPane_->setConstruction(nullptr);
    if (recovery_)
        recovery_->forget(c);
    child.detach();
    documents_.close(c);
    if (wasActive) {
        // The area may still name the closing window as its current one; then the window opened
        // last takes over. With none left, activateChild(null) clears the tools and the pane.
        auto* next = qobject_cast<CChildFrame*>(mdi_->currentSubWindow());
        if (!next || next == &child || !next->construction())
            next = children_.empty() ? nullptr : children_.back();
        activateChild(next);
        if (next)
            mdi_->setActiveSubWindow(next);
    }
    updateCommandStates();
    return true;
}

// Ends because each agreed close takes its window out of children_ through confirmClose. A refusal
// stops here, and the windows closed before it stay closed.
bool CMainFrame::closeAll() {
    while (!children_.empty()) {
        // The active window goes first, so a question concerns the document in front. The last one
        // opened stands in when there is no active one.
        CChildFrame* child = activeChild() ? activeChild() : children_.back();
        if (!child->close())
            return false;
    }
    return true;
}

// With no file, or with one that cannot be opened, the program starts with a new document. A
// document marked for viewing switches the whole frame to viewer mode.
void CMainFrame::openAtStartup(const std::string& file) {
    if (file.empty() || !openPath(file))
        newDocument();
    if (documents_.active() && documents_.active()->viewerMode)
        setViewerMode(true);
}

// Only remembers the maximized state until showAtStart. In between, openWindow uses it to work out
// the document area for windows opened before the frame shows.
void CMainFrame::placeAtStart(const QRect& normal, bool maximized) {
    setGeometry(normal);
    startsMaximized_ = maximized;
}

void CMainFrame::showAtStart() {
    if (startsMaximized_)
        showMaximized();
    else
        show();
    // From here on isMaximized() tells the real state, and a flag left set would mislead
    // openWindow.
    startsMaximized_ = false;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Every modified document is asked about first; a cancel stops the shutdown there.
    if (!closeAll()) {
        event->ignore();
        return;
    }
    // Full screen and viewer mode hide the pane and the toolbars. Both are undone before
    // shuttingDown, so that settingsForExit does not store them as hidden.
    if (fullScreen_)
        toggleFullScreen();
    setViewerMode(false);
    selectTool(TOOL_SELECT);
    // The settings are saved next; the OpenGL contexts go with the windows after that.
    Q_EMIT shuttingDown();
    // Reached only when every document has been saved or given up, so no recovery copy is needed
    // any more.
    if (recovery_)
        recovery_->forgetAll();
    event->accept();
}

// Takes over the recovery files and starts saving at the given interval. To be called once, since
// each call starts another timer, and before offerRecovery, which does nothing without the files.
void CMainFrame::enableRecovery(std::unique_ptr<RecoveryFiles> files, int intervalMs) {
    recovery_ = std::move(files);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CMainFrame::saveRecoveryFiles);
    timer->start(intervalMs);
}

// Runs at each tick of the recovery timer. A failed save is reported once in a run, not at every
// tick.
void CMainFrame::saveRecoveryFiles() {
    if (!recovery_)
        return;
    std::vector<Construction*> open;
    for (CChildFrame* child : children_)
        if (child->construction())
            open.push_back(child->construction());
    if (recovery_->saveModified(open, viewerMode_ ? 1 : 0) || recoveryFailureReported_)
        return;
    // A message in the middle of a drag or over another dialog would get in the way; the
    // next interval says it.
    if (QApplication::mouseButtons() != Qt::NoButton || QApplication::activeModalWidget())
        return;
    // Set only when the message really appears, so a postponed one is tried again. It is set
    // before show(), since the timer may fire while the message is open.
    recoveryFailureReported_ = true;
    messages().show(textOf(TXT_RECOVERY_SAVE_FAILED) + "\n" + recovery_->folder().string(),
                    MessageService::Icon::Warning);
}

// Offers the recovery files left over from before and opens those the user picks. Returns how many
// became documents.
int CMainFrame::offerRecovery() {
    if (!recovery_)
        return 0;
    struct Offered {
        RecoveryFiles::LeftOver file;
        QDateTime savedAt;
    };
    std::vector<Offered> offered;
    for (RecoveryFiles::LeftOver& left : recovery_->claimLeftOvers())
        offered.push_back(
            {left, QFileInfo(QString::fromStdString(left.file.string())).lastModified()});
    if (offered.empty())
        return 0;
    // Newest first; files saved at the same moment keep the order in which they were found.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const Offered& a, const Offered& b) { return a.savedAt > b.savedAt; });
    std::vector<MessageService::RecoveryOffer> offers;
    for (const Offered& o : offered)
        offers.push_back({o.file.title,
                          o.savedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString(),
                          o.file.originalPath});
    // The answers belong to the offers by position, so offered must not be reordered after this
    // point. An offer without an answer is kept.
    const std::vector<MessageService::RecoveryAction> actions = messages().chooseRecovery(offers);

    int recovered = 0;
    bool tableFull = false;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const RecoveryFiles::LeftOver& left = offered[i].file;
        const MessageService::RecoveryAction action =
            i < actions.size() ? actions[i] : MessageService::RecoveryAction::Keep;
        // Tested before tableFull, so files marked for deletion are still removed when there is no
        // more room for documents.
        if (action == MessageService::RecoveryAction::Delete) {
            RecoveryFiles::discard(left);
            continue;
        }
        if (action != MessageService::RecoveryAction::Open || tableFull)
            continue;
        const DocumentResult r = documents_.createFromPath(left.file.string());
        if (r.tableFull) {
            // The rest stay for the next start.
            messages().show(textOf(TXT_TOO_MANY_DOCUMENTS), MessageService::Icon::Error);
            tableFull = true;
            continue;
        }
        // A file that cannot be read is put aside, and the message names its new place. The loop
        // goes on with the next one.
        if (r.result != LOAD_READ || !r.document) {
            const std::filesystem::path kept = recovery_->keepAside(left);
            messages().show(textOf(TXT_RECOVERY_UNREADABLE) + "\n" + kept.string(),
                            MessageService::Icon::Warning);
            continue;
        }
        // Untitled with its old name: a save asks where, so the original file stays as it
        // was until the user decides.
        Construction& c = *r.document;
        c.path.clear();
        c.isNew = true;
        c.title = left.title;
        // Marked as changed, so that closing asks to save it and later recovery saves include it.
        c.modified = true;
        openWindow(c);
        // From here the left-over file belongs to the open document, and a later save or close
        // drops it through forget().
        recovery_->adopt(left, &c);
        ++recovered;
    }
    return recovered;
}

bool CMainFrame::agreeToEndSession() {
    // Asked as on closing, but the windows stay: the session closes them afterwards.
    for (CChildFrame* child : std::vector<CChildFrame*>(children_)) {
        // The loop runs over a copy of children_, because the questions run an event loop in which
        // windows may close or open.
        Construction* c = child->construction();
        if (!c || !c->modified)
            continue;
        child->view().stopAutoRotate();
        const std::string question = textOf(TXT_SAVE_CHANGES_TO) + " " + c->title + " ?";
        switch (messages().askYesNoCancel(question)) {
        case MessageService::Answer::Yes:
            // A failed or cancelled save refuses the end of the session, just as the cancel answer
            // does.
            if (!saveDocument(*child))
                return false;
            break;
        case MessageService::Answer::No:
            // Not asked again when the session then closes the window.
            c->modified = false;
            break;
        default: return false;
        }
    }
    return true;
}

namespace {

// The construction files among what is dragged: local files named *.k3d.
std::vector<std::string> droppedConstructions(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    // "Cube.K3D" is taken as well, since case is ignored. Remote addresses and other kinds of file
    // are passed over, so a mixed selection still yields its constructions.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() &&
            url.toLocalFile().endsWith(QStringLiteral(".k3d"), Qt::CaseInsensitive))
            paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

} // namespace

// Qt delivers a drop only where the drag was accepted, so without a construction file among the
// data dropEvent is not reached.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedConstructions(event->mimeData()).empty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = droppedConstructions(event->mimeData());
    if (paths.empty())
        return;
    event->acceptProposedAction();
    // Each file is tried on its own: one that fails brings its message and the next follows.
    for (const std::string& path : paths)
        openPath(path);
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Keeps the last state seen while not minimized; settingsForExit reads it when the program
    // ends as an icon.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        maximizedBeforeMinimized_ = isMaximized();
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activated();
}

// Without documents the frame returns to the select tool, and its button is shown again too.
void CMainFrame::activated() {
    if (children_.empty()) {
        tools_.setToolMode(TOOL_SELECT, CHOOSE_TOOL);
        pressToolButton(toolCommand(TOOL_SELECT));
    }
    updateCommandStates();
}

// ---- tools and modes ----------------------------------------------------------------------

void CMainFrame::selectTool(ToolMode tool) {
    // The tool is set first, because the prompt and the command states that follow are read from
    // tools_.
    tools_.setToolMode(tool, CHOOSE_TOOL);
    updateCursorShape();
    updateStatusText();
    updateCommandStates();
}

// The message comes before the end, and the default endProgram is queued, so this call still
// returns to its caller. The exit code is 1.
void CMainFrame::openGlUnavailable() {
    messages().show(textOf(TXT_OPENGL_FAILED) + "\n" + textOf(TXT_PROGRAM_WILL_CLOSE),
                    MessageService::Icon::Error);
    endProgram(1);
}

void CMainFrame::pressToolButton(int32_t command) {
    // The buttons show the radio mark of the current tool's command.
    if (ToolsToolbar* toolbar = menus_->toolsToolbar())
        toolbar->showOnButton(command);
    updateCommandStates();
}

void CMainFrame::updateCursorShape() {
    // One tool serves all documents, so each view gets the new cursor, not just the active one.
    for (CChildFrame* child : children_)
        child->view().updateToolCursor();
}

void CMainFrame::stopAutoRotation() {
    if (CChildFrame* child = activeChild())
        child->view().stopAutoRotate();
}

void CMainFrame::hideHoverLabel() {
    if (CChildFrame* child = activeChild())
        child->view().hideHoverLabel();
}

bool CMainFrame::listPaneDocked() const {
    return !listPane_->isFloating();
}

// Hides the toolbars and a docked list pane for viewing and brings them back as they were. Both
// directions end with the select tool if a document is active.
void CMainFrame::setViewerMode(bool on) {
    // Switching on twice would otherwise record the toolbars as hidden, and leaving the mode would
    // not bring them back.
    if (on == viewerMode_)
        return;
    if (on) {
        // isHidden() and not isVisible(), which is false for every part while the frame itself is
        // not shown, as can be the case at the start.
        viewerToolbarShown_ = !menus_->mainToolbar()->isHidden();
        viewerToolsToolbarShown_ = !menus_->toolsToolbar()->isHidden();
        menus_->mainToolbar()->hide();
        menus_->toolsToolbar()->hide();
        // A floating pane is a window of its own and stays as it is.
        viewerListHidden_ = listPaneDocked() && !listPane_->isHidden();
        if (viewerListHidden_)
            listPane_->hide();
    } else {
        menus_->mainToolbar()->setVisible(viewerToolbarShown_);
        menus_->toolsToolbar()->setVisible(viewerToolsToolbarShown_);
        // The pane returns only if this mode hid it and it is still docked. A pane the user had
        // closed before stays closed.
        if (viewerListHidden_ && listPaneDocked())
            listPane_->show();
        viewerListHidden_ = false;
    }
    viewerMode_ = on;
    if (documents_.active())
        selectTool(TOOL_SELECT);
    updateCommandStates();
}

void CMainFrame::toggleFullScreen() {
    if (!fullScreen_) {
        // State, placement and pane are recorded before showFullScreen() changes them.
        fullScreenWasMaximized_ = isMaximized();
        // The placement itself: restoreGeometry would move a window whose caption it
        // cannot see.
        fullScreenGeometry_ = fullScreenWasMaximized_ ? normalGeometry() : geometry();
        fullScreenListHidden_ = listPaneDocked() && !listPane_->isHidden();
        if (fullScreenListHidden_)
            listPane_->hide();
        fullScreen_ = true;
        showFullScreen();
    } else {
        fullScreen_ = false;
        showNormal();
        // The normal placement is set before maximizing again, so that a later restore brings the
        // window back to it.
        setGeometry(fullScreenGeometry_);
        if (fullScreenWasMaximized_)
            showMaximized();
        if (fullScreenListHidden_ && listPaneDocked())
            listPane_->show();
        fullScreenListHidden_ = false;
    }
    updateCommandStates();
}

void CMainFrame::cascadeWindows() {
    // The area's own cascade sizes each window by its size hint, which an OpenGL view
    // lacks: every window came out about 100 × 60. Here each keeps most of the area, one
    // title bar down and right of the one below it, the active one on top.
    std::vector<QMdiSubWindow*> windows;
    // Stacking order runs from the bottom window to the top one, so the topmost gets the last
    // place on the diagonal.
    for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized())
            windows.push_back(w);
    if (windows.empty())
        return;
    QMdiSubWindow* wasActive = mdi_->activeSubWindow();
    // A maximized window would not take its place in the cascade, so it is made normal before the
    // area is measured.
    for (QMdiSubWindow* w : windows)
        if (w->isMaximized())
            w->showNormal();
    const QSize area = mdi_->viewport()->size();
    const int step = titleStep(*windows.front());
    const int n = static_cast<int>(windows.size());
    // Five windows in 1000 × 600 with a step of 30 get 880 × 480, which leaves 120 for four steps.
    // Ten would leave too little, so each keeps three quarters, 750 × 450.
    const QSize size(std::max(area.width() * 3 / 4, area.width() - (n - 1) * step),
                     std::max(area.height() * 3 / 4, area.height() - (n - 1) * step));
    // Windows beyond what fits down the diagonal start again at the top left.
    const int perRun = std::max(
        1, std::min(area.width() - size.width(), area.height() - size.height()) / step + 1);
    // Ten windows of 750 × 450 leave 250 and 150 free, so a run holds 150 / 30 + 1 = 6. The
    // seventh window has k = 0 and starts again at the top left.
    for (int i = 0; i < n; ++i) {
        const int k = i % perRun;
        windows[static_cast<std::size_t>(i)]->setGeometry(QRect(QPoint(k * step, k * step), size));
    }
    // Making windows normal can change which one is active, so the former one is put back in
    // front.
    if (wasActive)
        mdi_->setActiveSubWindow(wasActive);
}

// Runs each time the Window menu is about to open: the entries of the last time go, then a
// separator and one entry for each document window follow. Without documents not even the
// separator is added.
void CMainFrame::rebuildWindowList() {
    QMenu* menu = menus_->windowMenu();
    for (QAction* a : windowListActions_) {
        menu->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    if (children_.empty())
        return;
    windowListActions_.push_back(menu->addSeparator());
    int number = 1;
    for (CChildFrame* child : children_) {
        // Gives "&1 cube", where the ampersand makes the digit the key for the entry. Numbers
        // follow the order of children_, not the stacking.
        QAction* a =
            menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(child->windowTitle()));
        a->setCheckable(true);
        a->setChecked(child == activeChild());
        // The window may have closed since the menu was built, so the pointer is only compared
        // with the list until it has been found there.
        connect(a, &QAction::triggered, this, [this, child] {
            if (std::find(children_.begin(), children_.end(), child) == children_.end())
                return;
            mdi_->setActiveSubWindow(child);
            activateChild(child);
        });
        windowListActions_.push_back(a);
    }
}

// ---- pictures of the view ----------------------------------------------------------------

void CMainFrame::copyImage(CChildFrame& child) {
    // Qt stacks override cursors, so each one set needs its own restore, or the wait cursor would
    // stay.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    copyImageToClipboard(child.view().grabImage());
    QApplication::restoreOverrideCursor();
}

// Saves the view's picture as a bitmap, without the size and transparency options that savePicture
// asks for.
void CMainFrame::saveAsBitmap(CChildFrame& child) {
    const std::string suggested =
        QDir::current().filePath(QString::fromStdString(child.construction()->title)).toStdString();
    const std::string chosen = messages().chooseSaveFile(
        std::string(), suggested, bitmapFileFilter(textOf(TXT_FILTER_BITMAPS)));
    if (chosen.empty())
        return;
    const std::string target = withBitmapExtension(chosen);
    const ImageSaveResult result = saveImageFile(child.view().grabImage(), target);
    // The folder for the next dialog moves only after a successful save. A failed one reports its
    // reason and leaves the folder alone.
    if (result == ImageSaveResult::Saved)
        QDir::setCurrent(QFileInfo(QString::fromStdString(fullPath(target))).absolutePath());
    else
        messages().show(saveFailureText(result), result == ImageSaveResult::SurfaceFailed
                                                     ? MessageService::Icon::Error
                                                     : MessageService::Icon::Warning);
}

void CMainFrame::exportWebPage(CChildFrame& child) {
    Construction& c = *child.construction();
    // Only the last extension goes: "cube.v2.k3d" gives the title "cube.v2" and the suggested name
    // "cube.v2.html".
    const std::string title =
        QFileInfo(QString::fromStdString(c.title)).completeBaseName().toStdString();
    const std::string suggested =
        QDir::current().filePath(QString::fromStdString(title + ".html")).toStdString();
    std::string filter = textOf(TXT_FILTER_WEB_PAGES);
    if (filter.find("(*.html)") == std::string::npos)
        filter += " (*.html)";
    const std::string chosen = messages().chooseSaveFile(std::string(), suggested, filter);
    if (chosen.empty())
        return;
    const std::filesystem::path target = withWebPageExtension(chosen);
    // The page shows what the window shows, unsaved changes and the current view included.
    const std::vector<uint8_t> bytes =
        encodeConstruction(headerOf(c, viewerMode_ ? 1 : 0), c.currentList());
    // The kaln:: is needed: inside this method the plain name finds the method itself and hides
    // the free function.
    const WebPageExport result =
        kaln::exportWebPage(webPageTemplate(runningExecutable()), bytes, title, target);
    if (result == WebPageExport::Written)
        QDir::setCurrent(QFileInfo(QString::fromStdString(target.string())).absolutePath());
    else
        messages().show(textOf(TXT_WEB_PAGE_NOT_WRITTEN), MessageService::Icon::Warning);
}

namespace {

// Decides how savePicture works: Raster draws an image through the view, Vector writes from the
// construction, and Unknown is refused before any dialog.
enum class PictureKind { Raster, Vector, Unknown };

// The formats Save as picture writes, PNG first (the default), with their filter texts.
struct PictureFilter {
    TextKey description;
    const char* pattern;
};
// The patterns and the extensions pictureKindOf accepts have to match, or the dialog would offer a
// format that savePicture then refuses.
constexpr PictureFilter PICTURE_FILTERS[] = {{TXT_FILTER_PNG, "(*.png)"},
                                             {TXT_FILTER_JPEG, "(*.jpg *.jpeg)"},
                                             {TXT_FILTER_BITMAPS, "(*.bmp)"},
                                             {TXT_FILTER_SVG, "(*.svg)"},
                                             {TXT_FILTER_PDF, "(*.pdf)"}};

std::string pictureFileFilter() {
    std::string filter;
    for (const PictureFilter& f : PICTURE_FILTERS) {
        std::string description = textOf(f.description);
        // A language file without the pattern still gets a working filter.
        if (description.find(f.pattern) == std::string::npos)
            description += (description.empty() ? "" : " ") + std::string(f.pattern);
        // The entries are joined by ";;", with none before the first, as Qt file dialogs expect.
        filter += (filter.empty() ? "" : ";;") + description;
    }
    return filter;
}

std::string lowerExtension(const std::string& path) {
    std::string e = std::filesystem::path(path).extension().string();
    // The result keeps its dot: "Cube.PNG" gives ".png". The lambda takes unsigned char because
    // std::tolower is undefined for negative values, which a plain char can hold.
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e;
}

PictureKind pictureKindOf(const std::string& path) {
    const std::string e = lowerExtension(path);
    if (e == ".png" || e == ".jpg" || e == ".jpeg" || e == ".bmp")
        return PictureKind::Raster;
    if (e == ".svg" || e == ".pdf")
        return PictureKind::Vector;
    return PictureKind::Unknown;
}

} // namespace

bool CMainFrame::saveAsPicture(CChildFrame& child) {
    const std::string suggested =
        QDir::current().filePath(QString::fromStdString(child.construction()->title)).toStdString();
    std::string chosen = messages().chooseSaveFile(std::string(), suggested, pictureFileFilter());
    if (chosen.empty())
        return false;
    // "cube" becomes "cube.png". Another ending such as "cube.gif" is left alone, and savePicture
    // then answers with the list of formats.
    if (!std::filesystem::path(chosen).has_extension())
        chosen += ".png";
    if (!savePicture(child, chosen))
        return false;
    QDir::setCurrent(QFileInfo(QString::fromStdString(fullPath(chosen))).absolutePath());
    return true;
}

// The extension of path chooses the format. Returns true only when the file has been written; a
// cancelled options dialog returns false without a message.
bool CMainFrame::savePicture(CChildFrame& child, const std::string& path) {
    const PictureKind kind = pictureKindOf(path);
    if (kind == PictureKind::Unknown) {
        messages().show(textOf(TXT_PICTURE_FORMATS), MessageService::Icon::Warning);
        return false;
    }
    DocumentView& view = child.view();
    Construction& construction = *child.construction();
    const qreal ratio = view.devicePixelRatioF();
    const ImageFormat format = imageFormatForPath(path, ImageFormat::Png);
    PictureChoiceStart start;
    // Sizes are offered in device pixels: a view 600 wide at a ratio of 1.5 starts the dialog with
    // 900.
    start.windowWidth = qRound(view.width() * ratio);
    start.windowHeight = qRound(view.height() * ratio);
    start.raster = kind == PictureKind::Raster;
    // Vector pictures may always be transparent, raster ones only in a format that can store it.
    start.transparentAllowed = kind == PictureKind::Vector || formatKeepsTransparency(format);
    // Several samples per pixel only make sense for a raster picture; a vector one gets 1.
    start.maxSamples = start.raster ? view.maxPictureSamples() : 1;
    stopAutoRotation();
    // While the dialog is open the document may close, so child and construction are only compared
    // by address until the test below has found the window again.
    const std::optional<PictureChoice> choice = pickPictureOptions(start);
    // The dialog may have outlived the document.
    if (!choice || childOf(&construction) != &child)
        return false;

    // Both branches restore the cursor before they show a message, so no message appears under the
    // wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string error;
    if (kind == PictureKind::Raster) {
        PictureSpec request;
        request.width = choice->width;
        request.height = choice->height;
        request.samples = choice->samples;
        request.transparent = choice->transparent;
        const QImage picture = view.renderPicture(request, error);
        QApplication::restoreOverrideCursor();
        // A null image means the drawing itself failed, which is reported apart from a failure to
        // write the file.
        if (picture.isNull()) {
            messages().show(textOf(TXT_PICTURE_FAILED), MessageService::Icon::Error);
            return false;
        }
        const ImageSaveResult result = saveImageFile(picture, path, format, choice->transparent);
        if (result == ImageSaveResult::Saved)
            return true;
        messages().show(saveFailureText(result), result == ImageSaveResult::SurfaceFailed
                                                     ? MessageService::Icon::Error
                                                     : MessageService::Icon::Warning);
        return false;
    }
    VectorPictureSpec request;
    request.format = lowerExtension(path) == ".pdf" ? VectorFormat::Pdf : VectorFormat::Svg;
    request.width = choice->width;
    request.height = choice->height;
    // A view 400 high at a ratio of 1.5 is 600 device pixels. A chosen height of 1200 gives 2, and
    // the request's scale becomes 1.5 × 2 = 3, which is 1200 / 400. A view without height uses 1
    // and avoids the division by zero.
    const double scale = start.windowHeight > 0 ? double(choice->height) / start.windowHeight : 1.0;
    request.scale = ratio * scale;
    request.transparent = choice->transparent;
    // The vector writer works from the construction and not from the view, so the switch for
    // hidden elements has to be passed along.
    request.showHidden = showHidden_;
    request.invalidValueText = textOf(TXT_UNDEFINED);
    request.title = construction.title;
    const VectorExportResult result = writeVectorPictureFile(construction, request, path, error);
    QApplication::restoreOverrideCursor();
    switch (result) {
    case VectorExportResult::Saved: return true;
    case VectorExportResult::CannotCreateFile:
        messages().show(CANNOT_CREATE_FILE_TEXT, MessageService::Icon::Warning);
        return false;
    case VectorExportResult::Failed:
        messages().show(textOf(TXT_PICTURE_FAILED), MessageService::Icon::Error);
        return false;
    }
    return false;
}

// Passes a function that takes the picture, not the picture itself. It refers to the view
// directly, so it must only be called while the view exists.
void CMainFrame::print(CChildFrame& child) {
    DocumentView& view = child.view();
    printSettings_->print([&view] { return view.grabImage(); }, child.construction()->title);
}

// ---- the construction list -------------------------------------------------------------

void CMainFrame::listElementClicked(Element* element) {
    Construction* c = documents_.active();
    // The element belongs to the list the pane shows; it is only used when that is the active
    // document.
    if (!c || !element || listPane_->construction() != c)
        return;
    // Clearing everything first makes this a selection of exactly one element. selected is set
    // directly, so nothing is drawn until the redraw below.
    c->currentList().setSelectionAll(false, ListScope::AllElements);
    element->selected = 1;
    // The function set in openWindow also updates the command states, so commands that depend on
    // the selection follow the click.
    if (c->observer.redraw)
        c->observer.redraw();
}

void CMainFrame::listElementDoubleClicked(Element* element) {
    Construction* c = documents_.active();
    // Editing goes through the tools, so besides the pane they too must be working on the active
    // document.
    if (!c || !element || listPane_->construction() != c || tools_.document() != c)
        return;
    tools_.editElement(*element);
    updateCommandStates();
}

// ---- edit and style commands -----------------------------------------------------------

void CMainFrame::commitEdit(Construction& construction, ElementList list) {
    // The hovered element belongs to the list about to be replaced.
    if (CChildFrame* child = childOf(&construction))
        child->view().interaction().clearHover();
    // The edited list replaces the current one, and pointers into the former list must not be used
    // after this line.
    construction.commitList(std::move(list));
    // Told after the commit, so that the tools find the new list in place. Tools working on
    // another document are left alone.
    if (tools_.document() == &construction)
        tools_.listReplaced();
    updateStatusText();
}

// ---- commands -----------------------------------------------------------------------------

bool CMainFrame::isCommandEnabled(int command) const {
    // A command number without a row counts as disabled.
    const CommandRow* row = commandRow(command);
    return row && isEnabled(*row, command);
}

// Answers for both the menus and runCommand, so a command shown as disabled is also refused when
// it arrives another way. Each condition that looks into the document tests c first and is false
// without one.
bool CMainFrame::isEnabled(const CommandRow& row, int command) const {
    const Construction* c = documents_.active();
    switch (row.enabled) {
    case When::Always: return true;
    case When::Never: return false;
    case When::Document: return c != nullptr;
    case When::Windows: return !children_.empty();
    case When::CanUndo: return c && c->canUndo();
    case When::CanRedo: return c && c->canRedo();
    case When::Selection: return c && c->currentList().firstSelected() != nullptr;
    case When::Clipboard: return c && !clipboard_.empty();
    case When::Elements: return c && c->currentList().head() != nullptr;
    case When::SelectionTakesColour: return c && c->currentList().selectionAcceptsColour();
    case When::SelectionTakesFont: return c && c->currentList().selectionAcceptsFont();
    case When::SelectionTakesShape: return c && c->currentList().selectionAcceptsShape();
    case When::SelectionTakesSize: return c && c->currentList().selectionAcceptsSize();
    case When::Tool: return tools_.commandEnabled(command);
    case When::RecentEntry:
        // With two entries, RECENT_FIRST + 1 gives 1 and is enabled, while RECENT_FIRST + 2 gives
        // 2 and is not. A number below RECENT_FIRST turns into a huge unsigned value and is
        // refused too.
        return static_cast<std::size_t>(command - cmd::RECENT_FIRST) < recent_.size();
    }
    return false;
}

void CMainFrame::setCheck(int command, bool checked) {
    if (QAction* a = menus_->action(command))
        a->setChecked(checked);
}

// Brings the enabled states and check marks in line with the frame. Anything that changes the
// selection, the tool, the documents or a mode has to end here, or the menus show the former
// state.
void CMainFrame::updateCommandStates() {
    const std::vector<MainMenus::Bound>& commands = menus_->boundCommands();
    for (const MainMenus::Bound& b : commands)
        b.action->setEnabled(isEnabled(*b.row, b.command));
    menus_->updateSubMenuStates();
    // Rows without a checked function are passed over, so their marks are left as they are.
    for (const MainMenus::Bound& b : commands)
        if (b.row->checked)
            b.action->setChecked(b.row->checked(*this, b.command));
}

// Empty unless the calculator is open for this very construction, since its variables are elements
// of one document.
std::vector<Element*> CMainFrame::calculatorVariables(const Construction& construction) const {
    if (!calculator_->isVisible() || calculator_->document() != &construction)
        return {};
    return calculator_->variableElements();
}

void CMainFrame::runCommand(int command) {
    // Every command but help and the hidden-elements switch puts the calculator away first.
    if (calculator_->isVisible() && command != cmd::HELP && command != cmd::HELP_CONTENTS &&
        command != cmd::SHOW_HIDDEN)
        calculator_->hideCalculator();
    // The pre-filter: an open palette of the tools toolbar closes on any command.
    if (ToolsToolbar* toolbar = menus_->toolsToolbar())
        toolbar->closePalettes();
    // Tested again here, because the menu states may be older than the last change and putting the
    // calculator away may have altered the situation.
    const CommandRow* row = commandRow(command);
    if (row && row->run && isEnabled(*row, command))
        row->run(*this, command);
    // Runs even when the command was refused: Qt flips a checkable entry on the click, and this
    // sets the mark back to the real state.
    updateCommandStates();
}

} // namespace kaln
