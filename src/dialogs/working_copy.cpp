#include "dialogs/working_copy.h"

#include "document/construction.h"

namespace kaln {

WorkingCopy::WorkingCopy(Construction& document) : document_(document) {
    // The held list lives on in the undo history when it is the history's; otherwise a copy
    // of it is kept to put back.
    ElementList& current = document_.currentList();
    held_ = &current;
    const UndoRecord* record = document_.history().current();
    heldInHistory_ = record && record->list() == held_;
    if (!heldInHistory_)
        backup_ = std::make_unique<ElementList>(ElementList::copyList(current));
    document_.installList(ElementList::copyList(current));
}

WorkingCopy::~WorkingCopy() {
    if (!finished_)
        restore();
}

void WorkingCopy::keep() {
    if (finished_)
        return;
    finished_ = true;
    document_.recordStep(RECORD_LIST, true);
}

void WorkingCopy::restore() {
    if (finished_)
        return;
    finished_ = true;
    if (heldInHistory_ && document_.history().current() &&
        document_.history().current()->list() == held_) {
        // Back to the history's list without moving the camera.
        const ViewState view = document_.view;
        document_.applyRecord(*document_.history().current());
        document_.view = view;
    } else if (backup_) {
        document_.installList(std::move(*backup_));
        backup_.reset();
    }
    document_.notifyRedraw();
}

} // namespace kaln
