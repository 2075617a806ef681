// What lies under the mouse: the hover rules, intersection candidates, and the points that
// picking makes on the fly.

#include <utility>

#include "geometry/numbers.h"
#include "geometry/points.h"
#include "geometry/vector_math.h"
#include "tools/construction_tools.h"

namespace kaln {

namespace {

bool isPoint(const Element& e) {
    return e.kind == EK_POINT;
}
bool isRoundOrSphere(const Element& e) {
    return isRound(e.kind) || e.kind == EK_SPHERE;
}

// The canonical order of an intersection pair: straight elements first, then circles and
// arcs, then flat elements and spheres.
int intersectionRank(const Element& e) {
    if (isStraight(e.kind))
        return 0;
    if (isRound(e.kind))
        return 1;
    return 2;
}

int32_t pairIntersectionType(const Element& a, const Element& b) {
    const bool straightA = isStraight(a.kind);
    const bool roundA = isRound(a.kind);
    if (straightA && isFlat(b.kind))
        return ET_INTERSECTION_STRAIGHT_FLAT;
    if (straightA && b.kind == EK_SPHERE)
        return ET_INTERSECTION_STRAIGHT_SPHERE;
    if (straightA && isStraight(b.kind))
        return ET_INTERSECTION_STRAIGHT_STRAIGHT;
    if (roundA && isFlat(b.kind))
        return ET_INTERSECTION_ROUND_FLAT;
    if (roundA && b.kind == EK_SPHERE)
        return ET_INTERSECTION_ROUND_SPHERE;
    if (roundA && isRound(b.kind))
        return ET_INTERSECTION_ROUND_ROUND;
    if (straightA && isRound(b.kind))
        return ET_INTERSECTION_STRAIGHT_ROUND;
    return 0;
}

// Whether the candidate replaces the best element so far. Points win over everything,
// curves and lines over surfaces; among equals the nearer (or, at equal distance, the later)
// wins, but a point on an element gives way only to another point on an element.
bool replacesBest(const Element& candidate, double d, const Element* best, double bestDistance) {
    if (!best)
        return true;
    const bool surface = isSurfaceLike(candidate.kind);
    const bool bestSurface = isSurfaceLike(best->kind);
    if (surface && !bestSurface)
        return false;
    if (isPoint(candidate) && !isPoint(*best))
        return true;
    if (!surface && bestSurface)
        return true;
    if (!isPoint(candidate) && isPoint(*best))
        return false;
    if (best->type == ET_POINT_ON_ELEMENT && candidate.type != ET_POINT_ON_ELEMENT)
        return false;
    return d < bestDistance + HOVER_DISTANCE_TOLERANCE;
}

} // namespace

std::unique_ptr<Element> makeIntersectionPoint(Element* a, Element* b, Element* c, int32_t solution,
                                               const ElementStyle& style) {
    if (!a || !b || a == b || (c && (c == a || c == b)))
        return nullptr;
    if (solution == 1 && !isRoundOrSphere(*a) && !isRoundOrSphere(*b))
        return nullptr;
    int32_t type = 0;
    if (c) {
        if (!isFlat(a->kind) || !isFlat(b->kind) || !isFlat(c->kind))
            return nullptr;
        type = ET_INTERSECTION_THREE_FLATS;
    } else {
        if (intersectionRank(*a) > intersectionRank(*b))
            std::swap(a, b);
        type = pairIntersectionType(*a, *b);
        if (type == 0)
            return nullptr;
    }
    std::unique_ptr<Element> point = createElement(type, style.size, style.shape, style.colour);
    if (!point)
        return nullptr;
    point->parents[0] = a;
    point->parents[1] = b;
    if (c)
        point->parents[2] = c;
    static_cast<IntersectionPointElement&>(*point).solutionIndex = solution;
    return point;
}

bool ConstructionTools::hoverCandidate(const Element& e) const {
    if (!shown(e))
        return false;
    if (!state_.admits(e.kind) && !pointPlaceable(e))
        return false;
    // Numbers that depend on the number under edit would make the calculation circular.
    if (state_.tool == TOOL_CALCULATE && e.kind == EK_NUMBER &&
        static_cast<const NumberElement&>(e).excludedFromPicking)
        return false;
    return true;
}

void ConstructionTools::updateHover(int x, int y) {
    if (!document_)
        return;
    Construction& doc = *document_;
    const bool wasHovered = doc.hoveredFlag;
    clearHovered();
    // A candidate offered at an earlier mouse position must not be taken by a click here.
    doc.intersectionCandidate.reset();
    doc.cursorX = x;
    doc.cursorY = y;

    const PickContext pick = pickAt(x, y);
    const Vec3 origin = pick.ray.nearPoint;
    Element* best = nullptr;
    double bestDistance = 0.0;
    for (Element* e = doc.currentList().head(); e;
         e = nextSkipping(e, state_.intoCoordinates, state_.intoCompounds)) {
        if (!hoverCandidate(*e) || !hitTest(*e, pick))
            continue;
        const double d = distance(e->hitPoint, origin);
        if (replacesBest(*e, d, best, bestDistance)) {
            best = e;
            bestDistance = d;
        }
    }

    // A picked vertex, even one not yet in the list, can be clicked to close the polygon.
    bool pickedVertex = false;
    if (state_.tool == TOOL_POLYGON && state_.picks.size() > 2) {
        for (Element* p : state_.picks) {
            if (hitTest(*p, pick)) {
                best = p;
                pickedVertex = true;
                break;
            }
        }
    }

    double candidateDistance = 0.0;
    if (!pickedVertex && acceptsCursorPoints() &&
        findIntersectionCandidate(x, y, &candidateDistance)) {
        if (!best || !isPoint(*best) || bestDistance - HOVER_DISTANCE_TOLERANCE > candidateDistance)
            best = doc.intersectionCandidate.get();
        else
            doc.intersectionCandidate.reset();
    }

    doc.hovered = best;
    doc.hoveredFlag = best != nullptr;
    if (best) {
        doc.hitPoint = best->hitPoint;
        // Dragging starts from the grabbed spot: the 3D cursor moves through it.
        if (state_.tool == TOOL_SELECT) {
            hitTest(*best, pick);
            state_.cursor.cursorPoint = best->hitPoint;
            state_.cursor.previousCursorPoint = best->hitPoint;
        }
    }
    if (best || wasHovered)
        redraw();
}

bool ConstructionTools::findIntersectionCandidate(int x, int y, double* distanceOut) {
    if (!document_)
        return false;
    Construction& doc = *document_;
    doc.intersectionCandidate.reset();
    ElementList& list = doc.currentList();
    const PickContext pick = pickAt(x, y);
    const Vec3 origin = pick.ray.nearPoint;
    const ElementStyle& style = defaults_.of(EK_POINT);
    const bool intoCoordinates = state_.intoCoordinates;
    const bool intoCompounds = state_.intoCompounds;
    auto after = [&](const Element* e) { return nextSkipping(e, intoCoordinates, intoCompounds); };

    std::unique_ptr<Element> best;
    double bestDistance = 0.0;
    // Computes the point; keeps it when it is defined, under the mouse and nearest so far.
    auto consider = [&](std::unique_ptr<Element> point) {
        if (!point)
            return;
        point->compute(list, doc.angleUnit);
        if (!point->defined || !hitTest(*point, pick))
            return;
        const double d = distance(point->hitPoint, origin);
        if (!best || d < bestDistance) {
            best = std::move(point);
            bestDistance = d;
        }
    };

    for (Element* r = list.head(); r; r = after(r)) {
        if (!shown(*r) || !hitTest(*r, pick))
            continue;
        for (Element* q = after(r); q; q = after(q)) {
            if (!shown(*q))
                continue;
            std::unique_ptr<Element> first;
            if (isFlat(r->kind) && isFlat(q->kind)) {
                for (Element* w = after(q); w && !first; w = after(w)) {
                    if (!isFlat(w->kind) || !shown(*w))
                        continue;
                    std::unique_ptr<Element> corner = makeIntersectionPoint(r, q, w, 0, style);
                    if (!corner)
                        continue;
                    corner->compute(list, doc.angleUnit);
                    if (corner->defined && hitTest(*corner, pick))
                        first = std::move(corner);
                }
            } else {
                first = makeIntersectionPoint(r, q, nullptr, 0, style);
            }
            consider(std::move(first));
            consider(makeIntersectionPoint(r, q, nullptr, 1, style));
        }
    }
    if (!best)
        return false;
    if (distanceOut)
        *distanceOut = bestDistance;
    doc.intersectionCandidate = std::move(best);
    return true;
}

// ---- points made on the fly -------------------------------------------------------------------

std::unique_ptr<Element> ConstructionTools::makeFreePoint(Vec3 position) const {
    const ElementStyle& s = defaults_.of(EK_POINT);
    std::unique_ptr<Element> point = createElement(ET_FREE_POINT, s.size, s.shape, s.colour);
    static_cast<PointElement&>(*point).position = position;
    point->defined = 1;
    return point;
}

std::unique_ptr<Element> ConstructionTools::makePointOn(Element& carrier, int x, int y) const {
    hitTest(carrier, pickAt(x, y));
    double u = 0.0;
    double v = 0.0;
    if (!carrier.pointParameters(carrier.hitPoint, u, v))
        return nullptr;
    const ElementStyle& s = defaults_.of(EK_POINT);
    std::unique_ptr<Element> point = createElement(ET_POINT_ON_ELEMENT, s.size, s.shape, s.colour);
    auto& on = static_cast<PointOnElement&>(*point);
    on.parents[0] = &carrier;
    on.parameterU = u;
    on.parameterV = v;
    on.compute(document_->currentList(), document_->angleUnit);
    return point;
}

Element* ConstructionTools::pointFromCursor(int x, int y) {
    Construction& doc = *document_;
    Element* hovered = hoveredElement();
    std::unique_ptr<Element> made;
    if (!hovered) {
        if (state_.cursor.cursorPointValid)
            made = makeFreePoint(state_.cursor.cursorPoint);
    } else if (doc.intersectionCandidate) {
        made = std::move(doc.intersectionCandidate);
    } else if (pointPlaceable(*hovered)) {
        made = makePointOn(*hovered, x, y);
        if (made) {
            doc.hovered = made.get();
            doc.hoveredFlag = false;
        }
    }
    if (!made)
        return nullptr;
    Element* point = made.get();
    state_.temporaries.push_back(std::move(made));
    return point;
}

void ConstructionTools::dropTemporary(Element* point) {
    if (document_ && document_->hovered == point)
        clearHovered();
    std::erase_if(state_.temporaries,
                  [point](const std::unique_ptr<Element>& t) { return t.get() == point; });
}

} // namespace kaln
