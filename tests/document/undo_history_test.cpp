#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/construction.h"
#include "document/undo_history.h"
#include "model/elements/points.h"
#include "model/list_edits.h"

namespace kaln {
namespace {

// A free point that notes its id when destroyed, so a test can tell which lists were freed.
class TrackedPoint : public PointElement {
  public:
    TrackedPoint(int id_, std::vector<int>* log_)
        : PointElement(ET_FREE_POINT, 0), id(id_), log(log_) {}
    TrackedPoint(const TrackedPoint&) = default;
    ~TrackedPoint() override { log->push_back(id); }
    std::unique_ptr<Element> clone() const override {
        return std::make_unique<TrackedPoint>(*this);
    }

    int id;
    std::vector<int>* log;
};

class UndoHistoryTest : public testing::Test {
  protected:
    void SetUp() override {
        doc.observer.redraw = [this] { ++redraws; };
        doc.observer.refreshListPane = [this] { ++listRefreshes; };
        doc.observer.restartTool = [this] { ++toolRestarts; };
        // As a new document starts.
        doc.recordStep(RECORD_INITIAL, true);
        doc.modified = false;
    }

    // A list step whose list holds one tracked point: the edit transaction in miniature.
    ElementList* commitTracked(int id) {
        ElementList list;
        list.append(std::make_unique<TrackedPoint>(id, &freed));
        doc.commitList(std::move(list));
        return &doc.currentList();
    }

    int trackedId() const {
        const auto* p = dynamic_cast<const TrackedPoint*>(doc.currentList().head());
        return p ? p->id : -1;
    }

