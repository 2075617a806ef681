#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The type catalogue: every element type code with its kind, parent count and class.
// Kind, parent count, class and the type's code name all come from one table.

namespace kaln {

enum ElementKind : int32_t {
    EK_NONE = 0,
    EK_POINT = 1,
    EK_VECTOR = 2,
    EK_SEGMENT = 3,
    EK_LINE = 4,
    EK_RAY = 5,
    EK_CIRCLE = 6,
    EK_ARC = 7,
    EK_PLANE = 8,
    EK_POLYGON = 9,
    EK_REGULAR_POLYGON = 10,
    EK_POLYHEDRON = 11,
    EK_SPHERE = 12,
    EK_LOCUS_CURVE = 13,
    EK_LOCUS_SURFACE = 14,
    EK_NUMBER = 15,
    EK_COORDINATES = 16,
    EK_TEXT = 17,
};

// Transformed images: code = ET_IMAGE_BASE + 10 * object + transformation.
enum ElementType : int32_t {
    ET_FREE_POINT = 10000,
    ET_FIXED_POINT = 10001,
    ET_POINT_FROM_NUMBERS = 10002,
    ET_VECTOR = 10010,
    ET_SEGMENT = 10015,
    ET_LINE = 10020,
    ET_RAY = 10025,
    ET_CIRCLE_3_POINTS = 10030,
    ET_CIRCLE_AROUND_AXIS = 10031,
    ET_ARC_3_POINTS = 10045,
    ET_PLANE_3_POINTS = 10050,
    ET_POLYGON = 10055,
    ET_SPHERE = 10060,
    ET_MIDPOINT = 10070,
    ET_CIRCLE_CENTRE = 10071,
    ET_ARC_CENTRE = 10072,
    ET_MEDIATOR_PLANE = 10075,
    ET_PARALLEL_PLANE = 10080,
    ET_PERPENDICULAR_PLANE = 10081,
    ET_PARALLEL_LINE = 10085,
    ET_PERPENDICULAR_LINE = 10090,
    ET_NORMAL_LINE = 10091,
    ET_VECTOR_SUM = 10110,
    ET_COORDINATES = 10300,
    ET_COORDINATE_X = 10305,
    ET_COORDINATE_Y = 10310,
    ET_COORDINATE_Z = 10315,
    ET_DISTANCE_POINT_POINT = 10500,
    ET_DISTANCE_POINT_LINE = 10501,
    ET_DISTANCE_POINT_PLANE = 10502,
    ET_DISTANCE_LINE_LINE = 10503,
    ET_LENGTH = 10510,
    ET_CIRCUMFERENCE = 10511,
    ET_ARC_LENGTH = 10512,
    ET_PERIMETER = 10515,
    ET_ANGLE = 10520,
    ET_CIRCLE_AREA = 10525,
    ET_POLYGON_AREA = 10526,
    ET_SPHERE_AREA = 10527,
    ET_SPHERE_VOLUME = 10530,
    ET_PARAMETER = 10550,
    ET_CALCULATED_NUMBER = 10555,
    ET_REGULAR_POLYGON = 10600,
    ET_REGULAR_POLYGON_VERTEX = 10605,
    ET_POLYHEDRON_VERTEX = 10610,
    ET_TETRAHEDRON = 10700,
    ET_CUBE = 10705,
    ET_OCTAHEDRON = 10710,
    ET_DODECAHEDRON = 10715,
    ET_ICOSAHEDRON = 10720,
    ET_TETRAHEDRON_AREA = 10725,
    ET_CUBE_AREA = 10726,
    ET_OCTAHEDRON_AREA = 10727,
    ET_DODECAHEDRON_AREA = 10728,
    ET_ICOSAHEDRON_AREA = 10729,
    ET_TETRAHEDRON_VOLUME = 10730,
    ET_CUBE_VOLUME = 10731,
    ET_OCTAHEDRON_VOLUME = 10732,
    ET_DODECAHEDRON_VOLUME = 10733,
    ET_ICOSAHEDRON_VOLUME = 10734,
    ET_POINT_BY_NUMBER = 10790,
    ET_POINT_CENTRAL_SYMMETRY = 10800,
    ET_POINT_AXIAL_SYMMETRY = 10801,
    ET_POINT_PLANE_SYMMETRY = 10802,
    ET_POINT_TRANSLATION = 10803,
    ET_POINT_ROTATION = 10804,
    ET_SEGMENT_CENTRAL_SYMMETRY = 10810,
    ET_SEGMENT_AXIAL_SYMMETRY = 10811,
    ET_SEGMENT_PLANE_SYMMETRY = 10812,
    ET_SEGMENT_TRANSLATION = 10813,
    ET_SEGMENT_ROTATION = 10814,
    ET_VECTOR_CENTRAL_SYMMETRY = 10820,
    ET_VECTOR_AXIAL_SYMMETRY = 10821,
    ET_VECTOR_PLANE_SYMMETRY = 10822,
    ET_VECTOR_TRANSLATION = 10823,
    ET_VECTOR_ROTATION = 10824,
    ET_LINE_CENTRAL_SYMMETRY = 10830,
    ET_LINE_AXIAL_SYMMETRY = 10831,
    ET_LINE_PLANE_SYMMETRY = 10832,
    ET_LINE_TRANSLATION = 10833,
    ET_LINE_ROTATION = 10834,
    ET_RAY_CENTRAL_SYMMETRY = 10840,
    ET_RAY_AXIAL_SYMMETRY = 10841,
    ET_RAY_PLANE_SYMMETRY = 10842,
    ET_RAY_TRANSLATION = 10843,
    ET_RAY_ROTATION = 10844,
    ET_CIRCLE_CENTRAL_SYMMETRY = 10850,
    ET_CIRCLE_AXIAL_SYMMETRY = 10851,
    ET_CIRCLE_PLANE_SYMMETRY = 10852,
    ET_CIRCLE_TRANSLATION = 10853,
    ET_CIRCLE_ROTATION = 10854,
    ET_PLANE_CENTRAL_SYMMETRY = 10860,
    ET_PLANE_AXIAL_SYMMETRY = 10861,
    ET_PLANE_PLANE_SYMMETRY = 10862,
    ET_PLANE_TRANSLATION = 10863,
    ET_PLANE_ROTATION = 10864,
    ET_POLYGON_CENTRAL_SYMMETRY = 10870,
    ET_POLYGON_AXIAL_SYMMETRY = 10871,
    ET_POLYGON_PLANE_SYMMETRY = 10872,
    ET_POLYGON_TRANSLATION = 10873,
    ET_POLYGON_ROTATION = 10874,
    ET_SPHERE_CENTRAL_SYMMETRY = 10880,
    ET_SPHERE_AXIAL_SYMMETRY = 10881,
    ET_SPHERE_PLANE_SYMMETRY = 10882,
    ET_SPHERE_TRANSLATION = 10883,
    ET_SPHERE_ROTATION = 10884,
    ET_ARC_CENTRAL_SYMMETRY = 10890,
    ET_ARC_AXIAL_SYMMETRY = 10891,
    ET_ARC_PLANE_SYMMETRY = 10892,
    ET_ARC_TRANSLATION = 10893,
    ET_ARC_ROTATION = 10894,
    ET_PLANES_INTERSECTION_LINE = 11000,
    ET_SPHERES_INTERSECTION_CIRCLE = 11001,
    ET_PLANE_SPHERE_INTERSECTION_CIRCLE = 11002,
    ET_INTERSECTION_STRAIGHT_FLAT = 11100,
    ET_INTERSECTION_STRAIGHT_SPHERE = 11105,
    ET_INTERSECTION_STRAIGHT_STRAIGHT = 11110,
    ET_INTERSECTION_ROUND_FLAT = 11115,
    ET_INTERSECTION_ROUND_SPHERE = 11120,
    ET_INTERSECTION_ROUND_ROUND = 11125,
    ET_INTERSECTION_STRAIGHT_ROUND = 11130,
    ET_INTERSECTION_THREE_FLATS = 11135,
    ET_POINT_ON_ELEMENT = 11500,
    ET_LOCUS_OF_POINT = 11700,
    ET_LOCUS_OF_CIRCLE = 11800,
    ET_LOCUS_OF_SEGMENT = 11805,
    ET_LOCUS_OF_POINT_ON_SURFACE = 11810,
    ET_TEXT = 20000,};

constexpr int32_t ET_IMAGE_BASE = 10800;
constexpr int32_t ET_IMAGE_LAST = 10894;

enum ImageTransformation : int32_t {
    TRANSFORM_CENTRAL_SYMMETRY = 0,
    TRANSFORM_AXIAL_SYMMETRY = 1,
    TRANSFORM_PLANE_SYMMETRY = 2,
    TRANSFORM_TRANSLATION = 3,
    TRANSFORM_ROTATION = 4,
};

// The C++ class that serves a type.
enum class ElementClass : uint8_t {
    None,
    Point,
    IntersectionPoint,
    PointOnElement,
    Straight,
    Circle,
    Arc,
    Plane,
    Polygon,
    RegularPolygon,
    Polyhedron,
    Sphere,
    Locus,
    SurfaceLocus,
    Number,
    Measurement,
    Parameter,
    CalculatedNumber,
    Coordinates,
    Text,
};

// A parent count of VARIABLE_PARENTS means the creator gives the count.
constexpr int32_t VARIABLE_PARENTS = -1;

struct CatalogueEntry {
    int32_t type;
    std::string_view codeName;
    int32_t kind;
    int32_t parentCount;
    ElementClass elementClass;
};

std::span<const CatalogueEntry> typeCatalogue();
const CatalogueEntry* catalogueEntry(int32_t type); // null outside the catalogue

int32_t kindOf(int32_t type);
int32_t parentCountOf(int32_t type, int32_t defaultCount);
ElementClass elementClassOf(int32_t type);

constexpr bool isImageType(int32_t type) {
    return type >= ET_IMAGE_BASE && type <= ET_IMAGE_LAST && (type - ET_IMAGE_BASE) % 10 <= 4;
}
constexpr int32_t imageTransformation(int32_t type) { return (type - ET_IMAGE_BASE) % 10; }
constexpr int32_t imageObject(int32_t type) { return (type - ET_IMAGE_BASE) / 10; }

constexpr bool isStraight(int32_t kind) { return kind >= EK_VECTOR && kind <= EK_RAY; }
constexpr bool isRound(int32_t kind) { return kind == EK_CIRCLE || kind == EK_ARC; }
constexpr bool isFlat(int32_t kind) { return kind == EK_PLANE || kind == EK_POLYGON; }
constexpr bool isSurfaceLike(int32_t kind) {
    return kind == EK_PLANE || kind == EK_POLYGON || kind == EK_REGULAR_POLYGON ||
           kind == EK_POLYHEDRON || kind == EK_SPHERE || kind == EK_LOCUS_SURFACE;
}
constexpr bool isAnnotation(int32_t kind) { return kind >= EK_NUMBER && kind <= EK_TEXT; }
constexpr bool hasShape(int32_t kind) {
    return (kind >= EK_POINT && kind <= EK_ARC) || kind == EK_LOCUS_CURVE;
}
constexpr bool hasSize(int32_t kind) {
    return (kind >= EK_POINT && kind <= EK_PLANE) || kind == EK_LOCUS_CURVE;
}
constexpr bool hasFont(int32_t kind) { return kind == EK_NUMBER || kind == EK_COORDINATES; }
constexpr bool hasColour(int32_t kind) { return kind != EK_TEXT; }

constexpr bool isMeasurement(int32_t type) {
    return (type >= 10500 && type <= 10503) || (type >= 10510 && type <= 10512) ||
           type == 10515 || type == 10520 || (type >= 10525 && type <= 10527) ||
           type == 10530 || (type >= 10725 && type <= 10734);
}
constexpr bool isIntersectionPoint(int32_t type) {
    return type >= 11100 && type <= 11135 && type % 5 == 0;
}
constexpr bool isPolyhedronType(int32_t type) {
    return type >= ET_TETRAHEDRON && type <= ET_ICOSAHEDRON && type % 5 == 0;
}
// The elements a coordinates display or a compound owns and keeps right after itself.
constexpr bool isSubElementType(int32_t type) {
    return type == ET_COORDINATE_X || type == ET_COORDINATE_Y || type == ET_COORDINATE_Z ||
           type == ET_REGULAR_POLYGON_VERTEX || type == ET_POLYHEDRON_VERTEX;
}

} // namespace kaln
