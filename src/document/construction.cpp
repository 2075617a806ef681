/*
 * Takes a document through its life: creation or reading, list and camera steps, undo and redo,
 * closing. An installed list waits in pending_ until recordStep hands it to the undo history, and
 * current_ is a bare pointer to the list on show, whoever owns it. A list may therefore be freed
 * only once current_ has moved off it and no step refers to it. DocumentTable owns the documents
 * and admits them through add, which records the first step.
 */
#include "document/construction.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "document/recent_files.h"

namespace kaln {

namespace {

void call(const std::function<void()>& f) {
    if (f)
        f();
}

} // namespace

std::string fullPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Normalising works on the text alone and follows no links: "/a/b/../c.k3d" becomes
    // "/a/c.k3d".
    return error ? path : absolute.lexically_normal().string();
}

// The file system decides: on a case-insensitive one two spellings name one file, on a
// case-sensitive one "a.k3d" and "A.k3d" are two files, and a link names its target.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error)) {
        const bool same = std::filesystem::equivalent(a, b, error);
        if (!error)
            return same;
    }
    // Reached when either file is missing or the comparison failed; then only the spelling counts,
    // upper and lower case included.
    return fullPath(a) == fullPath(b);
}

// ---- Construction -------------------------------------------------------------------------

Construction::Construction(const DocumentDefaults& defaults)
    : backgroundColour(defaults.backgroundColour), hiddenColour(defaults.hiddenColour),
      selectionColour(defaults.selectionColour), antialiasing(defaults.antialiasing),
      labelFont(defaults.labelFont), labelColour(defaults.labelColour),
      pending_(std::make_unique<ElementList>()), current_(pending_.get()) {}

void Construction::releasePendingList() {
    // A list still on show must stay, or current_ would dangle.
    if (!pending_ || current_ == pending_.get())
        return;
    // A view step in the history points to this list without owning it, so the list is kept rather
    // than freed.
    if (pendingReferenced_)
        retained_.push_back(std::move(pending_));
    pending_.reset();
    pendingReferenced_ = false;
}

void Construction::installList(ElementList list) {
    auto installed = std::make_unique<ElementList>(std::move(list));
    // current_ moves first: releasePendingList leaves a list that is still current alone, and the
    // assignment to pending_ below would then destroy it even if a view step refers to it.
    current_ = installed.get();
    releasePendingList();
    pending_ = std::move(installed);
    pendingReferenced_ = false;
}

void Construction::commitList(ElementList list, bool redraw) {
    installList(std::move(list));
    recordStep(RECORD_LIST, redraw);
}

void Construction::notifyRedraw() {
    call(observer.redraw);
    call(observer.refreshListPane);
}

void Construction::recordStep(int32_t kind, bool redraw) {
    // A rotating view changes every 30 ms; only where it stops becomes a step.
    if (view.autoRotate && kind == RECORD_VIEW)
        return;
    const CameraWords camera = cameraOf(view);
    // A repeated step ends here, before modified is set, and so brings no redraw either, whatever
    // `redraw` says.
    if (history_.repeatsCurrent(UndoRecord(kind, camera, current_)))
        return;
    modified = true;
    history_.setAngleUnit(angleUnit);

    // Worked out before pending_ is moved from, which leaves it null. The list itself keeps its
    // address, so current_ stays valid under the new owner.
    const bool takesPending = pending_ && current_ == pending_.get();
    if (takesPending && ownsList(kind) && pendingReferenced_) {
        // An earlier view step already refers to this list. Owned by the new record, it would
        // go with the redo branch after an undo to that view step, under the view step's
        // feet; the construction keeps it instead, until the history is reset.
        retained_.push_back(std::move(pending_));
        pendingReferenced_ = false;
        history_.push(UndoRecord(kind, camera, current_));
    } else if (takesPending && ownsList(kind)) {
        history_.push(UndoRecord(kind, camera, current_, std::move(pending_)));
        pendingReferenced_ = false;
    } else {
        // The step refers to the list but leaves it in pending_. If a list step follows on the
        // same list, the flag sends it to the first branch.
        if (takesPending)
            pendingReferenced_ = true;
        history_.push(UndoRecord(kind, camera, current_));
    }
    // After the push, so that whoever redraws sees the history with this step in it.
    if (redraw)
        notifyRedraw();
}

void Construction::applyRecord(const UndoRecord& record) {
    setCamera(view, record.camera());
    // Set before the release, which then frees an installed list that no step refers to.
    current_ = record.list();
    releasePendingList();
    // Before the redraw, so that the window does not paint with picks made in the former list.
    call(observer.restartTool);
    notifyRedraw();
}

