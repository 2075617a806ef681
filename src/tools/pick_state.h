#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/list_edits.h"
#include "tools/tool_modes.h"

namespace kaln {

// The picks hold at most this many elements (only a polygon gets near it).
inline constexpr std::size_t MAX_PICKS = 998;

// The picking state of the current tool: one per application, shared by all documents and
// reset by every tool change. The 3D cursor it works with is the active window's (see
// Interaction), which every tool change resets as well.
class PickState {
  public:
    ToolMode tool = TOOL_SELECT;
    int32_t pickCount = 0;
    KindSet kindFilter;
    bool intoCoordinates = false;
    bool intoCompounds = false;
    // The picked elements in pick order; never the same element twice.
    std::vector<Element*> picks;
    // Points made by picking on the fly that no list owns yet; they enter the list with the
    // element they help to build, or go with the pick state.
    NewElements temporaries;

    bool admits(int32_t kind) const { return kindFilter.has(kind); }
    bool isPicked(const Element* e) const;
    bool isTemporary(const Element* e) const;
};

} // namespace kaln
