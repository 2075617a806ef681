/*
 * Owns the elements in one array and threads a next pointer and a slot number through them, so
 * they can be walked as a list or reached by position. Operations that reorder or remove items end
 * by repairing both. Parents are expected to stand before their dependents, which lets marking and
 * recomputation finish in one forward pass. The mark on each element is scratch state shared by
 * the dependency, removal, copying-out and partial recompute steps, so one call's marks last only
 * until the next one that writes them.
 */
#include "model/element_list.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/elements/numbers.h"

namespace kaln {

// ---- structure ------------------------------------------------------------------------

void ElementList::relink(int from) {
    // Slots before `from` must already be right, since only the tail is rewritten. With `from`
    // equal to the size the loop does nothing and the last element merely gets a null next.
    const int n = size();
    for (int i = from < 0 ? 0 : from; i < n; ++i) {
        Element* e = items_[static_cast<std::size_t>(i)].get();
        e->slot_ = i;
        e->next_ = i + 1 < n ? items_[static_cast<std::size_t>(i) + 1].get() : nullptr;
    }
    // The element before the range still points at whatever used to follow it, so it is joined to
    // the new one.
    if (from > 0 && from <= n)
        items_[static_cast<std::size_t>(from) - 1]->next_ = from < n ? at(from) : nullptr;
}

// Compacts in place, keeping the order of the survivors: flags 0,1,1,0 move the element of slot 3
// to slot 1 and shrink the list to 2. `drop` needs one entry per item. Parent pointers are not
// touched, so a survivor must not have a dropped parent.
void ElementList::removeFlagged(const std::vector<char>& drop) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (drop[i])
            items_[i].reset();
        else
            items_[kept++] = std::move(items_[i]);
    }
    items_.resize(kept);
    relink();
}

// The returned pointer is only borrowed; the list keeps ownership. Adding at the end shifts no
// other slot, so the links are patched here without a relink.
Element* ElementList::append(std::unique_ptr<Element> element) {
    if (!element)
        return nullptr;
    Element* e = element.get();
    e->next_ = nullptr;
    e->slot_ = size();
    if (!items_.empty())
        items_.back()->next_ = e;
    items_.push_back(std::move(element));
    return e;
}

void ElementList::appendList(ElementList&& other) {
    const int from = size();
    items_.reserve(items_.size() + other.items_.size());
    for (auto& e : other.items_)
        items_.push_back(std::move(e));
    other.items_.clear();
    // Starting at the old size also hooks the former last element to the first one taken over.
    relink(from);
}

// Dependents are neither removed nor detached here; deleteWithDependents is the call that takes
// them along.
void ElementList::removeElement(Element* element, bool withSubElements) {
    if (!owns(element))
        return;
    const int first = element->slot_;
    int count = 1 + (withSubElements ? subElementCount(*element) : 0);
    if (first + count > size())
        count = size() - first;
    // Erasing destroys the element, so its slot and sub-element count are read beforehand.
    items_.erase(items_.begin() + first, items_.begin() + first + count);
    relink(first);
}

// Destroys the element itself and everything after it, whereas detachAfter keeps the element and
// hands the rest to the caller.
void ElementList::truncateFrom(Element* element) {
    if (!owns(element))
        return;
    const int first = element->slot_;
    items_.resize(static_cast<std::size_t>(first));
    if (!items_.empty())
        items_.back()->next_ = nullptr;
}

ElementList ElementList::detachAfter(Element* element) {
    ElementList tail;
    if (!owns(element))
        return tail;
    const auto first = items_.begin() + element->slot_ + 1;
    tail.items_.assign(std::make_move_iterator(first), std::make_move_iterator(items_.end()));
    // The moved-from entries are now null pointers and must go before anything walks this list
    // again.
    items_.erase(first, items_.end());
    element->next_ = nullptr;
    tail.relink();
    return tail;
}

void ElementList::clear() {
    items_.clear();
}

int ElementList::positionOf(const Element* element) const {
    return owns(element) ? element->slot_ : -1;
}

Element* ElementList::predecessor(const Element* element) const {
    return owns(element) ? at(element->slot_ - 1) : nullptr;
}

int ElementList::countSelected() const {
    int n = 0;
    for (Element* e = head(); e; e = e->next())
        n += e->selected ? 1 : 0;
    return n;
}

Element* ElementList::firstSelected() const {
    for (Element* e = head(); e; e = e->next())
        if (e->selected)
            return e;
    return nullptr;
}

namespace {
bool countsAsShown(const Element& e, bool showHidden) {
    return e.defined && (e.visible || showHidden);
}
} // namespace

int ElementList::countDefined(bool showHidden) const {
    int n = 0;
    for (Element* e = head(); e; e = nextSkipping(e))
        n += countsAsShown(*e, showHidden) ? 1 : 0;
    return n;
}

// `k` counts from 1, and the walk and test match countDefined, so 1 up to that count finds an
// element; 0 or anything larger gives null.
Element* ElementList::nthDefined(int k, bool showHidden) const {
    int n = 0;
    for (Element* e = head(); e; e = nextSkipping(e))
        if (countsAsShown(*e, showHidden) && ++n == k)
            return e;
    return nullptr;
}

