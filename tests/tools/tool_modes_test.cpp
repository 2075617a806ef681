/*
 * Checks the tool table and what happens when a tool is chosen, by command or directly. A test
 * chooses a tool through setToolMode or runCommand, and ConstructionTools then writes the shared
 * PickState, the cursor and the hover, and calls the frame and the dialogs, which here only record
 * what they were asked. The assertions read those records back. Choosing a tool clears selection,
 * hover and picks, so a test that needs one of these sets it after choosing.
 */
#include <gtest/gtest.h>

#include "tools/tool_fixture.h"

namespace kaln {
namespace {

using test::ToolFixture;

TEST(ToolTable, GivesEveryToolItsCommandPromptAndHelpTopic) {
    struct Row {
        ToolMode tool;
        int32_t command, prompt, help;
    };
    const Row rows[] = {
        {TOOL_SELECT, 5000, 10500, 1001},
        {TOOL_FREE_POINT, 5010, 10550, 2001},
        {TOOL_INTERSECTION_POINT, 5070, 10551, 2002},
        {TOOL_REDEFINE_POINT, 5005, 10510, 8005},
        {TOOL_FIXED_POINTS, 5011, 10555, 2003},
        {TOOL_POINT_FROM_NUMBERS, 5012, 10556, 2004},
        {TOOL_VECTOR, 5016, 10565, 3001},
        {TOOL_SEGMENT, 5015, 10560, 3002},
        {TOOL_LINE, 5017, 10570, 3003},
        {TOOL_RAY, 5018, 10575, 3004},
        {TOOL_CIRCLE, 5019, 10580, 3005},
        {TOOL_ARC, 5056, 10581, 3007},
        {TOOL_INTERSECTION_LINE, 5075, 10585, 3006},
        {TOOL_PLANE, 5020, 10590, 4001},
        {TOOL_POLYGON, 5021, 10595, 4002},
        {TOOL_REGULAR_POLYGON, 5023, 10600, 4003},
        {TOOL_SPHERE, 5022, 10605, 4004},
        {TOOL_POLYHEDRON, 5024, 10610, 4005},
        {TOOL_LOCUS, 5025, 10770, 4500},
        {TOOL_MIDPOINT, 5050, 10700, 5001},
        {TOOL_CENTRE, 5054, 10701, 5005},
        {TOOL_MEDIATOR_PLANE, 5051, 10705, 5002},
        {TOOL_PARALLEL, 5052, 10710, 5003},
        {TOOL_PERPENDICULAR, 5053, 10715, 5004},
        {TOOL_VECTOR_SUM, 5055, 10716, 5006},
        {TOOL_CENTRAL_SYMMETRY, 5060, 10720, 6001},
        {TOOL_AXIAL_SYMMETRY, 5061, 10725, 6002},
        {TOOL_PLANE_SYMMETRY, 5062, 10730, 6003},
        {TOOL_TRANSLATION, 5063, 10735, 6004},
        {TOOL_ROTATION, 5064, 10740, 6005},
        {TOOL_POINT_BY_NUMBER, 5065, 10745, 6010},
        {TOOL_DISTANCE, 5210, 10820, 7001},
        {TOOL_ANGLE, 5215, 10825, 7002},
        {TOOL_AREA, 5220, 10830, 7003},
        {TOOL_VOLUME, 5225, 10835, 7004},
        {TOOL_COORDINATES, 5013, 10870, 2005},
        {TOOL_CALCULATE, 5200, 10850, 7010},
        {TOOL_PARAMETER, 5205, 10855, 7011},
        {TOOL_TEXT, 5900, 10950, 8001},
        {TOOL_EDIT, 5950, 10900, 8002},
        {TOOL_DELETE, 5940, 10910, 8003},
        {TOOL_HIDE_SHOW, 5945, 10915, 8004},
        {TOOL_PAN, 5100, 10045, 1002},
        {TOOL_ZOOM, 5101, 10046, 1003},
        {TOOL_ROTATE_VIEW, 5102, 10047, 1004},
    };
    // Ties the number of rows to TOOL_COUNT, so a tool added to ToolMode makes the test fail until
    // the table grows with it.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(TOOL_COUNT));
    for (const Row& r : rows) {
        const ToolInfo* info = toolInfo(r.tool);
        // An assertion rather than an expectation, because the next checks dereference info.
        ASSERT_NE(info, nullptr) << r.tool;
        EXPECT_EQ(info->command, r.command) << r.tool;
        EXPECT_EQ(info->prompt, r.prompt) << r.tool;
        EXPECT_EQ(info->helpTopic, r.help) << r.tool;
        EXPECT_EQ(commandOfTool(r.tool), r.command);
        EXPECT_EQ(toolOfCommand(r.command), r.tool);
    }
    // The size check above puts TOOL_COUNT at 45, so 45 is the first value past the tools and -1
    // the first before them. Both must give an empty result instead of an out-of-range read.
    EXPECT_EQ(commandOfTool(45), std::nullopt);
    EXPECT_EQ(commandOfTool(-1), std::nullopt);
    // This command belongs to no row of the table, although runCommand accepts it and goes to the
    // selection tool, as CommandsChooseToolsAndShowTheirPrompt shows.
    EXPECT_EQ(toolOfCommand(32819), std::nullopt);
    EXPECT_EQ(toolInfo(TOOL_POLYGON)->menuText, "Polígono");
}

class ToolModes : public ToolFixture {};

TEST_F(ToolModes, StartEachToolWithItsOwnFilterAndWalkSwitches) {
    const KindSet all = KindSet::allKinds();
    struct Row {
        std::vector<ToolMode> tools;
        KindSet kinds;
        bool compounds, coordinates;
    };
    // Tools that share a filter and both switches share a row. An empty set means the tool can
    // pick no existing element, as with TOOL_FREE_POINT, which still has intoCompounds on.
    const std::vector<Row> rows = {
        {{TOOL_SELECT, TOOL_DELETE}, all, false, false},
        {{TOOL_FREE_POINT}, {}, true, false},
        {{TOOL_INTERSECTION_POINT}, KindSet::range(2, 9) | KindSet{12}, true, false},
        {{TOOL_REDEFINE_POINT}, {1}, false, false},
        {{TOOL_FIXED_POINTS, TOOL_TEXT, TOOL_PAN, TOOL_ZOOM, TOOL_ROTATE_VIEW}, {}, false, false},
        {{TOOL_POINT_FROM_NUMBERS, TOOL_CALCULATE, TOOL_PARAMETER}, {15}, false, true},
        {{TOOL_VECTOR, TOOL_SEGMENT, TOOL_LINE, TOOL_RAY, TOOL_ARC, TOOL_PLANE, TOOL_POLYGON,
          TOOL_SPHERE, TOOL_MIDPOINT, TOOL_MEDIATOR_PLANE, TOOL_ANGLE, TOOL_COORDINATES},
         {1},
         true,
         false},
        {{TOOL_CIRCLE, TOOL_REGULAR_POLYGON, TOOL_POLYHEDRON}, KindSet::range(1, 5), true, false},
        {{TOOL_INTERSECTION_LINE}, {8, 12}, false, false},
        {{TOOL_LOCUS}, {1, 2, 3, 6}, true, true},
        {{TOOL_CENTRE}, {6, 7}, false, false},
        {{TOOL_PARALLEL, TOOL_PERPENDICULAR}, KindSet::range(1, 5) | KindSet{8, 9}, true, false},
        {{TOOL_VECTOR_SUM}, {2}, true, false},
        {{TOOL_CENTRAL_SYMMETRY, TOOL_AXIAL_SYMMETRY, TOOL_PLANE_SYMMETRY, TOOL_TRANSLATION,
          TOOL_ROTATION},
         KindSet::range(1, 9) | KindSet{12},
         true,
         true},
        {{TOOL_POINT_BY_NUMBER}, {1}, true, true},
        {{TOOL_DISTANCE}, {1, 2, 3, 4, 6, 7, 8, 9}, true, false},
        {{TOOL_AREA}, {6, 9, 10, 11, 12}, false, false},
        {{TOOL_VOLUME}, {11, 12}, false, false},
        {{TOOL_EDIT, TOOL_HIDE_SHOW}, all - KindSet{10, 11}, true, false},
    };
    int covered = 0;
    for (const Row& r : rows)
        for (ToolMode t : r.tools) {
            // The tools are chosen one after another without a reset, so each check also shows
            // that the settings of the tool before were replaced and not added to.
            use(t);
            ++covered;
            EXPECT_EQ(state.tool, t);
            EXPECT_EQ(state.kindFilter, r.kinds) << t;
            EXPECT_EQ(state.intoCompounds, r.compounds) << t;
            EXPECT_EQ(state.intoCoordinates, r.coordinates) << t;
        }
    // Ties the number of tools visited to TOOL_COUNT, so adding a tool without giving it a filter
    // here is noticed.
    EXPECT_EQ(covered, TOOL_COUNT);
}

TEST_F(ToolModes, ChoosingAToolEmptiesThePickStateAndKeepsTheCursorHeightOnlyOnRestart) {
    ready();
    use(TOOL_SEGMENT);
    clickEmpty({2, 3, 1.5}); // the first end: a free point not yet in the list
    // The pending point is held in both lists. Without these two assertions the emptiness checked
    // after the restart would prove nothing.
    ASSERT_EQ(state.picks.size(), 1u);
    ASSERT_EQ(state.temporaries.size(), 1u);
    // Set by hand so that the restart has something to clear.
    cursor().heightMode = true;

    tools.setToolMode(TOOL_SEGMENT, RESTART_TOOL);
    EXPECT_EQ(state.pickCount, 0);
    EXPECT_TRUE(state.picks.empty());
    EXPECT_TRUE(state.temporaries.empty());
    EXPECT_FALSE(cursor().heightMode);
    EXPECT_FALSE(cursor().cursorPointValid);
    // Only the height survives a restart: the click at (2, 3, 1.5) leaves (0, 0, 1.5), with x and
    // y back at 0 and the point marked invalid.
    EXPECT_EQ(cursor().cursorPoint, (Vec3{0, 0, 1.5}));

    // With resetHeight the remaining 1.5 goes too.
    tools.setToolMode(TOOL_SEGMENT, {.updateButtons = false, .resetHeight = true});
    EXPECT_EQ(cursor().cursorPoint, (Vec3{0, 0, 0}));
}

TEST_F(ToolModes, ChoosingAToolClearsTheSelectionAndTheHoveredElement) {
    PointElement* a = point(1, 1);
    ready();
    // The selection is a flag in the element and the hover is kept by the interaction, so choosing
    // a tool has to reach both places. The flag is set after ready() and before use(), the call
    // under test.
    a->selected = 1;
    interaction.hoverOver(a);
    use(TOOL_LINE);
    EXPECT_EQ(a->selected, 0);
    EXPECT_FALSE(interaction.hover());
}

// A release names the group and not the button last pressed: leaving TOOL_SEGMENT, whose button is
// 5015, releases 5000, and leaving TOOL_PAN releases 5100. Moving from zoom to pan stays inside
// one group and releases nothing.
TEST_F(ToolModes, MovingBetweenTheToolbarsReleasesTheGroupLeft) {
    use(TOOL_SEGMENT);
    EXPECT_TRUE(frame.released.empty());
    EXPECT_EQ(frame.pressed.back(), 5015);
    use(TOOL_ZOOM);
    EXPECT_EQ(frame.released, (std::vector<int32_t>{5000}));
    use(TOOL_PAN);
    EXPECT_EQ(frame.released.size(), 1u);
    use(TOOL_CIRCLE);
    EXPECT_EQ(frame.released, (std::vector<int32_t>{5000, 5100}));
    // The frame's lists only grow, so the restart is judged by the count before and after it.
    const std::size_t presses = frame.pressed.size();
    tools.setToolMode(TOOL_LINE, RESTART_TOOL);
    EXPECT_EQ(frame.pressed.size(), presses); // a restart leaves the buttons alone
}

TEST_F(ToolModes, AnyToolButSelectionStopsTheAutomaticRotation) {
    // The frame merely counts the requests to stop, so the test sees whether the tool asked for
    // it, not whether the view came to rest.
    doc.view.autoRotate = 1;
    use(TOOL_SELECT);
    EXPECT_EQ(frame.rotationStops, 0);
    use(TOOL_PLANE);
    EXPECT_EQ(frame.rotationStops, 1);
}

TEST_F(ToolModes, AcceptCursorPointsInThePointMakingTools) {
    // Each tool is asked directly after being chosen, with no pick made yet. The two tools whose
    // answer changes later are therefore expected to refuse here and are taken up again below.
    for (int32_t t = 0; t < TOOL_COUNT; ++t) {
        use(static_cast<ToolMode>(t));
        // These are positions in ToolMode, so inserting or moving a value there shifts the ranges.
        const bool expected = t == TOOL_FREE_POINT || (t >= 6 && t <= 11) || (t >= 13 && t <= 17) ||
                              t == 19 || (t >= 21 && t <= 23);
        EXPECT_EQ(tools.acceptsCursorPoints(), expected) << t;
    }
    // The vector sum only once its two vectors are picked and a point is wanted.
    use(TOOL_VECTOR_SUM);
    EXPECT_FALSE(tools.acceptsCursorPoints());
    // Stands in for the two vector picks. The tool stays the same and only the filter changes, so
    // the answer has to be worked out from the current state at each call.
    state.kindFilter = KindSet{EK_POINT};
    EXPECT_TRUE(tools.acceptsCursorPoints());
    // Redefinition after its first pick.
    use(TOOL_REDEFINE_POINT);
    EXPECT_FALSE(tools.acceptsCursorPoints());
    state.pickCount = 1;
    EXPECT_TRUE(tools.acceptsCursorPoints());
}

TEST_F(ToolModes, PlacePointsOnElementsOnlyWhereTheToolWantsPoints) {
    PointElement* a = point(0, 0);
    PointElement* b = point(1, 0);
    PointElement* c = point(0, 1);
    Element* line = add(ET_LINE, {a, b});
    Element* plane = add(ET_PLANE_3_POINTS, {a, b, c});
    Element* sphere = add(ET_SPHERE, {a, b});
    ready();
    struct Row {
        ToolMode tool;
        bool onLine, onPlane, onSphere, onPoint;
    };
    // An element the tool can pick itself is not a place for a new point. TOOL_PARALLEL has the
    // filter of TOOL_CIRCLE plus kinds 8 and 9, and its plane column turns false while the sphere
    // still takes a point. A point is no place for another one in any row.
    const Row rows[] = {
        {TOOL_FREE_POINT, true, true, true, false},
        {TOOL_SEGMENT, true, true, true, false},    // only points selectable
        {TOOL_CIRCLE, false, true, true, false},    // a line is an axis there
        {TOOL_PARALLEL, false, false, true, false}, // planes are directions
        {TOOL_LOCUS, false, false, false, false},
        {TOOL_CENTRAL_SYMMETRY, false, false, false, false},
        {TOOL_POINT_BY_NUMBER, false, false, false, false},
        {TOOL_DISTANCE, false, false, false, false},
        {TOOL_ANGLE, false, false, false, false},
        {TOOL_COORDINATES, false, false, false, false},
        {TOOL_REDEFINE_POINT, false, false, false, false}, // not before the first pick
        {TOOL_SELECT, false, false, false, false},
        {TOOL_EDIT, false, false, false, false},
    };
    for (const Row& r : rows) {
        use(r.tool);
        EXPECT_EQ(tools.pointPlaceable(*line), r.onLine) << r.tool;
        EXPECT_EQ(tools.pointPlaceable(*plane), r.onPlane) << r.tool;
        EXPECT_EQ(tools.pointPlaceable(*sphere), r.onSphere) << r.tool;
        EXPECT_EQ(tools.pointPlaceable(*a), r.onPoint) << r.tool;
    }
    use(TOOL_REDEFINE_POINT);
    // The first pick is simulated through the count alone. It turns the false of the table's
    // TOOL_REDEFINE_POINT row into true for the same line.
    state.pickCount = 1;
    EXPECT_TRUE(tools.pointPlaceable(*line));
    EXPECT_TRUE(tools.onlyPointsSelectable());
}

TEST_F(ToolModes, CommandsChooseToolsAndShowTheirPrompt) {
    EXPECT_TRUE(tools.runCommand(5019));
    EXPECT_EQ(tools.tool(), TOOL_CIRCLE);
    EXPECT_TRUE(tools.commandChecked(5019));
    EXPECT_FALSE(tools.commandChecked(5015));
    EXPECT_TRUE(tools.commandEnabled(5015));
    EXPECT_EQ(tools.promptKey(), 10580);
    EXPECT_EQ(tools.helpTopic(), 3005);
    // A false result tells the caller that the command is not one of the tools' own.
    EXPECT_FALSE(tools.runCommand(57600));

    EXPECT_TRUE(tools.runCommand(32819));
    EXPECT_EQ(tools.tool(), TOOL_SELECT);

    // Without a document the prompt falls back to 20000 and the help topic to 0, and command 5015,
    // enabled a moment ago, is disabled.
    tools.setDocument(nullptr, 0, 0);
    EXPECT_EQ(tools.promptKey(), 20000);
    EXPECT_EQ(tools.helpTopic(), 0);
    EXPECT_FALSE(tools.commandEnabled(5015));
}

TEST_F(ToolModes, FixedPointsCommandRunsItsDialogThenReturnsToSelection) {
    tools.runCommand(5011);
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].first, "fixed");
    EXPECT_EQ(dialogs.opened[0].second, nullptr);
    EXPECT_EQ(tools.tool(), TOOL_SELECT);
    // The order shows that the tool was really chosen first and selection only afterwards, both
    // within the one runCommand call.
    EXPECT_EQ(frame.pressed, (std::vector<int32_t>{5011, 5000}));
}

