// Building elements from clicks. Each construction tool is a row of data — how many picks it
// wants, how the filter narrows after them, what it creates with which defaults — plus a
// short step function run after every pick.

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "geometry/vector_math.h"
#include "model/elements/compounds.h"
#include "model/elements/numbers.h"
#include "model/elements/polygons.h"
#include "model/elements/regular_polygons.h"
#include "tools/construction_tools.h"

namespace kaln {

// The click of one construction step as the tool's step sees it.
struct ConstructionTools::Click {
    // Holding a reference to the tools lets the const methods below still change them: a const
    // Click fixes which tools it serves, not their state.
    ConstructionTools& tools;
    int x;
    int y;
    bool ctrl;
    // An already picked vertex was clicked again (the polygon closes).
    bool repeated;

    PickState& state() const { return tools.state_; }
    ToolDialogs& dialogs() const { return tools.dialogs_; }
    const ToolDefaults& defaults() const { return tools.defaults_; }
    ElementList& list() const { return tools.document_->currentList(); }
    // The counter that decides when a step is complete. It can run ahead of pickTotal, since
    // stepCircle counts an axis twice: a point and an axis give count 3 but pickTotal 2.
    int32_t count() const { return tools.state_.pickCount; }
    std::size_t pickTotal() const { return tools.state_.picks.size(); }
    // Pick k, counted from 1.
    Element* pick(std::size_t k) const { return tools.state_.picks[k - 1]; }
    // Needs at least one pick; constructionClick pushes the clicked element before it runs a step.
    Element* last() const { return tools.state_.picks.back(); }
    void setFilter(KindSet kinds) const { tools.state_.kindFilter = kinds; }
    KindSet& filter() const { return tools.state_.kindFilter; }

    // The order of the list is the order of the parent slots, so callers sort their picks into the
    // order the type expects before they call this.
    std::unique_ptr<Element> make(int32_t type, std::initializer_list<Element*> parents,
                                  int32_t category) const {
        return make(type, parents, tools.defaults_.of(category));
    }
    std::unique_ptr<Element> make(int32_t type, std::initializer_list<Element*> parents,
                                  const ElementStyle& style) const {
        // The number of listed parents goes along so that the element has a slot for each one
        // filled below.
        std::unique_ptr<Element> e = createElement(type, style.size, style.shape, style.colour,
                                                   static_cast<int32_t>(parents.size()));
        // A null result travels on through create, which turns it into an empty list.
        if (!e)
            return nullptr;
        std::size_t slot = 0;
        for (Element* p : parents)
            e->parents[slot++] = p;
        return e;
    }
    // A measurement with the numbers' appearance, placed by numberPlacement at the click.
    std::unique_ptr<Element> makeNumber(int32_t type,
                                        std::initializer_list<Element*> parents) const {
        const ToolDefaults& d = tools.defaults_;
        const ElementStyle& category = d.of(EK_NUMBER);
        // Size and shape come from the number category, but the colour is a default of its own.
        std::unique_ptr<Element> e =
            make(type, parents, ElementStyle{category.size, category.shape, d.numberColour});
        if (!e)
            return nullptr;
        // The cast holds only for types that createElement builds as a NumberElement, so callers
        // pass measurement types here.
        auto& number = static_cast<NumberElement&>(*e);
        const LabelPosition at = tools.numberPlacement(x, y);
        // The rectangle starts without extent, as both corners lie on the chosen position.
        number.labelRect = {at.x, at.y, at.x, at.y};
        number.font = d.numberFont;
        number.decimals = d.decimals;
        return e;
    }

