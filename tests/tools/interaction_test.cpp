#include <gtest/gtest.h>

#include "scene/projection.h"
#include "tools/tool_fixture.h"

namespace kaln {
namespace {

using test::Pixel;
using test::positionOfPoint;

// The window's steps driven as the view drives them, without any frame drawn in between
// unless a test draws one.
class InteractionSteps : public test::ToolFixture {
  protected:
    // `held` is the set of buttons down during the event and `button` the one that caused it. A
    // press has the left button in both, a release only in `button`, and a move only in `held`.
    static MouseInput input(Pixel p, uint32_t held = MOUSE_NO_BUTTON,
                            uint32_t button = MOUSE_NO_BUTTON, bool shift = false) {
        MouseInput in;
        in.x = p.x;
        in.y = p.y;
        in.held = held;
        in.button = button;
        in.shift = shift;
        return in;
    }
    InteractionOutcome moveTo(Pixel p, uint32_t held = MOUSE_NO_BUTTON, bool shift = false) {
        return interaction.move(input(p, held, MOUSE_NO_BUTTON, shift));
    }
    InteractionOutcome pressLeft(Pixel p) {
        return interaction.press(input(p, MOUSE_LEFT, MOUSE_LEFT));
    }
    InteractionOutcome releaseLeft(Pixel p, bool shift = false) {
        return interaction.release(input(p, MOUSE_NO_BUTTON, MOUSE_LEFT, shift));
    }
    static Pixel offset(Pixel p, int dx, int dy) { return {p.x + dx, p.y + dy}; }
};

TEST_F(InteractionSteps, AMoveOverEmptySpaceClearsTheHoverAndRepaintsOnlyWhenSomethingChanged) {
    PointElement* a = point(1, 1);
    ready();
    use(TOOL_SELECT);
    EXPECT_FALSE(interaction.hover());
    const Pixel empty = pixel({-2, -1, 0});

    InteractionOutcome o = moveTo(empty);
    EXPECT_FALSE(o.repaint);
    EXPECT_TRUE(o.hoverChanged); // the status bar is told after every search
    o = moveTo(pixel({1, 1, 0}));
    EXPECT_TRUE(o.repaint);
    EXPECT_EQ(hovered(), a);
    EXPECT_TRUE(interaction.labelShown());
    o = moveTo(empty);
    EXPECT_TRUE(o.repaint);
    EXPECT_FALSE(interaction.hover());
    // Nothing was hovered before this move and nothing is after it, so no repaint is due. The
    // mouse position is still recorded.
    o = moveTo(offset(empty, 3, 0));
    EXPECT_FALSE(o.repaint);
    EXPECT_EQ(interaction.mouseX(), empty.x + 3);

    // With a button held or Shift down nothing is searched: the hover stays.
    moveTo(pixel({1, 1, 0}));
    moveTo(empty, MOUSE_NO_BUTTON, /*shift=*/true);
    EXPECT_EQ(hovered(), a);
}

TEST_F(InteractionSteps, APressDragReleaseOfAPointIsExactlyOneRecordedStep) {
    point(1, 1);
    ready();
    use(TOOL_SELECT);
    const Pixel p = pixel({1, 1, 0});
    moveTo(p);
    ASSERT_TRUE(interaction.hover());
    const std::size_t before = steps();

    EXPECT_TRUE(pressLeft(p).takeFocus);
    // The press alone is not yet a drag. This first move of 5 pixels with the button held starts
    // it.
    const InteractionOutcome started = moveTo(offset(p, 5, 0), MOUSE_LEFT);
    ASSERT_TRUE(interaction.elementDragging());
    ASSERT_TRUE(started.cursor);
    EXPECT_TRUE(started.cursor->dragging);
    EXPECT_FALSE(interaction.labelShown()); // the drag hides the message
    // The offsets run from (15, -5) to (45, -20), and the release comes at the last of them. No
    // move in between may record a step, or one drag would take several undos.
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(moveTo(offset(p, 5 + 10 * i, -5 * i), MOUSE_LEFT).stepRecorded);
    const InteractionOutcome released = releaseLeft(offset(p, 45, -20));

    EXPECT_TRUE(released.stepRecorded);
    EXPECT_FALSE(interaction.elementDragging());
    ASSERT_TRUE(released.cursor);
    EXPECT_EQ(released.cursor->tool, TOOL_SELECT);
    EXPECT_FALSE(released.cursor->dragging);
    EXPECT_EQ(steps(), before + 1);
    // The drag went 45 pixels to the right, so x must have grown from 1. One undo then has to
    // bring back the starting position.
    EXPECT_GT(positionOfPoint(at(0)).x, 1.3);
    doc.undo();
    EXPECT_EQ(positionOfPoint(at(0)), (Vec3{1, 1, 0}));
}

TEST_F(InteractionSteps, AViewDragIsOneViewStepAndAClickInEmptySpaceNone) {
    point(1, 1);
    ready();
    use(TOOL_SELECT);
    const Pixel empty = pixel({-2, -1, 0});
    const float turn = doc.view.turn;
    const std::size_t before = steps();

    pressLeft(empty);
    for (int i = 1; i <= 4; ++i) {
        // Nothing is hovered at this pixel, so the drag turns the view instead of moving an
        // element. The whole turn becomes one step when the button is released.
        const InteractionOutcome o = moveTo(offset(empty, 10 * i, 0), MOUSE_LEFT);
        ASSERT_TRUE(o.cursor);
        EXPECT_EQ(o.cursor->tool, NAV_ROTATE_VIEW);
        EXPECT_EQ(interaction.navigationMode(), NAV_ROTATE_VIEW);
    }
    EXPECT_TRUE(releaseLeft(offset(empty, 40, 0)).stepRecorded);
    EXPECT_EQ(interaction.navigationMode(), 0);
    EXPECT_NE(doc.view.turn, turn);
    EXPECT_EQ(steps(), before + 1);

    // Pressed and released on the same pixel, the view has not turned, so there is nothing to
    // record.
    pressLeft(empty);
    EXPECT_FALSE(releaseLeft(empty).stepRecorded);
    EXPECT_EQ(steps(), before + 1);
}

// Whether Shift lifts the grabbed point must not depend on a frame having been drawn since
// the tool started, nor on the mouse having left the window and come back.
TEST_F(InteractionSteps, ShiftLiftsADraggedPointWithoutAFrameInBetween) {
    doc.view = ViewState{}; // seen from the side, so that up the screen is up in space
    point(1, 1);
    ready();
    use(TOOL_SELECT);
    const Pixel p = pixel({1, 1, 0});
    moveTo(p);
    ASSERT_TRUE(interaction.hover());
    // Leaving the window makes the 3D cursor point invalid. The press that follows has to work
    // without a new hover search and without a frame to place the cursor again.
    interaction.leave();
    EXPECT_FALSE(cursor().cursorPointValid);

    pressLeft(p);
    moveTo(offset(p, 6, 4), MOUSE_LEFT);
    ASSERT_TRUE(interaction.elementDragging());
    // Where the point is when Shift goes down. From here on only z may change.
    const Vec3 flat = positionOfPoint(at(0));
    interaction.keyPress(ViewKey::Shift);
    EXPECT_TRUE(cursor().heightMode);
    // Window y grows downwards, so 4 - 8 * i runs from -4 to -28, upwards on the screen. The
    // release comes at the same -28 and so adds no movement of its own.
    for (int i = 1; i <= 4; ++i)
        moveTo(offset(p, 6, 4 - 8 * i), MOUSE_LEFT, /*shift=*/true);
    const Vec3 lifted = positionOfPoint(at(0));
    interaction.keyRelease();
    releaseLeft(offset(p, 6, -28));

    EXPECT_NEAR(lifted.x, flat.x, 1e-9);
    EXPECT_NEAR(lifted.y, flat.y, 1e-9);
    EXPECT_GT(lifted.z, flat.z + 0.1);
    EXPECT_FALSE(cursor().heightMode);
}

// Leaving the window for the toolbar (and choosing a tool or opening the options there,
// which chooses the selection tool) leaves nothing under the mouse: no stale message.
TEST_F(InteractionSteps, NothingIsHoveredOnceTheMouseHasLeftTheWindow) {
    PointElement* a = point(1, 1);
    ready();
    use(TOOL_SELECT);
    const Pixel p = pixel({1, 1, 0});
    moveTo(p);
    ASSERT_EQ(hovered(), a);
    const InteractionOutcome left = interaction.leave();
    EXPECT_FALSE(interaction.hover());
    EXPECT_FALSE(interaction.labelShown());
    EXPECT_TRUE(left.repaint);
    EXPECT_TRUE(left.hoverChanged);
    tools.setToolMode(TOOL_SELECT, CHOOSE_TOOL);
    EXPECT_FALSE(interaction.hover()) << "the tool change found the element at the old place";
    tools.setToolMode(TOOL_EDIT, CHOOSE_TOOL);
    EXPECT_FALSE(interaction.hover());
    // Back in the window, the mouse finds it again, by a move or by a press.
    moveTo(p);
    EXPECT_EQ(hovered(), a);
    interaction.leave();
    pressLeft(p);
    EXPECT_EQ(hovered(), a);
    releaseLeft(p);
}

TEST_F(InteractionSteps, TheMarkerIsPlacedForTheNextFrameOnly) {
    ready();
    use(TOOL_FREE_POINT);
    const Pixel p = pixel({0.5, -0.5, 0});
    EXPECT_FALSE(interaction.placeCursorForFrame());

    EXPECT_TRUE(moveTo(p).repaint);
    EXPECT_TRUE(interaction.markerPending());
    // Placing the marker uses up the pending request and makes the cursor point valid, so a second
    // frame without a move gets none.
    const std::optional<Vec3> marker = interaction.placeCursorForFrame();
    ASSERT_TRUE(marker);
    EXPECT_TRUE(cursor().cursorPointValid);
    EXPECT_FALSE(interaction.markerPending());
    EXPECT_NEAR(marker->x, 0.5, 0.01);
    EXPECT_NEAR(marker->y, -0.5, 0.01);
    EXPECT_EQ(marker->z, 0.0);
    // A second frame without a move draws no marker.
    EXPECT_FALSE(interaction.placeCursorForFrame());

    // Over an element the tool takes, the marker is not offered.
    PointElement* a = point(2, 2);
    ready();
    use(TOOL_FREE_POINT);
    use(TOOL_SEGMENT);
    moveTo(pixel({2, 2, 0}));
    EXPECT_EQ(hovered(), a);
    EXPECT_FALSE(interaction.markerPending());
}

TEST_F(InteractionSteps, APressOverEmptySpaceMakesTheFreePointWhereTheMouseIs) {
    ready();
    use(TOOL_FREE_POINT);
    const Pixel p = pixel({1.5, 0.5, 0});
    // No move comes first: the press has to find the place for the new point from its own pixel.
    const InteractionOutcome o = pressLeft(p);
    EXPECT_TRUE(o.commandStatesChanged);
    ASSERT_EQ(list().size(), 1);
    EXPECT_NEAR(distance(positionOfPoint(at(0)), {1.5, 0.5, 0}), 0.0, 0.01);
}

TEST_F(InteractionSteps, AnotherWindowsMouseLeavesTheToolsAlone) {
    point(1, 1);
    ready();
    use(TOOL_SELECT);
    Construction other;
    // Both windows share one set of tools, but this one shows another document than the tools work
    // on. Its mouse must therefore neither search nor change the first window's hover.
    Interaction otherWindow(tools);
    otherWindow.setDocument(&other);
    otherWindow.setViewSize(WIDTH, HEIGHT, 1.0);
    const Pixel p = pixel({1, 1, 0});
    const InteractionOutcome o = otherWindow.move(input(p));
    EXPECT_FALSE(o.repaint);
    EXPECT_FALSE(o.hoverChanged);
    EXPECT_FALSE(otherWindow.hover());
    EXPECT_FALSE(interaction.hover());
    EXPECT_EQ(otherWindow.mouseX(), p.x); // it still remembers where the mouse is
}

} // namespace
} // namespace kaln
