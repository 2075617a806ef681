// What lies under the mouse: the hover rules, intersection candidates, and the points that
// picking makes on the fly.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "geometry/vector_math.h"
#include "model/elements/arcs.h"
#include "model/elements/circles.h"
#include "model/elements/numbers.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/spheres.h"
#include "model/elements/straight.h"
#include "tools/construction_tools.h"

namespace kaln {

namespace {

bool isPoint(const Element& e) {
    return e.kind == EK_POINT;
}

// Where the points of an element can lie: anywhere, within a ball, on a sphere, on a line or
// on a plane; or nowhere the mouse reaches.
// The intersection search skips pairs whose reaches are apart, and elements out of reach of
// the mouse: their points could never be both made and hit.
struct Reach {
    enum Kind { Anywhere, Ball, Shell, Line, Plane, Nowhere } kind = Anywhere;
    Vec3 at;        // the ball's or sphere's centre, a point of the line or plane
    Vec3 direction; // the line's unit direction, the plane's unit normal
    double radius = 0.0;
};

// Far wider than any tolerance of the intersections and of a polygon's boundary, so that a
// point the search could make is never left out.
double reachMargin(double radius) {
    return 0.05 + 0.01 * radius;
}

Reach ball(Vec3 centre, double radius) {
    return {Reach::Ball, centre, {}, radius};
}

bool unitOf(Vec3 v, Vec3& unit) {
    const double length = distance({}, v);
    if (!(length > 0.0))
        return false;
    unit = (1.0 / length) * v;
    return true;
}

// A flat element's plane as n·x = h with n a unit normal; false for a degenerate one.
struct FlatPlane {
    Vec3 normal;
    double offset = 0.0;
};

bool planeThrough(const PlanePoints& p, FlatPlane& out) {
    if (!unitOf(cross(p.p1 - p.p0, p.p2 - p.p0), out.normal))
        return false;
    out.offset = dot(out.normal, p.p0);
    return true;
}

bool flatPlaneOf(const Element& e, FlatPlane& out) {
    return planeThrough(e.supportingPlane(), out);
}

Reach planeReach(const PlanePoints& p) {
    FlatPlane plane;
    if (!planeThrough(p, plane))
        return {};
    return {Reach::Plane, p.p0, plane.normal, 0.0};
}

Reach reachOf(const Element& e) {
    switch (e.kind) {
    case EK_POINT: return ball(static_cast<const PointElement&>(e).position, 0.0);
    case EK_VECTOR:
    case EK_SEGMENT: {
        const auto& s = static_cast<const StraightElement&>(e);
        return ball(midpoint(s.first, s.second), distance(s.first, s.second) / 2.0);
    }
    case EK_LINE:
    case EK_RAY: {
        const auto& s = static_cast<const StraightElement&>(e);
        Vec3 direction;
        if (!unitOf(s.second - s.first, direction))
            return {};
        return {Reach::Line, s.first, direction, 0.0};
    }
    case EK_CIRCLE: {
        const auto& c = static_cast<const CircleElement&>(e);
        return ball(c.centre, c.radius);
    }
    case EK_ARC: {
        const auto& a = static_cast<const ArcElement&>(e);
        return ball(a.centre, a.radius);
    }
    case EK_SPHERE: {
        const auto& s = static_cast<const SphereElement&>(e);
        return {Reach::Shell, s.centre, {}, s.radius};
    }
    case EK_PLANE: return planeReach(e.supportingPlane());
    case EK_POLYGON: {
        const auto& polygon = static_cast<const PolygonElement&>(e);
        const std::size_t n = std::min(polygon.vertices.size(),
                                       static_cast<std::size_t>(std::max(polygon.vertexCount, 0)));
        if (n == 0)
            return {};
        double radius = 0.0;
        for (std::size_t i = 1; i < n; ++i)
            radius = std::max(radius, distance(polygon.vertices[0], polygon.vertices[i]));
        return ball(polygon.vertices[0], radius);
    }
    default: return {};
    }
}

double distanceToLine(Vec3 p, Vec3 linePoint, Vec3 lineDirection) {
    const Vec3 d = p - linePoint;
    return distance({}, d - dot(d, lineDirection) * lineDirection);
}

bool roundReach(const Reach& r) {
    return r.kind == Reach::Ball || r.kind == Reach::Shell;
}

// Whether no point can lie in both reaches.
bool apart(const Reach& a, const Reach& b) {
    if (a.kind == Reach::Nowhere || b.kind == Reach::Nowhere)
        return true;
    if (roundReach(b) && !roundReach(a))
        return apart(b, a);
    if (!roundReach(a))
        return false;
    const double margin = reachMargin(a.radius) + reachMargin(b.radius);
    if (roundReach(b)) {
        const double d = distance(a.at, b.at);
        if (d > a.radius + b.radius + margin)
            return true;
        // A sphere's points lie on it: a ball or sphere well inside it misses them.
        if (a.kind == Reach::Shell && b.kind == Reach::Shell)
            return d < std::fabs(a.radius - b.radius) - margin;
        if (a.kind == Reach::Shell)
            return d < a.radius - b.radius - margin;
        if (b.kind == Reach::Shell)
            return d < b.radius - a.radius - margin;
        return false;
    }
    switch (b.kind) {
    case Reach::Line: return distanceToLine(a.at, b.at, b.direction) > a.radius + margin;
    case Reach::Plane: return std::fabs(dot(a.at - b.at, b.direction)) > a.radius + margin;
    default: return false;
    }
}

// How near to `from` a point within the reach can lie, at the least.
double nearestPossible(const Reach& r, Vec3 from) {
    switch (r.kind) {
    case Reach::Nowhere: return std::numeric_limits<double>::infinity();
    case Reach::Ball: return std::max(0.0, distance(r.at, from) - r.radius - reachMargin(r.radius));
    case Reach::Shell:
        return std::max(0.0, std::fabs(distance(r.at, from) - r.radius) - reachMargin(r.radius));
    case Reach::Line:
        return std::max(0.0, distanceToLine(from, r.at, r.direction) - reachMargin(0.0));
    case Reach::Plane:
        return std::max(0.0, std::fabs(dot(from - r.at, r.direction)) - reachMargin(0.0));
    default: return 0.0;
    }
}

// How near to `from` a point within both the ball and the reach can lie, at the least: on a
// line only its chord through the ball counts, on a plane only the disc the ball cuts out.
double nearestPossibleWithin(const Reach& within, const Reach& r, Vec3 from) {
    const double own = nearestPossible(r, from);
    if (within.kind != Reach::Ball || (r.kind != Reach::Line && r.kind != Reach::Plane))
        return std::max(own, nearestPossible(within, from));
    // A point within the margin of the line or plane has its foot there within this of the
    // ball's centre.
    const double thickness = reachMargin(0.0);
    const double radius = within.radius + reachMargin(within.radius) + thickness;
    const Vec3 c = within.at - r.at;
    const Vec3 o = from - r.at;
    double gap = 0.0;
    if (r.kind == Reach::Line) {
        const double tc = dot(c, r.direction);
        const double across = distance({}, c - tc * r.direction);
        if (across > radius)
            return own;
        const double half = std::sqrt(radius * radius - across * across);
        const double t = std::clamp(dot(o, r.direction), tc - half, tc + half);
        gap = distance(o, t * r.direction);
    } else {
        const double dc = dot(c, r.direction);
        if (std::fabs(dc) > radius)
            return own;
        const double disc = std::sqrt(radius * radius - dc * dc);
        const double height = dot(o, r.direction);
        const double aside =
            std::max(0.0, distance(o - height * r.direction, c - dc * r.direction) - disc);
        gap = std::sqrt(height * height + aside * aside);
    }
    return std::max({own, nearestPossible(within, from), gap - thickness});
}

// Where a point must lie to be hit: within tol(t) = max(radius, slope·t) of the pick ray, t
// its distance from the ray's near point.
struct MouseCone {
    bool known = false;
    Vec3 near;
    Vec3 along; // unit
    double radius = 0.0;
    double slope = 0.0;
    const PickContext* pick = nullptr;
    int pointSize = 0;