void Construction::undo() {
    history_.setAngleUnit(angleUnit);
    if (const UndoRecord* r = history_.undo())
        applyRecord(*r);
}

void Construction::redo() {
    history_.setAngleUnit(angleUnit);
    if (const UndoRecord* r = history_.redo())
        applyRecord(*r);
}

void Construction::resetHistory() {
    // Copied first, because the list on show may belong to the history that is about to be
    // cleared.
    ElementList saved = ElementList::copyList(*current_);
    current_ = nullptr;
    history_.clear();
    pending_.reset();
    retained_.clear();
    installList(std::move(saved));
    current_->recompute(angleUnit);
    // A tool's picks point into the lists just freed.
    call(observer.restartTool);
    recordStep(RECORD_INITIAL, true);
}

void Construction::setPath(const std::string& newPath) {
    path = newPath;
    // Only the last extension goes: "cube.v2.k3d" gives the title "cube.v2".
    title = std::filesystem::path(newPath).stem().string();
}

// ---- DocumentTable ------------------------------------------------------------------------

Construction* DocumentTable::add(std::unique_ptr<Construction> document) {
    // The first state of a document is a step of its own, yet not a modification.
    document->recordStep(RECORD_INITIAL, true);
    document->modified = false;
    documents_.push_back(std::move(document));
    active_ = documents_.back().get();
    return active_;
}

DocumentResult DocumentTable::createNew(const DocumentDefaults& defaults,
                                        std::string_view untitledText) {
    DocumentResult r;
    // Tested before the counter moves, so a refused request uses up no number.
    if (documents_.size() >= MAX_DOCUMENTS) {
        r.tableFull = true;
        return r;
    }
    const auto titled = [this](const std::string& title) {
        return std::any_of(documents_.begin(), documents_.end(),
                           [&](const auto& d) { return d->title == title; });
    };
    std::string title;
    // With counter_ at 2 and a document titled "Figure 3" open, the loop passes over 3 and settles
    // on "Figure 4".
    do {
        ++counter_;
        title = std::string(untitledText) + " " + std::to_string(counter_);
    } while (titled(title));
    auto document = std::make_unique<Construction>(defaults);
    document->title = std::move(title);
    r.document = add(std::move(document));
    r.result = LOAD_READ;
    return r;
}

void DocumentTable::retitleUntitled(std::string_view oldText, std::string_view newText) {
    const std::string prefix = std::string(oldText) + " ";
    for (const auto& d : documents_) {
        if (!d->isNew || !d->title.starts_with(prefix))
            continue;
        const std::string number = d->title.substr(prefix.size());
        // Only digits may follow the old word: "Figure 12" is renamed, "Figure 2b" keeps its
        // title.
        if (number.empty() ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        d->title = std::string(newText) + " " + number;
    }
}

DocumentResult DocumentTable::createFromPath(const std::string& path) {
    DocumentResult r;
    if (documents_.size() >= MAX_DOCUMENTS) {
        r.tableFull = true;
        return r;
    }
    auto document = std::make_unique<Construction>();
    document->isNew = false;
    document->setPath(fullPath(path));
    r.result = readConstruction(*document, document->path);
    // The partly read document is destroyed on return; the table stays as it was and the caller
    // gets the reading result.
    if (r.result != LOAD_READ)
        return r;
    document->currentList().recompute(document->angleUnit);
    r.document = add(std::move(document));
    return r;
}

DocumentResult DocumentTable::openPath(const std::string& path, RecentFiles& recent) {
    const std::string full = fullPath(path);
    // Looked up before createFromPath tests the limit, so an open file can be activated even when
    // the table is full. The recent files are left alone in that case.
    if (Construction* open = findByPath(full)) {
        active_ = open;
        DocumentResult r;
        r.result = LOAD_READ;
        r.alreadyOpen = true;
        r.document = open;
        return r;
    }
    DocumentResult r = createFromPath(full);
    if (r.result == LOAD_READ)
        recent.add(full);
    return r;
}

Construction* DocumentTable::findByPath(std::string_view path) const {
    for (const auto& d : documents_)
        if (!d->isNew && sameFile(d->path, std::string(path)))
            return d.get();
    return nullptr;
}

void DocumentTable::close(Construction* document) {
    // Cleared before the document is freed. No neighbour takes over: active() gives null until a
    // document is added, opened or set active.
    if (active_ == document)
        active_ = nullptr;
    std::erase_if(documents_, [&](const auto& d) { return d.get() == document; });
}

} // namespace kaln
