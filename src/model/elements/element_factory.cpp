/*
 * Turns a numeric element type into a heap-allocated element of the matching C++ class. Creation
 * from user input and creation while reading a file both go through createStyled, which settles
 * the parent count, has makeOfClass construct the object and then sets its style. The two routes
 * differ in the locus classes, whose sample buffers are allocated at once in the first case and
 * left to the first computation in the second. A type without a class yields null, which callers
 * must check for.
 */
#include <memory>

#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/element.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/polyhedra.h"
#include "model/elements/regular_polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "model/elements/texts.h"

namespace kaln {

namespace {

// 192 in each of the three low bytes, which is 0x00C0C0C0.
constexpr uint32_t CALCULATED_NUMBER_GREY = 192u | (192u << 8) | (192u << 16);
constexpr uint32_t NO_COLOUR = 0xFFFFFFFFu;

// The return after the switch catches an enum value that no case lists, so such a type ends as
// null just like ElementClass::None.
std::unique_ptr<Element> makeOfClass(int32_t type, int32_t parentCount, bool forReading) {
    switch (elementClassOf(type)) {
    case ElementClass::None: return nullptr;
    case ElementClass::Point: return std::make_unique<PointElement>(type, parentCount);
    case ElementClass::IntersectionPoint:
        return std::make_unique<IntersectionPointElement>(type, parentCount);
    case ElementClass::PointOnElement: return std::make_unique<PointOnElement>(type, parentCount);
    case ElementClass::Straight: return std::make_unique<StraightElement>(type, parentCount);
    case ElementClass::Circle: return std::make_unique<CircleElement>(type, parentCount);
    case ElementClass::Arc: return std::make_unique<ArcElement>(type, parentCount);
    case ElementClass::Plane: return std::make_unique<PlaneElement>(type, parentCount);
    case ElementClass::Polygon: return std::make_unique<PolygonElement>(type, parentCount);
    case ElementClass::RegularPolygon:
        return std::make_unique<RegularPolygonElement>(type, parentCount);
    case ElementClass::Polyhedron: return std::make_unique<PolyhedronElement>(type, parentCount);
    case ElementClass::Sphere: return std::make_unique<SphereElement>(type, parentCount);
    // The flag is inverted because the constructor asks whether to allocate, while this function
    // is told whether a file is being read.
    case ElementClass::Locus: return std::make_unique<LocusElement>(type, parentCount, !forReading);
    case ElementClass::SurfaceLocus:
        return std::make_unique<SurfaceLocusElement>(type, parentCount, !forReading);
    case ElementClass::Number: return std::make_unique<NumberElement>(type, parentCount);
    case ElementClass::Measurement: return std::make_unique<MeasurementElement>(type, parentCount);
    case ElementClass::Parameter: return std::make_unique<ParameterElement>(type, parentCount);
    case ElementClass::CalculatedNumber:
        return std::make_unique<CalculatedNumberElement>(type, parentCount);
    case ElementClass::Coordinates: return std::make_unique<CoordinatesElement>(type, parentCount);
    case ElementClass::Text: return std::make_unique<TextElement>(type, parentCount);
    }
    return nullptr;
}

std::unique_ptr<Element> createStyled(int32_t type, int32_t size, int32_t shape, uint32_t colour,
                                      int32_t defaultParentCount, bool forReading) {
    // The constructor gets the result of parentCountOf, not the default count itself.
    std::unique_ptr<Element> e =
        makeOfClass(type, parentCountOf(type, defaultParentCount), forReading);
    if (!e)
        return nullptr;
    e->size = size;
    e->shape = shape;
    // A text's colours live inside its rich text.
    e->colour = e->kind == EK_TEXT ? NO_COLOUR : colour;
    return e;
}

} // namespace

std::unique_ptr<Element> createElement(int32_t type, int32_t size, int32_t shape, uint32_t colour,
                                       int32_t defaultParentCount) {
    return createStyled(type, size, shape, colour, defaultParentCount, false);
}

// Size, shape and colour start at 0 here. Two types end up with another colour: text, which
// createStyled gives NO_COLOUR, and calculated numbers, which turn grey below.
std::unique_ptr<Element> createForReading(int32_t type, int32_t parentCount) {
    std::unique_ptr<Element> e = createStyled(type, 0, 0, 0, parentCount, true);
    if (e && type == ET_CALCULATED_NUMBER)
        e->colour = CALCULATED_NUMBER_GREY;
    return e;
}

// The 3 matches the numbers that CoordinatesElement::compute expects right behind it in the list.
// A polyhedron counts generated vertices and faces together, so 6 vertices and 6 faces give 12.
int subElementCount(const Element& element) {
    switch (element.kind) {
    case EK_COORDINATES: return 3;
    case EK_REGULAR_POLYGON: return static_cast<const RegularPolygonElement&>(element).sideCount;
    case EK_POLYHEDRON: {
        const auto& p = static_cast<const PolyhedronElement&>(element);
        return p.generatedVertexCount + p.faceCount;
    }
    default: return 0;
    }
}

} // namespace kaln
