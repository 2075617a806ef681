#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "document/history_snapshots.h"
#include "document/view_state.h"
#include "expr/angle_unit.h"
#include "model/element_list.h"

namespace kaln {

// Bit 1 of a record kind: the camera words count. Bit 2: the record owns its list.
enum UndoKind : int32_t {
    RECORD_VIEW = 1,
    RECORD_LIST = 2,
    RECORD_INITIAL = 3,
};

constexpr bool countsCamera(int32_t kind) {
    return (kind & 1) != 0;
}
constexpr bool ownsList(int32_t kind) {
    return (kind & 2) != 0;
}

// The six camera words of a construction, in record order.
struct CameraWords {
    float panX = 0.0f;
    float panY = 0.0f;
    float distance = 0.0f;
    float tilt = 0.0f;
    float reserved = 0.0f; // the spare angle, carried unchanged
    float turn = 0.0f;

    // Compared as floating-point values, the reserved word as well.
    friend bool operator==(const CameraWords&, const CameraWords&) = default;
};

CameraWords cameraOf(const ViewState& view);
void setCamera(ViewState& view, const CameraWords& camera);

// A list the history owns: in memory near the cursor, packed further away.
struct HistoryList {
    std::unique_ptr<ElementList> live;
    // Once packed; kept while the list is in memory again, for as long as it still holds.
    // A list that cannot be packed exactly stays in memory.
    std::optional<PackedList> packed;
};

// One state of the construction: its camera and the list that was current. A record whose
// kind has bit 2 owns its list; a view record only refers to the list an earlier record owns.
class UndoRecord {
  public:
    // A record of `kind` that owns `list` when the kind says so and a list is given;
    // otherwise it refers to `current`, which an earlier record (or the construction) keeps
    // alive.
    UndoRecord(int32_t kind, CameraWords camera, ElementList* current,
               std::unique_ptr<ElementList> list = nullptr);

    int32_t kind() const { return kind_; }
    const CameraWords& camera() const { return camera_; }
    // Null while the history keeps the list packed: the record at the cursor and the records
    // handed out by undo and redo always have theirs in memory.
    ElementList* list() const { return slot_ ? slot_->live.get() : external_; }
    bool ownsItsList() const { return owned_ != nullptr; }

  private:
    friend class UndoHistory;

    int32_t kind_;
    CameraWords camera_;
    ElementList* external_ = nullptr; // a list the history does not own
    HistoryList* slot_ = nullptr;     // the history's list: its own or an earlier record's
    std::unique_ptr<HistoryList> owned_;
};

// The new record repeats the old one: a view record with the same camera, or a record of the
// same kind with the same list and the same camera.
bool isDuplicateRecord(const UndoRecord& old, const UndoRecord& record);

// The snapshots of one construction. Undo and redo move the cursor and hand back the record
// to apply. The lists of the record at the cursor and of its neighbours stay in memory; the
// others are packed (history_snapshots.h), so a step costs memory in proportion to what it
// changed, and a step back or forward unpacks at most one list.
class UndoHistory {
  public:
    // The unit the lists are computed with, to recompute an unpacked list.
    void setAngleUnit(AngleUnit unit) { unit_ = unit; }

    // Whether `record` repeats the record at the cursor (never for an empty history).
    bool repeatsCurrent(const UndoRecord& record) const {
        return !records_.empty() && isDuplicateRecord(records_[cursor_], record);
    }
    // Drops every record after the cursor, freeing the lists they own, in order; then
    // appends `record` and moves the cursor onto it.
    void push(UndoRecord record);

    bool canUndo() const { return records_.size() >= 2 && cursor_ >= 1; }
    bool canRedo() const { return records_.size() > 1 && cursor_ + 1 < records_.size(); }
    // The record to apply after stepping back or forward; null when there is none.
    const UndoRecord* undo();
    const UndoRecord* redo();

    // Frees every owned list and empties the history.
    void clear();

    bool empty() const { return records_.empty(); }
    std::size_t count() const { return records_.size(); }
    std::size_t cursor() const { return cursor_; }
    const UndoRecord& at(std::size_t i) const { return records_[i]; }
    const UndoRecord* current() const { return records_.empty() ? nullptr : &records_[cursor_]; }

    // The bytes of the packed lists (anchors once each).
    std::size_t packedBytes() const;
    // How many owned lists are in memory.
    std::size_t liveLists() const;

  private:
    // Makes the cursor's list live and packs the lists that are no neighbours of it; false
    // when the cursor's list cannot be unpacked.
    bool settle();

    std::vector<UndoRecord> records_;
    std::size_t cursor_ = 0;
    AngleUnit unit_ = Degrees;
    SnapshotStore store_;
    // The owned lists in memory that may be packed.
    std::vector<HistoryList*> live_;
};

} // namespace kaln
