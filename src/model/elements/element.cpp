#include "model/elements/element.h"

#include "geometry/vec3.h"

namespace kaln {

Element::Element(int32_t type_, int32_t parentCount_)
    : type(type_), kind(kindOf(type_)), parentCount(parentCount_ < 0 ? 0 : parentCount_),
      parents(static_cast<std::size_t>(parentCount), nullptr),
      parentIndices(static_cast<std::size_t>(parentCount), -1) {}

// `selected` and `hitPoint` belong to the list on screen, not to the element: a copy starts
// unselected and without a hit point. The copy is not linked.
Element::Element(const Element& o)
    : type(o.type), kind(o.kind), parentCount(o.parentCount), index(o.index), mark(o.mark),
      selectionCarry(o.selectionCarry), parents(o.parents), parentIndices(o.parentIndices),
      size(o.size), shape(o.shape), colour(o.colour), defined(o.defined), visible(o.visible),
      selected(0), name(o.name), showLabel(o.showLabel), hitPoint() {}

PlanePoints Element::supportingPlane() const {
    return PlanePoints{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
}

bool Element::pointParameters(Vec3, double&, double&) const {
    return false;
}

Element* nth(Element* element, int k) {
    while (element && k-- > 0)
        element = element->next();
    return element;
}

const Element* nth(const Element* element, int k) {
    while (element && k-- > 0)
        element = element->next();
    return element;
}

std::unique_ptr<Element> cloneElement(const Element& element) {
    if (element.kind == EK_NONE)
        return nullptr;
    return element.clone();
}

} // namespace kaln
