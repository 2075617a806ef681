#include "tools/pick_state.h"

#include <algorithm>

#include "tools/tool_services.h"

namespace kaln {

bool PickState::isPicked(const Element* e) const {
    return e && std::find(picks.begin(), picks.end(), e) != picks.end();
}

bool PickState::isTemporary(const Element* e) const {
    return e && std::any_of(temporaries.begin(), temporaries.end(),
                            [e](const std::unique_ptr<Element>& t) { return t.get() == e; });
}

ToolDefaults ToolDefaults::standard() {
    constexpr uint32_t BLUE = 0x00FF0000;
    constexpr uint32_t PLANE_BLUE = 0x00C08000;
    constexpr uint32_t SOLID_BLUE = 0x00C00000;
    ToolDefaults d;
    d.appearance = {{
        {0, 0, 0},             // no category
        {2, 0, 0x000000FF},    // points
        {2, 0, BLUE},          // vectors
        {2, 0, BLUE},          // segments
        {2, 0, BLUE},          // lines
        {2, 0, BLUE},          // rays
        {2, 0, BLUE},          // circles
        {2, 0, BLUE},          // arcs
        {2, -1, PLANE_BLUE},   // planes
        {-1, -1, PLANE_BLUE},  // polygons
        {-1, -1, PLANE_BLUE},  // regular polygons
        {-1, -1, SOLID_BLUE},  // regular polyhedra
        {-1, -1, SOLID_BLUE},  // spheres
        {1, 1, BLUE},          // locus curves
        {-1, -1, SOLID_BLUE},  // locus surfaces
        {0, 0, 0},             // numbers
        {0, 0, 0},             // coordinates displays
        {-1, -1, 0xFFFFFFFFu}, // texts
    }};
    d.numberColour = 0x00C0C0C0;
    d.numberFont = FontRecord{};
    d.decimals = 2;
    return d;
}

} // namespace kaln
