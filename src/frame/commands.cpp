/*
 * Holds the table that gives each command id its text, shortcut, icon, enabling condition, handler
 * and check-mark test, and the layouts that place commands in the menu bar, the main toolbar and
 * the frame's own keys. Handlers take the frame and the command id, so one of them can serve a run
 * of ids and work out its argument by subtraction. The table is completed on first use, when the
 * tool rows receive ids and texts from the tools table, and lookups then search it by id. Document
 * handlers dereference the active document untested and rely on their row's enabling condition.
 */
#include "frame/commands.h"

#include <QIcon>
#include <QMdiArea>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <vector>

#include "dialogs/dialog_size.h"
#include "dialogs/export_dialogs.h"
#include "dialogs/message_service.h"
#include "dialogs/options_sheet.h"
#include "dialogs/print_settings.h"
#include "dialogs/step_by_step.h"
#include "frame/child_frame.h"
#include "frame/list_pane.h"
#include "frame/main_frame.h"
#include "frame/menus.h"
#include "frame/tools_toolbar.h"
#include "model/list_edits.h"
#include "services/artwork.h"
#include "services/language_table.h"

namespace kaln {

// The texts the tools ask for by number are among the named keys.
static_assert(TEXT_NO_DOCUMENT == TXT_OPEN_OR_CREATE);
static_assert(TEXT_REDEFINITION_FAILED == TXT_REDEFINITION_FAILED);

// What the rows run and what their check marks show. The commands on the active window run
// only while it exists: their rows are enabled with a document.
struct CMainFrame::Commands {
    static CChildFrame& child(CMainFrame& f) { return *f.activeChild(); }
    // Null when no document is active. The check-mark functions below test for that before they
    // read the construction's view or list, because a mark can be asked for where a handler could
    // not run.
    static const Construction* active(const CMainFrame& f) { return f.documents_.active(); }

    // File
    static void newDocument(CMainFrame& f, int32_t) { f.newDocument(); }
    static void open(CMainFrame& f, int32_t) { f.openCommand(); }
    static void save(CMainFrame& f, int32_t) { f.saveDocument(child(f)); }
    static void saveAs(CMainFrame& f, int32_t) { f.saveDocumentAs(child(f)); }
    static void saveAsBitmap(CMainFrame& f, int32_t) { f.saveAsBitmap(child(f)); }
    static void saveAsPicture(CMainFrame& f, int32_t) { f.saveAsPicture(child(f)); }
    static void exportModel(CMainFrame& f, int32_t) {
        // The rotation stops before the dialogs open, so the view is not turning behind them while
        // the user answers.
        f.stopAutoRotation();
        exportModelWithDialogs(*f.documents_.active(), f.showHidden_, &f);
    }
    static void exportRotation(CMainFrame& f, int32_t) {
        f.stopAutoRotation();
        // The size is read from the view as it stands in its window now, so the export starts from
        // the proportions the user sees.
        const QWidget& view = child(f).view();
        exportTurnWithDialogs(*f.documents_.active(), f.showHidden_, view.size(), &f);
    }
    static void exportWebPage(CMainFrame& f, int32_t) { f.exportWebPage(child(f)); }
    // Goes through CChildFrame::closeEvent, so the close question is asked and the window stays
    // open when the answer is no.
    static void close(CMainFrame& f, int32_t) { child(f).close(); }
    static void print(CMainFrame& f, int32_t) { f.print(child(f)); }
    static void printOptions(CMainFrame& f, int32_t) {
        // This row is enabled without a document too, so nothing here may touch the active
        // construction or child(f).
        f.selectTool(TOOL_SELECT);
        f.printSettings_->showPrintOptions();
    }
    static void options(CMainFrame& f, int32_t) {
        // A tool holding picks starts again from none: the sheet may change what they show.
        f.selectTool(TOOL_SELECT);
        // The sheet lives on the stack and exec() returns only once it is closed. The fitting
        // therefore has to come between the two, when the contents exist but are not yet on the
        // screen.
        CBPropSheet sheet(f);
        fitToContentsAndTitle(sheet);
        sheet.exec();
    }
    // Asks the main window to close instead of ending the event loop, so its close event is still
    // sent and can be refused.
    static void exit(CMainFrame& f, int32_t) { f.close(); }
    static void openRecent(CMainFrame& f, int32_t command) {
        // The id becomes an index from zero: RECENT_FIRST gives 0 and RECENT_FIRST + 3 gives 3.
        // The unsigned cast cannot wrap as long as ids arrive through the recent-files row, which
        // begins at RECENT_FIRST.
        f.openRecent(static_cast<std::size_t>(command - cmd::RECENT_FIRST));
    }
    static void clearRecent(CMainFrame& f, int32_t) { f.clearRecentFiles(); }