    // With a null element the list stays empty; finish then commits nothing but still clears the
    // picks and sets the tool up again.
    void create(std::unique_ptr<Element> e) const {
        NewElements made;
        if (e)
            made.push_back(std::move(e));
        tools.finish(std::move(made));
    }
    void create(NewElements made) const { tools.finish(std::move(made)); }
    // Sets the current tool again without going through finish, so no element is committed to the
    // document.
    void restart(bool resetHeight) const {
        tools.setToolMode(tools.state_.tool, {.updateButtons = false, .resetHeight = resetHeight});
    }
};

namespace {

using Click = ConstructionTools::Click;

bool isPoint(const Element* e) {
    return e->kind == EK_POINT;
}

// ---- data of the tools that take their picks as parents in order ------------------------------

struct PickSequence {
    int32_t picks = 0;    // the element is made when pickCount reaches this
    int32_t type = 0;     // what is made; for images the transformation
    int32_t category = 0; // whose default appearance it takes
    // After pick k the filter becomes what parent slot k takes; the tool may narrow that for
    // the second pick.
    KindSet secondPickWithin = KindSet::allKinds();
    // Makes stepSequence build through makeNumber, which ignores the category above and takes the
    // numbers' own defaults.
    bool measurement = false;
};

using StepFunction = void (*)(Click&, const PickSequence&);

// One row of the table in recipes(). The step may be null for a tool that only collects picks, and
// the sequence stays empty for steps that don't read it.
struct ToolRecipe {
    ToolMode tool;
    StepFunction step;
    PickSequence sequence;
};

// The filter for the next pick of a sequence building `type`: the kinds its next slot takes.
void narrowAfterPick(Click& c, const PickSequence& s, int32_t type) {
    // Slots count from 0, so the number of picks made is also the slot of the next one: after the
    // first pick this is slot 1.
    const int32_t slot = c.count();
    // After the last pick no slot is left to ask about, and the filter stays as it is.
    if (slot < 1 || slot >= s.picks)
        return;
    KindSet next;
    next.bits = admittedParentKinds(type, slot);
    // Taking away everything outside secondPickWithin leaves the intersection of the two sets.
    // With {EK_VECTOR}, a slot that takes vectors and segments is narrowed to vectors; with the
    // default of all kinds nothing is taken away.
    if (slot == 1)
        next = next - (KindSet::allKinds() - s.secondPickWithin);
    c.setFilter(next);
}

// ---- the step functions -----------------------------------------------------------------------

void stepSequence(Click& c, const PickSequence& s) {
    // Runs after every pick, but does nothing on the last one, so it needs no test of its own
    // here.
    narrowAfterPick(c, s, s.type);
    if (c.count() < s.picks)
        return;
    // The parents are written out as fixed lists, so a row run by this step must want two or three
    // picks; a count other than two reads three.
    if (s.picks == 2) {
        c.create(s.measurement ? c.makeNumber(s.type, {c.pick(1), c.pick(2)})
                               : c.make(s.type, {c.pick(1), c.pick(2)}, s.category));
        return;
    }
    c.create(s.measurement ? c.makeNumber(s.type, {c.pick(1), c.pick(2), c.pick(3)})
                           : c.make(s.type, {c.pick(1), c.pick(2), c.pick(3)}, s.category));
}

// Runs for the first pick only. The second click is handled in constructionClick, which returns
// before it reaches a step.
void stepRedefinePoint(Click& c, const PickSequence&) {
    // The point to redefine was a top-level point; its replacement may be a vertex.
    c.state().intoCompounds = true;
}

void stepCentre(Click& c, const PickSequence&) {
    Element* round = c.pick(1);
    // Whatever is not an arc is treated as a circle, so the filter for the first pick has to keep
    // other kinds out.
    c.create(c.make(round->kind == EK_ARC ? ET_ARC_CENTRE : ET_CIRCLE_CENTRE, {round}, EK_POINT));
}

// Two picks give up to two points, for example a line through a sphere. Two flat elements share a
// line instead, so that pair waits for a third pick.
void stepIntersectionPoint(Click& c, const PickSequence&) {
    const ElementStyle& style = c.defaults().of(EK_POINT);
    if (c.count() == 1) {
        const int32_t k = c.pick(1)->kind;
        if (k == EK_SPHERE) {
            // A sphere meets a plane, a polygon or another sphere in a curve rather than in single
            // points, so those kinds can't follow it.
            c.filter().remove(EK_PLANE);
            c.filter().remove(EK_POLYGON);
            c.filter().remove(EK_SPHERE);
        } else if (isFlat(k)) {
            // Another flat element stays allowed, because it leads to the case of three picks.
            c.filter().remove(EK_SPHERE);
        }
        return;
    }
    if (c.count() == 2) {
        Element* a = c.pick(1);
        Element* b = c.pick(2);
        if (isFlat(a->kind) && isFlat(b->kind)) {
            // Only a third flat element can cut the common line of the first two down to a point
            // here.
            c.setFilter({EK_PLANE, EK_POLYGON});
            return;
        }
        NewElements made;
        // The number before the style selects the solution. Both are tried and a null one is
        // dropped, so a pair with one solution adds one point, and a pair with none hands finish
        // an empty list.
        if (auto first = makeIntersectionPoint(a, b, nullptr, 0, style))
            made.push_back(std::move(first));
        if (auto second = makeIntersectionPoint(a, b, nullptr, 1, style))
            made.push_back(std::move(second));
        c.create(std::move(made));
        return;
    }
    // Reached only with three picks, after two flat ones. Three planes in general position meet in
    // one point, so solution 0 is enough.
    c.create(makeIntersectionPoint(c.pick(1), c.pick(2), c.pick(3), 0, style));
}

// Serves two constructions, a circle through three points and a circle around an axis through a
// point. Both are complete at count 3, and pickTotal tells them apart.
void stepCircle(Click& c, const PickSequence&) {
    if (!isPoint(c.last())) {
        // The axis counts as two picks.
        c.setFilter({EK_POINT});
        // Point then axis runs 1, 2 and is raised to 3 here. Axis then point is raised from 1 to 2
        // here and reaches 3 with the next click. Without the extra step the pair would wait for a
        // third element.
        ++c.state().pickCount;
    } else if (c.count() == 2 && isPoint(c.pick(1))) {
        // Two points already rule out the axis form, so the third pick has to be a point as well.
        c.setFilter({EK_POINT});
    }
    if (c.count() < 3)
        return;
    // Three separate elements can only be three points, since an axis would have reached count 3
    // with two picks.
    if (c.pickTotal() == 3) {
        c.create(c.make(ET_CIRCLE_3_POINTS, {c.pick(1), c.pick(2), c.pick(3)}, EK_CIRCLE));
        return;
    }
    // Exactly one of the two picks is a point here, so testing the first settles both roles.
    Element* point = isPoint(c.pick(1)) ? c.pick(1) : c.pick(2);
    Element* axis = isPoint(c.pick(1)) ? c.pick(2) : c.pick(1);
    c.create(c.make(ET_CIRCLE_AROUND_AXIS, {point, axis}, EK_CIRCLE));
}

void stepIntersectionLine(Click& c, const PickSequence&) {
    if (c.count() < 2)
        return;
    Element* a = c.pick(1);
    Element* b = c.pick(2);
    // Brings a mixed pair into the order plane, sphere, which the last branch below passes on as
    // parent slots 0 and 1.
    if (a->kind == EK_SPHERE && b->kind == EK_PLANE)
        std::swap(a, b);
    if (a->kind == EK_PLANE && b->kind == EK_PLANE)
        c.create(c.make(ET_PLANES_INTERSECTION_LINE, {a, b}, EK_VECTOR));
    else if (a->kind == EK_SPHERE && b->kind == EK_SPHERE)
        c.create(c.make(ET_SPHERES_INTERSECTION_CIRCLE, {a, b}, EK_CIRCLE));
    else
        c.create(c.make(ET_PLANE_SPHERE_INTERSECTION_CIRCLE, {a, b}, EK_CIRCLE));
}

void stepPolygon(Click& c, const PickSequence&) {
    // Earlier clicks just add vertices. constructionClick sets repeated when an already picked
    // vertex is clicked with more than two picks, and it need not be the first vertex that closes
    // the polygon.
    if (!c.repeated)
        return;
    const ElementStyle& style = c.defaults().of(EK_POLYGON);
    const auto n = static_cast<int32_t>(c.pickTotal());
    // Calls createElement directly because make takes a list written out in the code, while the
    // number of vertices is known only now.
    std::unique_ptr<Element> polygon =
        createElement(ET_POLYGON, style.size, style.shape, style.colour, n);
    // The order of clicking becomes the order of the vertices around the polygon.
    for (std::size_t k = 0; k < c.pickTotal(); ++k)
        polygon->parents[k] = c.pick(k + 1);
    c.create(std::move(polygon));
}

// A point and an axis in either order, for the regular polygon and the regular solids.
bool pointAndAxis(Click& c, Element*& point, Element*& axis) {
    // A point asks for an axis next and an axis asks for a point, so the two picks hold exactly
    // one of each, which the choice of roles below relies on.
    if (isPoint(c.last()))
        c.filter().remove(EK_POINT);
    else
        c.setFilter({EK_POINT});
    if (c.count() < 2)
        return false;
    point = isPoint(c.pick(1)) ? c.pick(1) : c.pick(2);
    axis = isPoint(c.pick(1)) ? c.pick(2) : c.pick(1);
    return true;
}

// The vertices take the points' size and shape in the owner's colour.
ElementStyle vertexStyle(const ToolDefaults& d, const ElementStyle& owner) {
    return {d.of(EK_POINT).size, d.of(EK_POINT).shape, owner.colour};
}

// A regular polygon or solid of `kind` on a point and an axis, made from what its dialog
// chose; Cancel, or a choice that makes nothing, restarts the tool.
using MakeRegular = NewElements (*)(int32_t choice, Element* point, Element* axis,
                                    ElementStyle owner, ElementStyle vertex);

void stepRegular(Click& c, int32_t kind, std::optional<int32_t> (ToolDialogs::*ask)(),
                 MakeRegular make) {
    Element* point = nullptr;
    Element* axis = nullptr;
    // The dialog must wait for both picks; until then the step has only adjusted the filter.
    if (!pointAndAxis(c, point, axis))
        return;
    // Asked through a member pointer, so the same step serves the side count and the choice of
    // solid. An empty answer means Cancel and leaves the list empty.
    const std::optional<int32_t> choice = (c.dialogs().*ask)();
    NewElements made;
    if (choice) {
        const ElementStyle& owner = c.defaults().of(kind);
        made = make(*choice, point, axis, owner, vertexStyle(c.defaults(), owner));
    }
    if (made.empty())
        c.restart(true);
    else
        c.create(std::move(made));
}

void stepRegularPolygon(Click& c, const PickSequence&) {
    // The lambda only reorders the arguments, as makeRegularPolygon wants the axis before the
    // number of sides. It must capture nothing, or it would not convert to the plain function
    // pointer MakeRegular.
    stepRegular(
        c, EK_REGULAR_POLYGON, &ToolDialogs::askSideCount,
        [](int32_t sides, Element* point, Element* axis, ElementStyle owner, ElementStyle vertex) {
            return makeRegularPolygon(point, axis, sides, owner, vertex);
        });
}

void stepPolyhedron(Click& c, const PickSequence&) {
    stepRegular(c, EK_POLYHEDRON, &ToolDialogs::askSolid, makePolyhedron);
}

// Vertex 3 lies where vertex 2 + vertex 4 − vertex 1 puts it.
bool isParallelogram(const Element& carrier) {
    if (carrier.type != ET_POLYGON)
        return false;
    const auto& polygon = static_cast<const PolygonElement&>(carrier);
    // Both the declared count and the computed positions are checked, because v[0] to v[3] are
    // read below.
    if (polygon.vertexCount != 4 || polygon.vertices.size() < 4)
        return false;
    const std::vector<Vec3>& v = polygon.vertices;
    // Indices count from 0, so v[2] is vertex 3. For (0,0), (2,0), (3,1), (1,1) the sum is (2,0) +
    // (1,1) - (0,0) = (3,1), which matches. The tolerance is an absolute distance, not relative to
    // the size of the figure.
    return distance(v[2], v[1] + v[3] - v[0]) < 1e-8;
}

void stepLocus(Click& c, const PickSequence&) {
    if (c.count() == 1) {
        // The second pick is what drives the motion: a point that moves on an element, or a
        // parameter.
        c.setFilter({EK_POINT, EK_NUMBER});
        return;
    }
    // The order of the picks matters here, unlike in most two-pick tools: first the element that
    // leaves the trace, then the one that moves it.
    Element* traced = c.pick(1);
    Element* driver = c.pick(2);
    const bool onElement = driver->type == ET_POINT_ON_ELEMENT;
    // The carrier is tested for null before its kind is read. A driver on a surface has two
    // degrees of freedom instead of one, so it gets stricter conditions below.
    const bool onSurface = onElement && driver->parent(0) && isSurfaceLike(driver->parent(0)->kind);
    ElementList& list = c.list();
    bool accepted = onElement || driver->type == ET_PARAMETER;
    // Over a surface only a point can be traced, and only if the carrier is a parallelogram.
    if (accepted && onSurface)
        accepted = isPoint(traced) && isParallelogram(*driver->parent(0));
    const int32_t k = traced->kind;
    accepted = accepted && (k == EK_POINT || k == EK_SEGMENT || k == EK_VECTOR || k == EK_CIRCLE);
    if (accepted) {
        // An element that doesn't depend on the driver would stand still and leave no locus. The
        // marks are cleared whichever way the answer falls, so none stay behind on the list.
        accepted = list.dependsOn(traced, driver);
        list.clearMarks();
    }
    if (!accepted) {
        c.restart(true);
        return;
    }
    // Four kinds passed the test above, so once points, segments and vectors are taken out only
    // the circle is left for this default.
    int32_t type = ET_LOCUS_OF_CIRCLE;
    if (k == EK_POINT)
        type = onSurface ? ET_LOCUS_OF_POINT_ON_SURFACE : ET_LOCUS_OF_POINT;
    else if (k == EK_SEGMENT || k == EK_VECTOR)
        type = ET_LOCUS_OF_SEGMENT;
    c.create(c.make(type, {traced, driver}, kindOf(type)));
}

// A point and a direction element in either order.
bool directionAndPoint(Click& c, Element*& direction, Element*& point) {
    // The filter is set once, after the first pick, so that the second is the missing half of the
    // pair.
    if (c.count() == 1) {
        if (isPoint(c.pick(1)))
            c.filter().remove(EK_POINT);
        else
            c.setFilter({EK_POINT});
        return false;
    }
    direction = isPoint(c.pick(1)) ? c.pick(2) : c.pick(1);
    point = isPoint(c.pick(1)) ? c.pick(1) : c.pick(2);
    return true;
}

void stepParallel(Click& c, const PickSequence&) {
    Element* direction = nullptr;
    Element* point = nullptr;
    if (!directionAndPoint(c, direction, point))
        return;
    // The direction decides what is built: a plane or polygon gives a parallel plane through the
    // point, anything else a parallel line.
    if (isFlat(direction->kind))
        c.create(c.make(ET_PARALLEL_PLANE, {direction, point}, EK_PLANE));
    else
        c.create(c.make(ET_PARALLEL_LINE, {direction, point}, EK_LINE));
}

void stepPerpendicular(Click& c, const PickSequence&) {
    Element* direction = nullptr;
    Element* point = nullptr;
    if (!directionAndPoint(c, direction, point))
        return;
    // The flat case comes first, so Ctrl has no effect there; it only chooses between a plane and
    // a line perpendicular to a straight direction.
    if (isFlat(direction->kind))
        c.create(c.make(ET_NORMAL_LINE, {direction, point}, EK_LINE));
    else if (c.ctrl)
        c.create(c.make(ET_PERPENDICULAR_PLANE, {direction, point}, EK_PLANE));
    else
        c.create(c.make(ET_PERPENDICULAR_LINE, {direction, point}, EK_LINE));
}

// The object number of the images of an element of `kind`, as the catalogue gives each image
// its object's kind; -1 for a kind without images.
int32_t imageObjectOf(int32_t kind) {
    // Image types lie in blocks of ten, one block per object number. Asking for the kind of each
    // block's first type finds the block without a second table that would have to be kept in
    // step.
    for (int32_t o = 0; ET_IMAGE_BASE + 10 * o <= ET_IMAGE_LAST; ++o)
        if (kindOf(ET_IMAGE_BASE + 10 * o) == kind)
            return o;
    return -1;
}

void stepImage(Click& c, const PickSequence& s) {
    // The images of every object take the same other parents as the image of a point.
    narrowAfterPick(c, s, ET_IMAGE_BASE + s.type);
    if (c.count() < s.picks)
        return;
    // The transformed element is the first pick; the remaining picks define the transformation.
    Element* object = c.pick(1);
    const int32_t o = imageObjectOf(object->kind);
    if (o < 0) {
        c.restart(false);
        return;
    }
    // The block of the object plus the transformation within it: object number 2 gives
    // ET_IMAGE_BASE + 20 + s.type.
    const int32_t type = ET_IMAGE_BASE + 10 * o + s.type;
    // The image takes the default appearance of its object's kind, not the look of the picked
    // object itself.
    std::unique_ptr<Element> image =
        s.picks == 3 ? c.make(type, {object, c.pick(2), c.pick(3)}, object->kind)
                     : c.make(type, {object, c.pick(2)}, object->kind);
    // An image polygon has the object and the transformation as parents, so its number of vertices
    // can't follow from them and is copied from the object.
    if (image && object->kind == EK_POLYGON)
        static_cast<PolygonElement&>(*image).setVertexCount(
            static_cast<const PolygonElement&>(*object).vertexCount);
    c.create(std::move(image));
}

// Measures one element at once if it has a length of its own; otherwise it waits for a second pick
// and measures a distance.
void stepDistance(Click& c, const PickSequence&) {
    Element* first = c.pick(1);
    if (c.count() == 1) {
        switch (first->kind) {
        case EK_VECTOR:
        case EK_SEGMENT: c.create(c.makeNumber(ET_LENGTH, {first})); return;
        case EK_CIRCLE: c.create(c.makeNumber(ET_CIRCUMFERENCE, {first})); return;
        case EK_ARC: c.create(c.makeNumber(ET_ARC_LENGTH, {first})); return;
        case EK_POLYGON: c.create(c.makeNumber(ET_PERIMETER, {first})); return;
        // These three filters leave four pairs: point and point, line and line, point and line,
        // point and plane. The code for the second pick relies on no other pair arriving.
        case EK_POINT: c.setFilter({EK_POINT, EK_LINE, EK_PLANE}); return;
        case EK_LINE: c.setFilter({EK_POINT, EK_LINE}); return;
        case EK_PLANE: c.setFilter({EK_POINT}); return;
        default: return;
        }
    }
    Element* second = c.pick(2);
    if (isPoint(first) && isPoint(second)) {
        c.create(c.makeNumber(ET_DISTANCE_POINT_POINT, {first, second}));
        return;
    }
    if (first->kind == EK_LINE && second->kind == EK_LINE) {
        c.create(c.makeNumber(ET_DISTANCE_LINE_LINE, {first, second}));
        return;
    }
    // The pairs left hold exactly one point. It goes into the first parent slot, whichever was
    // clicked first.
    Element* point = isPoint(first) ? first : second;
    Element* other = isPoint(first) ? second : first;
    c.create(c.makeNumber(other->kind == EK_LINE ? ET_DISTANCE_POINT_LINE : ET_DISTANCE_POINT_PLANE,
                          {point, other}));
}

// The area or volume type of a regular solid, in solid order.
int32_t solidMeasure(int32_t solidType, int32_t firstMeasure) {
    // Solid types are five apart while the measures follow each other directly: ET_TETRAHEDRON +
    // 10 gives firstMeasure + 2. The division holds only as long as both groups list the solids in
    // the same order.
    return firstMeasure + (solidType - ET_TETRAHEDRON) / 5;
}

void stepArea(Click& c, const PickSequence&) {
    Element* e = c.pick(1);
    // Solids are recognised by type and handled before the switch, which goes by kind.
    if (isPolyhedronType(e->type)) {
        c.create(c.makeNumber(solidMeasure(e->type, ET_TETRAHEDRON_AREA), {e}));
        return;
    }
    switch (e->kind) {
    case EK_CIRCLE: c.create(c.makeNumber(ET_CIRCLE_AREA, {e})); return;
    case EK_POLYGON: c.create(c.makeNumber(ET_POLYGON_AREA, {e})); return;
    case EK_REGULAR_POLYGON: {
        // The number gets the polygon element found from the side count as its parent, not the
        // picked element itself.
        Element* face = nth(e, static_cast<const RegularPolygonElement&>(*e).sideCount);
        c.create(c.makeNumber(ET_POLYGON_AREA, {face}));
        return;
    }
    case EK_SPHERE: c.create(c.makeNumber(ET_SPHERE_AREA, {e})); return;
    default: c.restart(false); return;
    }
}

void stepVolume(Click& c, const PickSequence&) {
    Element* e = c.pick(1);
    if (isPolyhedronType(e->type))
        c.create(c.makeNumber(solidMeasure(e->type, ET_TETRAHEDRON_VOLUME), {e}));
    else if (e->kind == EK_SPHERE)
        c.create(c.makeNumber(ET_SPHERE_VOLUME, {e}));
    else
        c.restart(false);
}

// ---- the recipes ------------------------------------------------------------------------------

// A sequence of one pick per parent of `type`.
PickSequence sequence(int32_t type, int32_t category,
                      KindSet secondPickWithin = KindSet::allKinds()) {
    // The number of picks is read from the type, so a row can't disagree with the parents its
    // element needs.
    return {parentCountOf(type, 0), type, category, secondPickWithin, false};
}
PickSequence measurement(int32_t type) {
    // The category only fills the field, as makeNumber looks up EK_NUMBER itself.
    PickSequence s = sequence(type, EK_NUMBER);
    s.measurement = true;
    return s;
}
PickSequence image(int32_t transformation, KindSet secondPickWithin = KindSet::allKinds()) {
    // The count is that of a point's image. The category stays 0 because stepImage uses the kind
    // of the picked object.
    return {parentCountOf(ET_IMAGE_BASE + transformation, 0), transformation, 0, secondPickWithin,
            false};
}

const std::array<ToolRecipe, 33>& recipes() {
    // Built at the first call rather than at program start, so parentCountOf is not needed during
    // static initialisation. The size must match the rows: one too many doesn't compile, one too
    // few leaves an empty row at the end.
    static const std::array<ToolRecipe, 33> table{{
        {TOOL_INTERSECTION_POINT, stepIntersectionPoint, {}},
        {TOOL_REDEFINE_POINT, stepRedefinePoint, {}},
        {TOOL_FIXED_POINTS, nullptr, {}},
        {TOOL_POINT_FROM_NUMBERS, stepSequence, sequence(ET_POINT_FROM_NUMBERS, EK_POINT)},
        {TOOL_VECTOR, stepSequence, sequence(ET_VECTOR, EK_VECTOR)},
        {TOOL_SEGMENT, stepSequence, sequence(ET_SEGMENT, EK_SEGMENT)},
        {TOOL_LINE, stepSequence, sequence(ET_LINE, EK_LINE)},
        {TOOL_RAY, stepSequence, sequence(ET_RAY, EK_RAY)},
        {TOOL_CIRCLE, stepCircle, {}},
        {TOOL_ARC, stepSequence, sequence(ET_ARC_3_POINTS, EK_ARC)},
        {TOOL_INTERSECTION_LINE, stepIntersectionLine, {}},
        {TOOL_PLANE, stepSequence, sequence(ET_PLANE_3_POINTS, EK_PLANE)},
        {TOOL_POLYGON, stepPolygon, {}},
        {TOOL_REGULAR_POLYGON, stepRegularPolygon, {}},
        {TOOL_SPHERE, stepSequence, sequence(ET_SPHERE, EK_SPHERE)},
        {TOOL_POLYHEDRON, stepPolyhedron, {}},
        {TOOL_LOCUS, stepLocus, {}},
        {TOOL_MIDPOINT, stepSequence, sequence(ET_MIDPOINT, EK_POINT)},
        {TOOL_CENTRE, stepCentre, {}},
        {TOOL_MEDIATOR_PLANE, stepSequence, sequence(ET_MEDIATOR_PLANE, EK_PLANE)},
        {TOOL_PARALLEL, stepParallel, {}},
        {TOOL_PERPENDICULAR, stepPerpendicular, {}},
        // Vectors only, where the sum would take any straight element.
        {TOOL_VECTOR_SUM, stepSequence, sequence(ET_VECTOR_SUM, EK_VECTOR, {EK_VECTOR})},
        {TOOL_CENTRAL_SYMMETRY, stepImage, image(TRANSFORM_CENTRAL_SYMMETRY)},
        {TOOL_AXIAL_SYMMETRY, stepImage, image(TRANSFORM_AXIAL_SYMMETRY)},
        {TOOL_PLANE_SYMMETRY, stepImage, image(TRANSFORM_PLANE_SYMMETRY)},
        // A translation by a vector, where the image would take any straight element.
        {TOOL_TRANSLATION, stepImage, image(TRANSFORM_TRANSLATION, {EK_VECTOR})},
        {TOOL_ROTATION, stepImage, image(TRANSFORM_ROTATION)},
        {TOOL_POINT_BY_NUMBER, stepSequence, sequence(ET_POINT_BY_NUMBER, EK_POINT)},
        {TOOL_DISTANCE, stepDistance, {}},
        {TOOL_ANGLE, stepSequence, measurement(ET_ANGLE)},
        {TOOL_AREA, stepArea, {}},
        {TOOL_VOLUME, stepVolume, {}},
    }};
    return table;
}

const ToolRecipe* recipeOf(ToolMode tool) {
    // Returns null for a tool without a row, which constructionClick checks before it runs a step.
    for (const ToolRecipe& r : recipes())
        if (r.tool == tool)
            return &r;
    return nullptr;
}

} // namespace

// ---- the click --------------------------------------------------------------------------------

void ConstructionTools::onLeftClick(int x, int y, bool ctrl) {
    if (!document_)
        return;
    const ToolMode tool = state_.tool;
    if (tool == TOOL_FREE_POINT) {
        addFreePoint(x, y);
        return;
    }
    // Depends on the order of the ToolMode values: a tool that builds from picks must lie between
    // these two, or its clicks never reach constructionClick.
    if (tool >= TOOL_INTERSECTION_POINT && tool <= TOOL_VOLUME) {
        constructionClick(x, y, ctrl);
        return;
    }
    switch (tool) {
    case TOOL_COORDINATES: addCoordinates(x, y); return;
    case TOOL_EDIT:
        if (Element* h = hoveredElement())
            editElement(*h);
        return;
    case TOOL_DELETE: deleteHovered(); return;
    case TOOL_HIDE_SHOW: toggleHoveredVisibility(); return;
    case TOOL_CALCULATE:
    case TOOL_PARAMETER:
        // The hover search only offers numbers the calculator may take.
        if (Element* h = hoveredElement(); h && h->kind == EK_NUMBER)
            dialogs_.pickNumber(*h);
        return;
    case TOOL_TEXT: {
        const LabelPosition at = labelPosition(x, y);
        dialogs_.newText(*document_, at.x, at.y);
        return;
    }
    default:
        // Selection and navigation act on drags.
        return;
    }
}

void ConstructionTools::addFreePoint(int x, int y) {
    Element* hovered = hoveredElement();
    std::unique_ptr<Element> point;
    // Three sources in order of preference: the candidate point under the mouse, a new point on
    // the hovered element, and a free point at the 3D cursor.
    if (hovered && interaction_->hover()->candidate)
        point = interaction_->takeCandidate();
    else if (hovered && pointPlaceable(*hovered))
        point = makePointOn(*hovered, x, y);
    else if (cursor().cursorPointValid)
        point = makeFreePoint(cursor().cursorPoint);
    // With no place for a point the click is ignored and the tool keeps its state.
    if (!point)
        return;
    NewElements made;
    made.push_back(std::move(point));
    finish(std::move(made));
}

void ConstructionTools::constructionClick(int x, int y, bool ctrl) {
    const ToolMode tool = state_.tool;
    Element* made = nullptr;
    // A point made for this click takes precedence over the hovered element below. Redefining is
    // left out, as its second click goes a way of its own.
    if (tool != TOOL_REDEFINE_POINT && acceptsCursorPoints())
        made = pointFromCursor(x, y);
    Element* hovered = hoveredElement();

    if (tool == TOOL_REDEFINE_POINT && state_.pickCount >= 1) {
        // Empty space gives the replacement a free point at the 3D cursor.
        if (!hovered && !cursor().cursorPointValid)
            return;
        // Set directly, without adding to picks: redefinePoint finds the replacement itself from
        // the click position.
        state_.pickCount = 2;
        redraw();
        redefinePoint(x, y);
        return;
    }
    if (!hovered && !made)
        return;
    Element* pick = made ? made : hovered;
    const ToolRecipe* recipe = recipeOf(tool);
    Click click{*this, x, y, ctrl, false};
    if (state_.isPicked(pick)) {
        // Three vertices are the least that close a polygon. For other tools, and for shorter
        // polygons, clicking a picked element again does nothing.
        if (tool == TOOL_POLYGON && state_.picks.size() > 2 && hovered) {
            click.repeated = true;
            recipe->step(click, recipe->sequence);
        }
        return;
    }
    if (state_.picks.size() >= MAX_PICKS) {
        // No room for another pick: the click adds nothing, not even its point.
        if (made)
            dropTemporary(made);
        return;
    }
    // Recorded before the step runs, so the step counts this click among its picks. A step may
    // raise pickCount further, so the two need not stay equal.
    state_.picks.push_back(pick);
    ++state_.pickCount;
    redraw();
    // A tool whose row has a null step, such as TOOL_FIXED_POINTS, just gathers its picks here.
    if (recipe && recipe->step)
        recipe->step(click, recipe->sequence);
}

void ConstructionTools::addCoordinates(int x, int y) {
    Element* point = hoveredElement();
    if (!point || point->kind != EK_POINT)
        return;
    const ElementStyle& category = defaults_.of(EK_COORDINATES);
    const LabelPosition at = numberPlacement(x, y);
    finish(makeCoordinates(point, {category.size, category.shape, defaults_.numberColour},
                           defaults_.numberFont, defaults_.decimals, at.x, at.y));
}

// The delete and hide/show tools act on the hovered element alone, as if it were the
// selection.
void ConstructionTools::editHovered(ElementList (*edit)(ElementList&, AngleUnit)) {
    Element* h = hoveredElement();
    if (!h)
        return;
    ElementList& list = document_->currentList();
    // The edit works on the selection, so the rest must be deselected first or it would be changed
    // along with the hovered element.
    list.setSelectionAll(false, ListScope::AllElements);
    h->selected = 1;
    // The hovered element belongs to the list that the edit is about to replace. It is let go
    // before the commit and looked up again afterwards at the last mouse position.
    clearHovered();
    commitEdit(edit(list, document_->angleUnit));
    updateHover(interaction_->mouseX(), interaction_->mouseY());
}

void ConstructionTools::deleteHovered() {
    editHovered(deleteSelection);
}

void ConstructionTools::toggleHoveredVisibility() {
    editHovered(toggleVisibilityOfSelection);
}

void ConstructionTools::finish(NewElements created) {
    // Needs a document; onLeftClick returns early without one.
    Construction& doc = *document_;
    // Both may refer to temporaries, which the list takes over now or which go.
    clearHovered();
    state_.picks.clear();
    if (!created.empty()) {
        // Moved out and then cleared, since a moved-from container need not be empty. The
        // temporaries are handed over together with the new elements, which may have them as
        // parents.
        NewElements temporaries = std::move(state_.temporaries);
        state_.temporaries.clear();
        doc.commitList(addNewElements(doc.currentList(), std::move(temporaries), std::move(created),
                                      doc.angleUnit));
    }
    // Runs whether or not anything was created, so the tool is ready for its next construction.
    setToolMode(state_.tool, RESTART_TOOL);
}

LabelPosition ConstructionTools::numberPlacement(int x, int y) const {
    // Finds the lowest label so that a new one goes 10 below it in a column at the left edge. With
    // the lowest bottom at 50 it lands at (10, 60), and with no labels at (10, 10).
    int32_t bottom = 0;
    if (document_) {
        for (Element* e = document_->currentList().head(); e; e = nextSkipping(e)) {
            if (!(e->visible || showHidden_))
                continue;
            // Parameters and calculated numbers don't push the column down; coordinates labels
            // count as well as measurements.
            if (e->kind == EK_NUMBER && e->type != ET_PARAMETER && e->type != ET_CALCULATED_NUMBER)
                bottom = std::max(bottom, static_cast<const NumberElement*>(e)->labelRect.bottom);
            else if (e->kind == EK_COORDINATES)
                bottom =
                    std::max(bottom, static_cast<const CoordinatesElement*>(e)->labelRect.bottom);
        }
    }
    // When the column has run out of height, the label goes to the click instead.
    if (labelPixel(height_, pixelRatio_) < bottom + 10)
        return labelPosition(x, y);
    return {10, bottom + 10};
}

} // namespace kaln
