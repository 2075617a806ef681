#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/element_list.h"
#include "model/view_state.h"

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

// One state of the construction: its camera and the list that was current. A record whose
// kind has bit 2 owns its list; a view record only refers to the list an earlier record owns.
class UndoRecord {
  public:
    // A record of `kind` that owns `list` when the kind says so and a list is given;
    // otherwise it refers to `current`, which an earlier record keeps alive.
    UndoRecord(int32_t kind, CameraWords camera, ElementList* current,
               std::unique_ptr<ElementList> list = nullptr);

    int32_t kind() const { return kind_; }
    const CameraWords& camera() const { return camera_; }
    ElementList* list() const { return list_; }
    bool ownsItsList() const { return owned_ != nullptr; }

  private:
    int32_t kind_;
    CameraWords camera_;
    ElementList* list_;
    std::unique_ptr<ElementList> owned_;
};

// The new record repeats the old one: a view record with the same camera, or a record of the
// same kind with the same list and the same camera.
bool isDuplicateRecord(const UndoRecord& old, const UndoRecord& record);

// The snapshots of one construction. Undo and redo move the cursor and hand back the record
// to apply; both are constant time.
class UndoHistory {
  public:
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

  private:
    std::vector<UndoRecord> records_;
    std::size_t cursor_ = 0;
};

} // namespace kaln
