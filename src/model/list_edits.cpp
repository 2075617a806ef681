/*
 * Carries out editing commands on an element list by building a changed copy and recomputing it.
 * Marks are the channel between the two lists: a command sets them on the current list, the copy
 * takes them over, and the current list's marks are cleared again. Adding instead appends to the
 * current list for a moment, copies it and cuts the addition off. The clipboard holds a pruned
 * copy of its own.
 */
#include "model/list_edits.h"

#include "model/elements/numbers.h"

namespace kaln {

ElementList addNewElements(ElementList& current, NewElements temporaries, NewElements created,
                           AngleUnit unit, Element** newElement) {
    Element* previousTail = current.tail();
    for (auto& e : temporaries)
        current.append(std::move(e));
    // Temporaries do not count here: with five old elements, one temporary and two created ones,
    // this becomes the seventh. It stays null when `created` is empty, and the caller then gets a
    // null `newElement`.
    Element* firstNew = nullptr;
    for (auto& e : created) {
        Element* added = current.append(std::move(e));
        firstNew = firstNew ? firstNew : added;
    }
    // The index is how the new element is found again in the copy, so it is read before the cut
    // below takes `firstNew` out of the list.
    current.renumber();
    const int32_t firstNewIndex = firstNew ? firstNew->index : -1;

    ElementList copy = ElementList::copyList(current);

    // Give the current list back its previous state. Everything added stands at the end and
    // nothing older depends on it, so cutting the run off removes exactly the new elements,
    // their sub-elements and the temporaries.
    if (Element* firstAdded = previousTail ? previousTail->next() : current.head())
        current.truncateFrom(firstAdded);

    copy.recompute(unit);
    if (newElement)
        *newElement = firstNewIndex >= 0 ? copy.findByIndex(firstNewIndex) : nullptr;
    return copy;
}

ElementList deleteSelection(ElementList& current, AngleUnit unit) {
    current.marksFromSelection();
    ElementList copy = ElementList::copyList(current);
    current.clearMarks();
    // Widens the marks from the selection to its dependents, so that no element left behind refers
    // to a removed one.
    for (Element* e = copy.head(); e; e = e->next())
        if (e->mark)
            copy.markDependents(e, false);
    copy.removeMarked();
    copy.recompute(unit);
    return copy;
}

namespace {

// Copies the list with the selection as marks, applies `change` to every marked element,
// clears the marks and recomputes.
template <class Change>
ElementList changeMarked(ElementList& current, AngleUnit unit, Change change) {
    current.marksFromSelection();
    ElementList copy = ElementList::copyList(current);
    current.clearMarks();
    for (Element* e = copy.head(); e; e = e->next())
        if (e->mark) {
            change(*e);
            e->mark = 0;
        }
    copy.recompute(unit);
    return copy;
}

} // namespace

ElementList toggleVisibilityOfSelection(ElementList& current, AngleUnit unit) {
    return changeMarked(current, unit, [](Element& e) { e.visible = e.visible ? 0 : 1; });
}

ElementList setColourOfSelection(ElementList& current, uint32_t colour, AngleUnit unit) {
    return changeMarked(current, unit, [colour](Element& e) {
        if (hasColour(e.kind))
            e.colour = colour;
    });
}

ElementList setSizeOfSelection(ElementList& current, int32_t size, AngleUnit unit) {
    return changeMarked(current, unit, [size](Element& e) {
        if (hasSize(e.kind))
            e.size = size;
    });
}

ElementList setShapeOfSelection(ElementList& current, int32_t shape, AngleUnit unit) {
    return changeMarked(current, unit, [shape](Element& e) {
        if (hasShape(e.kind))
            e.shape = shape;
    });
}

ElementList setFontOfSelection(ElementList& current, const FontRecord& font, AngleUnit unit) {
    return changeMarked(current, unit, [&font](Element& e) {
        // The kind check is what makes each downcast valid; elements of other kinds keep their
        // state.
        if (e.kind == EK_NUMBER)
            static_cast<NumberElement&>(e).font = font;
        else if (e.kind == EK_COORDINATES)
            static_cast<CoordinatesElement&>(e).font = font;
    });
}

void ConstructionClipboard::copySelection(ElementList& current) {
    current.clearMarks();
    for (Element* e = current.head(); e; e = nextSkipping(e))
        if (e->selected)
            current.markAncestors(e, false);
    // The whole list is copied with its marks and pruned afterwards. With nothing selected nothing
    // is marked, so the pruning empties the clipboard.
    list_ = ElementList::copyList(current);
    current.clearMarks();
    list_.removeTopLevelIf([](const Element& e) { return !e.mark; });
    list_.clearMarks();
}

ElementList ConstructionClipboard::cutSelection(ElementList& current, AngleUnit unit) {
    // Copying leaves the selection flags alone, and the deletion then reads them. If M depends on
    // A, and L on M, cutting M stores A and M but deletes M and L.
    copySelection(current);
    return deleteSelection(current, unit);
}

ElementList ConstructionClipboard::paste(ElementList& current, AngleUnit unit) {
    ElementList result = ElementList::copyList(current);
    // A second copy, because appending consumes it; the clipboard can be pasted again.
    ElementList pasted = ElementList::copyList(list_);
    for (Element* e = pasted.head(); e; e = e->next())
        e->selected = 1;
    result.appendList(std::move(pasted));
    result.recompute(unit);
    return result;
}

} // namespace kaln