    double tolerance(double t) const { return pointHitTolerance(pointSize, t, *pick); }

    // A ball around the point at `t` along the ray where the ray meets a line or plane at
    // an angle of sine `sine`, holding every point of that line or plane that can be hit: a
    // point x from there lies at least x·sine from the ray, and at most t + x from the near
    // point. Nothing when the angle is too flat for a bound.
    Reach hittableAround(Vec3 crossing, double t, double sine) const {
        if (!known || !(radius > 0.0) || sine <= 2.0 * slope + 1e-9)
            return {};
        const double extent =
            std::max(radius / sine, slope * std::fabs(t) / (sine - slope)) + radius;
        return ball(crossing, 1.01 * extent);
    }
};

MouseCone mouseCone(const PickContext& pick, int pointSize) {
    MouseCone cone;
    cone.pick = &pick;
    cone.pointSize = pointSize;
    cone.near = pick.ray.nearPoint;
    cone.known = unitOf(pick.ray.farPoint - pick.ray.nearPoint, cone.along);
    cone.radius = cone.tolerance(0.0);
    constexpr double FAR = 1e6;
    cone.slope = (cone.tolerance(2 * FAR) - cone.tolerance(FAR)) / FAR;
    return cone;
}

// Whether no point within the reach can be hit.
bool outOfMouseReach(const Reach& r, const MouseCone& cone) {
    if (r.kind == Reach::Nowhere)
        return true;
    if (!roundReach(r) || !cone.known)
        return false;
    const double margin = reachMargin(r.radius);
    const double farthest = distance(r.at, cone.near) + r.radius + margin;
    return distanceToLine(r.at, cone.near, cone.along) - r.radius - margin >
           cone.tolerance(farthest);
}

// The part of a plane whose points can be hit, around the point where the ray meets it.
Reach hittablePart(const Reach& plane, const MouseCone& cone) {
    if (plane.kind != Reach::Plane || !cone.known)
        return {};
    const double facing = dot(cone.along, plane.direction);
    if (facing == 0.0)
        return {};
    const double t = dot(plane.at - cone.near, plane.direction) / facing;
    return cone.hittableAround(cone.near + t * cone.along, t, std::fabs(facing));
}

// The part of a line whose points can be hit, around its point nearest the ray. A point at
// distance s from there lies √(δ² + s²·sin²β) from the ray, δ the lines' distance and β
// their angle.
Reach hittableLinePart(Vec3 from, Vec3 to, const MouseCone& cone) {
    Vec3 direction;
    if (!cone.known || !unitOf(to - from, direction))
        return {};
    const double sine = distance({}, cross(cone.along, direction));
    if (!(sine > 0.0))
        return {};
    const Vec3 w = from - cone.near;
    const double b = dot(cone.along, direction);
    const Vec3 nearest =
        from + ((b * dot(w, cone.along) - dot(w, direction)) / (sine * sine)) * direction;
    return cone.hittableAround(nearest, distance(cone.near, nearest), sine);
}

// Of an element's own reach and a narrower part of it, the one that bounds more: a ball
// over a line or plane, the smaller of two balls.
Reach smaller(const Reach& own, const Reach& part) {
    if (part.kind != Reach::Ball)
        return own;
    if (own.kind != Reach::Ball)
        return part;
    return part.radius < own.radius ? part : own;
}

// An element's reach narrowed to the points of it the mouse can hit: the hittable part of the
// line of a straight element, of the plane of a flat or round one.
Reach hittableReach(const Element& e, const MouseCone& cone) {
    const Reach own = reachOf(e);
    if (isStraight(e.kind)) {
        const auto& s = static_cast<const StraightElement&>(e);
        return smaller(own, hittableLinePart(s.first, s.second, cone));
    }
    if (isFlat(e.kind))
        return smaller(own, hittablePart(planeReach(e.supportingPlane()), cone));
    if (isRound(e.kind) && own.kind == Reach::Ball) {
        // A circle or arc lies in the plane through its centre across its axis.
        const PointPair& axis = e.kind == EK_CIRCLE ? static_cast<const CircleElement&>(e).axis
                                                    : static_cast<const ArcElement&>(e).axis;
        Vec3 normal;
        if (!unitOf(axis.end - axis.start, normal))
            return own;
        const Reach part = hittablePart({Reach::Plane, own.at, normal, 0.0}, cone);
        // The part is centred in the curve's plane: a curve passing well around it, or well
        // inside it, has no point there.
        if (part.kind == Reach::Ball &&
            std::fabs(distance(part.at, own.at) - own.radius) >
                part.radius + reachMargin(part.radius) + reachMargin(own.radius))
            return {Reach::Nowhere, {}, {}, 0.0};
        return smaller(own, part);
    }
    return own;
}

// The line where two flat elements meet, when they meet at a clear angle: corners with a
// third plane can then be placed cheaply, well enough to tell one far from the mouse.
struct MeetingLine {
    bool known = false;
    Vec3 point;
    Vec3 direction; // unit
};

// Below this sine two planes, or a line and a plane, are left to the full computation.
constexpr double CLEAR_ANGLE = 1e-3;

MeetingLine meetingLine(const FlatPlane& a, const FlatPlane& b) {
    const Vec3 d = cross(a.normal, b.normal);
    const double square = dot(d, d);
    if (!(square > CLEAR_ANGLE * CLEAR_ANGLE))
        return {};
    MeetingLine line;
    line.known = true;
    line.point = (1.0 / square) * (a.offset * cross(b.normal, d) + b.offset * cross(d, a.normal));
    unitOf(d, line.direction);
    return line;
}

// A corner computed from three planes lies on each of them to within rounding, far below this.
constexpr double ON_PLANE = 1e-7;

// Whether two flat elements' planes can share a point within the ball. For a common point x,
// (n₁ − n₂)·x = h₁ − h₂ with the normals turned the same way; within the ball that product
// ranges over (n₁ − n₂)·c ± |n₁ − n₂|·R. Parallel planes apart are so told from each other,
// and meeting planes whose line misses the ball.
bool flatsMeetWithin(const FlatPlane& a, const FlatPlane& b, const MeetingLine& line,
                     const Reach& within) {
    if (within.kind != Reach::Ball)
        return true;
    // Near both planes means near their line, within the rounding over the angle's sine.
    if (line.known)
        return distanceToLine(within.at, line.point, line.direction) <=
               within.radius + 2.0 * ON_PLANE / CLEAR_ANGLE;
    const double turn = dot(a.normal, b.normal) < 0.0 ? -1.0 : 1.0;
    const Vec3 m = a.normal - turn * b.normal;
    const double gap = a.offset - turn * b.offset - dot(m, within.at);
    return std::fabs(gap) <= distance({}, m) * within.radius + 2.0 * ON_PLANE;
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

// The intersection point type of a pair by the kinds of its two elements in canonical order,
// 0 where none takes them: read from the catalogue's two-parent intersection points.
struct PairIntersections {
    std::array<std::array<int32_t, EK_TEXT + 1>, EK_TEXT + 1> type{};
    uint32_t kinds = 0; // every kind some pair takes
};

const PairIntersections& pairIntersections() {
    static const PairIntersections table = [] {
        PairIntersections t;
        for (const CatalogueEntry& e : typeCatalogue()) {
            if (e.elementClass != ElementClass::IntersectionPoint || e.parentCount != 2)
                continue;
            t.kinds |= kindsOf(e.parents.at(0)) | kindsOf(e.parents.at(1));
            for (int32_t a = EK_NONE; a <= EK_TEXT; ++a)
                for (int32_t b = EK_NONE; b <= EK_TEXT; ++b)
                    if (!t.type[a][b] && parentFits(e.type, 0, a) && parentFits(e.type, 1, b))
                        t.type[a][b] = e.type;
        }
        return t;
    }();
    return table;
}

int32_t pairIntersectionType(const Element& a, const Element& b) {
    return pairIntersections()
        .type[static_cast<std::size_t>(a.kind)][static_cast<std::size_t>(b.kind)];
}

// Whether the element meets others in points the search can offer.
bool intersectable(const Element& e) {
    return (pairIntersections().kinds & kindBit(e.kind)) != 0;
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
        type = ET_INTERSECTION_THREE_FLATS;
        if (!parentFits(type, 0, a->kind) || !parentFits(type, 1, b->kind) ||
            !parentFits(type, 2, c->kind))
            return nullptr;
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
    if (searchHover(x, y))
        repaint();
}

bool ConstructionTools::searchHover(int x, int y) {
    if (!document_)
        return false;
    Construction& doc = *document_;
    Interaction& window = *interaction_;
    const bool wasHovered = window.hover().has_value();
    // A candidate offered at an earlier mouse position must not be taken by a click here.
    window.clearHover();
    // With the mouse outside the window nothing lies under it, whatever lay at its last
    // position there (a tool chosen from the toolbar searches again).
    if (!window.mouseInView())
        return wasHovered;
    window.setMousePosition(x, y);

    const PickContext pick = pickAt(x, y);
    const Vec3 origin = pick.ray.nearPoint;
    Element* best = nullptr;
    double bestDistance = 0.0;
    const WalkInto walk{.coordinates = state_.intoCoordinates, .compounds = state_.intoCompounds};
    for (Element* e = doc.currentList().head(); e; e = nextSkipping(e, walk)) {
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

    std::unique_ptr<Element> candidate;
    double candidateDistance = 0.0;
    if (!pickedVertex && acceptsCursorPoints()) {
        candidate = findIntersectionCandidate(x, y, &candidateDistance);
        if (candidate && (!best || !isPoint(*best) ||
                          bestDistance - HOVER_DISTANCE_TOLERANCE > candidateDistance))
            best = candidate.get();
        else
            candidate.reset();
    }

    if (best) {
        Hover hover;
        hover.element = best;
        hover.hitPoint = best->hitPoint;
        hover.candidate = std::move(candidate);
        window.setHover(std::move(hover));
        // Dragging starts from the grabbed spot: the 3D cursor moves through it.
        if (state_.tool == TOOL_SELECT) {
            hitTest(*best, pick);
            cursor().cursorPoint = best->hitPoint;
            cursor().previousCursorPoint = best->hitPoint;
        }
    }
    // What is hovered changes no command's state.
    return best || wasHovered;
}

std::unique_ptr<Element> ConstructionTools::findIntersectionCandidate(int x, int y,
                                                                      double* distanceOut) {
    if (!document_)
        return nullptr;
    Construction& doc = *document_;
    ElementList& list = doc.currentList();
    const PickContext pick = pickAt(x, y);
    const Vec3 origin = pick.ray.nearPoint;
    const ElementStyle& style = defaults_.of(EK_POINT);
    const WalkInto into{.coordinates = state_.intoCoordinates, .compounds = state_.intoCompounds};
    auto after = [&](const Element* e) { return nextSkipping(e, into); };

    // The search goes through the hit elements nearest first, so that a near candidate soon
    // rules out the pairs behind it. Among candidates at one distance the first in list order
    // wins, as in a walk through the list: each carries its place (i, j, solution).
    struct Place {
        std::size_t i = 0;
        std::size_t j = 0;
        int32_t solution = 0;
        auto operator<=>(const Place&) const = default;
    };
    std::unique_ptr<Element> best;
    double bestDistance = 0.0;
    Place bestPlace;
    // Computes the point; keeps it when it is defined, under the mouse and nearest so far.
    auto consider = [&](std::unique_ptr<Element> point, Place place) {
        if (!point)
            return;
        point->compute(list, doc.angleUnit);
        if (!point->defined || !hitTest(*point, pick))
            return;
        const double d = distance(point->hitPoint, origin);
        if (!best || d < bestDistance || (d == bestDistance && place < bestPlace)) {
            best = std::move(point);
            bestDistance = d;
            bestPlace = place;
        }
    };
    // Every point of the pair lies at least `nearest` away: none can be nearer than the best
    // so far, and at that distance only an earlier place would replace it.
    auto ruledOut = [&](double nearest) { return best && nearest > bestDistance; };

    // The walk once, with what the search needs of each shown element: where its points can
    // lie, and its plane. Narrowed, it leaves out the elements that meet nothing and those
    // none of whose points could be under the mouse; the order of the rest, and so every
    // place, compares as before.
    struct Walked {
        Element* element;
        Reach reach;
        bool hasPlane = false;
        FlatPlane plane;
    };
    const bool prune = pruneIntersectionSearch_;
    const MouseCone cone = mouseCone(pick, style.size);
    std::vector<Walked> walk;
    walk.reserve(static_cast<std::size_t>(list.size()));
    for (Element* e = list.head(); e; e = after(e)) {
        if (!shown(*e))
            continue;
        Walked w{e, {}, false, {}};
        if (prune) {
            if (!intersectable(*e))
                continue;
            w.reach = hittableReach(*e, cone);
            if (outOfMouseReach(w.reach, cone))
                continue;
            w.hasPlane = isFlat(e->kind) && flatPlaneOf(*e, w.plane);
        }
        walk.push_back(w);
    }
    auto meet = [&](const Reach& a, const Reach& b) { return !prune || !apart(a, b); };

    // The hit elements with the part of them the mouse can reach.
    struct Hit {
        std::size_t index;
        Reach reach;
        double nearest = 0.0;
    };
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        if (!hitTest(*walk[i].element, pick))
            continue;
        Hit h{i, walk[i].reach, 0.0};
        if (prune)
            h.nearest = nearestPossible(h.reach, origin);
        hits.push_back(h);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.nearest < b.nearest; });

    for (const Hit& hit : hits) {
        if (prune && ruledOut(hit.nearest))
            break;
        const std::size_t i = hit.index;
        Element* r = walk[i].element;
        const Reach& reachR = hit.reach;
        for (std::size_t j = i + 1; j < walk.size(); ++j) {
            const Walked& wq = walk[j];
            if (!meet(reachR, wq.reach))
                continue;
            if (prune && ruledOut(nearestPossibleWithin(reachR, wq.reach, origin)))
                continue;
            Element* q = wq.element;
            std::unique_ptr<Element> first;
            if (isFlat(r->kind) && isFlat(q->kind)) {
                const bool planes = prune && walk[i].hasPlane && wq.hasPlane;
                const MeetingLine line =
                    planes ? meetingLine(walk[i].plane, wq.plane) : MeetingLine{};
                // No corner of the pair can lie where the mouse reaches.
                if (planes && !flatsMeetWithin(walk[i].plane, wq.plane, line, reachR))
                    continue;
                for (std::size_t k = j + 1; k < walk.size() && !first; ++k) {
                    const Walked& ww = walk[k];
                    Element* w = ww.element;
                    if (!isFlat(w->kind) || !meet(reachR, ww.reach) || !meet(wq.reach, ww.reach))
                        continue;
                    // The corner placed roughly on the meeting line: far from the mouse, it
                    // cannot be hit however exactly it is computed.
                    if (line.known && ww.hasPlane) {
                        const double across = dot(line.direction, ww.plane.normal);
                        if (std::fabs(across) > CLEAR_ANGLE) {
                            const double t =
                                (ww.plane.offset - dot(ww.plane.normal, line.point)) / across;
                            if (outOfMouseReach(ball(line.point + t * line.direction, 0.0), cone))
                                continue;
                        }
                    }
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
            consider(std::move(first), {i, j, 0});
            consider(makeIntersectionPoint(r, q, nullptr, 1, style), {i, j, 1});
        }
    }
    if (best && distanceOut)
        *distanceOut = bestDistance;
    return best;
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
    Element* hovered = hoveredElement();
    std::unique_ptr<Element> made;
    if (!hovered) {
        if (cursor().cursorPointValid)
            made = makeFreePoint(cursor().cursorPoint);
    } else if (interaction_->hover()->candidate) {
        made = interaction_->takeCandidate();
    } else if (pointPlaceable(*hovered)) {
        made = makePointOn(*hovered, x, y);
        // The new point is the pick; the carrier is no longer what the click is on.
        if (made)
            clearHovered();
    }
    if (!made)
        return nullptr;
    Element* point = made.get();
    state_.temporaries.push_back(std::move(made));
    return point;
}

void ConstructionTools::dropTemporary(Element* point) {
    if (interaction_ && interaction_->hovered() == point)
        clearHovered();
    std::erase_if(state_.temporaries,
                  [point](const std::unique_ptr<Element>& t) { return t.get() == point; });
}

} // namespace kaln