// Unlike the slot, `index` is not kept up to date by structural changes, so code that reads it
// renumbers first.
void ElementList::renumber() {
    int32_t i = 0;
    for (auto& e : items_)
        e->index = i++;
}

Element* ElementList::findByIndex(int i) {
    renumber();
    return at(i);
}

void ElementList::moveToEnd(Element* element) {
    if (!owns(element) || element == tail())
        return;
    const auto from = items_.begin() + element->slot_;
    // Rotating left by one closes the gap: moving B in A B C D gives A C D B. An element with
    // dependents behind it would land after them and break the parents-first order.
    std::rotate(from, from + 1, items_.end());
    relink(element->slot_);
}

// Hands the old element back unlinked, with slot -1. Others that had it as a parent still point to
// it, so they need replaceParent before it is destroyed. On a bad position or a null replacement
// the list stays as it was.
std::unique_ptr<Element> ElementList::replaceAt(int i, std::unique_ptr<Element> element) {
    if (i < 0 || i >= size() || !element)
        return nullptr;
    std::unique_ptr<Element> old = std::move(items_[static_cast<std::size_t>(i)]);
    items_[static_cast<std::size_t>(i)] = std::move(element);
    old->next_ = nullptr;
    old->slot_ = -1;
    relink(i);
    return old;
}

// The stable partition keeps the relative order within both groups, so parents still precede
// dependents as long as the dependents of each marked element are marked too.
void ElementList::moveMarkedToEnd() {
    std::stable_partition(items_.begin(), items_.end(),
                          [](const std::unique_ptr<Element>& e) { return !e->mark; });
    for (auto& e : items_)
        e->mark = 0;
    relink();
}

// ---- marks and dependencies -----------------------------------------------------------

void ElementList::clearMarks() {
    for (auto& e : items_)
        e->mark = 0;
}

// Without `clearFirst`, marks already set act as further starting points for elements behind this
// one. The element itself ends up marked as well.
void ElementList::markDependents(Element* element, bool clearFirst) {
    if (clearFirst)
        clearMarks();
    if (!element)
        return;
    if (!owns(element))
        return;
    element->mark = 1;
    // Parents come first, so one forward pass reaches every descendant.
    for (std::size_t i = static_cast<std::size_t>(element->slot_) + 1; i < items_.size(); ++i) {
        Element* e = items_[i].get();
        if (e->mark)
            continue;
        for (Element* p : e->parents) {
            if (p && p->mark) {
                e->mark = 1;
                break;
            }
        }
    }
}

// Overwrites all marks when both are given, and an owned element counts as depending on itself.
bool ElementList::dependsOn(Element* a, Element* b) {
    if (!a || !b)
        return false;
    markDependents(b, true);
    return a->mark != 0;
}

// After clearing, the element itself stays unmarked and only its ancestors are set; without
// clearing it is marked too. A parent already marked is not followed further, so earlier marks
// should have their own ancestors marked.
void ElementList::markAncestors(Element* element, bool clearFirst) {
    if (!element)
        return;
    if (clearFirst)
        clearMarks();
    else
        element->mark = 1;
    // An explicit stack: a long chain of parents must not exhaust the call stack.
    std::vector<Element*> pending{element};
    while (!pending.empty()) {
        Element* e = pending.back();
        pending.pop_back();
        for (Element* p : e->parents) {
            if (p && !p->mark) {
                p->mark = 1;
                pending.push_back(p);
            }
        }
    }
}

void ElementList::removeMarked() {
    std::vector<char> drop(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i)
        drop[i] = items_[i]->mark != 0;
    removeFlagged(drop);
}

void ElementList::deleteWithDependents(Element* element) {
    if (!element)
        return;
    markDependents(element, true);
    removeMarked();
}

// Touches only marked elements, so the caller chooses through the marks who switches to the new
// parent.
void ElementList::replaceParent(Element* oldParent, Element* newParent) {
    for (Element* e = head(); e; e = e->next()) {
        if (!e->mark)
            continue;
        for (Element*& p : e->parents)
            if (p == oldParent)
                p = newParent;
    }
}

void ElementList::excludeDependentsFromPicking(Element* number) {
    markDependents(number, true);
    for (Element* e = head(); e; e = e->next())
        if (e->mark && e->kind == EK_NUMBER)
            static_cast<NumberElement*>(e)->excludedFromPicking = 1;
    clearMarks();
}

void ElementList::clearExcludedFromPicking() {
    for (Element* e = head(); e; e = e->next())
        if (e->kind == EK_NUMBER)
            static_cast<NumberElement*>(e)->excludedFromPicking = 0;
}

// ---- selection --------------------------------------------------------------------------

void ElementList::setSelectionAll(bool value, ListScope scope) {
    const bool all = scope == ListScope::AllElements;
    // In the narrower scope, the sub-elements that nextSkipping passes over keep the selection
    // they had.
    for (Element* e = head(); e; e = all ? e->next() : nextSkipping(e))
        e->selected = value ? 1 : 0;
}

