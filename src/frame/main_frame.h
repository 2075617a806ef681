#pragma once

#include <QMainWindow>
#include <QRect>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/options_sheet.h"
#include "dialogs/picture_dialog.h"
#include "document/app_settings.h"
#include "document/construction.h"
#include "document/recent_files.h"
#include "frame/document_view.h"
#include "model/font_record.h"
#include "model/list_edits.h"
#include "services/recovery.h"
#include "tools/construction_tools.h"
#include "tools/pick_state.h"

class QMdiArea;
class QMdiSubWindow;

// The main window: the menu bar, toolbar 132, the status bar and the document windows in
// its MDI area. It owns the application's table of open constructions and the recent files,
// and runs the document commands (new, open, save, close) and the view commands of the
// active document window.

namespace kaln {

class CalculatorWindow;
class CChildFrame;
class HelpWindow;
struct CommandRow;
class ConstructionListPane;
class MainMenus;
class QtToolDialogs;
class PrintSettings;
class QtTranslations;

class CMainFrame : public QMainWindow, public ViewHost, public ToolFrame, public OptionsHost {
    Q_OBJECT
  public:
    explicit CMainFrame(AppSettings settings = {}, QWidget* parent = nullptr);
    ~CMainFrame() override;

    DocumentTable& documents() { return documents_; }
    RecentFiles& recentFiles() { return recent_; }
    // After the recent files changed from outside (settings read at start).
    void recentFilesChanged();
    // The preferences: what new documents and elements take, the list pane's and the cursor
    // message's looks. After changing the current values, settingsChanged() passes them on.
    AppSettings& appSettings() override { return settings_; }
    const SettingsValues& settings() const override { return settings_.current(); }
    void settingsChanged() override;
    // The current values with what the frame itself keeps (placement, bars, recent files,
    // folder, language) brought up to date: what is written at exit.
    const AppSettings& settingsForExit();
    MainMenus& menus() const { return *menus_; }
    ConstructionListPane& listPane() const { return *listPane_; }
    // Shared by every document: a copy in one can be pasted into another.
    const ConstructionClipboard& clipboard() const { return clipboard_; }
    QtToolDialogs& toolDialogs() const { return *toolDialogs_; }
    // The modeless calculator, created hidden with the frame.
    CalculatorWindow& calculator() const { return *calculator_; }

    // The colour and font choosers of the style commands (Qt's dialogs unless a test put
    // its own); an empty result means cancelled.
    std::function<std::optional<uint32_t>(uint32_t current)> pickColour;
    std::function<std::optional<FontRecord>(const FontRecord& start)> pickFont;
    // The picture dialog of Save as picture (PictureDialog unless a test put its own); an
    // empty result means cancelled.
    std::function<std::optional<PictureChoice>(const PictureChoiceStart& start)> pickPictureOptions;
    QMdiArea* mdiArea() const { return mdi_; }
    // The options sheet's view of the frame.
    QWidget* optionsParent() override { return this; }
    Construction* activeConstruction() override { return documents_.active(); }
    std::optional<uint32_t> chooseColour(uint32_t current) override { return pickColour(current); }
    std::optional<FontRecord> chooseFont(const FontRecord& start) override {
        return pickFont(start);
    }
    // Opens a web address in the user's browser (QDesktopServices unless a test put its own).
    std::function<bool(const std::string& address)> openUrl;
    // Ends the program with an exit code once the main event loop runs (the application's
    // exit unless a test put its own: a test program's loops would all end at once after it).
    std::function<void(int code)> endProgram;

    // The help window at the contents (-1) or at a help topic's page; a missing page gives
    // warning 20021 and no window. False when nothing was shown.
    bool openHelp(int contextId);
    // Where the help's language folders are: "help" beside the program unless changed.
    void setHelpFolder(std::filesystem::path folder) { helpFolder_ = std::move(folder); }
    HelpWindow* helpWindow() const { return help_; }
    // The text of About: program, version and the libraries it is made with.
    static std::string aboutText();

    // The window of the active construction, or null.
    CChildFrame* activeChild() const;
    const std::vector<CChildFrame*>& childFrames() const { return children_; }
    CChildFrame* childOf(const Construction* construction) const;

    // Document commands. Each reports its outcome for the caller and the tests.
    bool newDocument();
    bool openPath(const std::string& path);
    bool saveDocument(CChildFrame& child);
    bool saveDocumentAs(CChildFrame& child);
    // Save as picture: the file (PNG unless another format's extension is given), then the
    // picture dialog, then the picture written to `path` in the format its extension names.
    // Reports failures; true when written.
    bool saveAsPicture(CChildFrame& child);
    bool savePicture(CChildFrame& child, const std::string& path);
    // Closes every document window; false when one stayed open (the user cancelled).
    bool closeAll();
    // The command-line file, or a new document when there is none or it cannot be read.
    void openAtStartup(const std::string& file);
    // Start-up placement: the normal rectangle now, the maximized state only as the frame
    // first shows (showAtStart). Setting that state any earlier creates the frame's native
    // window before the first document's OpenGL view is in it; Qt then makes the window
    // again, for OpenGL, without the state, and the window manager never maximizes it.
    void placeAtStart(const QRect& normal, bool maximized);
    void showAtStart();
    // The session is ending (log off, system shutdown): asks about every modified document
    // as closing would, and says whether the session may end. The windows stay open.
    bool agreeToEndSession();
    // Crash safety: from now on the modified documents are written to `files` every
    // `intervalMs`; saved or closed documents lose theirs, a normal end leaves none.
    void enableRecovery(std::unique_ptr<RecoveryFiles> files,
                        int intervalMs = RecoveryFiles::INTERVAL_MS);
    RecoveryFiles* recoveryFiles() const { return recovery_.get(); }
    // Writes the recovery files now (the timer's work). The first failure of a session is
    // reported, once the user is not in the middle of a drag or a dialog; every interval
    // tries again.
    void saveRecoveryFiles();
    // Offers the files left by programs that did not end normally, in one question listing
    // them newest first (MessageService::chooseRecovery): each opened one becomes a modified,
    // untitled document with its old name, a deleted one goes, a kept one stays for the next
    // start. An unreadable one is reported and moved aside. Returns how many were recovered.
    int offerRecovery();

