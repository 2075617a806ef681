#include "model/element_list.h"

#include <utility>
#include <vector>

#include "geometry/numbers.h"

namespace kaln {

ElementList::ElementList(ElementList&& other) noexcept
    : head_(std::move(other.head_)), tail_(std::exchange(other.tail_, nullptr)) {}

ElementList& ElementList::operator=(ElementList&& other) noexcept {
    if (this != &other) {
        clear();
        head_ = std::move(other.head_);
        tail_ = std::exchange(other.tail_, nullptr);
    }
    return *this;
}

// ---- structure ------------------------------------------------------------------------

Element* ElementList::linkAfter(Element* before, std::unique_ptr<Element> element) {
    std::unique_ptr<Element>& slot = before ? before->next_ : head_;
    element->next_ = std::move(slot);
    slot = std::move(element);
    if (!slot->next_)
        tail_ = slot.get();
    return slot.get();
}

std::unique_ptr<Element> ElementList::unlinkAfter(Element* before) {
    std::unique_ptr<Element>& slot = before ? before->next_ : head_;
    if (!slot)
        return nullptr;
    std::unique_ptr<Element> taken = std::move(slot);
    slot = std::move(taken->next_);
    if (tail_ == taken.get())
        tail_ = before;
    return taken;
}

void ElementList::destroyAfter(Element* before) { unlinkAfter(before).reset(); }

Element* ElementList::append(std::unique_ptr<Element> element) {
    if (!element)
        return nullptr;
    element->next_.reset();
    return linkAfter(tail_, std::move(element));
}

void ElementList::appendList(ElementList&& other) {
    if (!other.head_)
        return;
    Element* otherTail = other.tail_;
    if (tail_)
        tail_->next_ = std::move(other.head_);
    else
        head_ = std::move(other.head_);
    tail_ = otherTail;
    other.tail_ = nullptr;
}

void ElementList::removeElement(Element* element, bool withSubElements) {
    if (!element)
        return;
    if (withSubElements) {
        for (int i = subElementCount(*element); i > 0 && element->next_; --i)
            destroyAfter(element);
    }
    Element* before = predecessor(element);
    if (before || head_.get() == element)
        destroyAfter(before);
}

void ElementList::truncateFrom(Element* element) {
    if (!element)
        return;
    Element* before = predecessor(element);
    if (!before && head_.get() != element)
        return;
    // Unlink the run first, then destroy it link by link so a long run cannot exhaust the
    // stack through nested destructors.
    std::unique_ptr<Element> run = std::move(before ? before->next_ : head_);
    tail_ = before;
    while (run)
        run = std::move(run->next_);
}

void ElementList::clear() {
    std::unique_ptr<Element> run = std::move(head_);
    tail_ = nullptr;
    while (run)
        run = std::move(run->next_);
}

Element* ElementList::predecessor(const Element* element) const {
    Element* before = nullptr;
    for (Element* e = head(); e; before = e, e = e->next())
        if (e == element)
            return before;
    return nullptr;
}

int ElementList::countAll() const {
    int n = 0;
    for (Element* e = head(); e; e = e->next())
        ++n;
    return n;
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
    for (Element* e = head(); e; e = nextSkipping(e, false, false))
        n += countsAsShown(*e, showHidden) ? 1 : 0;
    return n;
}

Element* ElementList::nthDefined(int k, bool showHidden) const {
    int n = 0;
    for (Element* e = head(); e; e = nextSkipping(e, false, false))
        if (countsAsShown(*e, showHidden) && ++n == k)
            return e;
    return nullptr;
}

void ElementList::renumber() {
    int32_t i = 0;
    for (Element* e = head(); e; e = e->next())
        e->index = i++;
}

Element* ElementList::findByIndex(int i) {
    renumber();
    for (Element* e = head(); e; e = e->next())
        if (e->index == i)
            return e;
    return nullptr;
}

void ElementList::moveToEnd(Element* element) {
    if (!element || element == tail_)
        return;
    Element* before = predecessor(element);
    if (!before && head_.get() != element)
        return;
    append(unlinkAfter(before));
}

void ElementList::moveMarkedToEnd() {
    // Collect the marked elements in order, then relink them at the end.
    ElementList moved;
    Element* before = nullptr;
    Element* e = head();
    while (e) {
        if (e->mark) {
            e->mark = 0;
            moved.append(unlinkAfter(before));
        } else {
            before = e;
        }
        e = before ? before->next() : head();
    }
    appendList(std::move(moved));
}

// ---- marks and dependencies -----------------------------------------------------------

void ElementList::clearMarks() {
    for (Element* e = head(); e; e = e->next())
        e->mark = 0;
}

void ElementList::markDependents(Element* element, bool clearFirst) {
    if (clearFirst)
        clearMarks();
    if (!element)
        return;
    element->mark = 1;
    // Parents come first, so one forward pass reaches every descendant.
    for (Element* e = element->next(); e; e = e->next()) {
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

bool ElementList::dependsOn(Element* a, Element* b) {
    if (!a || !b)
        return false;
    markDependents(b, true);
    return a->mark != 0;
}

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
    Element* before = nullptr;
    Element* e = head();
    while (e) {
        if (e->mark)
            destroyAfter(before);
        else
            before = e;
        e = before ? before->next() : head();
    }
}

void ElementList::deleteWithDependents(Element* element) {
    if (!element)
        return;
    markDependents(element, true);
    removeMarked();
}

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

void ElementList::setSelectionAll(bool value, bool allElements) {
    for (Element* e = head(); e; e = allElements ? e->next() : nextSkipping(e, false, false))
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

bool ElementList::selectionAcceptsColour() const { return anySelected(*this, hasColour); }
bool ElementList::selectionAcceptsFont() const { return anySelected(*this, hasFont); }
bool ElementList::selectionAcceptsSize() const { return anySelected(*this, hasSize); }
bool ElementList::selectionAcceptsShape() const { return anySelected(*this, hasShape); }

// ---- copying ----------------------------------------------------------------------------

void ElementList::prepareIndices() {
    renumber();
    for (Element* e = head(); e; e = e->next())
        for (int32_t s = 0; s < e->parentCount; ++s) {
            Element* p = e->parents[static_cast<std::size_t>(s)];
            e->parentIndices[static_cast<std::size_t>(s)] = p ? p->index : -1;
        }
}

void ElementList::rebindParents() {
    std::vector<Element*> byPosition;
    for (Element* e = head(); e; e = e->next())
        byPosition.push_back(e);
    const auto n = static_cast<int32_t>(byPosition.size());
    for (Element* e : byPosition)
        for (int32_t s = 0; s < e->parentCount; ++s) {
            int32_t i = e->parentIndices[static_cast<std::size_t>(s)];
            e->parents[static_cast<std::size_t>(s)] =
                i >= 0 && i < n ? byPosition[static_cast<std::size_t>(i)] : nullptr;
        }
}

ElementList ElementList::copyList(ElementList& source) {
    source.prepareIndices();
    ElementList copy;
    Element* last = nullptr;
    for (Element* e = source.head(); e; e = e->next())
        last = copy.linkAfter(last, cloneElement(*e));
    copy.rebindParents();
    return copy;
}

// ---- recomputation ----------------------------------------------------------------------

namespace {

bool isLocus(const Element& e) { return e.kind == EK_LOCUS_CURVE || e.kind == EK_LOCUS_SURFACE; }

bool blocked(const Element& e, bool forgiveLocus) {
    // A locus is still swept while its traced element is undefined in the current
    // position, as long as its driver is defined.
    if (forgiveLocus && isLocus(e) && e.parentCount >= 2 && e.parents[0] && e.parents[1] &&
        !e.parents[0]->defined && e.parents[1]->defined)
        return false;
    for (Element* p : e.parents)
        if (!p || !p->defined)
            return true;
    return false;
}

} // namespace

void ElementList::recompute(AngleUnit unit) {
    for (Element* e = head(); e; e = nextSkipping(e, false, false)) {
        if (blocked(*e, true))
            e->defined = 0;
        else
            e->compute(*this, unit);
    }
}

void ElementList::recomputeMarked(AngleUnit unit) {
    for (Element* e = head(); e; e = nextSkipping(e, false, false)) {
        if (!e->mark || isLocus(*e))
            continue;
        if (blocked(*e, false))
            e->defined = 0;
        else
            e->compute(*this, unit);
    }
}

// ---- walks ------------------------------------------------------------------------------

Element* nextSkipping(const Element* element, bool intoCoordinates, bool intoCompounds) {
    if (element->kind == EK_COORDINATES && !intoCoordinates)
        return nth(element->next(), 3);
    if ((element->kind == EK_REGULAR_POLYGON || element->kind == EK_POLYHEDRON) && !intoCompounds)
        return nth(element->next(), subElementCount(*element));
    return element->next();
}

} // namespace kaln