    // View
    static void fullScreen(CMainFrame& f, int32_t) { f.toggleFullScreen(); }
    static void stepByStep(CMainFrame& f, int32_t) {
        f.selectTool(TOOL_SELECT);
        Construction& c = *f.documents_.active();
        // With no defined element to step through, the user gets a message and no dialog. The
        // count and the dialog are given the same showHidden_ value, so they agree on whether
        // hidden elements take part.
        if (c.currentList().countDefined(f.showHidden_) == 0) {
            messages().show(textOf(TXT_LIST_EMPTY), MessageService::Icon::Error);
            return;
        }
        StepByStepDialog dialog(c, f.showHidden_, &f);
        // Centred on the document window, then a third of its height lower, where it hides
        // little of the construction.
        fitToContentsAndTitle(dialog);
        // The dialog is a top-level window, so its place is worked out in screen coordinates, and
        // only after the fitting has settled its size. With the window's centre at (800, 500), a
        // window height of 900 and a dialog of 400 by 300, the corner lands at x = 800 - 200 = 600
        // and y = 500 - 150 + 300 = 650.
        const QWidget& window = child(f);
        const QPoint centre = window.mapToGlobal(window.rect().center());
        dialog.move(centre - QPoint(dialog.width() / 2, dialog.height() / 2) +
                    QPoint(0, window.height() / 3));
        dialog.exec();
    }
    static void constructionList(CMainFrame& f, int32_t) { f.listPane_->toggleShown(); }
    static void showHidden(CMainFrame& f, int32_t) {
        // The flag belongs to the frame, not to a document. The tools are handed the new value
        // before the view is asked to repaint, so picking and drawing go by the same setting.
        f.showHidden_ = !f.showHidden_;
        f.tools_.setShowHidden(f.showHidden_);
        child(f).view().update();
    }
    static void autoRotate(CMainFrame& f, int32_t) { child(f).view().toggleAutoRotate(); }
    static void axes(CMainFrame& f, int32_t) { child(f).view().toggleAxes(); }
    // The numbers 0 for central and 1 for parallel are the ones central() and parallel() compare
    // with below; a change to one side must be made on the other.
    static void centralProjection(CMainFrame& f, int32_t) { child(f).view().setProjection(0); }
    static void parallelProjection(CMainFrame& f, int32_t) { child(f).view().setProjection(1); }
    // Serves the seven ids from VIEW_FIRST on and passes the whole id, not its offset, so the view
    // does the telling apart.
    static void standardView(CMainFrame& f, int32_t command) {
        child(f).view().showStandardView(command);
    }
    static void showAll(CMainFrame& f, int32_t) { child(f).view().showAll(); }
    static void toolbar(CMainFrame& f, int32_t) {
        // isHidden() reports whether the bar itself was hidden, while isVisible() is also false
        // when a parent window is not shown. Going by isHidden() keeps the toggle right even when
        // the main window is not on the screen.
        f.menus_->mainToolbar()->setVisible(f.menus_->mainToolbar()->isHidden());
    }
    static void toolbar2(CMainFrame& f, int32_t) {
        f.menus_->toolsToolbar()->setVisible(f.menus_->toolsToolbar()->isHidden());
    }
    static void statusBar(CMainFrame& f, int32_t) {
        f.statusBar()->setVisible(f.statusBar()->isHidden());
    }
    static void viewerMode(CMainFrame& f, int32_t) { f.setViewerMode(!f.viewerMode_); }

    static bool fullScreenShown(const CMainFrame& f, int32_t) { return f.fullScreen_; }
    // Uses isHidden() for the same reason as the toolbar toggles, so the mark tells the pane's own
    // state and not the main window's.
    static bool listShown(const CMainFrame& f, int32_t) { return !f.listPane_->isHidden(); }
    // The frame's flag outlasts the document, so the mark goes when no document is active although
    // the setting keeps its value for the next one.
    static bool hiddenShown(const CMainFrame& f, int32_t) { return active(f) && f.showHidden_; }
    static bool rotating(const CMainFrame& f, int32_t) {
        // Read from the construction's own view state, so the mark follows the active document
        // when the user changes windows.
        return active(f) && active(f)->view.autoRotate;
    }
    static bool axesShown(const CMainFrame& f, int32_t) {
        return active(f) && active(f)->view.axesShown;
    }
    static bool central(const CMainFrame& f, int32_t) {
        return active(f) && active(f)->view.projection == 0;
    }
    static bool parallel(const CMainFrame& f, int32_t) {
        return active(f) && active(f)->view.projection == 1;
    }
    // The size and shape of the first selected element that has one.
    static bool sizeIs(const CMainFrame& f, int32_t command) {
        if (!active(f))
            return false;
        // Walks in list order, passes over selected elements without a size and returns at the
        // first that has one. With sizes 2 and 4 selected in that order, SIZE_FIRST + 2 gets the
        // mark and SIZE_FIRST + 4 does not. If no selected element has a size, none of the size
        // rows is marked.
        for (const Element* e = active(f)->currentList().head(); e; e = e->next())
            if (e->selected && hasSize(e->kind))
                return e->size == command - cmd::SIZE_FIRST;
        return false;
    }
    static bool shapeIs(const CMainFrame& f, int32_t command) {
        if (!active(f))
            return false;
        // Same walk as in sizeIs(), with the shape numbered from SHAPE_SOLID as 0, so a mixed
        // selection marks the shape of its first element that has one.
        for (const Element* e = active(f)->currentList().head(); e; e = e->next())
            if (e->selected && hasShape(e->kind))
                return e->shape == command - cmd::SHAPE_SOLID;
        return false;
    }
    static bool toolbarShown(const CMainFrame& f, int32_t) {
        return !f.menus_->mainToolbar()->isHidden();
    }
    static bool toolbar2Shown(const CMainFrame& f, int32_t) {
        return !f.menus_->toolsToolbar()->isHidden();
    }
    static bool statusBarShown(const CMainFrame& f, int32_t) { return !f.statusBar()->isHidden(); }
    static bool inViewerMode(const CMainFrame& f, int32_t) { return f.viewerMode_; }

