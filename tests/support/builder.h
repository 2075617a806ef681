#pragma once

#include <initializer_list>
#include <memory>

#include "model/element_list.h"
#include "model/elements/element.h"
#include "model/elements/points.h"

namespace kaln::test {

// Builds constructions in tests one element per line:
//   Builder b;  auto* a = b.point(0, 0, 0);  auto* s = b.add(ET_SEGMENT, {a, c});
class Builder {
  public:
    ElementList list;

    PointElement* point(double x, double y, double z, int32_t type = ET_FREE_POINT) {
        auto* p = static_cast<PointElement*>(add(type, {}));
        p->position = {x, y, z};
        return p;
    }

    // Appends an element of `type` with the given parents (the variable types take their
    // count from the list). Returns it typed as T.
    template <class T = Element> T* add(int32_t type, std::initializer_list<Element*> parents) {
        std::unique_ptr<Element> e =
            createElement(type, 0, 0, 0x0000FF, static_cast<int32_t>(parents.size()));
        int slot = 0;
        for (Element* p : parents)
            e->parents[static_cast<std::size_t>(slot++)] = p;
        return static_cast<T*>(list.append(std::move(e)));
    }

    void recompute(AngleUnit unit = Degrees) { list.recompute(unit); }
};

} // namespace kaln::test
