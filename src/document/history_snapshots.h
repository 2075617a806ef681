#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "expr/angle_unit.h"
#include "model/element_list.h"

// The undo history keeps the lists away from its cursor packed: the file's image of the list
// followed by what the file leaves out (selection, marks, hit points, label extents), so that
// a list comes back by reading it and recomputing. The images are zstd-compressed against an
// earlier image kept whole ("anchor"), so a step costs about what it changed.

namespace kaln {

// Whether the images are compressed. The web build has no zstd: there an image is kept as it
// is, and a difference as the runs of bytes that changed.
#ifdef KALN_SNAPSHOTS_UNCOMPRESSED
inline constexpr bool SNAPSHOTS_COMPRESSED = false;
#else
inline constexpr bool SNAPSHOTS_COMPRESSED = true;
#endif

// The state of a list as bytes; a list read back from them (and recomputed with the unit
// its elements were computed with) is the list again.
std::vector<uint8_t> snapshotBytes(ElementList& list);
// False, leaving `out` untouched, when the bytes are not a snapshot.
bool listFromSnapshot(std::span<const uint8_t> bytes, AngleUnit unit, ElementList& out);

// A compressed image, whole or as a difference from its anchor's image.
struct SnapshotAnchor {
    std::vector<uint8_t> compressed;
    std::size_t rawSize = 0;
};

struct PackedList {
    std::shared_ptr<const SnapshotAnchor> anchor;
    std::vector<uint8_t> difference; // empty when the list is the anchor itself
    std::size_t rawSize = 0;

    std::size_t bytes() const {
        return difference.size() + (difference.empty() ? anchor->compressed.size() : 0);
    }
};

// Packs and unpacks the lists of one history. It keeps the latest anchor's image, to pack
// the next lists against, and the image last unpacked, so that a walk through the steps of
// one anchor unpacks the anchor once.
class SnapshotStore {
  public:
    SnapshotStore();
    ~SnapshotStore();
    SnapshotStore(SnapshotStore&&) noexcept;
    SnapshotStore& operator=(SnapshotStore&&) noexcept;

    // The packed list; none when reading it back would not give the same list (say, a
    // number whose expression draws random values recomputes to another value).
    std::optional<PackedList> pack(ElementList& list, AngleUnit unit);
    // Whether `packed` still is the list, which has been unpacked from it since.
    bool stillHolds(const PackedList& packed, ElementList& list);
    std::optional<ElementList> unpack(const PackedList& packed, AngleUnit unit);

    // Forgets the anchors it keeps whole.
    void clear();

  private:
    struct Codec;
    bool imageOf(const PackedList& packed, std::vector<uint8_t>& image);
    const std::vector<uint8_t>* anchorImage(const std::shared_ptr<const SnapshotAnchor>& anchor);

    std::unique_ptr<Codec> codec_;
    std::shared_ptr<const SnapshotAnchor> latest_;
    std::vector<uint8_t> latestImage_;
    std::shared_ptr<const SnapshotAnchor> unpacked_;
    std::vector<uint8_t> unpackedImage_;
};

} // namespace kaln
