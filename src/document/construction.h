#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/construction_file.h"
#include "document/undo_history.h"
#include "document/view_state.h"
#include "expr/angle_unit.h"
#include "model/element_list.h"
#include "model/font_record.h"

namespace kaln {

class RecentFiles;

// How the window layer hears about a construction's changes. Any of them may be empty.
struct ConstructionObserver {
    std::function<void()> redraw; // repaint the document window
    // Repaint only: what changed shows in the picture alone, as the hover highlight does.
    // Without it, redraw serves.
    std::function<void()> repaint;
    std::function<void()> refreshListPane; // rebuild the construction list pane
    // The lists were replaced (undo, redo, saving): what the window's mouse was over goes, and
    // the current tool restarts with an empty pick state.
    std::function<void()> restartTool;
};

// What a new construction takes from the settings.
struct DocumentDefaults {
    uint32_t backgroundColour = 0;
    uint32_t hiddenColour = 0x0000BEBE;
    uint32_t selectionColour = 0x00FFAAAA;
    int32_t antialiasing = 0;
    FontRecord labelFont = defaultLabelFont();
    uint32_t labelColour = 0x0000FF00;

    // Arial 9 pt: 12 pixels at 96 dpi.
    static FontRecord defaultLabelFont() {
        FontRecord f;
        f.height = -12;
        return f;
    }
};

// One open document: its settings, camera, current list and undo history.
class Construction {
  public:
    // A new, empty construction with the given settings and the centred standard view.
    explicit Construction(const DocumentDefaults& defaults = {});
    Construction(const Construction&) = delete;
    Construction& operator=(const Construction&) = delete;

    // The list on show: the list of the record at the history's cursor, or a list installed
    // since and not yet recorded.
    ElementList& currentList() { return *current_; }
    const ElementList& currentList() const { return *current_; }

    // Makes `list` current. The construction keeps it until the next recorded step hands it
    // to the undo history.
    void installList(ElementList list);
    // installList, then a list step: the end of every editing command.
    void commitList(ElementList list, bool redraw = true);

    // Pushes the current state as a step of `kind` (see the undo history).
    void recordStep(int32_t kind, bool redraw);
    // Makes the record's camera and list current, restarts the tool and redraws.
    void applyRecord(const UndoRecord& record);
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    void undo();
    void redo();
    // After saving: a fresh history whose only step is a recomputed copy of the saved list.
    void resetHistory();
    const UndoHistory& history() const { return history_; }

    // Sets the path and the title made from it (the file name without folder and extension).
    void setPath(const std::string& path);

    bool isNew = true;
    std::string path;
    std::string title;
    uint32_t backgroundColour;
    uint32_t hiddenColour;
    uint32_t selectionColour;
    int32_t antialiasing;
    int32_t viewerMode = 0;

    FontRecord labelFont;
    uint32_t labelColour;

    bool modified = false;

    ViewState view;
    AngleUnit angleUnit = Degrees;

    ConstructionObserver observer;
    // Redraws the view and refreshes the list pane, through the observer.
    void notifyRedraw();

  private:
    // Lets go of the installed list when it is no longer current.
    void releasePendingList();

    UndoHistory history_;
    // A list installed and not yet recorded; current_ points into it or into the history.
    std::unique_ptr<ElementList> pending_;
    // A view step may refer to an installed list before any list step owns it; such lists
    // are kept here until the history is reset.
    bool pendingReferenced_ = false;
    std::vector<std::unique_ptr<ElementList>> retained_;
    ElementList* current_ = nullptr;
};

inline constexpr std::size_t MAX_DOCUMENTS = 99;

// The outcome of creating a document: `result` is LOAD_READ when it was made, otherwise the
// reading result, or LOAD_CANNOT_OPEN with `tableFull` when 99 documents are already open.
struct DocumentResult {
    LoadResult result = LOAD_CANNOT_OPEN;
    bool tableFull = false;
    bool alreadyOpen = false; // openPath found the file open already
    Construction* document = nullptr;
};

// The application's open constructions, in the order they were opened, with the active one
// and the counter that numbers new documents.
class DocumentTable {
  public:
    // A new document titled `untitledText` (the language's word for a construction), a
    // space and the counter; a number that an open document bears as its title (one
    // recovered after a crash keeps its old name) is passed over.
    DocumentResult createNew(const DocumentDefaults& defaults, std::string_view untitledText);
    // Another language was loaded: the documents never saved that bear the old word and a
    // number take the new word with the same number.
    void retitleUntitled(std::string_view oldText, std::string_view newText);
    // A document read from `path` and recomputed with its own angle unit.
    DocumentResult createFromPath(const std::string& path);
    // The document of `path` if one is open (activated), else a new one read from it; a
    // document read successfully puts its path at the front of `recent`.
    DocumentResult openPath(const std::string& path, RecentFiles& recent);

    // The open document of the file that `path` names (see sameFile).
    Construction* findByPath(std::string_view path) const;
    // Removes and destroys the document; the active one becomes none when it was this one.
    void close(Construction* document);

    std::size_t count() const { return documents_.size(); }
    Construction* at(std::size_t i) const { return documents_[i].get(); }
    Construction* active() const { return active_; }
    void setActive(Construction* document) { active_ = document; }
    int newDocumentCounter() const { return counter_; }

  private:
    Construction* add(std::unique_ptr<Construction> document);

    std::vector<std::unique_ptr<Construction>> documents_;
    Construction* active_ = nullptr;
    int counter_ = 0;
};

// Whether two paths name the same file.
bool sameFile(const std::string& a, const std::string& b);
// The full, normalised path of a file named relative to the current folder; the path as it
// is when the file system cannot tell.
std::string fullPath(const std::string& path);

} // namespace kaln