    // Edit: the edits of the active construction's list are one undo step each.
    static void undo(CMainFrame& f, int32_t) { f.documents_.active()->undo(); }
    static void redo(CMainFrame& f, int32_t) { f.documents_.active()->redo(); }
    static void cut(CMainFrame& f, int32_t) {
        Construction& c = *f.documents_.active();
        // The clipboard works on the current list and its result goes to commitEdit, the path
        // shared by cut, paste, delete, colour, font, size and shape. An edit made around
        // commitEdit would not join the undo steps in the same way.
        f.commitEdit(c, f.clipboard_.cutSelection(c.currentList(), c.angleUnit));
    }
    static void copy(CMainFrame& f, int32_t) {
        // No commitEdit here, so copying makes no undo step.
        f.clipboard_.copySelection(f.documents_.active()->currentList());
    }
    static void paste(CMainFrame& f, int32_t) {
        Construction& c = *f.documents_.active();
        f.commitEdit(c, f.clipboard_.paste(c.currentList(), c.angleUnit));
    }
    static void deleteSelected(CMainFrame& f, int32_t) {
        Construction& c = *f.documents_.active();
        f.commitEdit(c, deleteSelection(c.currentList(), c.angleUnit));
    }
    static void selectAll(CMainFrame& f, int32_t) {
        Construction& c = *f.documents_.active();
        // Selects the top-level elements only. A selection is not an edit, so it bypasses
        // commitEdit and has to ask for the redraw itself. CChildFrame empties the observer when
        // it lets go of a construction, hence the test before the call.
        c.currentList().setSelectionAll(true, ListScope::TopLevel);
        if (c.observer.redraw)
            c.observer.redraw();
    }
    static void copyImage(CMainFrame& f, int32_t) { f.copyImage(child(f)); }
    static void colour(CMainFrame& f, int32_t) {
        Construction& c = *f.documents_.active();
        f.stopAutoRotation();
        // The picker starts on the colour of the first selected element. Dereferencing it needs a
        // selection, which the row's SelectionTakesColour condition provides. After the dialog the
        // order of the tests matters: comparing the address of c reads nothing from it, and its
        // list is read only once c is known to be the active document still. A cancelled picker
        // gives no value and changes nothing.
        const std::optional<uint32_t> colour =
            f.pickColour(c.currentList().firstSelected()->colour);
        // The dialog may have outlived the document or its selection.
        if (colour && f.documents_.active() == &c && c.currentList().selectionAcceptsColour())
            f.commitEdit(c, setColourOfSelection(c.currentList(), *colour, c.angleUnit));
    }
    static void font(CMainFrame& f, int32_t) {
        Construction& c = *f.documents_.active();
        f.stopAutoRotation();
        // The picker starts on the tools' default number font, not on the font of the selection.
        // The tests after it follow the same order as in colour(): a font was chosen, the document
        // is still active, the selection still takes a font.
        const std::optional<FontRecord> font = f.pickFont(f.tools_.defaults().numberFont);
        if (font && f.documents_.active() == &c && c.currentList().selectionAcceptsFont())
            f.commitEdit(c, setFontOfSelection(c.currentList(), *font, c.angleUnit));
    }
    // The offset from SIZE_FIRST is the size itself, so SIZE_FIRST + 3 sets size 3. sizeIs() uses
    // the same subtraction for the mark, and the ids have to stay consecutive for both.
    static void size(CMainFrame& f, int32_t command) {
        Construction& c = *f.documents_.active();
        f.commitEdit(c,
                     setSizeOfSelection(c.currentList(), command - cmd::SIZE_FIRST, c.angleUnit));
    }
    // SHAPE_SOLID sets shape 0 and SHAPE_FLAT its distance from SHAPE_SOLID, the same numbering
    // that shapeIs() compares with.
    static void shape(CMainFrame& f, int32_t command) {
        Construction& c = *f.documents_.active();
        f.commitEdit(c,
                     setShapeOfSelection(c.currentList(), command - cmd::SHAPE_SOLID, c.angleUnit));
    }

    // Tools, and Esc
    static void runTool(CMainFrame& f, int32_t command) {
        // Serves the tool rows and Esc alike. The tools act first, because the cursor shape and
        // the status text are then brought up to date with the tool that results; in the other
        // order they could show the previous one.
        f.tools_.runCommand(command);
        f.updateCursorShape();
        f.updateStatusText();
    }
    static bool currentTool(const CMainFrame& f, int32_t command) {
        return f.tools_.commandChecked(command);
    }

    // Help
    static void helpContents(CMainFrame& f, int32_t) { f.openHelp(-1); }
    // The current tool's page while a document is open; without one, the contents.
    static void help(CMainFrame& f, int32_t) {
        // Only positive topics name a page. A topic of 12 opens page 12, while 0 or a negative
        // number becomes -1, the value helpContents() passes for the contents.
        const int32_t topic = f.tools_.helpTopic();
        f.openHelp(topic > 0 ? topic : -1);
    }
    static void webPage(CMainFrame& f, int32_t) { f.openUrl(f.settings().webPage); }
    static void about(CMainFrame&, int32_t) {
        messages().show(aboutText(), MessageService::Icon::Information);
    }

