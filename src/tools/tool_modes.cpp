#include "tools/tool_modes.h"

#include <array>

namespace kaln {

namespace {

constexpr KindSet NONE{};
constexpr KindSet ALL = KindSet::allKinds();
constexpr KindSet POINTS{EK_POINT};
constexpr KindSet POINTS_AND_STRAIGHTS = KindSet::range(EK_POINT, EK_RAY);

// Filter, into compounds, into coordinates.
constexpr ToolFilter filter(KindSet kinds, bool compounds, bool coordinates) {
    return {kinds, compounds, coordinates};
}

constexpr std::array<ToolInfo, TOOL_COUNT> TOOLS{{
    {TOOL_SELECT, 5000, "Seleccionar", 10500, 1001, filter(ALL, false, false)},
    {TOOL_FREE_POINT, 5010, "Punto libre", 10550, 2001, filter(NONE, true, false)},
    {TOOL_INTERSECTION_POINT, 5070, "Punto de intersección", 10551, 2002,
     filter(KindSet::range(EK_VECTOR, EK_POLYGON) | KindSet{EK_SPHERE}, true, false)},
    {TOOL_REDEFINE_POINT, 5005, "Redefinir punto", 10510, 8005, filter(POINTS, false, false)},
    {TOOL_FIXED_POINTS, 5011, "Representar puntos...", 10555, 2003, filter(NONE, false, false)},
    {TOOL_POINT_FROM_NUMBERS, 5012, "Punto con coordenadas", 10556, 2004,
     filter({EK_NUMBER}, false, true)},
    {TOOL_VECTOR, 5016, "Vector", 10565, 3001, filter(POINTS, true, false)},
    {TOOL_SEGMENT, 5015, "Segmento", 10560, 3002, filter(POINTS, true, false)},
    {TOOL_LINE, 5017, "Recta", 10570, 3003, filter(POINTS, true, false)},
    {TOOL_RAY, 5018, "Semirrecta", 10575, 3004, filter(POINTS, true, false)},
    {TOOL_CIRCLE, 5019, "Circunferencia", 10580, 3005, filter(POINTS_AND_STRAIGHTS, true, false)},
    {TOOL_ARC, 5056, "Arco", 10581, 3007, filter(POINTS, true, false)},
    {TOOL_INTERSECTION_LINE, 5075, "Línea de intersección", 10585, 3006,
     filter({EK_PLANE, EK_SPHERE}, false, false)},
    {TOOL_PLANE, 5020, "Plano", 10590, 4001, filter(POINTS, true, false)},
    {TOOL_POLYGON, 5021, "Polígono", 10595, 4002, filter(POINTS, true, false)},
    {TOOL_REGULAR_POLYGON, 5023, "Polígono regular", 10600, 4003,
     filter(POINTS_AND_STRAIGHTS, true, false)},
    {TOOL_SPHERE, 5022, "Esfera", 10605, 4004, filter(POINTS, true, false)},
    {TOOL_POLYHEDRON, 5024, "Poliedro regular", 10610, 4005,
     filter(POINTS_AND_STRAIGHTS, true, false)},
    {TOOL_LOCUS, 5025, "Lugar geométrico", 10770, 4500,
     filter({EK_POINT, EK_VECTOR, EK_SEGMENT, EK_CIRCLE}, true, true)},
    {TOOL_MIDPOINT, 5050, "Punto medio", 10700, 5001, filter(POINTS, true, false)},
    {TOOL_CENTRE, 5054, "Centro de circunferencia", 10701, 5005,
     filter({EK_CIRCLE, EK_ARC}, false, false)},
    {TOOL_MEDIATOR_PLANE, 5051, "Plano mediador", 10705, 5002, filter(POINTS, true, false)},
    {TOOL_PARALLEL, 5052, "Paralela", 10710, 5003,
     filter(POINTS_AND_STRAIGHTS | KindSet{EK_PLANE, EK_POLYGON}, true, false)},
    {TOOL_PERPENDICULAR, 5053, "Perpendicular", 10715, 5004,
     filter(POINTS_AND_STRAIGHTS | KindSet{EK_PLANE, EK_POLYGON}, true, false)},
    {TOOL_VECTOR_SUM, 5055, "Vector suma", 10716, 5006, filter({EK_VECTOR}, true, false)},
    {TOOL_CENTRAL_SYMMETRY, 5060, "Simetría central", 10720, 6001,
     filter(KindSet::range(EK_POINT, EK_POLYGON) | KindSet{EK_SPHERE}, true, true)},
    {TOOL_AXIAL_SYMMETRY, 5061, "Simetría axial", 10725, 6002,
     filter(KindSet::range(EK_POINT, EK_POLYGON) | KindSet{EK_SPHERE}, true, true)},
    {TOOL_PLANE_SYMMETRY, 5062, "Simetría respecto a un plano", 10730, 6003,
     filter(KindSet::range(EK_POINT, EK_POLYGON) | KindSet{EK_SPHERE}, true, true)},
    {TOOL_TRANSLATION, 5063, "Traslación", 10735, 6004,
     filter(KindSet::range(EK_POINT, EK_POLYGON) | KindSet{EK_SPHERE}, true, true)},
    {TOOL_ROTATION, 5064, "Rotación", 10740, 6005,
     filter(KindSet::range(EK_POINT, EK_POLYGON) | KindSet{EK_SPHERE}, true, true)},
    {TOOL_POINT_BY_NUMBER, 5065, "Punto desplazado según número", 10745, 6010,
     filter(POINTS, true, true)},
    {TOOL_DISTANCE, 5210, "Longitud/Distancia", 10820, 7001,
     filter(KindSet::range(EK_POINT, EK_LINE) | KindSet::range(EK_CIRCLE, EK_POLYGON), true,
            false)},
    {TOOL_ANGLE, 5215, "Angulo", 10825, 7002, filter(POINTS, true, false)},
    {TOOL_AREA, 5220, "Area", 10830, 7003,
     filter({EK_CIRCLE, EK_POLYGON, EK_REGULAR_POLYGON, EK_POLYHEDRON, EK_SPHERE}, false, false)},
    {TOOL_VOLUME, 5225, "Volumen", 10835, 7004, filter({EK_POLYHEDRON, EK_SPHERE}, false, false)},
    {TOOL_COORDINATES, 5013, "Coordenadas", 10870, 2005, filter(POINTS, true, false)},
    {TOOL_CALCULATE, 5200, "Calcular", 10850, 7010, filter({EK_NUMBER}, false, true)},
    {TOOL_PARAMETER, 5205, "Parámetro", 10855, 7011, filter({EK_NUMBER}, false, true)},
    {TOOL_TEXT, 5900, "Texto", 10950, 8001, filter(NONE, false, false)},
    {TOOL_EDIT, 5950, "Editar elemento", 10900, 8002,
     filter(ALL - KindSet{EK_REGULAR_POLYGON, EK_POLYHEDRON}, true, false)},
    {TOOL_DELETE, 5940, "Eliminar elemento", 10910, 8003, filter(ALL, false, false)},
    {TOOL_HIDE_SHOW, 5945, "Ocultar/Ver", 10915, 8004,
     filter(ALL - KindSet{EK_REGULAR_POLYGON, EK_POLYHEDRON}, true, false)},
    {TOOL_PAN, 5100, "Mover pantalla", 10045, 1002, filter(NONE, false, false)},
    {TOOL_ZOOM, 5101, "Zoom", 10046, 1003, filter(NONE, false, false)},
    {TOOL_ROTATE_VIEW, 5102, "Rotar vista", 10047, 1004, filter(NONE, false, false)},
}};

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
    return isToolMode(tool) ? &TOOLS[static_cast<std::size_t>(tool)] : nullptr;
}

std::optional<int32_t> commandOfTool(int32_t tool) {
    if (const ToolInfo* info = toolInfo(tool))
        return info->command;
    return std::nullopt;
}

std::optional<ToolMode> toolOfCommand(int32_t command) {
    for (const ToolInfo& info : TOOLS)
        if (info.command == command)
            return info.tool;
    return std::nullopt;
}

} // namespace kaln