    // The frame became the active window: with no document the selection tool's button is
    // pressed; the bars' command states are refreshed.
    void activated();

    // Runs a menu or toolbar command as if chosen there (disabled commands do nothing).
    void runCommand(int command);
    bool isCommandEnabled(int command) const;
    void updateCommandStates();
    // What the rows of the command table run and show (commands.cpp).
    struct Commands;

    bool isViewerMode() const { return viewerMode_; }
    bool isFullScreenMode() const { return fullScreen_; }
    void setViewerMode(bool on);

    // ViewHost
    ToolMode currentTool() const override { return tools_.tool(); }
    void selectTool(ToolMode tool) override;
    bool showHiddenElements() const override { return showHidden_; }
    void commandStatesChanged() override { updateCommandStates(); }
    ConstructionTools& tools() override { return tools_; }
    void hoverChanged() override { updateStatusText(); }
    // An error box, then the program ends with exit code 1.
    void openGlUnavailable() override;
    std::vector<Element*> calculatorVariables(const Construction& construction) const override;

    // ToolFrame
    void pressToolButton(int32_t command) override;
    void updateCursorShape() override;
    void stopAutoRotation() override;
    void hideHoverLabel() override;

    // The text of the status bar's prompt pane.
    QString statusText() const;

  Q_SIGNALS:
    // Every document closed and the frame is going: time to save the settings.
    void shuttingDown();

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Dropped *.k3d files open, each in a document window of its own.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Runs activated() when the frame becomes the active window; keeps the state the window
    // had before it was last minimized.
    void changeEvent(QEvent* event) override;

  private:
    CChildFrame* openWindow(Construction& construction);
    void activateChild(CChildFrame* child);
    void onSubWindowActivated(QMdiSubWindow* window);
    // The questions before a document window closes; true lets it close.
    bool confirmClose(CChildFrame& child);
    void retext();
    void updateStatusText();
    void rebuildWindowList();
    // Window › Cascade.
    void cascadeWindows();
    void openCommand();
    void openRecent(std::size_t index);
    void clearRecentFiles();
    void toggleFullScreen();
    bool listPaneDocked() const;
    void copyImage(CChildFrame& child);
    void saveAsBitmap(CChildFrame& child);
    // The construction as it stands, in a web page of its own.
    void exportWebPage(CChildFrame& child);
    void print(CChildFrame& child);
    void setCheck(int command, bool checked);
    bool isEnabled(const CommandRow& row, int command) const;
    // Installs the edited list as one undo step and restarts the tool on it.
    void commitEdit(Construction& construction, ElementList list);
    void listElementClicked(Element* element);
    void listElementDoubleClicked(Element* element);

    AppSettings settings_;
    DocumentTable documents_;
    RecentFiles recent_;
    MainMenus* menus_ = nullptr;
    ConstructionListPane* listPane_ = nullptr;
    ConstructionClipboard clipboard_;
    QMdiArea* mdi_ = nullptr;
    std::vector<CChildFrame*> children_;
    std::vector<QAction*> windowListActions_;
    int languageObserver_ = 0;
    // The word untitled documents were named with, to rename them in another language.
    std::string untitledWord_;
    std::unique_ptr<PrintSettings> printSettings_;
    std::unique_ptr<QtTranslations> qtTranslations_;
    std::filesystem::path helpFolder_;
    HelpWindow* help_ = nullptr;
    std::unique_ptr<RecoveryFiles> recovery_;
    bool recoveryFailureReported_ = false;

    PickState pickState_;
    std::unique_ptr<QtToolDialogs> toolDialogs_;
    CalculatorWindow* calculator_ = nullptr;
    ConstructionTools tools_;
    bool showHidden_ = false;
    bool viewerMode_ = false;
    bool viewerToolbarShown_ = true;
    bool viewerToolsToolbarShown_ = true;
    bool startsMaximized_ = false;
    bool maximizedBeforeMinimized_ = false;
    bool fullScreen_ = false;
    bool fullScreenWasMaximized_ = false;
    // The docked list pane hidden on entering full screen or viewer mode, to show again.
    bool fullScreenListHidden_ = false;
    bool viewerListHidden_ = false;
    QRect fullScreenGeometry_;
};

} // namespace kaln