    // Window
    static void cascade(CMainFrame& f, int32_t) { f.cascadeWindows(); }
    static void tile(CMainFrame& f, int32_t) { f.mdi_->tileSubWindows(); }
    static void closeAll(CMainFrame& f, int32_t) { f.closeAll(); }

    // Defined further down, after the row builders it needs, yet a member, so that the table and
    // its handlers stay together.
    static std::span<const CommandRow> rows();
};

namespace {

using H = CMainFrame::Commands;

// Rows with a picture share this one painter; a row with nullptr in the icon column has none.
constexpr IconPainter PICTURE = commandIcon;

// A command that is no tool; {} in the check and tip columns means none of its own.
constexpr CommandRow row(int32_t id, TextKey text, Shortcut shortcut, IconPainter icon, Check check,
                         Tip tip, When enabled, CommandHandler run = nullptr,
                         CheckState checked = nullptr) {
    // The last two values say that the row is no tool and covers a single id. toolRow() and
    // recentEntries() start from this result and each replace one of them.
    return {id, text, shortcut, icon, check, tip, enabled, run, checked, std::nullopt, 1};
}

// A tool command: id and text come from the tools table; every tool shows the radio mark of
// the current tool and has its tool's picture, and its tooltip is the tool's prompt.
constexpr CommandRow toolRow(ToolMode mode, Shortcut shortcut = {}) {
    // Id 0 and the empty text are placeholders until rows() fills them in. The tool mode set below
    // is what marks the row for that step, so without it the row would keep id 0 and never be
    // found.
    CommandRow r = row(0, TextKey{}, shortcut, PICTURE, Check::Box, Tip::Own, When::Tool,
                       H::runTool, H::currentTool);
    r.tool = mode;
    return r;
}

// The entries of the recent-files menu, one row for the ten ids.
constexpr CommandRow recentEntries() {
    CommandRow r = row(cmd::RECENT_FIRST, TextKey{}, {}, nullptr, Check::None, Tip::Default,
                       When::RecentEntry, H::openRecent);
    // Both ends are included, hence the + 1: ids from 100 to 109 would make 109 - 100 + 1 = 10
    // entries. Moving either constant changes the number of ids the row covers without further
    // edits here.
    r.count = cmd::RECENT_LAST - cmd::RECENT_FIRST + 1;
    return r;
}

} // namespace

// ROWS is the constant form of the table, with tool rows still lacking ids and texts; the static
// vector made from it is what callers get. The span stays valid because the vector is not changed
// after it is built. Ids must not repeat, since commandRow() stops at the first row that covers
// one and a second would never be reached.
std::span<const CommandRow> CMainFrame::Commands::rows() {
    using enum When;
    // In the shortcut column the first string is what the menu shows and the second, where given,
    // names the keys. Delete thus appears as Del, and undo also answers to Alt+Backspace without
    // showing it. RECENT_NONE has no handler and is enabled Never: it is a line to read, not to
    // run.
    constexpr Check BOX = Check::Box;
    constexpr Check RADIO = Check::Radio;
    constexpr Tip OWN = Tip::Own;
    // clang-format off
    static constexpr CommandRow ROWS[] = {
        //  id                      text                     shortcut      icon     check tip  enabled    runs              check mark
        // File
        row(cmd::NEW,               TXT_NEW,                 {"Ctrl+N"},   PICTURE, {},   OWN, Always,    H::newDocument),
        row(cmd::OPEN,              TXT_OPEN,                {"Ctrl+O"},   PICTURE, {},   OWN, Always,    H::open),
        row(cmd::SAVE,              TXT_SAVE,                {"Ctrl+S"},   PICTURE, {},   OWN, Document,  H::save),
        row(cmd::SAVE_AS,           TXT_SAVE_AS,             {},           nullptr, {},   {},  Document,  H::saveAs),
        row(cmd::SAVE_AS_BITMAP,    TXT_SAVE_AS_BITMAP,      {},           nullptr, {},   {},  Document,  H::saveAsBitmap),
        row(cmd::SAVE_AS_PICTURE,   TXT_SAVE_AS_PICTURE,     {},           nullptr, {},   {},  Document,  H::saveAsPicture),
        row(cmd::EXPORT_MODEL,      TXT_EXPORT_MODEL,        {},           nullptr, {},   {},  Document,  H::exportModel),
        row(cmd::EXPORT_ROTATION,   TXT_EXPORT_ROTATION,     {},           nullptr, {},   {},  Document,  H::exportRotation),
        row(cmd::EXPORT_WEB_PAGE,   TXT_EXPORT_WEB_PAGE,     {},           nullptr, {},   {},  Document,  H::exportWebPage),
        row(cmd::CLOSE,             TXT_CLOSE,               {"Ctrl+F4"},  nullptr, {},   {},  Document,  H::close),
        row(cmd::PRINT,             TXT_PRINT,               {"Ctrl+P"},   PICTURE, {},   OWN, Document,  H::print),
        row(cmd::PRINT_OPTIONS,     TXT_PRINT_OPTIONS,       {},           nullptr, {},   {},  Always,    H::printOptions),
        row(cmd::OPTIONS,           TXT_OPTIONS,             {},           PICTURE, {},   OWN, Always,    H::options),
        row(cmd::EXIT,              TXT_EXIT,                {"Alt+F4"},   nullptr, {},   {},  Always,    H::exit),
        row(cmd::RECENT_NONE,       TXT_NO_RECENT_FILES,     {},           nullptr, {},   {},  Never),
        recentEntries(),
        row(cmd::RECENT_CLEAR,      TXT_CLEAR_RECENT_FILES,  {},           nullptr, {},   {},  Always,    H::clearRecent),
        // View
        row(cmd::FULL_SCREEN,       TXT_FULL_SCREEN,         {"F11"},      PICTURE, BOX,  OWN, Always,    H::fullScreen,       H::fullScreenShown),
        row(cmd::STEP_BY_STEP,      TXT_STEP_BY_STEP,        {"F2"},       PICTURE, {},   OWN, Document,  H::stepByStep),
        row(cmd::CONSTRUCTION_LIST, TXT_CONSTRUCTION_LIST,   {"F3"},       PICTURE, BOX,  OWN, Always,    H::constructionList, H::listShown),
        row(cmd::SHOW_HIDDEN,       TXT_SHOW_HIDDEN,         {},           PICTURE, BOX,  OWN, Document,  H::showHidden,       H::hiddenShown),
        row(cmd::AUTO_ROTATE,       TXT_AUTO_ROTATE,         {"F5"},       PICTURE, BOX,  OWN, Document,  H::autoRotate,       H::rotating),
        row(cmd::AXES,              TXT_AXES,                {"F9"},       PICTURE, BOX,  OWN, Document,  H::axes,             H::axesShown),
        row(cmd::CENTRAL_PROJECTION,  TXT_CENTRAL_PROJECTION,  {},         nullptr, RADIO, {}, Document,  H::centralProjection,  H::central),
        row(cmd::PARALLEL_PROJECTION, TXT_PARALLEL_PROJECTION, {},         nullptr, RADIO, {}, Document,  H::parallelProjection, H::parallel),
        row(cmd::VIEW_FIRST,        TXT_VIEW_CENTRED,        {},           nullptr, {},   {},  Document,  H::standardView),
        row(cmd::VIEW_FIRST + 1,    TXT_VIEW_XY_UP,          {},           nullptr, {},   {},  Document,  H::standardView),
        row(cmd::VIEW_FIRST + 2,    TXT_VIEW_XY_DOWN,        {},           nullptr, {},   {},  Document,  H::standardView),
        row(cmd::VIEW_FIRST + 3,    TXT_VIEW_XZ_UP,          {},           nullptr, {},   {},  Document,  H::standardView),
        row(cmd::VIEW_FIRST + 4,    TXT_VIEW_XZ_DOWN,        {},           nullptr, {},   {},  Document,  H::standardView),
        row(cmd::VIEW_FIRST + 5,    TXT_VIEW_YZ_UP,          {},           nullptr, {},   {},  Document,  H::standardView),
        row(cmd::VIEW_FIRST + 6,    TXT_VIEW_YZ_DOWN,        {},           nullptr, {},   {},  Document,  H::standardView),
        row(cmd::SHOW_ALL,          TXT_SHOW_ALL,            {"Shift+Ctrl+A"}, PICTURE, {}, OWN, Document, H::showAll),
        row(cmd::TOOLBAR,           TXT_TOOLBAR,             {},           nullptr, BOX,  {},  Always,    H::toolbar,          H::toolbarShown),
        row(cmd::TOOLBAR_2,         TXT_TOOLBAR_2,           {},           nullptr, BOX,  {},  Always,    H::toolbar2,         H::toolbar2Shown),
        row(cmd::STATUS_BAR,        TXT_STATUS_BAR,          {},           nullptr, BOX,  {},  Always,    H::statusBar,        H::statusBarShown),
        row(cmd::VIEWER_MODE,       TXT_VIEWER_MODE,         {},           nullptr, BOX,  {},  Always,    H::viewerMode,       H::inViewerMode),
        // Edit
        row(cmd::UNDO,              TXT_UNDO,                {"Ctrl+Z", "Ctrl+Z; Alt+Backspace"}, PICTURE, {}, OWN, CanUndo, H::undo),
        row(cmd::REDO,              TXT_REDO,                {"Ctrl+Y"},   PICTURE, {},   OWN, CanRedo,   H::redo),
        row(cmd::CUT,               TXT_CUT,                 {"Ctrl+X"},   PICTURE, {},   OWN, Selection, H::cut),
        row(cmd::COPY,              TXT_COPY,                {"Ctrl+C"},   PICTURE, {},   OWN, Selection, H::copy),
        row(cmd::PASTE,             TXT_PASTE,               {"Ctrl+V"},   PICTURE, {},   OWN, Clipboard, H::paste),
        row(cmd::DELETE_SELECTION,  TXT_DELETE,              {"Del", "Delete"}, nullptr, {}, {}, Selection, H::deleteSelected),
        row(cmd::SELECT_ALL,        TXT_SELECT_ALL,          {"Ctrl+A"},   nullptr, {},   {},  Elements,  H::selectAll),
        row(cmd::COPY_IMAGE,        TXT_COPY_IMAGE,          {},           nullptr, {},   {},  Document,  H::copyImage),
        row(cmd::COLOUR,            TXT_COLOUR,              {},           nullptr, {},   {},  SelectionTakesColour, H::colour),
        row(cmd::SIZE_FIRST,        TXT_SIZE_VERY_SMALL,     {},           nullptr, RADIO, {}, SelectionTakesSize,   H::size,  H::sizeIs),
        row(cmd::SIZE_FIRST + 1,    TXT_SIZE_SMALL,          {},           nullptr, RADIO, {}, SelectionTakesSize,   H::size,  H::sizeIs),
        row(cmd::SIZE_FIRST + 2,    TXT_SIZE_MEDIUM,         {},           nullptr, RADIO, {}, SelectionTakesSize,   H::size,  H::sizeIs),
        row(cmd::SIZE_FIRST + 3,    TXT_SIZE_LARGE,          {},           nullptr, RADIO, {}, SelectionTakesSize,   H::size,  H::sizeIs),
        row(cmd::SIZE_FIRST + 4,    TXT_SIZE_VERY_LARGE,     {},           nullptr, RADIO, {}, SelectionTakesSize,   H::size,  H::sizeIs),
        row(cmd::SHAPE_SOLID,       TXT_SHAPE_SOLID,         {},           nullptr, RADIO, {}, SelectionTakesShape,  H::shape, H::shapeIs),
        row(cmd::SHAPE_FLAT,        TXT_SHAPE_FLAT,          {},           nullptr, RADIO, {}, SelectionTakesShape,  H::shape, H::shapeIs),
        row(cmd::FONT,              TXT_FONT,                {},           nullptr, {},   {},  SelectionTakesFont,   H::font),
        // Esc has a command of its own, not the selection tool's: it also stops the rotation.
        row(cmd::ESCAPE,            TextKey{},               {nullptr, "Esc"}, nullptr, {}, {}, Document, H::runTool),
        // Window
        row(cmd::CASCADE,           TXT_CASCADE,             {},           nullptr, {},   {},  Windows,   H::cascade),
        row(cmd::TILE,              TXT_TILE,                {},           nullptr, {},   {},  Windows,   H::tile),
        row(cmd::CLOSE_ALL,         TXT_CLOSE_ALL,           {},           nullptr, {},   {},  Windows,   H::closeAll),
        // Help
        row(cmd::HELP_CONTENTS,     TXT_HELP_CONTENTS,       {},           nullptr, {},   {},  Always,    H::helpContents),
        row(cmd::HELP,              TXT_HELP,                {"F1"},       PICTURE, {},   OWN, Always,    H::help),
        row(cmd::WEB_PAGE,          TXT_WEB_PAGE,            {},           nullptr, {},   {},  Always,    H::webPage),
        row(cmd::ABOUT,             TXT_ABOUT,               {},           nullptr, {},   OWN, Always,    H::about),

        // The tools. The menu shows Esc beside the selection tool; the key runs Esc's own
        // command.
        toolRow(TOOL_SELECT, {"Esc", ""}),
        toolRow(TOOL_FREE_POINT),
        toolRow(TOOL_INTERSECTION_POINT),
        toolRow(TOOL_REDEFINE_POINT),
        toolRow(TOOL_FIXED_POINTS),
        toolRow(TOOL_POINT_FROM_NUMBERS),
        toolRow(TOOL_VECTOR),
        toolRow(TOOL_SEGMENT),
        toolRow(TOOL_LINE),
        toolRow(TOOL_RAY),
        toolRow(TOOL_CIRCLE),
        toolRow(TOOL_ARC),
        toolRow(TOOL_INTERSECTION_LINE),
        toolRow(TOOL_PLANE),
        toolRow(TOOL_POLYGON),
        toolRow(TOOL_REGULAR_POLYGON),
        toolRow(TOOL_SPHERE),
        toolRow(TOOL_POLYHEDRON),
        toolRow(TOOL_LOCUS, {"Ctrl+L"}),
        toolRow(TOOL_MIDPOINT),
        toolRow(TOOL_CENTRE),
        toolRow(TOOL_MEDIATOR_PLANE),
        toolRow(TOOL_PARALLEL),
        toolRow(TOOL_PERPENDICULAR),
        toolRow(TOOL_VECTOR_SUM),
        toolRow(TOOL_CENTRAL_SYMMETRY),
        toolRow(TOOL_AXIAL_SYMMETRY),
        toolRow(TOOL_PLANE_SYMMETRY),
        toolRow(TOOL_TRANSLATION),
        toolRow(TOOL_ROTATION),
        toolRow(TOOL_POINT_BY_NUMBER),
        toolRow(TOOL_DISTANCE),
        toolRow(TOOL_ANGLE),
        toolRow(TOOL_AREA),
        toolRow(TOOL_VOLUME),
        toolRow(TOOL_COORDINATES),
        toolRow(TOOL_CALCULATE, {"Shift+Ctrl+C"}),
        toolRow(TOOL_PARAMETER, {"Shift+Ctrl+P"}),
        toolRow(TOOL_TEXT),
        toolRow(TOOL_EDIT),
        toolRow(TOOL_DELETE),
        toolRow(TOOL_HIDE_SHOW),
        toolRow(TOOL_PAN),
        toolRow(TOOL_ZOOM),
        toolRow(TOOL_ROTATE_VIEW),
    };
    // clang-format on

    // The tool rows take their ids and texts from the tools table, once.
    static const std::vector<CommandRow> table = [] {
        // ROWS is constexpr and cannot be written to, so the missing values go into a copy.
        std::vector<CommandRow> rows(std::begin(ROWS), std::end(ROWS));
        for (CommandRow& row : rows) {
            // Rows without a tool mode are complete already and keep the id and text written in
            // the table.
            if (!row.tool)
                continue;
            // The result is used without a test, so each mode listed with toolRow() needs an entry
            // in the tools table.
            const ToolInfo* info = toolInfo(*row.tool);
            row.id = info->command;
            // The prompt serves as both menu text and tooltip, since tool rows have Tip::Own and
            // tooltipKey() returns the row's text for those.
            row.text = static_cast<TextKey>(info->prompt);
        }
        return rows;
    }();
    return table;
}

// Gives code outside the frame access to the rows. The first call builds the table and later calls
// return the same one.
std::span<const CommandRow> commandTable() {
    return CMainFrame::Commands::rows();
}

// Searches from the top and returns null for an id that no row covers, so callers must test the
// result. A row can cover several ids: RECENT_FIRST + 4 finds the row whose own id is
// RECENT_FIRST, so the caller has to hold on to the id it asked for. The pointer stays good
// because the table is static.
const CommandRow* commandRow(int32_t command) {
    const std::span<const CommandRow> rows = commandTable();
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [command](const CommandRow& row) { return row.covers(command); });
    return it == rows.end() ? nullptr : &*it;
}

