// The selection tool's drags and editors, and the redefinition of a point.

#include <utility>

#include "model/elements/numbers.h"
#include "model/elements/points.h"
#include "model/elements/texts.h"
#include "scene/cursor.h"
#include "tools/construction_tools.h"

namespace kaln {

namespace {

// Window-anchored elements move by whole pixels, all four edges alike.
void moveAnnotation(Element& e, int dx, int dy) {
    auto shift = [dx, dy](LabelRect& r) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    };
    if (e.kind == EK_NUMBER)
        shift(static_cast<NumberElement&>(e).labelRect);
    else if (e.kind == EK_COORDINATES)
        shift(static_cast<CoordinatesElement&>(e).labelRect);
    else if (e.kind == EK_TEXT)
        shift(static_cast<TextElement&>(e).labelRect);
}

// Whether `e` is an element of `list` (and not, say, an intersection candidate).
bool belongsTo(ElementList& list, const Element* e) {
    return e && list.at(e->index) == e;
}

// Installs a copy of the current list as a new undo step, keeping the selection; the rest of
// the press writes into it.
void takeDragSnapshot(Interaction& window) {
    Construction& doc = *window.document();
    ElementList& before = doc.currentList();
    before.carryFromSelection();
    window.setPressStepRecorded(true);
    doc.installList(ElementList::copyList(before));
    doc.recordStep(RECORD_LIST, false);
    doc.currentList().selectionFromCarry();
}

} // namespace

void moveAnnotations(Interaction& window, int dx, int dy) {
    if (!window.document())
        return;
    Construction& document = *window.document();
    bool any = false;
    for (Element* e = document.currentList().head(); e && !any; e = e->next())
        any = isAnnotation(e->kind);
    if (!any)
        return;
    if (!window.pressStepRecorded()) {
        window.clearHover();
        takeDragSnapshot(window);
    }
    for (Element* e = document.currentList().head(); e; e = e->next())
        moveAnnotation(*e, dx, dy);
}

void ConstructionTools::beginElementDrag() {
    frame_.hideHoverLabel();
    redraw();
}

void ConstructionTools::dragStep(int x, int y, int previousX, int previousY) {
    Element* h = hoveredElement();
    if (!h)
        return;
    Construction& doc = *document_;
    if (!interaction_->pressStepRecorded()) {
        // The whole drag writes into one new list step, so one undo returns to where it began.
        ElementList& before = doc.currentList();
        before.renumber();
        if (!belongsTo(before, h))
            return;
        const int32_t index = h->index;
        takeDragSnapshot(*interaction_);
        h = doc.currentList().findByIndex(index);
        interaction_->retargetHover(h);
    }
    ElementList& list = doc.currentList();
    const bool annotation = isAnnotation(h->kind);
    const bool onElement = h->type == ET_POINT_ON_ELEMENT;
    list.clearMarks();
    if (!onElement && !annotation)
        list.markAncestors(h, false);

    // The displacement of the 3D cursor from the previous mouse position to this one, in the
    // cursor's plane: frames drawn in between move the cursor too, and must not take a share.
    const SceneTransform t = sceneTransform();
    bool unusedShown = false;
    kaln::updateCursorPoint(t, previousX, previousY, cursor(), unusedShown);
    kaln::updateCursorPoint(t, x, y, cursor(), unusedShown);
    const Vec3 shift = cursor().cursorPoint - cursor().previousCursorPoint;

    if (onElement) {
        // A point on an element slides along its carrier under the mouse.
        Element* carrier = h->parent(0);
        double u = 0.0;
        double v = 0.0;
        if (carrier) {
            hitTest(*carrier, pickAt(x, y));
            if (carrier->pointParameters(carrier->hitPoint, u, v)) {
                auto& point = static_cast<PointOnElement&>(*h);
                point.parameterU = u;
                point.parameterV = v;
            }
        }
    }
    for (Element* e = list.head(); e; e = nextSkipping(e)) {
        if (!e->mark && e != h && !e->selected)
            continue;
        if (annotation && (e == h || e->selected))
            moveAnnotation(*e, labelPixel(x, pixelRatio_) - labelPixel(previousX, pixelRatio_),
                           labelPixel(y, pixelRatio_) - labelPixel(previousY, pixelRatio_));
        if (!onElement && e->type == ET_FREE_POINT && (e == h || e->mark)) {
            auto& point = static_cast<PointElement&>(*e);
            point.position = point.position + shift;
        }
    }
    list.clearMarks();
    list.recompute(doc.angleUnit);
    redraw();
}