TEST_F(ToolModes, CalculatorCommandsOpenTheCalculatorInTheirMode) {
    // The parameter command comes first because the recorded mode starts as false: a false seen
    // after 5200 then means the calculator was opened again in the other mode.
    tools.runCommand(5205);
    EXPECT_EQ(tools.tool(), TOOL_PARAMETER);
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0].first, "calculator");
    EXPECT_TRUE(dialogs.calculatorParameterMode);
    tools.runCommand(5200);
    EXPECT_EQ(tools.tool(), TOOL_CALCULATE);
    EXPECT_FALSE(dialogs.calculatorParameterMode);
}

TEST_F(ToolModes, EditCommandEditsTheOneSelectedElementAndKeepsTheTool) {
    PointElement* a = point(1, 1);
    PointElement* b = point(2, 1);
    ready();
    use(TOOL_SEGMENT);
    // Selected only after use(), which would have cleared the flag.
    a->selected = 1;
    tools.runCommand(5950);
    EXPECT_EQ(tools.tool(), TOOL_SEGMENT);
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0],
              std::make_pair(std::string("properties"), static_cast<Element*>(a)));
    // The dialog double notes this during the call, since the element is under edit only while the
    // dialog is open and is null again once runCommand returns.
    EXPECT_EQ(dialogs.underEditWhileOpen, a);
    EXPECT_EQ(interaction.underEdit(), nullptr);

    b->selected = 1; // two selected: the edit tool instead
    tools.runCommand(5950);
    EXPECT_EQ(tools.tool(), TOOL_EDIT);
    // Still the one dialog from before: choosing the edit tool opens none by itself.
    EXPECT_EQ(dialogs.opened.size(), 1u);
}

TEST_F(ToolModes, HideShowCommandTogglesTheSelectionOrChoosesItsTool) {
    point(1, 1);
    point(2, 1);
    ready();
    tools.runCommand(5945);
    EXPECT_EQ(tools.tool(), TOOL_HIDE_SHOW);
    // The single step is the one ready() recorded; choosing the tool changes nothing that could be
    // undone.
    EXPECT_EQ(steps(), 1u);

    use(TOOL_SELECT);
    // Selection has to follow use(), which clears it. Only this element may change, and hiding it
    // adds exactly one undo step.
    at(1)->selected = 1;
    tools.runCommand(5945);
    EXPECT_EQ(tools.tool(), TOOL_SELECT);
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(at(0)->visible, 1);
    EXPECT_EQ(at(1)->visible, 0);
}

} // namespace
} // namespace kaln
