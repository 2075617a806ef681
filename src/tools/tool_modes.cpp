/*
 * Holds one compile-time row per tool and answers lookups on it in both directions. Going from a
 * tool number to its row is a plain array index, which holds because a static_assert proves that
 * row i describes tool i. Going from a menu command to its tool is a linear scan, because the
 * commands follow no such order. The kind sets and the filter helper serve to write the rows'
 * starting filters. The table is constant, so pointers and spans into it stay valid for the whole
 * run.
 */
#include "tools/tool_modes.h"

#include <array>

namespace kaln {

namespace {

constexpr KindSet NONE{};
constexpr KindSet ALL = KindSet::allKinds();
constexpr KindSet POINTS{EK_POINT};
// A range goes by the numeric values of the kinds, so this takes in every kind numbered from
// EK_POINT through EK_RAY. Renumbering the kinds would silently change what these tools accept.
constexpr KindSet POINTS_AND_STRAIGHTS = KindSet::range(EK_POINT, EK_RAY);

constexpr ToolFilter filter(KindSet kinds, WalkInto into = {}) {
    // The two switches are passed by name because their orders differ: ToolFilter declares
    // compounds before coordinates, while WalkInto has coordinates first, as the initializer of
    // BOTH shows. Copying them by position would swap them.
    return {kinds, into.compounds, into.coordinates};
}

constexpr WalkInto COMPOUNDS{.compounds = true};
constexpr WalkInto COORDINATES{.coordinates = true};
constexpr WalkInto BOTH{.coordinates = true, .compounds = true};

// Rows must stand in ToolMode order. The filter in a row is the one in force before the first
// pick; the construction steps narrow it afterwards. A new tool needs its row here at the matching
// index as well as a larger TOOL_COUNT.
constexpr std::array<ToolInfo, TOOL_COUNT> TOOLS{{
    {TOOL_SELECT, 5000, "Seleccionar", 10500, 1001, CURSOR_ARROW, filter(ALL)},
    {TOOL_FREE_POINT, 5010, "Punto libre", 10550, 2001, CURSOR_CONSTRUCTION,
     filter(NONE, COMPOUNDS)},
    {TOOL_INTERSECTION_POINT, 5070, "Punto de intersección", 10551, 2002, CURSOR_CONSTRUCTION,
     filter(KindSet::range(EK_VECTOR, EK_POLYGON) | KindSet{EK_SPHERE}, COMPOUNDS)},
    {TOOL_REDEFINE_POINT, 5005, "Redefinir punto", 10510, 8005, CURSOR_REDEFINE, filter(POINTS)},
    {TOOL_FIXED_POINTS, 5011, "Representar puntos...", 10555, 2003, CURSOR_ARROW, filter(NONE)},
    {TOOL_POINT_FROM_NUMBERS, 5012, "Punto con coordenadas", 10556, 2004, CURSOR_CONSTRUCTION,
     filter({EK_NUMBER}, COORDINATES)},
    {TOOL_VECTOR, 5016, "Vector", 10565, 3001, CURSOR_CONSTRUCTION, filter(POINTS, COMPOUNDS)},
    {TOOL_SEGMENT, 5015, "Segmento", 10560, 3002, CURSOR_CONSTRUCTION, filter(POINTS, COMPOUNDS)},
    {TOOL_LINE, 5017, "Recta", 10570, 3003, CURSOR_CONSTRUCTION, filter(POINTS, COMPOUNDS)},
    {TOOL_RAY, 5018, "Semirrecta", 10575, 3004, CURSOR_CONSTRUCTION, filter(POINTS, COMPOUNDS)},
    {TOOL_CIRCLE, 5019, "Circunferencia", 10580, 3005, CURSOR_CONSTRUCTION,
     filter(POINTS_AND_STRAIGHTS, COMPOUNDS)},
    {TOOL_ARC, 5056, "Arco", 10581, 3007, CURSOR_CONSTRUCTION, filter(POINTS, COMPOUNDS)},
    {TOOL_INTERSECTION_LINE, 5075, "Línea de intersección", 10585, 3006, CURSOR_CONSTRUCTION,
     filter({EK_PLANE, EK_SPHERE})},
    {TOOL_PLANE, 5020, "Plano", 10590, 4001, CURSOR_CONSTRUCTION, filter(POINTS, COMPOUNDS)},
    {TOOL_POLYGON, 5021, "Polígono", 10595, 4002, CURSOR_CONSTRUCTION, filter(POINTS, COMPOUNDS)},
    {TOOL_REGULAR_POLYGON, 5023, "Polígono regular", 10600, 4003, CURSOR_CONSTRUCTION,
     filter(POINTS_AND_STRAIGHTS, COMPOUNDS)},
    {TOOL_SPHERE, 5022, "Esfera", 10605, 4004, CURSOR_CONSTRUCTION, filter(POINTS, COMPOUNDS)},
    {TOOL_POLYHEDRON, 5024, "Poliedro regular", 10610, 4005, CURSOR_CONSTRUCTION,
     filter(POINTS_AND_STRAIGHTS, COMPOUNDS)},
    {TOOL_LOCUS, 5025, "Lugar geométrico", 10770, 4500, CURSOR_CONSTRUCTION,
     filter({EK_POINT, EK_VECTOR, EK_SEGMENT, EK_CIRCLE}, BOTH)},
    {TOOL_MIDPOINT, 5050, "Punto medio", 10700, 5001, CURSOR_CONSTRUCTION,
     filter(POINTS, COMPOUNDS)},
    {TOOL_CENTRE, 5054, "Centro de circunferencia", 10701, 5005, CURSOR_CONSTRUCTION,
     filter({EK_CIRCLE, EK_ARC})},
    {TOOL_MEDIATOR_PLANE, 5051, "Plano mediador", 10705, 5002, CURSOR_CONSTRUCTION,
     filter(POINTS, COMPOUNDS)},
    {TOOL_PARALLEL, 5052, "Paralela", 10710, 5003, CURSOR_CONSTRUCTION,
     filter(POINTS_AND_STRAIGHTS | KindSet{EK_PLANE, EK_POLYGON}, COMPOUNDS)},
    {TOOL_PERPENDICULAR, 5053, "Perpendicular", 10715, 5004, CURSOR_CONSTRUCTION,
     filter(POINTS_AND_STRAIGHTS | KindSet{EK_PLANE, EK_POLYGON}, COMPOUNDS)},
    {TOOL_VECTOR_SUM, 5055, "Vector suma", 10716, 5006, CURSOR_CONSTRUCTION,
     filter({EK_VECTOR}, COMPOUNDS)},
    {TOOL_CENTRAL_SYMMETRY, 5060, "Simetría central", 10720, 6001, CURSOR_CONSTRUCTION,
     filter(KindSet::range(EK_POINT, EK_POLYGON) | KindSet{EK_SPHERE}, BOTH)},
    {TOOL_AXIAL_SYMMETRY, 5061, "Simetría axial", 10725, 6002, CURSOR_CONSTRUCTION,
     filter(KindSet::range(EK_POINT, EK_POLYGON) | KindSet{EK_SPHERE}, BOTH)},
    {TOOL_PLANE_SYMMETRY, 5062, "Simetría respecto a un plano", 10730, 6003, CURSOR_CONSTRUCTION,
     filter(KindSet::range(EK_POINT, EK_POLYGON) | KindSet{EK_SPHERE}, BOTH)},
    {TOOL_TRANSLATION, 5063, "Traslación", 10735, 6004, CURSOR_CONSTRUCTION,
     filter(KindSet::range(EK_POINT, EK_POLYGON) | KindSet{EK_SPHERE}, BOTH)},
    {TOOL_ROTATION, 5064, "Rotación", 10740, 6005, CURSOR_CONSTRUCTION,
     filter(KindSet::range(EK_POINT, EK_POLYGON) | KindSet{EK_SPHERE}, BOTH)},
    {TOOL_POINT_BY_NUMBER, 5065, "Punto desplazado según número", 10745, 6010, CURSOR_CONSTRUCTION,
     filter(POINTS, BOTH)},
    {TOOL_DISTANCE, 5210, "Longitud/Distancia", 10820, 7001, CURSOR_CONSTRUCTION,
     filter(KindSet::range(EK_POINT, EK_LINE) | KindSet::range(EK_CIRCLE, EK_POLYGON), COMPOUNDS)},
    {TOOL_ANGLE, 5215, "Angulo", 10825, 7002, CURSOR_CONSTRUCTION, filter(POINTS, COMPOUNDS)},
    {TOOL_AREA, 5220, "Area", 10830, 7003, CURSOR_CONSTRUCTION,
     filter({EK_CIRCLE, EK_POLYGON, EK_REGULAR_POLYGON, EK_POLYHEDRON, EK_SPHERE})},
    {TOOL_VOLUME, 5225, "Volumen", 10835, 7004, CURSOR_CONSTRUCTION,
     filter({EK_POLYHEDRON, EK_SPHERE})},
    {TOOL_COORDINATES, 5013, "Coordenadas", 10870, 2005, CURSOR_CONSTRUCTION,
     filter(POINTS, COMPOUNDS)},
    {TOOL_CALCULATE, 5200, "Calcular", 10850, 7010, CURSOR_ARROW, filter({EK_NUMBER}, COORDINATES)},
    {TOOL_PARAMETER, 5205, "Parámetro", 10855, 7011, CURSOR_ARROW,
     filter({EK_NUMBER}, COORDINATES)},
    {TOOL_TEXT, 5900, "Texto", 10950, 8001, CURSOR_TEXT, filter(NONE)},
    {TOOL_EDIT, 5950, "Editar elemento", 10900, 8002, CURSOR_EDIT,
     filter(ALL - KindSet{EK_REGULAR_POLYGON, EK_POLYHEDRON}, COMPOUNDS)},
    {TOOL_DELETE, 5940, "Eliminar elemento", 10910, 8003, CURSOR_DELETE, filter(ALL)},
    {TOOL_HIDE_SHOW, 5945, "Ocultar/Ver", 10915, 8004, CURSOR_HIDE_SHOW,
     filter(ALL - KindSet{EK_REGULAR_POLYGON, EK_POLYHEDRON}, COMPOUNDS)},
    {TOOL_PAN, 5100, "Mover pantalla", 10045, 1002, CURSOR_MOVE_VIEW, filter(NONE)},
    {TOOL_ZOOM, 5101, "Zoom", 10046, 1003, CURSOR_ZOOM, filter(NONE)},
    {TOOL_ROTATE_VIEW, 5102, "Rotar vista", 10047, 1004, CURSOR_ROTATE_VIEW, filter(NONE)},
}};

// Catches a forgotten row as well as a misplaced one. If the last row were missing, the array
// would fill element 44 with zeros, its tool would read 0 instead of 44, and the build would stop.
constexpr bool tableInToolOrder() {
    for (int32_t i = 0; i < TOOL_COUNT; ++i)
        if (TOOLS[static_cast<std::size_t>(i)].tool != i)
            return false;
    return true;
}
static_assert(tableInToolOrder(), "the tool table is indexed by tool number");

} // namespace

std::span<const ToolInfo> toolTable() {
    return TOOLS;
}

const ToolInfo* toolInfo(int32_t tool) {
    // The range test has to come before the cast: -1 converted to size_t would become a huge
    // index. Number 44 gives the last row, 45 gives null.
    return isToolMode(tool) ? &TOOLS[static_cast<std::size_t>(tool)] : nullptr;
}

CursorId cursorOfTool(int32_t tool, bool elementDragged) {
    // Tested before the table because dragging changes the cursor of the selection tool alone;
    // every other tool ignores elementDragged and keeps its row's cursor.
    if (tool == TOOL_SELECT && elementDragged)
        return CURSOR_DRAG;
    const ToolInfo* info = toolInfo(tool);
    return info ? info->cursor : CURSOR_ARROW;
}

std::optional<int32_t> commandOfTool(int32_t tool) {
    if (const ToolInfo* info = toolInfo(tool))
        return info->command;
    return std::nullopt;
}

std::optional<ToolMode> toolOfCommand(int32_t command) {
    // The commands in the table are all different, so the first match is the only one and this
    // undoes commandOfTool: tool 2 gives 5070, and 5070 gives tool 2 again. A command without a
    // row, such as CMD_ESCAPE, falls through to nothing.
    for (const ToolInfo& info : TOOLS)
        if (info.command == command)
            return info.tool;
    return std::nullopt;
}

} // namespace kaln
