#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "expr/angle_unit.h"
#include "model/elements/element.h"

namespace kaln {

// Whether a change to the whole list reaches its top-level elements only or every element,
// the numbers of coordinates displays and the parts of compounds too.
enum class ListScope : uint8_t { TopLevel, AllElements };

// What a walk of the list visits besides the top-level elements.
struct WalkInto {
    bool coordinates = false; // the three numbers of each coordinates display
    bool compounds = false;   // the vertices and faces of regular polygons and polyhedra
};

// The elements of a construction in creation order, which is also dependency order: every
// element stands after its parents, and a compound owner is followed by its sub-elements.
// The list owns its elements through the chain of `next` links.
class ElementList {
  public:
    ElementList() = default;
    ElementList(ElementList&& other) noexcept = default;
    ElementList& operator=(ElementList&& other) noexcept = default;
    ElementList(const ElementList&) = delete;
    ElementList& operator=(const ElementList&) = delete;

    Element* head() const { return items_.empty() ? nullptr : items_.front().get(); }
    Element* tail() const { return items_.empty() ? nullptr : items_.back().get(); }
    bool empty() const { return items_.empty(); }
    int size() const { return static_cast<int>(items_.size()); }
    // The element at list position i (no renumbering needed); null outside the list.
    Element* at(int i) const {
        return i >= 0 && i < size() ? items_[static_cast<std::size_t>(i)].get() : nullptr;
    }
    // The list position of `element`, -1 when it is not in this list.
    int positionOf(const Element* element) const;
    void reserve(int n) { items_.reserve(static_cast<std::size_t>(n)); }

    // Structure.
    Element* append(std::unique_ptr<Element> element);
    void appendList(ElementList&& other);
    void removeElement(Element* element, bool withSubElements);
    void truncateFrom(Element* element);
    // Moves every element after `element` into a list of its own, which appendList puts back
    // unchanged: the elements keep their addresses, so their parent links stay good.
    ElementList detachAfter(Element* element);
    void clear();
    Element* predecessor(const Element* element) const;
    int countAll() const { return size(); }
    int countSelected() const;
    Element* firstSelected() const;
    int countDefined(bool showHidden) const;
    Element* nthDefined(int k, bool showHidden) const;
    void renumber();
    Element* findByIndex(int i);
    void moveToEnd(Element* element);
    void moveMarkedToEnd();
    // Puts `element` at position i in place of the element there, which is returned (null,
    // and `element` dropped, outside the list). Elements that had the old one as parent keep
    // pointing at it: call prepareIndices() before and rebindParents() after.
    std::unique_ptr<Element> replaceAt(int i, std::unique_ptr<Element> element);

    // Marks and dependencies.
    void clearMarks();
    void markDependents(Element* element, bool clearFirst);
    bool dependsOn(Element* a, Element* b);
    void markAncestors(Element* element, bool clearFirst);
    void removeMarked();
    void deleteWithDependents(Element* element);
    void replaceParent(Element* oldParent, Element* newParent);
    void excludeDependentsFromPicking(Element* number);
    void clearExcludedFromPicking();

    // Selection.
    void setSelectionAll(bool value, ListScope scope);
    void marksFromSelection();
    void carryFromSelection();
    void selectionFromCarry();
    bool selectionAcceptsColour() const;
    bool selectionAcceptsFont() const;
    bool selectionAcceptsSize() const;
    bool selectionAcceptsShape() const;

    // Copying: positions stand in for references while elements change lists.
    void prepareIndices();
    void rebindParents();
    static ElementList copyList(ElementList& source);

    // Recomputation in list order.
    void recompute(AngleUnit unit);
    void recomputeMarked(AngleUnit unit);

    // Removes, in one pass, every top-level element for which `drop` holds, together with
    // its sub-elements.
    template <class Pred> void removeTopLevelIf(Pred drop);

  private:
    bool owns(const Element* e) const {
        return e && e->slot_ >= 0 && e->slot_ < size() &&
               items_[static_cast<std::size_t>(e->slot_)].get() == e;
    }
    // Restores the links and positions from `from` on after the vector changed.
    void relink(int from = 0);
    void markUndefined(std::size_t first, std::size_t span);
    // Removes every element whose flag in `drop` (indexed by position) is set.
    void removeFlagged(const std::vector<char>& drop);

    std::vector<std::unique_ptr<Element>> items_;
};

// The next element of a walk: steps over the numbers of a coordinates display and the
// sub-elements of regular polygons and polyhedra unless asked to go into them.
Element* nextSkipping(const Element* element, WalkInto into = {});

template <class Pred> void ElementList::removeTopLevelIf(Pred drop) {
    std::vector<char> flags(items_.size(), 0);
    for (int i = 0; i < size();) {
        Element& e = *items_[static_cast<std::size_t>(i)];
        const int span =
            (e.kind == EK_COORDINATES || e.kind == EK_REGULAR_POLYGON || e.kind == EK_POLYHEDRON)
                ? 1 + subElementCount(e)
                : 1;
        const bool dropIt = drop(e);
        for (int k = i; k < i + span && k < size(); ++k)
            flags[static_cast<std::size_t>(k)] = dropIt;
        i += span;
    }
    removeFlagged(flags);
}

} // namespace kaln
