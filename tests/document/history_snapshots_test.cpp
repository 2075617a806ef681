// The packed lists of the undo history: what comes back from a snapshot is the list that went
// in, in its file image, its computed geometry and what the file leaves out; a history of many
// steps keeps three lists in memory and packs the rest into little; and a long random session
// undone to its start gives back its first list byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <typeinfo>
#include <vector>

#include "mixed_construction.h"

#include "document/construction.h"
#include "document/construction_file.h"
#include "document/history_snapshots.h"
#include "expr/expression.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"
#include "model/example_constructions.h"
#include "model/list_edits.h"

namespace kaln {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes fileImage(ElementList& list) {
    return encodeConstruction({}, list);
}

// What drawing and picking leave in a list, which the file does not hold.
void leaveWindowState(ElementList& list) {
    int i = 0;
    for (Element* e = list.head(); e; e = e->next(), ++i) {
        e->selected = i % 3 == 0;
        e->mark = i % 5;
        e->hitPoint = {0.5 * i, -1.0, 2.0};
        if (e->kind == EK_NUMBER) {
            auto* n = static_cast<NumberElement*>(e);
            n->labelRect.right = n->labelRect.left + 40 + i;
            n->labelRect.bottom = n->labelRect.top + 12;
            n->excludedFromPicking = i % 2;
        }
        if (e->kind == EK_COORDINATES)
            static_cast<CoordinatesElement*>(e)->labelRect.bottom = 77;
        if (elementClassOf(e->type) == ElementClass::Plane)
            static_cast<PlaneElement*>(e)->corners[2] = {1.0 * i, 2, 3};
    }
}

void expectSameList(ElementList& a, ElementList& b) {
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        const Element& first = *a.at(i);
        const Element& second = *b.at(i);
        EXPECT_EQ(typeid(first), typeid(second)) << i;
    }
    EXPECT_EQ(examples::geometryOf(a), examples::geometryOf(b));
    EXPECT_EQ(fileImage(a), fileImage(b));
    EXPECT_EQ(snapshotBytes(a), snapshotBytes(b));
}

TEST(HistorySnapshots, EveryExampleComesBackWithWhatTheFileLeavesOut) {
    for (const examples::Example& ex : examples::all()) {
        SCOPED_TRACE(ex.fileName);
        Construction doc;
        ex.build(doc);
        ElementList& list = doc.currentList();
        list.recompute(doc.angleUnit);
        leaveWindowState(list);
        ElementList back;
        ASSERT_TRUE(listFromSnapshot(snapshotBytes(list), doc.angleUnit, back));
        expectSameList(list, back);
        EXPECT_EQ(back.countSelected(), list.countSelected());
    }
}

TEST(HistorySnapshots, DamagedSnapshotsAreRefused) {
    bench::MixedConstruction mixed(100);
    const Bytes bytes = snapshotBytes(mixed.list);
    ElementList out;
    EXPECT_FALSE(listFromSnapshot(std::span(bytes).first(bytes.size() - 1), Degrees, out));
    Bytes longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(listFromSnapshot(longer, Degrees, out));
    EXPECT_FALSE(listFromSnapshot(std::span(bytes).first(3), Degrees, out));
    EXPECT_TRUE(out.empty());
}