void ElementList::marksFromSelection() {
    for (Element* e = head(); e; e = e->next())
        e->mark = e->selected;
}

void ElementList::carryFromSelection() {
    for (Element* e = head(); e; e = e->next())
        e->selectionCarry = e->selected;
}

void ElementList::selectionFromCarry() {
    for (Element* e = head(); e; e = e->next())
        e->selected = e->selectionCarry;
}

namespace {
template <class Test> bool anySelected(const ElementList& list, Test test) {
    for (Element* e = list.head(); e; e = e->next())
        if (e->selected && test(e->kind))
            return true;
    return false;
}
} // namespace

bool ElementList::selectionAcceptsColour() const {
    return anySelected(*this, hasColour);
}
bool ElementList::selectionAcceptsFont() const {
    return anySelected(*this, hasFont);
}
bool ElementList::selectionAcceptsSize() const {
    return anySelected(*this, hasSize);
}
bool ElementList::selectionAcceptsShape() const {
    return anySelected(*this, hasShape);
}

// ---- copying ----------------------------------------------------------------------------

void ElementList::prepareIndices() {
    // Parent positions are taken from `index`, which may be stale until this renumbering.
    renumber();
    for (auto& e : items_)
        for (int32_t s = 0; s < e->parentCount; ++s) {
            Element* p = e->parents[static_cast<std::size_t>(s)];
            e->parentIndices[static_cast<std::size_t>(s)] = p ? p->index : -1;
        }
}

// Inverse of prepareIndices: each stored position becomes a pointer into this list, so it must
// hold the same elements in the same order as when the positions were taken.
void ElementList::rebindParents() {
    for (auto& e : items_)
        for (int32_t s = 0; s < e->parentCount; ++s)
            e->parents[static_cast<std::size_t>(s)] =
                at(e->parentIndices[static_cast<std::size_t>(s)]);
}

// Parent links cross over as positions, because the source's pointers would tie the clones to the
// source's elements. That is why the source is renumbered and cannot be const.
ElementList ElementList::copyList(ElementList& source) {
    source.prepareIndices();
    ElementList copy;
    copy.items_.reserve(source.items_.size());
    for (auto& e : source.items_)
        copy.items_.push_back(cloneElement(*e));
    copy.relink();
    copy.rebindParents();
    return copy;
}

// ---- recomputation ----------------------------------------------------------------------

namespace {

bool isLocus(const Element& e) {
    return e.kind == EK_LOCUS_CURVE || e.kind == EK_LOCUS_SURFACE;
}

bool blocked(const Element& e, bool forgiveLocus) {
    // A locus is still swept while its traced element is undefined in the current
    // position, as long as its driver is defined.
    if (forgiveLocus && isLocus(e) && e.parentCount >= 2 && e.parents[0] && e.parents[1] &&
        !e.parents[0]->defined && e.parents[1]->defined)
        return false;
    // An element without parents is never blocked; a single missing or undefined parent is enough
    // to block.
    for (Element* p : e.parents)
        if (!p || !p->defined)
            return true;
    return false;
}

} // namespace

// Steps over the sub-elements of compounds, which their owner computes.
static int topLevelSpan(const Element& e) {
    return e.kind == EK_COORDINATES || e.kind == EK_REGULAR_POLYGON || e.kind == EK_POLYHEDRON
               ? 1 + subElementCount(e)
               : 1;
}

// A blocked compound takes its sub-elements with it, so nothing computed for an earlier
// position stays on screen.
void ElementList::markUndefined(std::size_t first, std::size_t span) {
    const std::size_t end = std::min(first + span, items_.size());
    for (std::size_t k = first; k < end; ++k)
        items_[k]->defined = 0;
}

// By the time an element is reached its parents have been handled in this same pass, so an
// undefined result spreads down to all that rests on it.
void ElementList::recompute(AngleUnit unit) {
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n;) {
        Element& e = *items_[i];
        const auto span = static_cast<std::size_t>(topLevelSpan(e));
        if (blocked(e, true))
            markUndefined(i, span);
        else
            e.compute(*this, unit);
        i += span;
    }
}

void ElementList::recomputeMarked(AngleUnit unit) {
    const std::size_t n = items_.size();
    for (std::size_t i = 0; i < n;) {
        Element& e = *items_[i];
        const auto span = static_cast<std::size_t>(topLevelSpan(e));
        // For a compound the owner's mark decides, since its sub-elements are jumped over even
        // when marked themselves. Loci are left as they are, marked or not.
        if (e.mark && !isLocus(e)) {
            if (blocked(e, false))
                markUndefined(i, span);
            else
                e.compute(*this, unit);
        }
        i += span;
    }
}

// ---- walks ------------------------------------------------------------------------------

Element* nextSkipping(const Element* element, WalkInto into) {
    if (element->kind == EK_COORDINATES && !into.coordinates)
        return nth(element->next(), 3);
    if ((element->kind == EK_REGULAR_POLYGON || element->kind == EK_POLYHEDRON) && !into.compounds)
        return nth(element->next(), subElementCount(*element));
    return element->next();
}

} // namespace kaln
