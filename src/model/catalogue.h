#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The type catalogue: every element type code with its kind, class, parents and code name,
// all read from the rows of model/element_types.def.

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

// The codes of model/element_types.def.
enum ElementType : int32_t {
#define ELEMENT_TYPE(name, code, ...) name = code,
#include "model/element_types.def"
#undef ELEMENT_TYPE
};

// Transformed images: code = ET_IMAGE_BASE + 10 * object + transformation.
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

// What a parent slot takes: the kinds whose data the child's computation reads there.
enum class SlotKind : uint8_t {
    None, // no such slot
    Point,
    Vector,
    Segment,
    Line,
    Ray,
    Straight, // vector, segment, line or ray
    Circle,
    Arc,
    Round, // circle or arc
    Plane,
    Polygon,
    Flat, // plane or polygon
    Sphere,
    Polyhedron,
    Number,
    Carrier, // what a point may be placed on: straight, round, flat or sphere
    Driver,  // of a locus: a point on an element or a parameter, which the locus tells apart
    // The owner of a sub-element, which keeps it right after itself.
    CoordinatesOwner,
    RegularPolygonOwner,
    PolyhedronOwner,
};

constexpr uint32_t kindBit(int32_t kind) {
    return kind >= 0 && kind <= EK_TEXT ? 1u << kind : 0u;
}

// The kinds a slot takes, one bit per kind (kindBit).
constexpr uint32_t kindsOf(SlotKind slot) {
    constexpr uint32_t STRAIGHT =
        kindBit(EK_VECTOR) | kindBit(EK_SEGMENT) | kindBit(EK_LINE) | kindBit(EK_RAY);
    constexpr uint32_t ROUND = kindBit(EK_CIRCLE) | kindBit(EK_ARC);
    constexpr uint32_t FLAT = kindBit(EK_PLANE) | kindBit(EK_POLYGON);
    switch (slot) {
    case SlotKind::None: return 0;
    case SlotKind::Point: return kindBit(EK_POINT);
    case SlotKind::Vector: return kindBit(EK_VECTOR);
    case SlotKind::Segment: return kindBit(EK_SEGMENT);
    case SlotKind::Line: return kindBit(EK_LINE);
    case SlotKind::Ray: return kindBit(EK_RAY);
    case SlotKind::Straight: return STRAIGHT;
    case SlotKind::Circle: return kindBit(EK_CIRCLE);
    case SlotKind::Arc: return kindBit(EK_ARC);
    case SlotKind::Round: return ROUND;
    case SlotKind::Plane: return kindBit(EK_PLANE);
    case SlotKind::Polygon: return kindBit(EK_POLYGON);
    case SlotKind::Flat: return FLAT;
    case SlotKind::Sphere: return kindBit(EK_SPHERE);
    case SlotKind::Polyhedron: return kindBit(EK_POLYHEDRON);
    case SlotKind::Number: return kindBit(EK_NUMBER);
    case SlotKind::Carrier: return STRAIGHT | ROUND | FLAT | kindBit(EK_SPHERE);
    case SlotKind::Driver: return kindBit(EK_POINT) | kindBit(EK_NUMBER);
    case SlotKind::CoordinatesOwner: return kindBit(EK_COORDINATES);
    case SlotKind::RegularPolygonOwner: return kindBit(EK_REGULAR_POLYGON);
    case SlotKind::PolyhedronOwner: return kindBit(EK_POLYHEDRON);
    }
    return 0;
}

constexpr bool slotAccepts(SlotKind slot, int32_t kind) {
    return (kindsOf(slot) & kindBit(kind)) != 0;
}

constexpr bool isOwnerSlot(SlotKind slot) {
    return slot == SlotKind::CoordinatesOwner || slot == SlotKind::RegularPolygonOwner ||
           slot == SlotKind::PolyhedronOwner;
}

// A parent count of VARIABLE_PARENTS means the creator gives the count.
constexpr int32_t VARIABLE_PARENTS = -1;

// The parent slots of a type: `count` slots, or VARIABLE_PARENTS slots that all take kinds[0].
struct ParentSlots {
    int32_t count = 0;
    std::array<SlotKind, 3> kinds{};

    constexpr SlotKind at(int32_t slot) const {
        if (slot < 0)
            return SlotKind::None;
        if (count == VARIABLE_PARENTS)
            return kinds[0];
        return slot < count ? kinds[static_cast<std::size_t>(slot)] : SlotKind::None;
    }
};

// One row of model/element_types.def.
struct CatalogueEntry {
    int32_t type;
    std::string_view codeName;
    ElementKind kind;
    int32_t parentCount; // VARIABLE_PARENTS for the types whose creator gives the count
    ElementClass elementClass;
    ParentSlots parents;
};

std::span<const CatalogueEntry> typeCatalogue();
const CatalogueEntry* catalogueEntry(int32_t type); // null outside the catalogue

int32_t kindOf(int32_t type);
int32_t parentCountOf(int32_t type, int32_t defaultCount);
ElementClass elementClassOf(int32_t type);

// What parent `slot` of `type` takes; SlotKind::None outside the type's slots or the catalogue.
SlotKind slotKindOf(int32_t type, int32_t slot);
// The kinds parent `slot` of `type` takes (kindBit), 0 where there is no such slot.
uint32_t admittedParentKinds(int32_t type, int32_t slot);
// Whether an element of `kind` may stand as parent `slot` of an element of `type`: the file
// reader refuses any other, and the tools build nothing else.
bool parentFits(int32_t type, int32_t slot, int32_t kind);

constexpr bool isImageType(int32_t type) {
    return type >= ET_IMAGE_BASE && type <= ET_IMAGE_LAST && (type - ET_IMAGE_BASE) % 10 <= 4;
}
constexpr int32_t imageTransformation(int32_t type) {
    return (type - ET_IMAGE_BASE) % 10;
}
constexpr int32_t imageObject(int32_t type) {
    return (type - ET_IMAGE_BASE) / 10;
}

constexpr bool isStraight(int32_t kind) {
    return kind >= EK_VECTOR && kind <= EK_RAY;
}
constexpr bool isRound(int32_t kind) {
    return kind == EK_CIRCLE || kind == EK_ARC;
}
constexpr bool isFlat(int32_t kind) {
    return kind == EK_PLANE || kind == EK_POLYGON;
}
constexpr bool isSurfaceLike(int32_t kind) {
    return kind == EK_PLANE || kind == EK_POLYGON || kind == EK_REGULAR_POLYGON ||
           kind == EK_POLYHEDRON || kind == EK_SPHERE || kind == EK_LOCUS_SURFACE;
}
constexpr bool isAnnotation(int32_t kind) {
    return kind >= EK_NUMBER && kind <= EK_TEXT;
}
constexpr bool hasShape(int32_t kind) {
    return (kind >= EK_POINT && kind <= EK_ARC) || kind == EK_LOCUS_CURVE;
}
constexpr bool hasSize(int32_t kind) {
    return (kind >= EK_POINT && kind <= EK_PLANE) || kind == EK_LOCUS_CURVE;
}
constexpr bool hasFont(int32_t kind) {
    return kind == EK_NUMBER || kind == EK_COORDINATES;
}
constexpr bool hasColour(int32_t kind) {
    return kind != EK_TEXT;
}

// The class predicates.
bool isMeasurement(int32_t type);
bool isIntersectionPoint(int32_t type);
bool isPolyhedronType(int32_t type);
// The elements a coordinates display or a compound owns and keeps right after itself: those
// whose parent is their owner.
bool isSubElementType(int32_t type);

} // namespace kaln