// A drag's worth of lists, each a little moved from the one before.
TEST(HistorySnapshots, PackedListsComeBackExactlyAndCostWhatChanged) {
    bench::MixedConstruction mixed(2000);
    SnapshotStore store;
    std::vector<PackedList> packed;
    std::vector<Bytes> expected;
    ElementList list = ElementList::copyList(mixed.list);
    list.recompute(Degrees);
    for (int step = 0; step < 30; ++step) {
        auto& p = static_cast<PointElement&>(*list.at(1 + 7 * step));
        if (p.type == ET_FREE_POINT)
            p.position = p.position + Vec3{0.01 * step, 0, -0.02};
        list.recompute(Degrees);
        expected.push_back(snapshotBytes(list));
        auto made = store.pack(list, Degrees);
        ASSERT_TRUE(made);
        packed.push_back(std::move(*made));
    }
    const std::size_t whole = packed.front().bytes();
    for (std::size_t i = 1; i < packed.size(); ++i)
        EXPECT_LT(packed[i].bytes() * 8, whole) << i;
    // Backwards, as undo goes, and then a jump.
    for (std::size_t i = packed.size(); i-- > 0;) {
        auto back = store.unpack(packed[i], Degrees);
        ASSERT_TRUE(back) << i;
        EXPECT_EQ(snapshotBytes(*back), expected[i]) << i;
        EXPECT_TRUE(store.stillHolds(packed[i], *back));
    }
    auto last = store.unpack(packed.back(), Degrees);
    ASSERT_TRUE(last);
    last->at(0)->selected = 1;
    EXPECT_FALSE(store.stillHolds(packed.back(), *last));
}

// RANDOM draws again at every recompute: such a list would not come back as it was.
TEST(HistorySnapshots, AListThatWouldNotComeBackExactlyIsNotPacked) {
    ElementList list;
    auto e = createElement(ET_CALCULATED_NUMBER, 0, 0, 0, 0);
    auto* calc = static_cast<CalculatedNumberElement*>(e.get());
    CompiledExpression compiled;
    ASSERT_TRUE(compileExpression("random(1000000)", "", compiled));
    calc->expression = "random(1000000)";
    calc->codes.assign(compiled.codes.begin(), compiled.codes.end());
    calc->slots = compiled.slots;
    list.append(std::move(e));
    list.recompute(Degrees);
    SnapshotStore store;
    EXPECT_FALSE(store.pack(list, Degrees));

    // In a history it stays in memory, and undo brings back the very value drawn.
    Construction doc;
    doc.installList(std::move(list));
    doc.recordStep(RECORD_INITIAL, false);
    const double drawn = static_cast<NumberElement*>(doc.currentList().head())->value;
    for (int i = 0; i < 4; ++i)
        doc.commitList(ElementList{}, false);
    // The current list and the one before it, and the list that cannot be packed.
    EXPECT_EQ(doc.history().liveLists(), 3u);
    while (doc.canUndo())
        doc.undo();
    ASSERT_EQ(doc.currentList().size(), 1);
    EXPECT_EQ(static_cast<NumberElement*>(doc.currentList().head())->value, drawn);
}

// ---- in the history ------------------------------------------------------------------------

class PackedHistory : public testing::Test {
  protected:
    void SetUp() override {
        bench::MixedConstruction mixed(300);
        doc.installList(std::move(mixed.list));
        doc.recordStep(RECORD_INITIAL, false);
        for (int i = 0; i < doc.currentList().size(); ++i)
            if (doc.currentList().at(i)->type == ET_FREE_POINT)
                freePoints.push_back(i);
    }

    // What a drag does: a copy of the list becomes the step, then a free point moves in it.
    void drag(int step) {
        doc.installList(ElementList::copyList(doc.currentList()));
        doc.recordStep(RECORD_LIST, false);
        ElementList& list = doc.currentList();
        const int at = freePoints[static_cast<std::size_t>(step * 7) % freePoints.size()];
        auto& p = static_cast<PointElement&>(*list.at(at));
        p.position = p.position + Vec3{0.05, 0.01 * step, -0.03};
        list.recompute(doc.angleUnit);
    }

    Bytes current() { return snapshotBytes(doc.currentList()); }

    Construction doc;
    std::vector<int> freePoints;
};

