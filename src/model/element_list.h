#pragma once

#include <cstdint>
#include <memory>

#include "expr/angle_unit.h"
#include "model/element.h"

namespace kaln {

// The elements of a construction in creation order, which is also dependency order: every
// element stands after its parents, and a compound owner is followed by its sub-elements.
// The list owns its elements through the chain of `next` links.
class ElementList {
public:
    ElementList() = default;
    ~ElementList() { clear(); }
    ElementList(ElementList&& other) noexcept;
    ElementList& operator=(ElementList&& other) noexcept;
    ElementList(const ElementList&) = delete;
    ElementList& operator=(const ElementList&) = delete;

    Element* head() const { return head_.get(); }
    Element* tail() const { return tail_; }
    bool empty() const { return !head_; }

    // Structure.
    Element* append(std::unique_ptr<Element> element);
    void appendList(ElementList&& other);
    void removeElement(Element* element, bool withSubElements);
    void truncateFrom(Element* element);
    void clear();
    Element* predecessor(const Element* element) const;
    int countAll() const;
    int countSelected() const;
    Element* firstSelected() const;
    int countDefined(bool showHidden) const;
    Element* nthDefined(int k, bool showHidden) const;
    void renumber();
    Element* findByIndex(int i);
    void moveToEnd(Element* element);
    void moveMarkedToEnd();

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
    void setSelectionAll(bool value, bool allElements);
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
    // Unlinks and destroys the element after `before` (the head when `before` is null).
    void destroyAfter(Element* before);
    Element* linkAfter(Element* before, std::unique_ptr<Element> element);
    std::unique_ptr<Element> unlinkAfter(Element* before);

    std::unique_ptr<Element> head_;
    Element* tail_ = nullptr;
};

// The next element of a walk: steps over the numbers of a coordinates display and the
// sub-elements of regular polygons and polyhedra unless asked to go into them.
Element* nextSkipping(const Element* element, bool intoCoordinates, bool intoCompounds);

template <class Pred> void ElementList::removeTopLevelIf(Pred drop) {
    Element* before = nullptr;
    Element* e = head();
    while (e) {
        if (drop(*e)) {
            int n = 1 + subElementCount(*e);
            for (int i = 0; i < n && (before ? before->next() : head()); ++i)
                destroyAfter(before);
            e = before ? before->next() : head();
        } else {
            Element* after = nextSkipping(e, false, false);
            while (e->next() != after) // step to the last sub-element
                e = e->next();
            before = e;
            e = after;
        }
    }
}

} // namespace kaln