// Asks the tools table directly instead of searching the rows. Both take the id from the same
// entry, so they cannot disagree. The tool must have an entry there, as the result is not tested.
int32_t toolCommand(ToolMode tool) {
    return toolInfo(tool)->command;
}

// Returns 0 both for an unknown id and for a row without a tooltip of its own. NEW, with Tip::Own,
// gives TXT_NEW, while SAVE_AS, with the default tip, gives 0.
int32_t tooltipKey(int command) {
    const CommandRow* row = commandRow(command);
    return row && row->tip == Tip::Own ? row->text : 0;
}

// ---- layouts --------------------------------------------------------------------------------

namespace {

// The id should have a row in the command table, which is where its text, shortcut and state come
// from; the layout holds nothing but the place.
constexpr LayoutEntry item(int32_t command) {
    return {LayoutEntry::COMMAND, command};
}
// Keeps the tool mode and not a command id, so a reader of the layout has to tell TOOL from
// COMMAND and get the id through toolCommand(). Taking the value for an id would pick the wrong
// command.
constexpr LayoutEntry tool(ToolMode mode) {
    return {LayoutEntry::TOOL, mode};
}
constexpr LayoutEntry separator() {
    return {LayoutEntry::SEPARATOR};
}
// Opens a menu that takes in all entries up to its matching end(). Menus can nest, as
// TXT_STANDARD_VIEWS does inside the view menu, so a reader has to return to the outer menu at
// end() and not to the bar.
constexpr LayoutEntry menu(TextKey title) {
    return {LayoutEntry::MENU, title};
}
// Each menu() needs one. If it were left out, the menus that follow would become submenus of the
// one still open.
constexpr LayoutEntry end() {
    return {LayoutEntry::END};
}

// clang-format off
constexpr LayoutEntry MENU_BAR[] = {
    menu(TXT_MENU_FILE),
        item(cmd::NEW), item(cmd::OPEN),
        {LayoutEntry::RECENT_FILES, TXT_OPEN_RECENT},
        separator(),
        item(cmd::SAVE), item(cmd::SAVE_AS), item(cmd::SAVE_AS_BITMAP), item(cmd::SAVE_AS_PICTURE),
        item(cmd::EXPORT_MODEL), item(cmd::EXPORT_ROTATION),
        item(cmd::EXPORT_WEB_PAGE),
        separator(),
        item(cmd::CLOSE),
        separator(),
        item(cmd::PRINT), item(cmd::PRINT_OPTIONS),
        separator(),
        item(cmd::OPTIONS),
        separator(),
        item(cmd::EXIT),
    end(),
    menu(TXT_MENU_VIEW),
        item(cmd::FULL_SCREEN),
        separator(),
        item(cmd::STEP_BY_STEP), item(cmd::CONSTRUCTION_LIST), item(cmd::SHOW_HIDDEN),
        separator(),
        item(cmd::AUTO_ROTATE), item(cmd::AXES),
        separator(),
        tool(TOOL_PAN), tool(TOOL_ZOOM), tool(TOOL_ROTATE_VIEW),
        menu(TXT_STANDARD_VIEWS),
            item(cmd::CENTRAL_PROJECTION), item(cmd::PARALLEL_PROJECTION),
            separator(),
            item(cmd::VIEW_FIRST), item(cmd::VIEW_FIRST + 1), item(cmd::VIEW_FIRST + 2),
            item(cmd::VIEW_FIRST + 3), item(cmd::VIEW_FIRST + 4), item(cmd::VIEW_FIRST + 5),
            item(cmd::VIEW_FIRST + 6),
        end(),
        item(cmd::SHOW_ALL),
        separator(),
        item(cmd::TOOLBAR), item(cmd::TOOLBAR_2), item(cmd::STATUS_BAR),
        separator(),
        item(cmd::VIEWER_MODE),
    end(),
    menu(TXT_MENU_EDIT),
        item(cmd::UNDO), item(cmd::REDO),
        separator(),
        item(cmd::CUT), item(cmd::COPY), item(cmd::PASTE), item(cmd::DELETE_SELECTION),
        item(cmd::SELECT_ALL), item(cmd::COPY_IMAGE), item(cmd::COLOUR),
        menu(TXT_SIZE),
            item(cmd::SIZE_FIRST), item(cmd::SIZE_FIRST + 1), item(cmd::SIZE_FIRST + 2),
            item(cmd::SIZE_FIRST + 3), item(cmd::SIZE_FIRST + 4),
        end(),
        menu(TXT_SHAPE),
            item(cmd::SHAPE_SOLID), item(cmd::SHAPE_FLAT),
        end(),
        item(cmd::FONT),
        separator(),
        tool(TOOL_SELECT), tool(TOOL_REDEFINE_POINT),
        separator(),
        tool(TOOL_EDIT), tool(TOOL_DELETE), tool(TOOL_HIDE_SHOW), tool(TOOL_TEXT),
    end(),
    menu(TXT_MENU_CONSTRUCT),
        tool(TOOL_FREE_POINT), tool(TOOL_INTERSECTION_POINT), tool(TOOL_SEGMENT),
        tool(TOOL_VECTOR), tool(TOOL_LINE), tool(TOOL_RAY), tool(TOOL_CIRCLE), tool(TOOL_ARC),
        tool(TOOL_INTERSECTION_LINE), tool(TOOL_PLANE), tool(TOOL_POLYGON),
        tool(TOOL_REGULAR_POLYGON), tool(TOOL_SPHERE), tool(TOOL_POLYHEDRON),
        tool(TOOL_MIDPOINT), tool(TOOL_CENTRE), tool(TOOL_MEDIATOR_PLANE), tool(TOOL_PARALLEL),
        tool(TOOL_PERPENDICULAR), tool(TOOL_VECTOR_SUM),
        separator(),
        tool(TOOL_LOCUS),
    end(),
    menu(TXT_MENU_MEASURE),
        tool(TOOL_FIXED_POINTS), tool(TOOL_POINT_FROM_NUMBERS), tool(TOOL_COORDINATES),
        tool(TOOL_DISTANCE), tool(TOOL_ANGLE), tool(TOOL_AREA), tool(TOOL_VOLUME),
        separator(),
        tool(TOOL_CALCULATE), tool(TOOL_PARAMETER),
    end(),
    menu(TXT_MENU_TRANSFORM),
        tool(TOOL_CENTRAL_SYMMETRY), tool(TOOL_AXIAL_SYMMETRY), tool(TOOL_PLANE_SYMMETRY),
        tool(TOOL_TRANSLATION), tool(TOOL_ROTATION), tool(TOOL_POINT_BY_NUMBER),
    end(),
    // The list of open windows follows these items while the menu is shown.
    menu(TXT_MENU_WINDOW),
        item(cmd::CASCADE), item(cmd::TILE), item(cmd::CLOSE_ALL),
    end(),
    menu(TXT_MENU_HELP),
        item(cmd::HELP_CONTENTS), item(cmd::HELP),
        separator(),
        item(cmd::WEB_PAGE), item(cmd::ABOUT),
    end(),
};

// A flat row without menu() or end(), in the order of the buttons. The commands listed here all
// have a picture and a tooltip of their own in the table. TILE, for one, has neither, so adding it
// would mean completing its row as well.
constexpr LayoutEntry MAIN_TOOLBAR[] = {
    item(cmd::NEW), item(cmd::OPEN), item(cmd::SAVE), item(cmd::PRINT),
    separator(),
    item(cmd::OPTIONS),
    separator(),
    item(cmd::UNDO), item(cmd::REDO),
    separator(),
    item(cmd::CUT), item(cmd::COPY), item(cmd::PASTE),
    separator(),
    item(cmd::FULL_SCREEN), item(cmd::SHOW_HIDDEN), item(cmd::STEP_BY_STEP),
    item(cmd::CONSTRUCTION_LIST), item(cmd::AUTO_ROTATE), item(cmd::AXES),
    separator(),
    tool(TOOL_PAN), tool(TOOL_ZOOM), tool(TOOL_ROTATE_VIEW), item(cmd::SHOW_ALL),
    separator(),
    item(cmd::HELP),
};
// clang-format on

constexpr LayoutEntry FRAME_KEYS[] = {item(cmd::ESCAPE)};

} // namespace

// The array is constant and lives as long as the program, so the span may be kept. Its length
// travels with the span, which is why the layout has no closing entry; the last end() closes the
// help menu only.
std::span<const LayoutEntry> menuBarLayout() {
    return MENU_BAR;
}

// Mixes plain commands, tools and separators, so a reader must handle all three kinds of entry.
std::span<const LayoutEntry> mainToolbarLayout() {
    return MAIN_TOOLBAR;
}

// Esc stands in neither the menu bar nor the main toolbar, so this layout is what lists it as a
// key of the frame. A further command with a key but no menu place would go into the same array.
std::span<const LayoutEntry> frameKeysLayout() {
    return FRAME_KEYS;
}

} // namespace kaln
