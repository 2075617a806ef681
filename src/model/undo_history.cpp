/*
 * Keeps a construction's states in a vector with a cursor on the state in force. Pushing cuts off
 * the states after the cursor, while undo and redo only move it and return the record for the
 * caller to apply. View records borrow a list owned by an earlier record, so records are dropped
 * only from the end or all together.
 */
#include "model/undo_history.h"

#include <utility>

namespace kaln {

CameraWords cameraOf(const ViewState& view) {
    return {view.panX, view.panY, view.viewDistance, view.tilt, view.spareAngle, view.turn};
}

void setCamera(ViewState& view, const CameraWords& camera) {
    view.panX = camera.panX;
    view.panY = camera.panY;
    view.viewDistance = camera.distance;
    view.tilt = camera.tilt;
    view.spareAngle = camera.reserved;
    view.turn = camera.turn;
}

UndoRecord::UndoRecord(int32_t kind, CameraWords camera, ElementList* current,
                       std::unique_ptr<ElementList> list)
    : kind_(kind), camera_(camera), list_(current) {
    // Only a kind with bit 2 may keep a list; anything else refers to the current one.
    if (list && ownsList(kind)) {
        owned_ = std::move(list);
        // The pointer stays valid when the vector moves the record, since moving the unique_ptr
        // leaves the list where it is.
        list_ = owned_.get();
    }
}

bool isDuplicateRecord(const UndoRecord& old, const UndoRecord& record) {
    const bool sameList =
        ownsList(old.kind()) && ownsList(record.kind()) && old.list() == record.list();
    const bool sameCamera =
        countsCamera(old.kind()) && countsCamera(record.kind()) && old.camera() == record.camera();
    // Only the cameras matter here, so a view record (kind 1) can repeat an initial record (kind
    // 3).
    if (record.kind() == RECORD_VIEW)
        return sameCamera;
    return old.kind() == record.kind() && sameList && sameCamera;
}

void UndoHistory::push(UndoRecord record) {
    if (!records_.empty() && cursor_ + 1 < records_.size()) {
        // The redo branch goes in order, each record freeing the list it owns.
        for (std::size_t i = cursor_ + 1; i < records_.size(); ++i)
            records_[i] = UndoRecord(RECORD_VIEW, {}, nullptr);
        records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(cursor_) + 1, records_.end());
    }
    records_.push_back(std::move(record));
    cursor_ = records_.size() - 1;
}

const UndoRecord* UndoHistory::undo() {
    if (records_.empty() || cursor_ == 0)
        return nullptr;
    // With three records and the cursor at 2, this returns record 1. The pointer holds only until
    // the next push or clear.
    --cursor_;
    return &records_[cursor_];
}

const UndoRecord* UndoHistory::redo() {
    // Adding to the cursor, instead of subtracting from the size, avoids unsigned wrap-around on
    // an empty history.
    if (cursor_ + 1 >= records_.size())
        return nullptr;
    ++cursor_;
    return &records_[cursor_];
}

void UndoHistory::clear() {
    records_.clear();
    cursor_ = 0;
}

} // namespace kaln
