#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "model/catalogue.h"
#include "model/element_list.h"

// The tool modes: one table gives each tool its menu command, its status prompt, its help
// topic, its cursor and the selection filter it starts with.

namespace kaln {

enum ToolMode : int32_t {
    TOOL_SELECT = 0,
    TOOL_FREE_POINT = 1,
    TOOL_INTERSECTION_POINT = 2,
    TOOL_REDEFINE_POINT = 3,
    TOOL_FIXED_POINTS = 4,
    TOOL_POINT_FROM_NUMBERS = 5,
    TOOL_VECTOR = 6,
    TOOL_SEGMENT = 7,
    TOOL_LINE = 8,
    TOOL_RAY = 9,
    TOOL_CIRCLE = 10,
    TOOL_ARC = 11,
    TOOL_INTERSECTION_LINE = 12,
    TOOL_PLANE = 13,
    TOOL_POLYGON = 14,
    TOOL_REGULAR_POLYGON = 15,
    TOOL_SPHERE = 16,
    TOOL_POLYHEDRON = 17,
    TOOL_LOCUS = 18,
    TOOL_MIDPOINT = 19,
    TOOL_CENTRE = 20,
    TOOL_MEDIATOR_PLANE = 21,
    TOOL_PARALLEL = 22,
    TOOL_PERPENDICULAR = 23,
    TOOL_VECTOR_SUM = 24,
    TOOL_CENTRAL_SYMMETRY = 25,
    TOOL_AXIAL_SYMMETRY = 26,
    TOOL_PLANE_SYMMETRY = 27,
    TOOL_TRANSLATION = 28,
    TOOL_ROTATION = 29,
    TOOL_POINT_BY_NUMBER = 30,
    TOOL_DISTANCE = 31,
    TOOL_ANGLE = 32,
    TOOL_AREA = 33,
    TOOL_VOLUME = 34,
    TOOL_COORDINATES = 35,
    TOOL_CALCULATE = 36,
    TOOL_PARAMETER = 37,
    TOOL_TEXT = 38,
    TOOL_EDIT = 39,
    TOOL_DELETE = 40,
    TOOL_HIDE_SHOW = 41,
    TOOL_PAN = 42,
    TOOL_ZOOM = 43,
    TOOL_ROTATE_VIEW = 44,
};

inline constexpr int32_t TOOL_COUNT = 45;

constexpr bool isToolMode(int32_t tool) {
    return tool >= 0 && tool < TOOL_COUNT;
}
// The navigation tools have their buttons on the second toolbar.
constexpr bool isNavigationTool(int32_t tool) {
    return tool >= TOOL_PAN && tool <= TOOL_ROTATE_VIEW;
}

// The cursor resources over a document window.
enum CursorId : int32_t {
    CURSOR_ARROW = 135,
    CURSOR_EDIT = 136,
    CURSOR_MOVE_VIEW = 138,
    CURSOR_ZOOM = 139,
    CURSOR_ROTATE_VIEW = 140,
    CURSOR_CONSTRUCTION = 142, // the cross of the construction tools
    CURSOR_TEXT = 148,
    CURSOR_DELETE = 160,
    CURSOR_HIDE_SHOW = 161,
    CURSOR_DRAG = 164, // the selection tool while an element is dragged
    CURSOR_REDEFINE = 188,
};

// A set of element kinds, one bit per kind 0-17.
struct KindSet {
    uint32_t bits = 0;

    constexpr KindSet() = default;
    constexpr KindSet(std::initializer_list<int32_t> kinds) {
        for (int32_t k : kinds)
            bits |= bit(k);
    }
    static constexpr KindSet range(int32_t first, int32_t last) {
        KindSet s;
        for (int32_t k = first; k <= last; ++k)
            s.bits |= bit(k);
        return s;
    }
    static constexpr KindSet allKinds() { return range(EK_POINT, EK_TEXT); }

    constexpr bool has(int32_t kind) const { return (bits & bit(kind)) != 0; }
    constexpr bool empty() const { return bits == 0; }
    constexpr void add(int32_t kind) { bits |= bit(kind); }
    constexpr void remove(int32_t kind) { bits &= ~bit(kind); }
    constexpr void clear() { bits = 0; }
    friend constexpr KindSet operator|(KindSet a, KindSet b) {
        KindSet s;
        s.bits = a.bits | b.bits;
        return s;
    }
    friend constexpr KindSet operator-(KindSet a, KindSet b) {
        KindSet s;
        s.bits = a.bits & ~b.bits;
        return s;
    }
    friend constexpr bool operator==(KindSet, KindSet) = default;

  private:
    static constexpr uint32_t bit(int32_t kind) {
        return kind >= 0 && kind <= EK_TEXT ? (1u << static_cast<uint32_t>(kind)) : 0u;
    }
};

// The filter and walk switches a tool starts with.
struct ToolFilter {
    KindSet kinds;
    bool intoCompounds = false;
    bool intoCoordinates = false;
};

struct ToolInfo {
    ToolMode tool;
    int32_t command;
    std::string_view menuText; // the command's text in the resource menu
    int32_t prompt;            // language text of the status bar
    int32_t helpTopic;         // help context id opened by F1
    CursorId cursor;           // over the document window
    ToolFilter filter;
};

std::span<const ToolInfo> toolTable();
// Null outside 0-44.
const ToolInfo* toolInfo(int32_t tool);

// The cursor a tool shows; the selection tool shows CURSOR_DRAG while an element is dragged,
// and a number that is no tool the arrow.
CursorId cursorOfTool(int32_t tool, bool elementDragged);

// The menu command of a tool; nothing for a number that is no tool.
std::optional<int32_t> commandOfTool(int32_t tool);
// The tool a menu command chooses.
std::optional<ToolMode> toolOfCommand(int32_t command);

// Esc: back to the selection tool, and the rotation stops. (The tools' own commands are in
// the table.)
inline constexpr int32_t CMD_ESCAPE = 32819;

// Language texts the tools show.
inline constexpr int32_t TEXT_NO_DOCUMENT = 20000;
inline constexpr int32_t TEXT_REDEFINITION_FAILED = 20410;

} // namespace kaln
