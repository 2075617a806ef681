/*
 * Runs the main window: it opens, saves and closes constructions in MDI child windows and routes
 * menu commands to them. A command arrives in runCommand, is checked by isCommandEnabled, goes to
 * the edit, tool or window code, and ends in updateCommandStates, which recomputes the menus from
 * current state. The active document in documents_, the construction in the list pane and the one
 * in tools_ have to agree; activateChild switches all three together. Closing goes through
 * confirmClose, which unhooks a construction from these users before documents_ drops it.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/child_frame.h"
#include "app/language_table.h"
#include "app/list_pane.h"
#include "app/menus.h"
#include "app/message_service.h"
#include "app/print_settings.h"
#include "app/tool_dialogs.h"
#include "app/tools_toolbar.h"
#include "model/construction_file.h"
#include "view/image_export.h"

namespace kaln {

namespace {

QString qtext(int32_t key) {
    return QString::fromStdString(textOf(key));
}

// A language's filter description, with the pattern the file dialog reads from it.
std::string filterEntry(int32_t key, const std::string& pattern) {
    // A text that already contains the pattern in brackets stays as it is; otherwise
    // "Constructions" with "*.k3d" becomes "Constructions (*.k3d)".
    std::string text = textOf(key);
    if (text.find("(" + pattern + ")") == std::string::npos)
        text += " (" + pattern + ")";
    return text;
}

std::string constructionFilter(bool withAllFiles) {
    std::string filter = filterEntry(20009, "*.k3d");
    // Two semicolons separate the entries of a Qt file filter. Opening offers all files as a
    // second entry, saving does not.
    if (withAllFiles)
        filter += ";;" + filterEntry(20008, "*.*");
    return filter;
}

// Tools whose editors are not in the program yet: their commands stay disabled.
bool toolCommandWithoutEditor(int command) {
    return command == 5200 || command == 5205 || command == 5900;
}

bool choosesTool(int command) {
    return toolOfCommand(command).has_value();
}

bool isToolCommand(int command) {
    // ESCAPE selects no tool through toolOfCommand, yet the tools handle it, so runCommand must
    // route it with them.
    return choosesTool(command) || command == cmd::ESCAPE;
}

bool isEditCommand(int command) {
    switch (command) {
    case cmd::CUT:
    case cmd::COPY:
    case cmd::PASTE:
    case cmd::DELETE_SELECTION:
    case cmd::SELECT_ALL:
    case cmd::COLOUR:
    case cmd::FONT:
    case cmd::SHAPE_SOLID:
    case cmd::SHAPE_FLAT: return true;
    // The five sizes have consecutive ids, SIZE_FIRST to SIZE_FIRST + 4.
    default: return command >= cmd::SIZE_FIRST && command < cmd::SIZE_FIRST + 5;
    }
}

} // namespace

// Building tools_ dereferences toolDialogs_, so the dialogs must be constructed first. C++
// initialises members in the order the class declares them, whatever the order written here.
CMainFrame::CMainFrame(const DocumentDefaults& defaults, QWidget* parent)
    : QMainWindow(parent), defaults_(defaults), printSettings_(std::make_unique<PrintSettings>()),
      toolDialogs_(std::make_unique<QtToolDialogs>(this)),
      tools_(pickState_, *toolDialogs_, *this) {
    // The dialogs ask for the defaults through a function, which reads tools_ at the time of the
    // call and so gets the current values.
    toolDialogs_->setDefaultsSource([this] { return tools_.defaults(); });
    // runEditCommand reaches the colour and font dialogs through these two members; an empty
    // result means nothing was picked.
    pickColour = [this](uint32_t current) { return chooseColourWithQt(current, this); };
    pickFont = [this](const FontRecord& start) { return chooseFontWithQt(start, this); };
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("KALN 3D"));
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    // Qt also sends this signal with a null window, which onSubWindowActivated has to tell apart
    // from a real change.
    connect(mdi_, &QMdiArea::subWindowActivated, this, &CMainFrame::onSubWindowActivated);

    menus_ = new MainMenus(this);
    connect(menus_, &MainMenus::commandTriggered, this, &CMainFrame::runCommand);
    // The window list is rebuilt just before the menu opens, so opening, closing or renaming a
    // window needs no menu update of its own.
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
    // When the pane is hidden by its command, the keyboard focus goes back to the active view.
    connect(listPane_, &ConstructionListPane::hiddenByCommand, this, [this] {
        if (CChildFrame* child = activeChild())
            child->view().setFocus(Qt::OtherFocusReason);
    });
    // The pane's own close button changes the check mark of command 32799 as well.
    connect(listPane_, &QDockWidget::visibilityChanged, this,
            [this] { setCheck(cmd::CONSTRUCTION_LIST, !listPane_->isHidden()); });

    // The observer captures this, so the destructor must remove it by the stored id; a language
    // loaded later would otherwise call into a destroyed window.
    languageObserver_ =
        applicationLanguage().addLoadObserver([this](const LanguageTable&) { retext(); });
    retext();
    updateCommandStates();
}

CMainFrame::~CMainFrame() {
    applicationLanguage().removeLoadObserver(languageObserver_);
    // The constructions outlive no window: let every view go first.
    listPane_->setConstruction(nullptr);
    // Child windows are deleted by Qt as children of the frame, after this body and after the
    // frame's own members are gone. Detaching them here cuts the link to their constructions while
    // those still exist.
    for (CChildFrame* child : children_)
        child->detach();
}

void CMainFrame::recentFilesChanged() {
    menus_->rebuildRecentFiles(recent_, applicationLanguage());
}

void CMainFrame::retext() {
    menus_->retext(applicationLanguage());
    menus_->rebuildRecentFiles(recent_, applicationLanguage());
    updateStatusText();
}

void CMainFrame::updateStatusText() {
    // The text starts with the current tool's prompt. With an element under the mouse it continues
    // with the type name, in the form "prompt : [type]".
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
    // confirmClose takes a window out of children_ before detaching it, so a closed window is no
    // longer found here. Callers must expect null when nothing matches, as with no active
    // document.
    for (CChildFrame* child : children_)
        if (child->construction() == construction)
            return child;
    return nullptr;
}

CChildFrame* CMainFrame::activeChild() const {
    return childOf(documents_.active());
}

CChildFrame* CMainFrame::openWindow(Construction& construction) {
    // This has to be read before the new window becomes active, since it copies the maximized
    // state of the window the user was working in.
    const bool maximized = activeChild() && activeChild()->isMaximized();
    auto* child =
        new CChildFrame(construction, *this, [this](CChildFrame& c) { return confirmClose(c); });
    // These callbacks hold plain pointers to the window and the construction, which works because
    // confirmClose ends both together. redraw also refreshes the command states, for changes that
    // affect the selection or undo; repaint updates just the picture.
    construction.observer.redraw = [this, child] {
        child->view().update();
        updateCommandStates();
    };
    construction.observer.repaint = [child] { child->view().update(); };
    // The pane shows one construction at a time, so a change in a background document must not
    // refresh it.
    construction.observer.refreshListPane = [this, &construction] {
        if (listPane_->construction() == &construction)
            listPane_->refresh();
    };
    construction.observer.restartTool = [this, child, &construction] {
        // What the mouse was over belongs to the lists just replaced.
        child->view().interaction().clearHover();
        // The current tool is set again only if it works on this construction; a tool busy in
        // another document is left alone.
        if (tools_.document() == &construction)
            tools_.setToolMode(tools_.tool(), false, false);
    };
    children_.push_back(child);
    mdi_->addSubWindow(child);
    if (maximized) {
        child->showMaximized();
    } else {
        // A new window takes three quarters of the area but at least 320 × 240: an area of 1000 ×
        // 600 gives 750 × 450, while 400 × 300 would give 300 × 225 and is raised to 320 × 240.
        const QSize area = mdi_->viewport()->size();
        child->resize(std::max(320, area.width() * 3 / 4), std::max(240, area.height() * 3 / 4));
        child->show();
    }
    mdi_->setActiveSubWindow(child);
    // The direct call makes the document active without relying on the activation signal. If the
    // signal comes later, its handler sees the document is already active and does nothing.
    activateChild(child);
    child->view().setFocus(Qt::OtherFocusReason);
    return child;
}

// Every change of the active document must come through here, or the menus, list pane and tools
// would work on different constructions. A null child leaves all of them without a document.
void CMainFrame::activateChild(CChildFrame* child) {
    Construction* c = child ? child->construction() : nullptr;
    documents_.setActive(c);
    listPane_->setConstruction(c);
    if (child) {
        // The tools get the view size in device pixels: a view 800 wide at a ratio of 1.5 is
        // passed as 1200.
        const qreal ratio = child->view().devicePixelRatioF();
        tools_.setDocument(&child->view().interaction(), qRound(child->view().width() * ratio),
                           qRound(child->view().height() * ratio));
    } else {
        tools_.setDocument(nullptr, 0, 0);
    }
    // Showing hidden elements is a state of the frame, not of a document, so it is switched off on
    // a change of window. selectTool comes last because it refreshes the prompt and commands from
    // the state set above.
    showHidden_ = false;
    tools_.setShowHidden(false);
    selectTool(tool::SELECT);
}

void CMainFrame::onSubWindowActivated(QMdiSubWindow* window) {
    auto* child = qobject_cast<CChildFrame*>(window);
    if (child && child->construction()) {
        // Activating the same document again would reset its tool and picks, for instance when the
        // user just returns to the program.
        if (child->construction() != documents_.active())
            activateChild(child);
        return;
    }
    // The frame itself losing the focus leaves the active document as it is.
    if (children_.empty())
        activateChild(nullptr);
}

bool CMainFrame::newDocument() {
    const DocumentResult r = documents_.createNew(defaults_, textOf(20005));
    // With a full table there is no document to use, so this test must come before r.document is
    // dereferenced.
    if (r.tableFull) {
        messages().show(textOf(20006), MessageService::Icon::Error);
        return false;
    }
    openWindow(*r.document);
    return true;
}

bool CMainFrame::openPath(const std::string& path) {
    const DocumentResult r = documents_.openPath(path, recent_);
    // The results are tested in order. A file that is already open counts as success: its window
    // comes to the front and no second one is made.
    if (r.alreadyOpen) {
        if (CChildFrame* child = childOf(r.document)) {
            mdi_->setActiveSubWindow(child);
            activateChild(child);
        }
        return true;
    }
    if (r.tableFull) {
        messages().show(textOf(20006), MessageService::Icon::Error);
        return false;
    }
    if (r.result == LOAD_READ) {
        // documents_.openPath was given recent_, so the menu is rebuilt from the list as it is
        // after the load.
        menus_->rebuildRecentFiles(recent_, applicationLanguage());
        openWindow(*r.document);
        return true;
    }
    // A newer file version and a file that is no construction have their own messages; any other
    // failure gets the general text 20007.
    const int32_t key = r.result == LOAD_NEWER_VERSION      ? 20310
                        : r.result == LOAD_NOT_CONSTRUCTION ? 20315
                                                            : 20007;
    messages().show(textOf(key), MessageService::Icon::Warning);
    return false;
}

void CMainFrame::openCommand() {
    selectTool(tool::SELECT);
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
    // This is a copy because openPath passes recent_ on, and a reference into the list could
    // change or dangle while it is being updated.
    const std::string path = recent_.at(index);
    openPath(path);
}

void CMainFrame::clearRecentFiles() {
    // Any answer but Yes, including closing the question, keeps the list.
    if (messages().askYesNo(textOf(20020)) != MessageService::Answer::Yes)
        return;
    recent_.clear();
    menus_->rebuildRecentFiles(recent_, applicationLanguage());
}

bool CMainFrame::saveDocument(CChildFrame& child) {
    Construction* c = child.construction();
    if (!c)
        return false;
    // A new construction has no file of its own yet, so saving it has to ask for a name.
    if (c->isNew)
        return saveDocumentAs(child);
    // The last argument records whether the program is in viewer mode, 1 or 0; openAtStartup turns
    // that mode on for a document that has it set.
    if (!writeConstruction(*c, c->path, viewerMode_ ? 1 : 0)) {
        messages().show(textOf(20300), MessageService::Icon::Error);
        return false;
    }
    updateCommandStates();
    return true;
}

bool CMainFrame::saveDocumentAs(CChildFrame& child) {
    Construction* c = child.construction();
    if (!c)
        return false;
    selectTool(tool::SELECT);
    const std::string suggested =
        QDir::current().filePath(QString::fromStdString(c->title)).toStdString();
    std::string path =
        messages().chooseSaveFile(std::string(), suggested, constructionFilter(false));
    if (path.empty())
        return false;
    // A name without an extension gets one: "cube" becomes "cube.k3d", while "cube.txt" stays as
    // typed.
    if (std::filesystem::path(path).extension().empty())
        path += ".k3d";
    path = fullPath(path);
    if (!writeConstruction(*c, path, viewerMode_ ? 1 : 0)) {
        messages().show(textOf(20300), MessageService::Icon::Error);
        return false;
    }
    // The path, caption and recent list change after the file has been written, so a failed write
    // leaves the construction under its old name.
    c->setPath(path);
    child.updateCaption();
    recent_.add(path);
    menus_->rebuildRecentFiles(recent_, applicationLanguage());
    updateCommandStates();
    return true;
}

// A child window calls this before it closes; false keeps it open. On true the construction is
// gone and the child must not use it again.
bool CMainFrame::confirmClose(CChildFrame& child) {
    Construction* c = child.construction();
    if (!c)
        return true;
    // Rotation stops before the question, and stays stopped if the user cancels.
    child.view().stopAutoRotate();
    if (c->modified) {
        const std::string question = textOf(20025) + " " + c->title + " ?";
        switch (messages().askYesNoCancel(question)) {
        case MessageService::Answer::Yes:
            // A cancelled or failed save keeps the work and its window.
            if (!saveDocument(child))
                return false;
            break;
        case MessageService::Answer::No: break;
        // Cancel and a dismissed question both land here, before anything has been taken apart.
        default: return false;
        }
    }
    // From here the close is final and the order matters: the window leaves children_, tools and
    // list pane let go, the child detaches, and last documents_ closes the construction. Whether
    // it was active is noted first, because that cannot be asked afterwards.
    std::erase(children_, &child);
    const bool wasActive = documents_.active() == c;
    if (tools_.document() == c) {
        // The picks and the hovered element belong to the construction about to go.
        tools_.setToolMode(tool::SELECT, true, true);
        tools_.setDocument(nullptr, 0, 0);
    }
    if (listPane_->construction() == c)
        listPane_->setConstruction(nullptr);
    child.detach();
    documents_.close(c);
    if (wasActive) {
        // Qt may still report the closing window as current, or one without a construction. Then
        // the last window in children_ takes over, or none if the list is empty.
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

bool CMainFrame::closeAll() {
    while (!children_.empty()) {
        // The active window is asked first, then the remaining ones from the back. The loop ends
        // because confirmClose removes an accepted window from children_. A refusal stops it, and
        // windows closed before that stay closed.
        CChildFrame* child = activeChild() ? activeChild() : children_.back();
        if (!child->close())
            return false;
    }
    return true;
}

void CMainFrame::openAtStartup(const std::string& file) {
    // Without a file, or with one that fails to open, the program starts with a new construction.
    if (file.empty() || !openPath(file))
        newDocument();
    if (documents_.active() && documents_.active()->viewerMode)
        setViewerMode(true);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The questions come first, so a cancelled exit changes neither full screen nor viewer mode.
    if (!closeAll()) {
        event->ignore();
        return;
    }
    // Full screen and viewer mode are undone before shuttingDown is emitted, so its receivers find
    // the window and toolbars in their normal state.
    if (fullScreen_)
        toggleFullScreen();
    setViewerMode(false);
    selectTool(tool::SELECT);
    Q_EMIT shuttingDown();
    event->accept();
}

// ---- tools and modes ----------------------------------------------------------------------

void CMainFrame::selectTool(int tool) {
    // Cursor, prompt and check marks all depend on the tool, so they are refreshed after it has
    // been set.
    tools_.setToolMode(tool, true, true);
    updateCursorShape();
    updateStatusText();
    updateCommandStates();
}

void CMainFrame::openGlUnavailable() {
    messages().show(textOf(20100) + "\n" + textOf(20200), MessageService::Icon::Error);
    // This only asks the event loop to end with code 1; the function itself returns to its caller.
    QCoreApplication::exit(1);
}

void CMainFrame::pressToolButton(int32_t command) {
    // The buttons show the radio mark of the current tool's command.
    if (ToolsToolbar* toolbar = menus_->toolsToolbar())
        toolbar->showOnButton(command);
    updateCommandStates();
}

void CMainFrame::updateCursorShape() {
    // All windows are updated, not just the active one, since the tool is shared between them.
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

void CMainFrame::setViewerMode(bool on) {
    // A repeated call must stop here: switching on twice would record the toolbars as hidden, and
    // leaving the mode would not bring them back.
    if (on == viewerMode_)
        return;
    if (on) {
        // isHidden tells whether the toolbar itself was hidden, even while the main window is not
        // on screen; isVisible would be false then.
        viewerToolbarShown_ = !menus_->mainToolbar()->isHidden();
        viewerToolsToolbarShown_ = !menus_->toolsToolbar()->isHidden();
        menus_->mainToolbar()->hide();
        menus_->toolsToolbar()->hide();
    } else {
        menus_->mainToolbar()->setVisible(viewerToolbarShown_);
        menus_->toolsToolbar()->setVisible(viewerToolsToolbarShown_);
    }
    viewerMode_ = on;
    // Without a document there is no tool work to abandon, and the command states are refreshed
    // below in either case.
    if (documents_.active())
        selectTool(tool::SELECT);
    updateCommandStates();
}

void CMainFrame::toggleFullScreen() {
    if (!fullScreen_) {
        // State and geometry must be stored before showFullScreen, which changes both.
        fullScreenWasMaximized_ = isMaximized();
        fullScreenGeometry_ = saveGeometry();
        fullScreen_ = true;
        showFullScreen();
    } else {
        fullScreen_ = false;
        // The window returns to normal first, then gets its old geometry, and is maximized last,
        // so a later restore still finds the normal size.
        showNormal();
        restoreGeometry(fullScreenGeometry_);
        if (fullScreenWasMaximized_)
            showMaximized();
    }
    updateCommandStates();
}

void CMainFrame::rebuildWindowList() {
    QMenu* menu = menus_->windowMenu();
    // The separator is in this list too, so removing its entries leaves the fixed part of the menu
    // untouched.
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
        // The & makes the number a shortcut key: the first window appears as "1" and its title,
        // with 1 underlined.
        QAction* a =
            menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(child->windowTitle()));
        a->setCheckable(true);
        a->setChecked(child == activeChild());
        connect(a, &QAction::triggered, this, [this, child] {
            // The entry holds a plain pointer, so it is looked up in children_ before use; a
            // window closed in the meantime is ignored.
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
    // Qt keeps override cursors on a stack, so this call needs its matching restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    copyImageToClipboard(child.view().grabImage());
    QApplication::restoreOverrideCursor();
}

void CMainFrame::saveAsBitmap(CChildFrame& child) {
    const std::string suggested =
        QDir::current().filePath(QString::fromStdString(child.construction()->title)).toStdString();
    const std::string chosen =
        messages().chooseSaveFile(std::string(), suggested, bitmapFileFilter(textOf(20011)));
    if (chosen.empty())
        return;
    // The picture is taken after the file name has been chosen, so it shows the view as it is at
    // that moment and a cancelled dialog costs no grab.
    const ImageSaveResult result =
        saveImageFile(child.view().grabImage(), withBitmapExtension(chosen));
    if (result != ImageSaveResult::Saved)
        messages().show(saveFailureText(result), result == ImageSaveResult::SurfaceFailed
                                                     ? MessageService::Icon::Error
                                                     : MessageService::Icon::Warning);
}

void CMainFrame::print(CChildFrame& child) {
    DocumentView& view = child.view();
    // The view is passed as a function, so the printing code decides when to take the picture.
    printSettings_->print([&view] { return view.grabImage(); }, child.construction()->title);
}

// ---- the construction list -------------------------------------------------------------

void CMainFrame::listElementClicked(Element* element) {
    Construction* c = documents_.active();
    // A click counts only while the pane shows the active construction; otherwise the element
    // would belong to another list.
    if (!c || !element || listPane_->construction() != c)
        return;
    // Clearing the selection first makes the clicked element the single selected one.
    c->currentList().setSelectionAll(false, true);
    element->selected = 1;
    if (c->observer.redraw)
        c->observer.redraw();
}

void CMainFrame::listElementDoubleClicked(Element* element) {
    Construction* c = documents_.active();
    // Editing goes through the tools, so they must also be working on this construction.
    if (!c || !element || listPane_->construction() != c || tools_.document() != c)
        return;
    tools_.editElement(*element);
    updateCommandStates();
}

// ---- edit and style commands -----------------------------------------------------------

bool CMainFrame::editCommandEnabled(int command) const {
    const Construction* c = documents_.active();
    if (!c)
        return false;
    const ElementList& list = c->currentList();
    switch (command) {
    case cmd::CUT:
    case cmd::COPY:
    case cmd::DELETE_SELECTION: return list.firstSelected() != nullptr;
    case cmd::PASTE: return !clipboard_.empty();
    case cmd::SELECT_ALL: return list.head() != nullptr;
    case cmd::COLOUR: return list.selectionAcceptsColour();
    case cmd::FONT: return list.selectionAcceptsFont();
    case cmd::SHAPE_SOLID:
    case cmd::SHAPE_FLAT: return list.selectionAcceptsShape();
    // This is reached for the size commands because isEditCommand admits no other ids.
    default: return list.selectionAcceptsSize(); // the five sizes
    }
}

// Edits that build a new list end here. The order is fixed: the hover is cleared while the old
// elements exist, the new list is committed, and then the tools are told, if they work on this
// construction. Element pointers from the old list must not be used afterwards.
void CMainFrame::commitEdit(Construction& construction, ElementList list) {
    // The hovered element belongs to the list about to be replaced.
    if (CChildFrame* child = childOf(&construction))
        child->view().interaction().clearHover();
    construction.commitList(std::move(list));
    if (tools_.document() == &construction)
        tools_.listReplaced();
    updateStatusText();
}

// The command must have passed isCommandEnabled: the active document is dereferenced unchecked,
// and so is the first selected element for COLOUR.
void CMainFrame::runEditCommand(int command) {
    Construction& c = *documents_.active();
    ElementList& list = c.currentList();
    const AngleUnit unit = c.angleUnit;
    switch (command) {
    case cmd::CUT: commitEdit(c, clipboard_.cutSelection(list, unit)); break;
    // Copying leaves the construction as it is, so nothing is committed.
    case cmd::COPY: clipboard_.copySelection(list); break;
    case cmd::PASTE: commitEdit(c, clipboard_.paste(list, unit)); break;
    case cmd::DELETE_SELECTION: commitEdit(c, deleteSelection(list, unit)); break;
    case cmd::SELECT_ALL:
        // Selecting changes marks in the existing list, so it asks for a redraw instead of
        // committing a new list.
        list.setSelectionAll(true, false);
        if (c.observer.redraw)
            c.observer.redraw();
        break;
    case cmd::COLOUR: {
        stopAutoRotation();
        // The dialog starts with the colour of the first selected element, even if others in the
        // selection differ.
        const std::optional<uint32_t> colour = pickColour(list.firstSelected()->colour);
        // The dialog may have outlived the document or its selection.
        if (colour && documents_.active() == &c && c.currentList().selectionAcceptsColour())
            commitEdit(c, setColourOfSelection(c.currentList(), *colour, unit));
        break;
    }
    case cmd::FONT: {
        stopAutoRotation();
        // Unlike the colour, the font starts from the tools' default number font, not from the
        // selection.
        const std::optional<FontRecord> font = pickFont(tools_.defaults().numberFont);
        if (font && documents_.active() == &c && c.currentList().selectionAcceptsFont())
            commitEdit(c, setFontOfSelection(c.currentList(), *font, unit));
        break;
    }
    case cmd::SHAPE_SOLID:
    case cmd::SHAPE_FLAT:
        // The shape is passed as an offset, so SHAPE_SOLID gives 0. Sizes below work the same way:
        // SIZE_FIRST + 2 gives 2.
        commitEdit(c, setShapeOfSelection(list, command - cmd::SHAPE_SOLID, unit));
        break;
    default: commitEdit(c, setSizeOfSelection(list, command - cmd::SIZE_FIRST, unit)); break;
    }
}

// ---- commands -----------------------------------------------------------------------------

bool CMainFrame::isCommandEnabled(int command) const {
    // The ranges and tool commands are decided before the switch, which handles single ids.
    // runCommand relies on this result: whatever uses the active child must be disabled without a
    // document.
    const bool document = documents_.active() != nullptr;
    if (command >= cmd::RECENT_FIRST && command <= cmd::RECENT_LAST)
        return static_cast<std::size_t>(command - cmd::RECENT_FIRST) < recent_.size();
    if (command >= cmd::VIEW_FIRST && command <= cmd::VIEW_LAST)
        return document;
    if (command == cmd::ESCAPE)
        return document;
    if (choosesTool(command))
        return !toolCommandWithoutEditor(command) && tools_.commandEnabled(command);
    if (isEditCommand(command))
        return editCommandEnabled(command);
    switch (command) {
    case cmd::NEW:
    case cmd::OPEN:
    case cmd::EXIT:
    case cmd::RECENT_CLEAR:
    case cmd::FULL_SCREEN:
    case cmd::VIEWER_MODE:
    case cmd::TOOLBAR:
    case cmd::TOOLBAR_2:
    case cmd::STATUS_BAR:
    case cmd::CONSTRUCTION_LIST:
    case cmd::PRINT_OPTIONS: return true;
    case cmd::SAVE:
    case cmd::SAVE_AS:
    case cmd::SAVE_AS_BITMAP:
    case cmd::PRINT:
    case cmd::COPY_IMAGE:
    case cmd::CLOSE:
    case cmd::SHOW_HIDDEN:
    case cmd::AUTO_ROTATE:
    case cmd::AXES:
    case cmd::CENTRAL_PROJECTION:
    case cmd::PARALLEL_PROJECTION: return document;
    case cmd::CASCADE:
    case cmd::TILE:
    case cmd::CLOSE_ALL: return !children_.empty();
    case cmd::UNDO: return document && documents_.active()->canUndo();
    case cmd::REDO: return document && documents_.active()->canRedo();
    default: return false; // commands of parts of the program still to come
    }
}

void CMainFrame::setCheck(int command, bool checked) {
    // A command without a menu action is skipped. setChecked sends toggled but not triggered, so
    // setting a mark does not look like a user's choice.
    if (QAction* a = menus_->action(command))
        a->setChecked(checked);
}

void CMainFrame::updateCommandStates() {
    // Everything is recomputed from current state on each call, so callers need not know which
    // commands they affected. Submenus follow after their actions.
    for (int command : menus_->commands())
        menus_->action(command)->setEnabled(isCommandEnabled(command));
    menus_->updateSubMenuStates();
    const Construction* c = documents_.active();
    setCheck(cmd::AUTO_ROTATE, c && c->view.autoRotate);
    setCheck(cmd::AXES, c && c->view.axesShown);
    // The values match those runCommand passes to setProjection: 0 is central, 1 is parallel.
    // Without a document both marks are off.
    setCheck(cmd::CENTRAL_PROJECTION, c && c->view.projection == 0);
    setCheck(cmd::PARALLEL_PROJECTION, c && c->view.projection == 1);
    setCheck(cmd::SHOW_HIDDEN, c && showHidden_);
    for (int command : menus_->commands())
        if (choosesTool(command))
            setCheck(command, tools_.commandChecked(command));
    setCheck(cmd::FULL_SCREEN, fullScreen_);
    setCheck(cmd::VIEWER_MODE, viewerMode_);
    setCheck(cmd::TOOLBAR, !menus_->mainToolbar()->isHidden());
    setCheck(cmd::TOOLBAR_2, !menus_->toolsToolbar()->isHidden());
    setCheck(cmd::STATUS_BAR, !statusBar()->isHidden());
    setCheck(cmd::CONSTRUCTION_LIST, !listPane_->isHidden());
}

void CMainFrame::runCommand(int command) {
    if (!isCommandEnabled(command)) {
        // Clicking a checkable entry has already flipped its mark, so a refused command needs the
        // marks put back.
        updateCommandStates();
        return;
    }
    // This is null without a document. The branches below use it unchecked because
    // isCommandEnabled has refused their commands in that case.
    CChildFrame* child = activeChild();
    if (command >= cmd::RECENT_FIRST && command <= cmd::RECENT_LAST) {
        openRecent(static_cast<std::size_t>(command - cmd::RECENT_FIRST));
    } else if (command >= cmd::VIEW_FIRST && command <= cmd::VIEW_LAST) {
        child->view().showStandardView(command);
    } else if (isEditCommand(command)) {
        runEditCommand(command);
    } else if (isToolCommand(command)) {
        // Open palettes close before the tool changes, and cursor and prompt follow after it.
        menus_->toolsToolbar()->closePalettes();
        tools_.runCommand(command);
        updateCursorShape();
        updateStatusText();
    } else {
        switch (command) {
        case cmd::NEW: newDocument(); break;
        case cmd::OPEN: openCommand(); break;
        case cmd::SAVE: saveDocument(*child); break;
        case cmd::SAVE_AS: saveDocumentAs(*child); break;
        // An accepted close detaches this window and ends its construction, so child is not
        // touched again after the call.
        case cmd::CLOSE: child->close(); break;
        case cmd::COPY_IMAGE: copyImage(*child); break;
        case cmd::SAVE_AS_BITMAP: saveAsBitmap(*child); break;
        case cmd::PRINT: print(*child); break;
        case cmd::PRINT_OPTIONS:
            selectTool(tool::SELECT);
            printSettings_->showPrintOptions();
            break;
        case cmd::CLOSE_ALL: closeAll(); break;
        case cmd::EXIT: close(); break;
        case cmd::RECENT_CLEAR: clearRecentFiles(); break;
        case cmd::UNDO: documents_.active()->undo(); break;
        case cmd::REDO: documents_.active()->redo(); break;
        case cmd::AUTO_ROTATE: child->view().toggleAutoRotate(); break;
        case cmd::AXES: child->view().toggleAxes(); break;
        case cmd::CENTRAL_PROJECTION: child->view().setProjection(0); break;
        case cmd::PARALLEL_PROJECTION: child->view().setProjection(1); break;
        case cmd::SHOW_HIDDEN:
            showHidden_ = !showHidden_;
            // The tools get the new value before the view is asked to repaint.
            tools_.setShowHidden(showHidden_);
            child->view().update();
            break;
        case cmd::CASCADE: mdi_->cascadeSubWindows(); break;
        case cmd::TILE: mdi_->tileSubWindows(); break;
        case cmd::FULL_SCREEN: toggleFullScreen(); break;
        case cmd::VIEWER_MODE: setViewerMode(!viewerMode_); break;
        case cmd::TOOLBAR:
            // Passing isHidden to setVisible flips the toolbar: hidden gives true and shows it,
            // shown gives false.
            menus_->mainToolbar()->setVisible(menus_->mainToolbar()->isHidden());
            break;
        case cmd::TOOLBAR_2:
            menus_->toolsToolbar()->setVisible(menus_->toolsToolbar()->isHidden());
            break;
        case cmd::STATUS_BAR: statusBar()->setVisible(statusBar()->isHidden()); break;
        case cmd::CONSTRUCTION_LIST: listPane_->toggleShown(); break;
        default: break;
        }
    }
    // This also runs after a cancelled dialog or a refused close, so the marks show what really
    // happened.
    updateCommandStates();
}

} // namespace kaln
