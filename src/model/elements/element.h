#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "expr/angle_unit.h"
#include "geometry/vec3.h"
#include "model/catalogue.h"
#include "model/inline_vector.h"

namespace kaln {

class ElementList;

// Longest name an element may carry, without the terminating zero of the file form.
constexpr std::size_t MAX_NAME_LENGTH = 99;

// The record every element of a construction shares. Class data (positions, buffers,
// numbers) lives in the derived classes of the geometry kernel; parents are plain
// references into the same list, stored and copied as list positions.
class Element {
  public:
    Element(int32_t type, int32_t parentCount);
    virtual ~Element() = default;
    Element& operator=(const Element&) = delete;

    // A new element of the same class with the same data; never selected, no hit point,
    // not linked into any list. Parents still point into the source list until the new
    // list rebinds them from parentIndices.
    virtual std::unique_ptr<Element> clone() const = 0;

    // Recomputes the class data from the parents and sets `defined`. A compound owner
    // also computes its sub-elements.
    virtual void compute(ElementList& list, AngleUnit unit) = 0;

    // The plane of a plane or polygon; the horizontal plane z = 0 for everything else.
    virtual PlanePoints supportingPlane() const;

    // The parameters of a point lying on the element; false where nothing can be placed.
    virtual bool pointParameters(Vec3 point, double& u, double& v) const;

    Element* next() const { return next_; }
    Element* parent(int slot) const { return parents[static_cast<std::size_t>(slot)]; }

    const int32_t type;
    const int32_t kind;
    const int32_t parentCount;
    int32_t index = -1;
    int32_t mark = 0;
    int32_t selectionCarry = 0;
    InlineVector<Element*, 3> parents;
    InlineVector<int32_t, 3> parentIndices;
    int32_t size = 0;
    int32_t shape = 0;
    uint32_t colour = 0;
    int32_t defined = 0;
    int32_t visible = 1;
    int32_t selected = 0;
    std::optional<std::string> name;
    int32_t showLabel = 1;
    Vec3 hitPoint;

  protected:
    Element(const Element& other);

  private:
    friend class ElementList;
    // Maintained by the owning list: the following element and this element's position.
    Element* next_ = nullptr;
    int32_t slot_ = -1;
};

// Follows `next` k times; nth(e, 0) is e.
Element* nth(Element* element, int k);
const Element* nth(const Element* element, int k);

// A new element of the class that serves `element`'s type, with its data; null for kind 0.
std::unique_ptr<Element> cloneElement(const Element& element);

// A new element for `type` with its common fields initialised, ready for the file reader to
// fill in; `parentCount` is the count read from the file (it matters only for the variable
// types). Null for a type outside the catalogue.
std::unique_ptr<Element> createForReading(int32_t type, int32_t parentCount);

// A new element for `type` as a tool creates it: size, shape and colour given, the
// variable types with `defaultParentCount` parents. Null outside the catalogue.
std::unique_ptr<Element> createElement(int32_t type, int32_t size, int32_t shape, uint32_t colour,
                                       int32_t defaultParentCount = 0);

// Number of sub-elements a compound owner keeps right after itself (0 for the rest).
int subElementCount(const Element& element);

} // namespace kaln