TEST_F(PackedHistory, ThreeListsStayInMemoryAndTheRestCostLittle) {
    const std::size_t whole = current().size();
    std::vector<Bytes> states{current()};
    for (int i = 0; i < 60; ++i) {
        drag(i);
        states.push_back(current());
        EXPECT_LE(doc.history().liveLists(), 2u); // the new list and the one before it
    }
    // Compressed, 60 steps cost less than three whole images; as plain runs of changed
    // bytes (the web build) about five.
    EXPECT_LT(doc.history().packedBytes(), 60 * whole / (SNAPSHOTS_COMPRESSED ? 20 : 8));
    for (std::size_t i = states.size(); i-- > 1;) {
        ASSERT_TRUE(doc.canUndo());
        doc.undo();
        EXPECT_EQ(current(), states[i - 1]) << i - 1;
        EXPECT_LE(doc.history().liveLists(), 3u);
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        doc.redo();
        EXPECT_EQ(current(), states[i]) << i;
    }
}

TEST_F(PackedHistory, AViewStepBringsBackTheListItRefersTo) {
    drag(0);
    const Bytes dragged = current();
    const CameraWords before = cameraOf(doc.view);
    doc.view.turn = 12.5f;
    doc.recordStep(RECORD_VIEW, false);
    for (int i = 1; i < 6; ++i)
        drag(i);
    while (doc.history().cursor() > 2)
        doc.undo();
    ASSERT_EQ(doc.history().current()->kind(), RECORD_VIEW);
    EXPECT_EQ(doc.view.turn, 12.5f);
    EXPECT_EQ(current(), dragged);
    doc.undo();
    EXPECT_EQ(cameraOf(doc.view), before);
    EXPECT_EQ(current(), dragged);
    EXPECT_EQ(&doc.currentList(), doc.history().at(2).list());
}

TEST_F(PackedHistory, ASelectionMadeAfterUndoComesBackAfterThePackingAgain) {
    for (int i = 0; i < 5; ++i)
        drag(i);
    doc.undo();
    doc.undo();
    doc.undo(); // an unpacked list
    doc.currentList().at(4)->selected = 1;
    const Bytes selected = current();
    for (int i = 0; i < 3; ++i)
        doc.redo(); // far enough to be packed again
    for (int i = 0; i < 3; ++i)
        doc.undo();
    EXPECT_EQ(current(), selected);
    EXPECT_EQ(doc.currentList().countSelected(), 1);
}

// ---- a long session ------------------------------------------------------------------------

