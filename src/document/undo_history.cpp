#include "document/undo_history.h"

#include <algorithm>
#include <set>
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
    : kind_(kind), camera_(camera), external_(current) {
    // Only a kind with bit 2 may keep a list; anything else refers to the current one.
    if (list && ownsList(kind)) {
        owned_ = std::make_unique<HistoryList>();
        owned_->live = std::move(list);
        slot_ = owned_.get();
        external_ = nullptr;
    }
}

bool isDuplicateRecord(const UndoRecord& old, const UndoRecord& record) {
    const bool sameList =
        ownsList(old.kind()) && ownsList(record.kind()) && old.list() == record.list();
    const bool sameCamera =
        countsCamera(old.kind()) && countsCamera(record.kind()) && old.camera() == record.camera();
    if (record.kind() == RECORD_VIEW)
        return sameCamera;
    return old.kind() == record.kind() && sameList && sameCamera;
}

void UndoHistory::push(UndoRecord record) {
    if (!records_.empty() && cursor_ + 1 < records_.size()) {
        // The redo branch goes in order, each record freeing the list it owns.
        for (std::size_t i = cursor_ + 1; i < records_.size(); ++i) {
            if (records_[i].owned_)
                std::erase(live_, records_[i].owned_.get());
            records_[i] = UndoRecord(RECORD_VIEW, {}, nullptr);
        }
        records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(cursor_) + 1, records_.end());
    }
    // A record that refers to the cursor's list refers to it through the history, which may
    // pack the list and later bring it back elsewhere in memory.
    if (!record.owned_ && record.external_ && !records_.empty()) {
        HistoryList* slot = records_[cursor_].slot_;
        if (slot && slot->live.get() == record.external_) {
            record.slot_ = slot;
            record.external_ = nullptr;
        }
    }
    if (record.owned_)
        live_.push_back(record.owned_.get());
    records_.push_back(std::move(record));
    cursor_ = records_.size() - 1;
    settle();
}

bool UndoHistory::settle() {
    if (records_.empty())
        return true;
    // The list at the cursor is owned by the nearest owner at or before it; its neighbours
    // are the lists of the owners before and after.
    std::size_t centre = cursor_;
    while (centre > 0 && !records_[centre].owned_)
        --centre;
    HistoryList* current = records_[centre].owned_.get();
    HistoryList* before = nullptr;
    HistoryList* after = nullptr;
    if (current)
        for (std::size_t i = centre; i-- > 0 && !before;)
            before = records_[i].owned_.get();
    for (std::size_t i = cursor_ + 1; i < records_.size() && !after; ++i)
        after = records_[i].owned_.get();

    if (current && !current->live) {
        std::optional<ElementList> list;
        if (current->packed)
            list = store_.unpack(*current->packed, unit_);
        if (!list)
            return false;
        current->live = std::make_unique<ElementList>(std::move(*list));
        live_.push_back(current);
    }
    for (auto it = live_.begin(); it != live_.end();) {
        HistoryList* slot = *it;
        if (slot == current || slot == before || slot == after) {
            ++it;
            continue;
        }
        // A list unpacked earlier may have changed while it was current.
        if (!slot->packed || !store_.stillHolds(*slot->packed, *slot->live))
            slot->packed = store_.pack(*slot->live, unit_);
        if (slot->packed)
            slot->live.reset();
        it = live_.erase(it);
    }
    return true;
}

const UndoRecord* UndoHistory::undo() {
    if (records_.empty() || cursor_ == 0)
        return nullptr;
    --cursor_;
    if (!settle()) {
        ++cursor_;
        return nullptr;
    }
    return &records_[cursor_];
}

const UndoRecord* UndoHistory::redo() {
    if (cursor_ + 1 >= records_.size())
        return nullptr;
    ++cursor_;
    if (!settle()) {
        --cursor_;
        return nullptr;
    }
    return &records_[cursor_];
}

void UndoHistory::clear() {
    records_.clear();
    live_.clear();
    store_.clear();
    cursor_ = 0;
}

std::size_t UndoHistory::packedBytes() const {
    std::size_t bytes = 0;
    std::set<const SnapshotAnchor*> anchors;
    for (const UndoRecord& r : records_) {
        if (!r.owned_ || !r.owned_->packed)
            continue;
        const PackedList& p = *r.owned_->packed;
        bytes += p.difference.size();
        if (anchors.insert(p.anchor.get()).second)
            bytes += p.anchor->compressed.size();
    }
    return bytes;
}

std::size_t UndoHistory::liveLists() const {
    return static_cast<std::size_t>(
        std::count_if(records_.begin(), records_.end(),
                      [](const auto& r) { return r.owned_ && r.owned_->live; }));
}

} // namespace kaln
