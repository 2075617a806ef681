/*
 * Exercises the element list and the editing functions built on it: linking, removal, copying,
 * marking and recomputation. Tests that need real elements put them into b.list through a Builder
 * and keep raw pointers to them, while tests about what gets recomputed use Probe elements that
 * count their calls. Elements are appended after the parents they name, and a recompute passes an
 * undefined result down from parents to children. The edit tests at the end check that an edit
 * hands back a new list and leaves the one passed in as it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/element_list.h"
#include "model/elements/numbers.h"
#include "model/elements/points.h"
#include "model/elements/polygons.h"
#include "model/elements/regular_polygons.h"
#include "model/list_edits.h"
#include "support/builder.h"
#include "support/geometry_checks.h"

namespace kaln {
namespace {

using test::Builder;

// An element whose computation only counts its calls and reports a chosen outcome.
class Probe : public Element {
  public:
    Probe(int32_t type, int32_t parents, int outcome) : Element(type, parents), outcome(outcome) {}
    // The copy takes over outcome and the calls counted so far, so a count read from a cloned
    // probe does not start at zero.
    std::unique_ptr<Element> clone() const override { return std::make_unique<Probe>(*this); }
    // Looks at neither the list nor the parents, so a rising count shows that the list decided to
    // call it. The result is written to defined on each call, which lets a test make an element
    // fail at will.
    void compute(ElementList&, AngleUnit) override {
        ++calls;
        defined = outcome;
    }
    // A 1 reports success; a 0 makes the element undefined and so blocks the elements that hang on
    // it.
    int outcome;
    // The probe does not reset this itself; a test that needs a fresh count sets it back to 0.
    int calls = 0;
};

// The constructor is told the number of parents first and the slots are then filled by index, so
// both must come from the same vector. Ownership passes to the list through append, and the
// returned pointer is for inspecting the probe while it stays there.
Probe* addProbe(ElementList& list, int32_t type, std::vector<Element*> parents, int outcome = 1) {
    auto p = std::make_unique<Probe>(type, static_cast<int32_t>(parents.size()), outcome);
    for (std::size_t i = 0; i < parents.size(); ++i)
        p->parents[i] = parents[i];
    return static_cast<Probe*>(list.append(std::move(p)));
}

// Follows the plain next() links, so sub-elements and coordinate numbers are included, which
// nextSkipping passes over by default. One comparison of the result checks both which elements are
// present and their order.
std::vector<int32_t> typesOf(const ElementList& list) {
    std::vector<int32_t> types;
    for (Element* e = list.head(); e; e = e->next())
        types.push_back(e->type);
    return types;
}

// A regular polygon with its n sub-elements, built as a tool would.
RegularPolygonElement* addRegularPolygon(Builder& b, Element* vertex, Element* axis, int n) {
    // The owner goes in before its sub-elements because the new vertices name it as their parent.
    auto* owner = b.add<RegularPolygonElement>(ET_REGULAR_POLYGON, {vertex, axis});
    owner->sideCount = n;
    // The given vertex serves as the first corner, so the loop starts at 1 and creates n - 1 new
    // ones. For n = 4 that makes three vertices, and the polygon added after them brings the
    // sub-elements to four.
    std::vector<Element*> vertices{vertex};
    for (int i = 1; i < n; ++i)
        vertices.push_back(b.add(ET_REGULAR_POLYGON_VERTEX, {owner}));
    test::appendElement(b, ET_POLYGON, vertices);
    return owner;
}

// Positions follow the list through removals and moves; an element of another list has none.
TEST(ElementListTest, PositionOfFollowsRemovalsAndMoves) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* d = b.point(2, 0, 0);
    EXPECT_EQ(b.list.positionOf(d), 2);
    b.list.removeElement(a, false);
    EXPECT_EQ(b.list.positionOf(c), 0);
    EXPECT_EQ(b.list.positionOf(d), 1);
    // The order changes from c, d to d, c, so a position has to be looked up again after a move
    // and not remembered.
    b.list.moveToEnd(c);
    EXPECT_EQ(b.list.positionOf(c), 1);
    EXPECT_EQ(b.list.positionOf(d), 0);
    Builder other;
    // The foreign point stands at position 0 of its own list, yet this list answers -1, the same
    // as for null.
    EXPECT_EQ(b.list.positionOf(other.point(0, 0, 0)), -1);
    EXPECT_EQ(b.list.positionOf(nullptr), -1);
}

TEST(ElementListTest, AppendLinksAndCounts) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    EXPECT_EQ(b.list.head(), a);
    EXPECT_EQ(b.list.tail(), c);
    EXPECT_EQ(a->next(), c);
    EXPECT_EQ(c->next(), nullptr);
    EXPECT_EQ(b.list.countAll(), 2);
    EXPECT_EQ(b.list.predecessor(c), a);
    EXPECT_EQ(b.list.predecessor(a), nullptr);
    // nth counts from 0 starting at the element passed in, and running past the tail gives null.
    EXPECT_EQ(nth(a, 0), a);
    EXPECT_EQ(nth(a, 1), c);
    EXPECT_EQ(nth(a, 2), nullptr);
}

TEST(ElementListTest, DeletingAPointTakesItsDependentsAndKeepsTheRestInOrder) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* d = b.point(0, 1, 0);
    auto* ac = b.add(ET_SEGMENT, {a, c});
    auto* cd = b.add(ET_SEGMENT, {c, d});
    b.add(ET_MIDPOINT, {a, c});
    addRegularPolygon(b, a, cd, 4); // first vertex a: the whole compound depends on it
    b.add(ET_LINE, {c, d});
    (void)ac;

    // Twelve elements are in the list here. With a go the segment ac, the midpoint and the five
    // elements of the compound, eight in all, which leaves c, d, cd and the line.
    b.list.deleteWithDependents(a);
    EXPECT_EQ(typesOf(b.list),
              (std::vector<int32_t>{ET_FREE_POINT, ET_FREE_POINT, ET_SEGMENT, ET_LINE}));
    // The survivors are the same objects and not copies, so pointers taken before the deletion
    // still match, as do the parents of the last line.
    EXPECT_EQ(b.list.head(), c);
    EXPECT_EQ(b.list.tail()->parents[0], c);
    EXPECT_EQ(b.list.tail()->parents[1], d);
}

TEST(ElementListTest, RemovingARegularPolygonRemovesItsSubElements) {
    Builder b;
    auto* a = b.point(1, 0, 0);
    auto* o = b.point(0, 0, 0);
    auto* z = b.point(0, 0, 1);
    auto* axis = b.add(ET_LINE, {o, z});
    auto* owner = addRegularPolygon(b, a, axis, 5);
    auto* after = b.point(3, 3, 3);
    // Four elements stand before the compound, then come the owner, its four new vertices with the
    // polygon, and the point behind it.
    EXPECT_EQ(b.list.countAll(), 4 + 1 + 5 + 1);
    // The default walk jumps from the owner over the whole compound; with compounds switched on it
    // enters the sub-elements and agrees with next().
    EXPECT_EQ(nextSkipping(owner), after);
    EXPECT_EQ(nextSkipping(owner, {.compounds = true}), owner->next());

    b.list.removeElement(owner, true);
    // The owner and its five sub-elements leave together, 11 - 6 = 5, and the gap has to be closed
    // from the axis to the point that followed the compound.
    EXPECT_EQ(b.list.countAll(), 5);
    EXPECT_EQ(axis->next(), after);
}

TEST(ElementListTest, WalksStepOverCoordinateNumbers) {
    Builder b;
    auto* p = b.point(1, 2, 3);
    auto* coords = b.add(ET_COORDINATES, {p});
    auto* x = b.add(ET_COORDINATE_X, {coords});
    b.add(ET_COORDINATE_Y, {coords});
    b.add(ET_COORDINATE_Z, {coords});
    auto* q = b.point(0, 0, 0);
    // The three coordinate numbers behind coords are passed over unless the caller asks for them.
    EXPECT_EQ(nextSkipping(coords), q);
    EXPECT_EQ(nextSkipping(coords, {.coordinates = true}), x);
    b.list.setSelectionAll(true, ListScope::TopLevel);
    EXPECT_EQ(b.list.countSelected(), 3); // p, coords, q
    // The wider scope adds the three coordinate numbers to the three elements selected before.
    b.list.setSelectionAll(true, ListScope::AllElements);
    EXPECT_EQ(b.list.countSelected(), 6);
}

// The list runs a, failing, child, grandChild, sibling. failing is computed and reports 0, so
// child is skipped, and grandChild is skipped because of child although its other parent a is
// defined. sibling stands last but hangs on a alone, which shows that parentage blocks an element
// and not its place in the list.
TEST(ElementListTest, RecomputeBlocksEverythingAfterAnUndefinedParent) {
    ElementList list;
    auto* a = addProbe(list, ET_FREE_POINT, {}, 1);
    auto* failing = addProbe(list, ET_MIDPOINT, {a, a}, 0);
    auto* child = addProbe(list, ET_SEGMENT, {a, failing});
    auto* grandChild = addProbe(list, ET_LINE, {child, a});
    auto* sibling = addProbe(list, ET_RAY, {a, a});
    grandChild->defined = 1; // stale flag from an earlier pass
    list.recompute(Degrees);
    EXPECT_EQ(failing->calls, 1);
    EXPECT_EQ(child->calls, 0);
    EXPECT_EQ(grandChild->calls, 0);
    EXPECT_EQ(child->defined, 0);
    // Skipping an element has to clear its flag as well; otherwise the 1 set above would survive
    // and claim valid data for an element that was not computed.
    EXPECT_EQ(grandChild->defined, 0);
    EXPECT_EQ(sibling->calls, 1);
    EXPECT_EQ(sibling->defined, 1);
}

TEST(ElementListTest, BlockedCompoundTakesItsSubElementsAlong) {
    Builder b;
    auto* a = b.point(1, 0, 0);
    auto* o = b.point(0, 0, 0);
    auto* z = b.point(0, 0, 1);
    auto* axis = b.add(ET_LINE, {o, z});
    auto* owner = addRegularPolygon(b, a, axis, 4);
    b.recompute();
    // The owner was the last thing added, so walking from it to the end covers exactly the owner
    // and its four sub-elements. Seeing 1 here first proves that the second loop observes a
    // change.
    for (Element* e = owner; e; e = e->next())
        EXPECT_EQ(e->defined, 1);
    z->position = o->position; // the axis collapses and blocks the polygon
    b.recompute();
    // The sub-elements do not name z as a parent. The failure reaches them by way of the axis and
    // the owner.
    for (Element* e = owner; e; e = e->next())
        EXPECT_EQ(e->defined, 0) << e->type;
}

TEST(ElementListTest, LocusIsSweptWhileOnlyItsTracedElementIsUndefined) {
    struct Case {
        int tracedDefined, driverDefined;
        bool computed;
    };
    for (Case c : {Case{0, 1, true}, Case{1, 1, true}, Case{1, 0, false}, Case{0, 0, false}}) {
        ElementList list;
        auto* traced = addProbe(list, ET_FREE_POINT, {}, c.tracedDefined);
        auto* driver = addProbe(list, ET_POINT_ON_ELEMENT, {}, c.driverDefined);
        // The slots have different roles: the traced element comes first and the driver second. An
        // undefined traced element is tolerated as long as the driver is defined, so {0, 1} is
        // computed while {1, 0} and {0, 0} are not.
        auto* locus = addProbe(list, ET_LOCUS_OF_POINT, {traced, driver});
        list.recompute(Degrees);
        EXPECT_EQ(locus->calls == 1, c.computed) << c.tracedDefined << c.driverDefined;

        // The marked pass never computes loci and forgives nothing.
        locus->calls = 0;
        // The locus has traced as a parent and is therefore among its dependents, so a count of 0
        // below does not come from the locus lacking a mark.
        list.markDependents(traced, true);
        list.recomputeMarked(Degrees);
        EXPECT_EQ(locus->calls, 0);
    }
}

TEST(ElementListTest, RecomputeMarkedComputesOnlyTheMarkedElements) {
    ElementList list;
    auto* a = addProbe(list, ET_FREE_POINT, {});
    auto* b = addProbe(list, ET_FREE_POINT, {});
    auto* onA = addProbe(list, ET_MIDPOINT, {a, a});
    auto* onB = addProbe(list, ET_MIDPOINT, {b, b});
    list.recompute(Degrees);
    // The full pass has given each probe one call. The marked pass adds a second to a and its
    // midpoint, which tells them apart from b and its midpoint.
    list.markDependents(a, true);
    list.recomputeMarked(Degrees);
    // a itself is computed again, so markDependents includes the element it starts from, whereas
    // markAncestors in the next test leaves its starting element unmarked.
    EXPECT_EQ(a->calls, 2);
    EXPECT_EQ(onA->calls, 2);
    EXPECT_EQ(b->calls, 1);
    EXPECT_EQ(onB->calls, 1);
}

TEST(ElementListTest, MarksAndDependencies) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* d = b.point(2, 0, 0);
    auto* ac = b.add(ET_SEGMENT, {a, c});
    // ac has just been added, so the condition picks c. That makes m hang on c and d, and far
    // reaches c through m alone.
    auto* m = b.add(ET_MIDPOINT, {ac == nullptr ? a : c, d});
    auto* far = b.add(ET_LINE, {m, a});
    // An element counts as depending on itself, while null depends on nothing.
    EXPECT_TRUE(b.list.dependsOn(a, a));
    EXPECT_TRUE(b.list.dependsOn(far, c));
    EXPECT_FALSE(b.list.dependsOn(ac, d));
    EXPECT_FALSE(b.list.dependsOn(nullptr, a));

    b.list.markAncestors(far, true);
    EXPECT_EQ(far->mark, 0); // clearing first leaves the element itself unmarked
    EXPECT_EQ(m->mark, 1);
    EXPECT_EQ(a->mark, 1);
    EXPECT_EQ(c->mark, 1);
    EXPECT_EQ(d->mark, 1);
    // ac shares its end points with far but is not something far is built from, so it stays
    // unmarked.
    EXPECT_EQ(ac->mark, 0);

    // The ancestor marks have to go before a and d are chosen by hand, because moveMarkedToEnd
    // moves whatever carries a mark.
    b.list.clearMarks();
    a->mark = 1;
    d->mark = 1;
    b.list.moveMarkedToEnd();
    // The order a, c, d, ac, m, far becomes c, ac, m, far, a, d: the marked and the unmarked
    // elements each keep their own sequence. The move does not look at parentage, so ac now stands
    // before its end point a.
    EXPECT_EQ(typesOf(b.list), (std::vector<int32_t>{ET_FREE_POINT, ET_SEGMENT, ET_MIDPOINT,
                                                     ET_LINE, ET_FREE_POINT, ET_FREE_POINT}));
    EXPECT_EQ(b.list.head(), c);
    EXPECT_EQ(nth(b.list.head(), 4), a);
    EXPECT_EQ(b.list.tail(), d);
    EXPECT_EQ(a->mark, 0);
}

TEST(ElementListTest, ReplaceParentOnlyInMarkedElements) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* n = b.point(5, 5, 5);
    auto* s1 = b.add(ET_SEGMENT, {a, c});
    auto* s2 = b.add(ET_SEGMENT, {a, a});
    b.list.clearMarks();
    s2->mark = 1;
    // s2 holds a in both slots, so each occurrence has to be replaced. s1 uses a too, but carries
    // no mark and keeps it.
    b.list.replaceParent(a, n);
    EXPECT_EQ(s1->parents[0], a);
    EXPECT_EQ(s2->parents[0], n);
    EXPECT_EQ(s2->parents[1], n);
}

TEST(ElementListTest, DefinedCountsAndNthDefined) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* d = b.point(2, 0, 0);
    b.recompute();
    c->visible = 0;
    d->defined = 0;
    // a is defined and visible, c is defined but hidden, and d is undefined. Passing true brings
    // in the hidden c; d is counted in neither case.
    EXPECT_EQ(b.list.countDefined(false), 1);
    EXPECT_EQ(b.list.countDefined(true), 2);
    // nthDefined counts from 1, unlike nth, and gives null beyond the number of matching elements.
    EXPECT_EQ(b.list.nthDefined(1, false), a);
    EXPECT_EQ(b.list.nthDefined(2, false), nullptr);
    EXPECT_EQ(b.list.nthDefined(2, true), c);
}

TEST(ElementListTest, CopiesAreIndependentAndUnselected) {
    Builder b;
    auto* a = b.point(1, 2, 3);
    auto* c = b.point(4, 5, 6);
    auto* s = b.add(ET_SEGMENT, {a, c});
    a->name = "A";
    a->selected = 1;
    a->selectionCarry = 1;
    a->mark = 1;
    a->hitPoint = {9, 9, 9};
    b.recompute();

    ElementList copy = ElementList::copyList(b.list);
    ASSERT_EQ(copy.countAll(), 3);
    auto* a2 = static_cast<PointElement*>(copy.head());
    Element* s2 = copy.tail();
    EXPECT_NE(a2, a);
    // The selection and the hit point are dropped by the copy, while selectionCarry, the mark, the
    // name, the defined flag and the position come along.
    EXPECT_EQ(a2->selected, 0);
    EXPECT_EQ(a2->selectionCarry, 1);
    EXPECT_EQ(a2->mark, 1);
    EXPECT_EQ(a2->name, "A");
    EXPECT_EQ(a2->defined, 1);
    EXPECT_EQ(a2->hitPoint, (Vec3{0, 0, 0}));
    EXPECT_EQ(a2->position, (Vec3{1, 2, 3}));
    // Parent links have to lead to the copied points; links left on the originals would tie the
    // two lists together. The indices 0 and 1 are the positions of those points in the list.
    EXPECT_EQ(s2->parents[0], a2);
    EXPECT_EQ(s2->parents[1], copy.head()->next());
    EXPECT_EQ(s2->parentIndices, (InlineVector<int32_t, 3>{0, 1}));

    a2->position = {7, 7, 7};
    *a2->name = "B";
    // The name was overwritten in place through the dereference above, so storage shared between
    // the two lists would show up in a.
    EXPECT_EQ(a->position, (Vec3{1, 2, 3}));
    EXPECT_EQ(a->name, "A");
    (void)s;
}

TEST(ElementListTest, CopyRebuildsStaleParentIndices) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* s = b.add(ET_SEGMENT, {c, a});
    // Neither 7 nor -3 is a position in this list of three, so the copy can only come out right if
    // positions are worked out anew from the parent pointers. The parents are given as c, a to
    // show that slot order survives.
    s->parentIndices = {7, -3}; // stale from an older list
    ElementList copy = ElementList::copyList(b.list);
    EXPECT_EQ(copy.tail()->parents[0], copy.head()->next());
    EXPECT_EQ(copy.tail()->parents[1], copy.head());
}

TEST(ElementListTest, PolygonVerticesAreCopiedDeep) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* d = b.point(0, 1, 0);
    auto* poly = b.add<PolygonElement>(ET_POLYGON, {a, c, d});
    ASSERT_EQ(poly->vertexCount, 3);
    // Differs from the position of c, so the check on the copy shows that the stored vertex was
    // copied and not worked out again from the parents.
    poly->vertices[1] = {5, 5, 5};
    ElementList copy = ElementList::copyList(b.list);
    auto* poly2 = static_cast<PolygonElement*>(copy.tail());
    EXPECT_EQ(poly2->vertexCount, 3);
    EXPECT_EQ(poly2->vertices[1], (Vec3{5, 5, 5}));
    // Changing the copy and then reading the original shows that the two do not share their
    // vertices.
    poly2->vertices[1] = {0, 0, 0};
    EXPECT_EQ(poly->vertices[1], (Vec3{5, 5, 5}));
}

TEST(ElementListTest, LongListsAreReleasedWithoutDeepRecursion) {
    ElementList list;
    // If releasing one element released the next from within, a chain of this length would nest a
    // call per element and could exhaust the stack. Both ways of releasing are tried, truncateFrom
    // and clear, each on 100000 elements.
    for (int i = 0; i < 200000; ++i)
        list.append(createElement(ET_FREE_POINT, 0, 0, 0));
    Element* middle = list.findByIndex(100000);
    // Indices start at 0, so elements 0 to 99999 stay and middle itself goes with the rest.
    list.truncateFrom(middle);
    EXPECT_EQ(list.countAll(), 100000);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.tail(), nullptr);
}

TEST(ElementListTest, DetachedTailGoesBackUnchanged) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* seg = b.add(ET_SEGMENT, {a, c});
    auto* d = b.point(0, 1, 0);
    // The cut comes after c, so seg and d move to a list of their own while a, a parent of seg,
    // stays behind.
    ElementList tail = b.list.detachAfter(c);
    EXPECT_EQ(b.list.countAll(), 2);
    EXPECT_EQ(c->next(), nullptr);
    EXPECT_EQ(b.list.tail(), c);
    ASSERT_EQ(tail.countAll(), 2);
    EXPECT_EQ(tail.head(), seg);
    EXPECT_EQ(seg->next(), d);
    // The same objects come back, which is why the parent pointer of seg still holds without any
    // remapping.
    b.list.appendList(std::move(tail));
    EXPECT_EQ(c->next(), seg);
    EXPECT_EQ(b.list.tail(), d);
    EXPECT_EQ(b.list.predecessor(seg), c);
    EXPECT_EQ(seg->parents[0], a);
    // After the last element nothing is detached; a foreign element detaches nothing.
    EXPECT_TRUE(b.list.detachAfter(d).empty());
    Builder other;
    auto* foreign = other.point(0, 0, 0);
    EXPECT_TRUE(b.list.detachAfter(foreign).empty());
    EXPECT_EQ(b.list.countAll(), 4);
}

// ---- edits ------------------------------------------------------------------------------

TEST(ListEditsTest, AddingNewElementsPutsTemporariesFirstAndLeavesTheCurrentListAlone) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    NewElements temporaries;
    auto t = createElement(ET_FREE_POINT, 0, 0, 0);
    // Taken before the move, because the owning pointer gives the element up and the segment still
    // has to name it as a parent.
    Element* tRaw = t.get();
    temporaries.push_back(std::move(t));
    auto seg = createElement(ET_SEGMENT, 0, 0, 0);
    seg->parents = {a, tRaw};
    NewElements created;
    created.push_back(std::move(seg));

    Element* added = nullptr;
    // The segment has one parent in the current list and one among the temporaries. In the new
    // list these links must lead to positions 0 and 1, since a itself stays in the old list.
    ElementList next =
        addNewElements(b.list, std::move(temporaries), std::move(created), Degrees, &added);
    EXPECT_EQ(b.list.countAll(), 1);
    EXPECT_EQ(b.list.tail(), a);
    EXPECT_EQ(typesOf(next), (std::vector<int32_t>{ET_FREE_POINT, ET_FREE_POINT, ET_SEGMENT}));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added, next.tail());
    EXPECT_EQ(added->parents[0], next.head());
    EXPECT_EQ(added->parents[1], next.head()->next());
}

TEST(ListEditsTest, DeletingTheSelectionTakesDependentsAlong) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* d = b.point(0, 1, 0);
    b.add(ET_SEGMENT, {a, c});
    b.add(ET_SEGMENT, {c, d});
    a->selected = 1;
    // Selecting a removes it and the segment from a to c, which leaves c, d and the segment
    // between them.
    ElementList next = deleteSelection(b.list, Degrees);
    EXPECT_EQ(typesOf(next), (std::vector<int32_t>{ET_FREE_POINT, ET_FREE_POINT, ET_SEGMENT}));
    EXPECT_EQ(b.list.countAll(), 5);
    EXPECT_EQ(b.list.head()->mark, 0);
}

TEST(ListEditsTest, StyleCommandsTouchOnlyAcceptingElementsAndClearTheSelection) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    auto* text = b.add(ET_TEXT, {});
    auto* num = b.add<NumberElement>(ET_PARAMETER, {});
    a->selected = text->selected = num->selected = 1;
    ElementList coloured = setColourOfSelection(b.list, 0x00FF00, Degrees);
    std::vector<uint32_t> colours;
    for (Element* e = coloured.head(); e; e = e->next()) {
        colours.push_back(e->colour);
        EXPECT_EQ(e->selected, 0);
    }
    // a and the parameter take the new colour. c was not selected, and the text was selected but
    // does not accept a colour, so both are compared with their old values.
    EXPECT_EQ(colours, (std::vector<uint32_t>{0x00FF00, c->colour, text->colour, 0x00FF00}));

    // Each command starts again from b.list, whose selection is still in place because it was
    // cleared in the returned list alone.
    ElementList sized = setSizeOfSelection(b.list, 4, Degrees);
    EXPECT_EQ(sized.head()->size, 4);
    EXPECT_EQ(sized.tail()->size, num->size); // numbers have no size

    FontRecord font;
    font.weight = 700;
    ElementList fonted = setFontOfSelection(b.list, font, Degrees);
    EXPECT_EQ(static_cast<NumberElement*>(fonted.tail())->font.weight, 700);

    ElementList hidden = toggleVisibilityOfSelection(b.list, Degrees);
    EXPECT_EQ(hidden.head()->visible, 0);
    EXPECT_EQ(hidden.head()->next()->visible, 1);
}

TEST(ListEditsTest, PastingTwiceGivesTwoIndependentCopiesWithTheirOwnAncestors) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    b.point(9, 9, 9); // not an ancestor: stays out of the clipboard
    auto* s = b.add(ET_SEGMENT, {a, c});
    s->selected = 1;
    ConstructionClipboard clipboard;
    // The segment alone is selected; its end points are taken along as ancestors, without which a
    // paste could not link it.
    clipboard.copySelection(b.list);
    EXPECT_EQ(typesOf(clipboard.contents()),
              (std::vector<int32_t>{ET_FREE_POINT, ET_FREE_POINT, ET_SEGMENT}));

    ElementList once = clipboard.paste(b.list, Degrees);
    // Starts from the result of the first paste, so the four original elements are followed by
    // three from each paste, beginning at index 4 and index 7.
    ElementList twice = clipboard.paste(once, Degrees);
    ASSERT_EQ(twice.countAll(), 4 + 3 + 3);
    Element* firstPaste = nth(twice.head(), 4);
    Element* secondPaste = nth(twice.head(), 7);
    Element* seg1 = nth(firstPaste, 2);
    Element* seg2 = nth(secondPaste, 2);
    // Each segment must hang on the points pasted with it, not on the originals or on those of the
    // other paste.
    EXPECT_EQ(seg1->parents[0], firstPaste);
    EXPECT_EQ(seg2->parents[0], secondPaste);
    EXPECT_NE(seg1->parents[1], seg2->parents[1]);
    // Only the second paste is selected; copying the list dropped the first one's selection.
    EXPECT_EQ(twice.countSelected(), 3);
    EXPECT_EQ(secondPaste->selected, 1);

    static_cast<PointElement*>(firstPaste)->position = {3, 3, 3};
    EXPECT_EQ(static_cast<PointElement*>(secondPaste)->position, (Vec3{0, 0, 0}));
}

TEST(ListEditsTest, CuttingCopiesThenDeletes) {
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* c = b.point(1, 0, 0);
    b.add(ET_SEGMENT, {a, c});
    c->selected = 1;
    ConstructionClipboard clipboard;
    ElementList next = clipboard.cutSelection(b.list, Degrees);
    // Deleting c takes the segment with it and leaves a. The clipboard holds c alone, because
    // copying gathers ancestors and not dependents.
    EXPECT_EQ(next.countAll(), 1);
    EXPECT_EQ(clipboard.contents().countAll(), 1);
}

} // namespace
} // namespace kaln