// 10 000 random edits, drags, view moves, selections, undos and redos on a figure of 500
// elements. After every undo and redo the list is the one the history had there; undoing
// everything at the end gives back the first list byte for byte.
TEST(LongSession, UndoingEverythingGivesBackTheFirstList) {
    constexpr int OPERATIONS = 10000;
    Construction doc;
    {
        bench::MixedConstruction mixed(500);
        doc.installList(std::move(mixed.list));
    }
    doc.recordStep(RECORD_INITIAL, false);
    const Bytes first = fileImage(doc.currentList());
    std::mt19937 random(20261226);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    // The state of each list step: its list as it was when the cursor last left it. A view
    // step shows the list of the step before it.
    std::vector<Bytes> states{snapshotBytes(doc.currentList())};
    auto owner = [&](std::size_t i) {
        while (i > 0 && doc.history().at(i).kind() == RECORD_VIEW)
            --i;
        return i;
    };
    auto leave = [&] { states[owner(doc.history().cursor())] = snapshotBytes(doc.currentList()); };
    auto randomPoint = [&]() -> Element* {
        ElementList& l = doc.currentList();
        for (int tries = 0; tries < 50; ++tries) {
            Element* e = l.at(below(l.size()));
            if (e && e->kind == EK_POINT)
                return e;
        }
        return nullptr;
    };
    auto selectSome = [&](int n) {
        ElementList& l = doc.currentList();
        l.setSelectionAll(false, ListScope::AllElements);
        for (int i = 0; i < n && l.size() > 0; ++i)
            l.at(below(l.size()))->selected = 1;
    };
    auto commit = [&](ElementList next) {
        leave();
        doc.commitList(std::move(next), false);
    };
    auto step = [&](bool back) {
        leave();
        back ? doc.undo() : doc.redo();
        return snapshotBytes(doc.currentList()) == states[owner(doc.history().cursor())];
    };

    int undos = 0, redos = 0, edits = 0, drags = 0;
    for (int op = 0; op < OPERATIONS; ++op) {
        const int what = below(100);
        ElementList& list = doc.currentList();
        const std::size_t countBefore = doc.history().count();
        const std::size_t cursorBefore = doc.history().cursor();
        if (what < 12) { // a new free point, or a midpoint of two points
            NewElements made;
            Element* a = randomPoint();
            Element* b = randomPoint();
            if (a && b && a != b && below(2)) {
                auto m = createElement(ET_MIDPOINT, 2, 0, 0xFF, 2);
                m->parents = {a, b};
                made.push_back(std::move(m));
            } else {
                auto p = createElement(ET_FREE_POINT, 2, 0, 0xFF);
                static_cast<PointElement*>(p.get())->position = {below(100) * 0.1, 1, 2};
                made.push_back(std::move(p));
            }
            commit(addNewElements(list, {}, std::move(made), doc.angleUnit));
            ++edits;
        } else if (what < 20) { // a style or visibility command on a selection
            selectSome(1 + below(4));
            const AngleUnit unit = doc.angleUnit;
            ElementList next = what < 15   ? setColourOfSelection(list, random() & 0xFFFFFF, unit)
                               : what < 18 ? setSizeOfSelection(list, below(5), unit)
                                           : toggleVisibilityOfSelection(list, unit);
            // As the tools do: the replaced list keeps no selection to come back with undo.
            list.setSelectionAll(false, ListScope::AllElements);
            commit(std::move(next));
            ++edits;
        } else if (what < 22 && list.size() > 450) { // a deletion, dependents and all
            selectSome(1);
            commit(deleteSelection(list, doc.angleUnit));
            ++edits;
        } else if (what < 42) { // a drag of a free point, in a few moves
            leave();
            doc.installList(ElementList::copyList(list));
            doc.recordStep(RECORD_LIST, false);
            ElementList& dragged = doc.currentList();
            for (int move = below(3); move >= 0; --move) {
                for (Element* e = dragged.head(); e; e = e->next())
                    if (e->type == ET_FREE_POINT && below(40) == 0) {
                        auto* p = static_cast<PointElement*>(e);
                        p->position = p->position + Vec3{0.01, -0.02, 0.005 * move};
                        break;
                    }
                dragged.recompute(doc.angleUnit);
            }
            ++drags;
        } else if (what < 50) { // the camera; back where it was, it adds no step
            leave();
            doc.view.turn = static_cast<float>(below(8) * 45);
            doc.view.tilt = static_cast<float>(-below(4) * 30);
            doc.recordStep(RECORD_VIEW, false);
        } else if (what < 56) { // a selection, made in the current list in place
            selectSome(below(3));
        } else if (what < 78) {
            for (int n = 1 + below(3); n > 0 && doc.canUndo(); --n, ++undos)
                ASSERT_TRUE(step(true))
                    << "operation " << op << ", undo to " << doc.history().cursor();
        } else {
            for (int n = 1 + below(3); n > 0 && doc.canRedo(); --n, ++redos)
                ASSERT_TRUE(step(false))
                    << "operation " << op << ", redo to " << doc.history().cursor();
        }
        const bool pushed = what < 50 && (doc.history().count() != countBefore ||
                                          doc.history().cursor() != cursorBefore);
        if (pushed) {
            states.resize(doc.history().count());
            leave();
        }
    }
    RecordProperty("edits", edits);
    RecordProperty("drags", drags);
    RecordProperty("undos", undos);
    RecordProperty("redos", redos);
    // The mix reaches far back and forth, not only the last steps.
    EXPECT_GT(undos, 500);
    EXPECT_GT(redos, 500);

    while (doc.canUndo())
        ASSERT_TRUE(step(true)) << "undo to " << doc.history().cursor();
    EXPECT_EQ(fileImage(doc.currentList()), first);
    EXPECT_LE(doc.history().liveLists(), 3u);
}

} // namespace
} // namespace kaln
