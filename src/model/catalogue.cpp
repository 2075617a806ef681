#include "model/catalogue.h"

#include <algorithm>
#include <array>

namespace kaln {

namespace {

// Sorted by type code, so lookups can bisect.
constexpr std::array kCatalogue = std::to_array<CatalogueEntry>({
    {10000, "ET_FREE_POINT", 1, 0, ElementClass::Point},
    {10001, "ET_FIXED_POINT", 1, 0, ElementClass::Point},
    {10002, "ET_POINT_FROM_NUMBERS", 1, 3, ElementClass::Point},
    {10010, "ET_VECTOR", 2, 2, ElementClass::Straight},
    {10015, "ET_SEGMENT", 3, 2, ElementClass::Straight},
    {10020, "ET_LINE", 4, 2, ElementClass::Straight},
    {10025, "ET_RAY", 5, 2, ElementClass::Straight},
    {10030, "ET_CIRCLE_3_POINTS", 6, 3, ElementClass::Circle},
    {10031, "ET_CIRCLE_AROUND_AXIS", 6, 2, ElementClass::Circle},
    {10045, "ET_ARC_3_POINTS", 7, 3, ElementClass::Arc},
    {10050, "ET_PLANE_3_POINTS", 8, 3, ElementClass::Plane},
    {10055, "ET_POLYGON", 9, -1, ElementClass::Polygon},
    {10060, "ET_SPHERE", 12, 2, ElementClass::Sphere},
    {10070, "ET_MIDPOINT", 1, 2, ElementClass::Point},
    {10071, "ET_CIRCLE_CENTRE", 1, 1, ElementClass::Point},
    {10072, "ET_ARC_CENTRE", 1, 1, ElementClass::Point},
    {10075, "ET_MEDIATOR_PLANE", 8, 2, ElementClass::Plane},
    {10080, "ET_PARALLEL_PLANE", 8, 2, ElementClass::Plane},
    {10081, "ET_PERPENDICULAR_PLANE", 8, 2, ElementClass::Plane},
    {10085, "ET_PARALLEL_LINE", 4, 2, ElementClass::Straight},
    {10090, "ET_PERPENDICULAR_LINE", 4, 2, ElementClass::Straight},
    {10091, "ET_NORMAL_LINE", 4, 2, ElementClass::Straight},
    {10110, "ET_VECTOR_SUM", 2, 3, ElementClass::Straight},
    {10300, "ET_COORDINATES", 16, 1, ElementClass::Coordinates},
    {10305, "ET_COORDINATE_X", 15, 1, ElementClass::Number},
    {10310, "ET_COORDINATE_Y", 15, 1, ElementClass::Number},
    {10315, "ET_COORDINATE_Z", 15, 1, ElementClass::Number},
    {10500, "ET_DISTANCE_POINT_POINT", 15, 2, ElementClass::Measurement},
    {10501, "ET_DISTANCE_POINT_LINE", 15, 2, ElementClass::Measurement},
    {10502, "ET_DISTANCE_POINT_PLANE", 15, 2, ElementClass::Measurement},
    {10503, "ET_DISTANCE_LINE_LINE", 15, 2, ElementClass::Measurement},
    {10510, "ET_LENGTH", 15, 1, ElementClass::Measurement},
    {10511, "ET_CIRCUMFERENCE", 15, 1, ElementClass::Measurement},
    {10512, "ET_ARC_LENGTH", 15, 1, ElementClass::Measurement},
    {10515, "ET_PERIMETER", 15, 1, ElementClass::Measurement},
    {10520, "ET_ANGLE", 15, 3, ElementClass::Measurement},
    {10525, "ET_CIRCLE_AREA", 15, 1, ElementClass::Measurement},
    {10526, "ET_POLYGON_AREA", 15, 1, ElementClass::Measurement},
    {10527, "ET_SPHERE_AREA", 15, 1, ElementClass::Measurement},
    {10530, "ET_SPHERE_VOLUME", 15, 1, ElementClass::Measurement},
    {10550, "ET_PARAMETER", 15, 0, ElementClass::Parameter},
    {10555, "ET_CALCULATED_NUMBER", 15, -1, ElementClass::CalculatedNumber},
    {10600, "ET_REGULAR_POLYGON", 10, 2, ElementClass::RegularPolygon},
    {10605, "ET_REGULAR_POLYGON_VERTEX", 1, 1, ElementClass::Point},
    {10610, "ET_POLYHEDRON_VERTEX", 1, 1, ElementClass::Point},
    {10700, "ET_TETRAHEDRON", 11, 2, ElementClass::Polyhedron},
    {10705, "ET_CUBE", 11, 2, ElementClass::Polyhedron},
    {10710, "ET_OCTAHEDRON", 11, 2, ElementClass::Polyhedron},
    {10715, "ET_DODECAHEDRON", 11, 2, ElementClass::Polyhedron},
    {10720, "ET_ICOSAHEDRON", 11, 2, ElementClass::Polyhedron},
    {10725, "ET_TETRAHEDRON_AREA", 15, 1, ElementClass::Measurement},
    {10726, "ET_CUBE_AREA", 15, 1, ElementClass::Measurement},
    {10727, "ET_OCTAHEDRON_AREA", 15, 1, ElementClass::Measurement},
    {10728, "ET_DODECAHEDRON_AREA", 15, 1, ElementClass::Measurement},
    {10729, "ET_ICOSAHEDRON_AREA", 15, 1, ElementClass::Measurement},
    {10730, "ET_TETRAHEDRON_VOLUME", 15, 1, ElementClass::Measurement},
    {10731, "ET_CUBE_VOLUME", 15, 1, ElementClass::Measurement},
    {10732, "ET_OCTAHEDRON_VOLUME", 15, 1, ElementClass::Measurement},
    {10733, "ET_DODECAHEDRON_VOLUME", 15, 1, ElementClass::Measurement},
    {10734, "ET_ICOSAHEDRON_VOLUME", 15, 1, ElementClass::Measurement},
    {10790, "ET_POINT_BY_NUMBER", 1, 3, ElementClass::Point},
    {10800, "ET_POINT_CENTRAL_SYMMETRY", 1, 2, ElementClass::Point},
    {10801, "ET_POINT_AXIAL_SYMMETRY", 1, 2, ElementClass::Point},
    {10802, "ET_POINT_PLANE_SYMMETRY", 1, 2, ElementClass::Point},
    {10803, "ET_POINT_TRANSLATION", 1, 2, ElementClass::Point},
    {10804, "ET_POINT_ROTATION", 1, 3, ElementClass::Point},
    {10810, "ET_SEGMENT_CENTRAL_SYMMETRY", 3, 2, ElementClass::Straight},
    {10811, "ET_SEGMENT_AXIAL_SYMMETRY", 3, 2, ElementClass::Straight},
    {10812, "ET_SEGMENT_PLANE_SYMMETRY", 3, 2, ElementClass::Straight},
    {10813, "ET_SEGMENT_TRANSLATION", 3, 2, ElementClass::Straight},
    {10814, "ET_SEGMENT_ROTATION", 3, 3, ElementClass::Straight},
    {10820, "ET_VECTOR_CENTRAL_SYMMETRY", 2, 2, ElementClass::Straight},
    {10821, "ET_VECTOR_AXIAL_SYMMETRY", 2, 2, ElementClass::Straight},
    {10822, "ET_VECTOR_PLANE_SYMMETRY", 2, 2, ElementClass::Straight},
    {10823, "ET_VECTOR_TRANSLATION", 2, 2, ElementClass::Straight},
    {10824, "ET_VECTOR_ROTATION", 2, 3, ElementClass::Straight},
    {10830, "ET_LINE_CENTRAL_SYMMETRY", 4, 2, ElementClass::Straight},
    {10831, "ET_LINE_AXIAL_SYMMETRY", 4, 2, ElementClass::Straight},
    {10832, "ET_LINE_PLANE_SYMMETRY", 4, 2, ElementClass::Straight},
    {10833, "ET_LINE_TRANSLATION", 4, 2, ElementClass::Straight},
    {10834, "ET_LINE_ROTATION", 4, 3, ElementClass::Straight},
    {10840, "ET_RAY_CENTRAL_SYMMETRY", 5, 2, ElementClass::Straight},
    {10841, "ET_RAY_AXIAL_SYMMETRY", 5, 2, ElementClass::Straight},
    {10842, "ET_RAY_PLANE_SYMMETRY", 5, 2, ElementClass::Straight},
    {10843, "ET_RAY_TRANSLATION", 5, 2, ElementClass::Straight},
    {10844, "ET_RAY_ROTATION", 5, 3, ElementClass::Straight},
    {10850, "ET_CIRCLE_CENTRAL_SYMMETRY", 6, 2, ElementClass::Circle},
    {10851, "ET_CIRCLE_AXIAL_SYMMETRY", 6, 2, ElementClass::Circle},
    {10852, "ET_CIRCLE_PLANE_SYMMETRY", 6, 2, ElementClass::Circle},
    {10853, "ET_CIRCLE_TRANSLATION", 6, 2, ElementClass::Circle},
    {10854, "ET_CIRCLE_ROTATION", 6, 3, ElementClass::Circle},
    {10860, "ET_PLANE_CENTRAL_SYMMETRY", 8, 2, ElementClass::Plane},
    {10861, "ET_PLANE_AXIAL_SYMMETRY", 8, 2, ElementClass::Plane},
    {10862, "ET_PLANE_PLANE_SYMMETRY", 8, 2, ElementClass::Plane},
    {10863, "ET_PLANE_TRANSLATION", 8, 2, ElementClass::Plane},
    {10864, "ET_PLANE_ROTATION", 8, 3, ElementClass::Plane},
    {10870, "ET_POLYGON_CENTRAL_SYMMETRY", 9, 2, ElementClass::Polygon},
    {10871, "ET_POLYGON_AXIAL_SYMMETRY", 9, 2, ElementClass::Polygon},
    {10872, "ET_POLYGON_PLANE_SYMMETRY", 9, 2, ElementClass::Polygon},
    {10873, "ET_POLYGON_TRANSLATION", 9, 2, ElementClass::Polygon},
    {10874, "ET_POLYGON_ROTATION", 9, 3, ElementClass::Polygon},
    {10880, "ET_SPHERE_CENTRAL_SYMMETRY", 12, 2, ElementClass::Sphere},
    {10881, "ET_SPHERE_AXIAL_SYMMETRY", 12, 2, ElementClass::Sphere},
    {10882, "ET_SPHERE_PLANE_SYMMETRY", 12, 2, ElementClass::Sphere},
    {10883, "ET_SPHERE_TRANSLATION", 12, 2, ElementClass::Sphere},
    {10884, "ET_SPHERE_ROTATION", 12, 3, ElementClass::Sphere},
    {10890, "ET_ARC_CENTRAL_SYMMETRY", 7, 2, ElementClass::Arc},
    {10891, "ET_ARC_AXIAL_SYMMETRY", 7, 2, ElementClass::Arc},
    {10892, "ET_ARC_PLANE_SYMMETRY", 7, 2, ElementClass::Arc},
    {10893, "ET_ARC_TRANSLATION", 7, 2, ElementClass::Arc},
    {10894, "ET_ARC_ROTATION", 7, 3, ElementClass::Arc},
    {11000, "ET_PLANES_INTERSECTION_LINE", 4, 2, ElementClass::Straight},
    {11001, "ET_SPHERES_INTERSECTION_CIRCLE", 6, 2, ElementClass::Circle},
    {11002, "ET_PLANE_SPHERE_INTERSECTION_CIRCLE", 6, 2, ElementClass::Circle},
    {11100, "ET_INTERSECTION_STRAIGHT_FLAT", 1, 2, ElementClass::IntersectionPoint},
    {11105, "ET_INTERSECTION_STRAIGHT_SPHERE", 1, 2, ElementClass::IntersectionPoint},
    {11110, "ET_INTERSECTION_STRAIGHT_STRAIGHT", 1, 2, ElementClass::IntersectionPoint},
    {11115, "ET_INTERSECTION_ROUND_FLAT", 1, 2, ElementClass::IntersectionPoint},
    {11120, "ET_INTERSECTION_ROUND_SPHERE", 1, 2, ElementClass::IntersectionPoint},
    {11125, "ET_INTERSECTION_ROUND_ROUND", 1, 2, ElementClass::IntersectionPoint},
    {11130, "ET_INTERSECTION_STRAIGHT_ROUND", 1, 2, ElementClass::IntersectionPoint},
    {11135, "ET_INTERSECTION_THREE_FLATS", 1, 3, ElementClass::IntersectionPoint},
    {11500, "ET_POINT_ON_ELEMENT", 1, 1, ElementClass::PointOnElement},
    {11700, "ET_LOCUS_OF_POINT", 13, 2, ElementClass::Locus},
    {11800, "ET_LOCUS_OF_CIRCLE", 14, 2, ElementClass::Locus},
    {11805, "ET_LOCUS_OF_SEGMENT", 14, 2, ElementClass::Locus},
    {11810, "ET_LOCUS_OF_POINT_ON_SURFACE", 14, 2, ElementClass::SurfaceLocus},
    {20000, "ET_TEXT", 17, 0, ElementClass::Text},});

static_assert(std::is_sorted(kCatalogue.begin(), kCatalogue.end(),
                             [](const CatalogueEntry& a, const CatalogueEntry& b) {
                                 return a.type < b.type;
                             }));

} // namespace

std::span<const CatalogueEntry> typeCatalogue() { return kCatalogue; }

const CatalogueEntry* catalogueEntry(int32_t type) {
    auto it = std::lower_bound(kCatalogue.begin(), kCatalogue.end(), type,
                               [](const CatalogueEntry& e, int32_t t) { return e.type < t; });
    if (it == kCatalogue.end() || it->type != type)
        return nullptr;
    return &*it;
}

int32_t kindOf(int32_t type) {
    const CatalogueEntry* e = catalogueEntry(type);
    return e ? e->kind : EK_NONE;
}

int32_t parentCountOf(int32_t type, int32_t defaultCount) {
    const CatalogueEntry* e = catalogueEntry(type);
    if (!e)
        return 0;
    return e->parentCount == VARIABLE_PARENTS ? defaultCount : e->parentCount;
}

ElementClass elementClassOf(int32_t type) {
    const CatalogueEntry* e = catalogueEntry(type);
    return e ? e->elementClass : ElementClass::None;
}

} // namespace kaln