    std::vector<int> freed;
    Construction doc;
    int redraws = 0;
    int listRefreshes = 0;
    int toolRestarts = 0;
};

TEST_F(UndoHistoryTest, NewDocumentHasOneInitialRecordAndNothingToUndo) {
    ASSERT_EQ(doc.history().count(), 1u);
    EXPECT_EQ(doc.history().at(0).kind(), RECORD_INITIAL);
    EXPECT_TRUE(doc.history().at(0).ownsItsList());
    EXPECT_EQ(doc.history().cursor(), 0u);
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(doc.canRedo());
}

TEST_F(UndoHistoryTest, ListStepMarksModifiedRedrawsAndIsUndoneWithoutCopying) {
    ElementList* initial = &doc.currentList();
    redraws = listRefreshes = 0;
    ElementList* first = commitTracked(1);
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(listRefreshes, 1);
    EXPECT_TRUE(doc.canUndo());
    EXPECT_FALSE(doc.canRedo());

    doc.undo();
    // Undo swaps references: the very list of the initial record is current again.
    EXPECT_EQ(&doc.currentList(), initial);
    EXPECT_EQ(toolRestarts, 1);
    EXPECT_FALSE(doc.canUndo());
    EXPECT_TRUE(doc.canRedo());

    doc.redo();
    EXPECT_EQ(&doc.currentList(), first);
    EXPECT_EQ(trackedId(), 1);
    EXPECT_TRUE(freed.empty());
}

TEST_F(UndoHistoryTest, ListStepWithoutRedrawLeavesTheWindowAlone) {
    redraws = 0;
    ElementList list;
    doc.installList(std::move(list));
    doc.recordStep(RECORD_LIST, false);
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(doc.modified);
}

TEST_F(UndoHistoryTest, NewStepAfterUndoDropsTheRedoBranchAndFreesItsList) {
    commitTracked(1); // the point
    doc.undo();
    commitTracked(2); // the segment, standing in
    EXPECT_FALSE(doc.canRedo());
    EXPECT_EQ(freed, std::vector<int>{1});
    EXPECT_EQ(doc.history().count(), 2u);
    EXPECT_EQ(trackedId(), 2);
}

TEST_F(UndoHistoryTest, DroppingTheRedoBranchFreesExactlyTheListsItOwns) {
    commitTracked(1); // record 1 owns list 1
    doc.view.turn = 10.0f;
    doc.recordStep(RECORD_VIEW, false); // record 2 refers to list 1
    commitTracked(2);                   // record 3 owns list 2
    doc.view.turn = 20.0f;
    doc.recordStep(RECORD_VIEW, false); // record 4 refers to list 2
    commitTracked(3);                   // record 5 owns list 3
    ASSERT_EQ(doc.history().count(), 6u);
    EXPECT_FALSE(doc.history().at(2).ownsItsList());
    EXPECT_FALSE(doc.history().at(4).ownsItsList());

    for (int i = 0; i < 4; ++i)
        doc.undo();
    ASSERT_EQ(doc.history().cursor(), 1u);
    commitTracked(4);
    // Records 2-5 went; of their lists only 2 and 3 were theirs. List 1 is still record 1's.
    EXPECT_EQ(freed, (std::vector<int>{2, 3}));
    doc.undo();
    doc.redo();
    EXPECT_EQ(trackedId(), 4);
    doc.undo();
    EXPECT_EQ(doc.history().cursor(), 1u);
    EXPECT_EQ(trackedId(), 1);
}

TEST_F(UndoHistoryTest, ViewStepRestoresTheCameraAndKeepsTheElements) {
    ElementList* list = commitTracked(1);
    const ViewState before = doc.view;
    doc.view.tilt = -30.5f;
    doc.view.turn = 44.25f;
    doc.recordStep(RECORD_VIEW, false);
    ASSERT_EQ(doc.history().count(), 3u);
    EXPECT_EQ(doc.history().at(2).list(), list);

    doc.undo();
    EXPECT_EQ(doc.view, before);
    EXPECT_EQ(&doc.currentList(), list);
    doc.redo();
    EXPECT_EQ(doc.view.tilt, -30.5f);
    EXPECT_EQ(doc.view.turn, 44.25f);
}

TEST_F(UndoHistoryTest, CameraMovedBackToWhereItWasAddsNoStep) {
    doc.view.turn = 15.0f;
    doc.view.turn = -135.0f; // released where it started
    doc.recordStep(RECORD_VIEW, false);
    EXPECT_EQ(doc.history().count(), 1u);
    EXPECT_FALSE(doc.modified);
}

TEST_F(UndoHistoryTest, EveryCameraWordCountsTheReservedOneToo) {
    float ViewState::*words[] = {&ViewState::panX, &ViewState::panY,       &ViewState::viewDistance,
                                 &ViewState::tilt, &ViewState::spareAngle, &ViewState::turn};
    std::size_t expected = 1;
    for (auto word : words) {
        doc.view.*word += 0.5f;
        doc.recordStep(RECORD_VIEW, false);
        EXPECT_EQ(doc.history().count(), ++expected);
    }
}

TEST_F(UndoHistoryTest, NoViewStepsWhileRotatingAutomaticallyAndOneWhenItStops) {
    doc.view.autoRotate = 1;
    for (int tick = 0; tick < 5; ++tick) {
        doc.view.turn += 1.0f;
        doc.recordStep(RECORD_VIEW, false);
    }
    EXPECT_EQ(doc.history().count(), 1u);
    EXPECT_FALSE(doc.modified);

    doc.view.autoRotate = 0;
    doc.recordStep(RECORD_VIEW, false);
    ASSERT_EQ(doc.history().count(), 2u);
    EXPECT_EQ(doc.history().at(1).camera().turn, -130.0f);
}

TEST_F(UndoHistoryTest, ListStepsAreRecordedEvenWhileRotating) {
    doc.view.autoRotate = 1;
    commitTracked(1);
    EXPECT_EQ(doc.history().count(), 2u);
}

TEST_F(UndoHistoryTest, InitialStepRepeatingTheCurrentOneIsNotAdded) {
    doc.recordStep(RECORD_INITIAL, true);
    EXPECT_EQ(doc.history().count(), 1u);
    EXPECT_FALSE(doc.modified);
}

TEST_F(UndoHistoryTest, UndoAfterAColourChangeRestoresTheOldColours) {
    ElementList list;
    list.append(createElement(ET_FREE_POINT, 0, 0, 0x0000FF));
    list.append(createElement(ET_FREE_POINT, 0, 0, 0x0000FF));
    doc.commitList(std::move(list));
    doc.currentList().head()->selected = 1;

    doc.commitList(setColourOfSelection(doc.currentList(), 0x00FF00, Degrees));
    EXPECT_EQ(doc.currentList().head()->colour, 0x00FF00u);
    EXPECT_EQ(doc.currentList().countSelected(), 0);

    doc.undo();
    EXPECT_EQ(doc.currentList().head()->colour, 0x0000FFu);
    EXPECT_EQ(doc.currentList().tail()->colour, 0x0000FFu);
    EXPECT_EQ(toolRestarts, 1); // the tool layer clears the selection when it restarts
}

TEST_F(UndoHistoryTest, ResetKeepsARecomputedCopyOfTheListAsTheOnlyStep) {
    commitTracked(1);
    commitTracked(2);
    doc.undo();
    [[maybe_unused]] ElementList* before = &doc.currentList();
    freed.clear();

    int restarts = 0;
    doc.observer.restartTool = [&] { ++restarts; };
    doc.resetHistory();
    // The lists a tool may have picked from are gone: the tool starts again.
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(doc.history().count(), 1u);
    EXPECT_EQ(doc.history().at(0).kind(), RECORD_INITIAL);
    EXPECT_FALSE(doc.canUndo());
    EXPECT_FALSE(doc.canRedo());
#ifndef __EMSCRIPTEN__
    // A new list: the web build's allocator hands the freed place out again at once, so
    // there the address tells nothing.
    EXPECT_NE(&doc.currentList(), before);
#endif
    EXPECT_EQ(trackedId(), 1);
    EXPECT_TRUE(doc.currentList().head()->defined);
    // Every list the history owned is gone: the initial one, list 1 and list 2 (in whatever
    // order the standard library's vector destroys them).
    EXPECT_THAT(freed, testing::UnorderedElementsAre(1, 2));
}

// A view step taken while an installed list waits for its list step must not leave the
// step pointing at a freed list when another list is installed.
TEST_F(UndoHistoryTest, ViewStepOnAnUnrecordedListKeepsThatListAlive) {
    ElementList list;
    list.append(std::make_unique<TrackedPoint>(7, &freed));
    doc.installList(std::move(list));
    doc.view.turn = 5.0f;
    doc.recordStep(RECORD_VIEW, false);
    commitTracked(8);
    EXPECT_TRUE(freed.empty());
    doc.undo();
    EXPECT_EQ(trackedId(), 7);
}

// The list a view step refers to outlives the list step recorded on it later, even when an
// undo back to the view step and a new edit drop that list step.
TEST_F(UndoHistoryTest, ListStepOnAViewedUnrecordedListLeavesItWithTheViewStep) {
    ElementList list;
    list.append(std::make_unique<TrackedPoint>(7, &freed));
    doc.installList(std::move(list));
    doc.view.turn = 5.0f;
    doc.recordStep(RECORD_VIEW, false);
    doc.recordStep(RECORD_LIST, false);
    doc.undo(); // back to the view step, on list 7
    ASSERT_EQ(trackedId(), 7);
    commitTracked(8); // drops the list step
    EXPECT_TRUE(freed.empty());
    doc.undo();
    EXPECT_EQ(trackedId(), 7);
    EXPECT_EQ(doc.currentList().countAll(), 1);
}

TEST(UndoRecordTest, DuplicateRule) {
    ElementList a, b;
    const CameraWords c1{0, 0, -15, -60, 0, -135};
    CameraWords c2 = c1;
    c2.turn = 0;
    struct Case {
        UndoRecord old;
        UndoRecord made;
        bool duplicate;
    };
    Case cases[] = {
        {UndoRecord(RECORD_LIST, c1, &a), UndoRecord(RECORD_VIEW, c1, &a), false}, // no camera
        {UndoRecord(RECORD_VIEW, c1, &a), UndoRecord(RECORD_VIEW, c1, &b), true},  // list ignored
        {UndoRecord(RECORD_VIEW, c1, &a), UndoRecord(RECORD_VIEW, c2, &a), false},
        {UndoRecord(RECORD_INITIAL, c1, &a), UndoRecord(RECORD_VIEW, c1, &a), true},
        {UndoRecord(RECORD_LIST, c1, &a), UndoRecord(RECORD_LIST, c1, &a), false},
        {UndoRecord(RECORD_INITIAL, c1, &a), UndoRecord(RECORD_INITIAL, c1, &a), true},
        {UndoRecord(RECORD_INITIAL, c1, &a), UndoRecord(RECORD_INITIAL, c1, &b), false},
        {UndoRecord(RECORD_INITIAL, c1, &a), UndoRecord(RECORD_LIST, c1, &a), false},
        {UndoRecord(RECORD_VIEW, c1, &a), UndoRecord(RECORD_INITIAL, c1, &a), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isDuplicateRecord(c.old, c.made), c.duplicate)
            << c.old.kind() << " then " << c.made.kind();
}

TEST(UndoRecordTest, OnlyKindsWithBit2OwnTheirList) {
    ElementList current;
    const UndoRecord view(RECORD_VIEW, {}, &current, std::make_unique<ElementList>());
    EXPECT_FALSE(view.ownsItsList()); // a view record never takes a list it is handed
    EXPECT_EQ(view.list(), &current);
    auto other = std::make_unique<ElementList>();
    ElementList* raw = other.get();
    const UndoRecord step(RECORD_LIST, {}, nullptr, std::move(other));
    EXPECT_TRUE(step.ownsItsList());
    EXPECT_EQ(step.list(), raw);
}

TEST(UndoRecordTest, CameraWordsComeFromAndGoToTheViewState) {
    ViewState v;
    v.panX = 1.5f;
    v.panY = -2.0f;
    v.viewDistance = -7.0f;
    v.tilt = 12.0f;
    v.spareAngle = 3.0f;
    v.turn = 99.0f;
    const CameraWords c = cameraOf(v);
    EXPECT_EQ(c, (CameraWords{1.5f, -2.0f, -7.0f, 12.0f, 3.0f, 99.0f}));
    ViewState w;
    setCamera(w, c);
    EXPECT_EQ(w, v);
}

} // namespace
} // namespace kaln