void ConstructionTools::redefinePoint(int x, int y) {
    Construction& doc = *document_;
    ElementList& current = doc.currentList();
    Element* p = state_.picks.empty() ? nullptr : state_.picks.front();
    Element* h = hoveredElement();
    ElementList l = ElementList::copyList(current); // numbers the current list
    Element* pCopy = belongsTo(current, p) ? l.at(p->index) : nullptr;
    Element* hCopy = belongsTo(current, h) ? l.at(h->index) : nullptr;

    Element* r = nullptr;
    bool ok = pCopy != nullptr;
    if (!ok) {
        // Nothing to redefine.
    } else if (interaction_->hover() && interaction_->hover()->candidate) {
        const Element& candidate = *interaction_->hover()->candidate;
        std::unique_ptr<Element> copy = cloneElement(candidate);
        for (int32_t s = 0; s < candidate.parentCount; ++s) {
            const Element* parent = candidate.parent(s);
            copy->parents[static_cast<std::size_t>(s)] =
                belongsTo(current, parent) ? l.at(parent->index) : nullptr;
        }
        r = l.append(std::move(copy));
        l.markDependents(pCopy, true);
        if (r->mark) {
            // The candidate rests on the point itself.
            l.removeElement(r, false);
            r = nullptr;
            ok = false;
        }
    } else if (h && hCopy && h->kind == EK_POINT) {
        l.markDependents(pCopy, true);
        if (hCopy->mark)
            ok = false;
        else
            r = hCopy;
    } else if (h && hCopy && pointPlaceable(*h)) {
        l.markDependents(pCopy, true);
        if (hCopy->mark) {
            ok = false;
        } else {
            std::unique_ptr<Element> on = makePointOn(*h, x, y);
            if (on) {
                on->parents[0] = hCopy;
                r = l.append(std::move(on));
            } else {
                ok = false;
            }
        }
    } else {
        r = l.append(makeFreePoint(cursor().cursorPoint));
    }

    if (ok && r) {
        r->size = pCopy->size;
        r->shape = pCopy->shape;
        r->colour = pCopy->colour;
        r->index = pCopy->index;
        r->mark = pCopy->mark;
        r->selectionCarry = pCopy->selectionCarry;
        r->defined = pCopy->defined;
        r->visible = pCopy->visible;
        r->name = pCopy->name;
        r->showLabel = pCopy->showLabel;
        r->selected = 0;
        // Everything built on the old point moves behind its replacement, then uses it.
        l.markDependents(pCopy, true);
        l.moveMarkedToEnd();
        l.markDependents(pCopy, true);
        l.replaceParent(pCopy, r);
        l.removeElement(pCopy, false);
        l.clearMarks();
        l.recompute(doc.angleUnit);
    }

    clearHovered();
    state_.picks.clear();
    const bool success = ok && r;
    if (success)
        doc.commitList(std::move(l));
    setToolMode(state_.tool, RESTART_TOOL);
    if (!success)
        dialogs_.showError(TEXT_REDEFINITION_FAILED);
}

void ConstructionTools::editElement(Element& element) {
    if (!document_)
        return;
    frame_.hideHoverLabel();
    if (element.kind == EK_TEXT) {
        dialogs_.editText(*document_, element);
        return;
    }
    interaction_->setUnderEdit(&element);
    const ElementList* before = &document_->currentList();
    dialogs_.editProperties(*document_, element);
    interaction_->setUnderEdit(nullptr);
    if (&document_->currentList() != before)
        listReplaced();
}

void ConstructionTools::doubleClickAction() {
    Element* h = hoveredElement();
    if (!h || state_.tool != TOOL_SELECT)
        return;
    Construction& doc = *document_;
    frame_.hideHoverLabel();
    const ElementList* before = &doc.currentList();
    switch (h->type) {
    case ET_FREE_POINT:
    case ET_FIXED_POINT: dialogs_.runFixedPointsDialog(doc, h); break;
    case ET_COORDINATES:
        // Only a free or fixed point is edited there; on any other point the dialog would
        // make new fixed points instead.
        if (const Element* p = h->parent(0);
            p && (p->type == ET_FREE_POINT || p->type == ET_FIXED_POINT))
            dialogs_.runFixedPointsDialog(doc, h->parent(0));
        break;
    case ET_PARAMETER: dialogs_.editParameter(doc, *h); break;
    case ET_TEXT: dialogs_.editText(doc, *h); break;
    case ET_CALCULATED_NUMBER:
        setToolMode(TOOL_CALCULATE, CHOOSE_TOOL);
        dialogs_.openCalculator(doc, false, h);
        break;
    default: break;
    }
    // The dialogs may have installed another list; the element is not used after them, and
    // what the mouse was over belongs to the old one.
    if (&doc.currentList() != before)
        clearHovered();
    doc.currentList().setSelectionAll(false, ListScope::AllElements);
    redraw();
}

} // namespace kaln
