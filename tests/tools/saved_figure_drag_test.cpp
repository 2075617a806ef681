#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/construction.h"
#include "document/construction_file.h"
#include "expr/decimal_text.h"
#include "model/elements/points.h"
#include "scene/projection.h"
#include "tools/tool_fixture.h"

// Drags on saved figures through the window's Interaction steps, as the document view sends
// them (a frame between every two events). The web module must end its drags where these do:
// with KALN_DRAG_RESULT naming a file, the test writes there each drag's events and the
// positions of every point afterwards, which the web module's test replays and compares.

namespace kaln {
namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

struct DragCase {
    const char* file;
    int point;                              // list position of the point grabbed
    std::vector<std::pair<int, int>> steps; // mouse offsets from the grab, in order
};

const DragCase DRAGS[] = {
    {"circle_three_points.k3d", 0, {{2, 1}, {15, -4}, {40, -22}, {61, -30}}},
    {"loci.k3d", 9, {{3, 0}, {20, 12}, {-35, 40}}},
    // A point on a circle slides along it.
    {"loci.k3d", 14, {{2, 2}, {10, 25}, {-30, 60}}},
};

struct Event {
    const char* step; // "move", "press", "release"
    int x;
    int y;
    uint32_t button;
    uint32_t held;
};

class SavedFigureDrag : public ::testing::TestWithParam<DragCase> {
  protected:
    Construction doc;
    PickState state;
    test::ScriptedDialogs dialogs;
    test::RecordingFrame frame;
    ConstructionTools tools{state, dialogs, frame};
    Interaction interaction{tools};
    std::vector<Event> events;

    void open(const char* name) {
        const auto path = std::filesystem::path(KALN_SOURCE_DIR) / "examples" / name;
        ASSERT_EQ(readConstruction(doc, path), LOAD_READ);
        doc.currentList().recompute(doc.angleUnit);
        doc.recordStep(RECORD_INITIAL, false);
        interaction.setDocument(&doc);
        interaction.setViewSize(WIDTH, HEIGHT, 1.0);
        tools.setDocument(&interaction, WIDTH, HEIGHT);
        tools.setToolMode(TOOL_SELECT, CHOOSE_TOOL);
    }

    void send(const char* step, int x, int y, uint32_t button, uint32_t held) {
        MouseInput in;
        in.x = x;
        in.y = y;
        in.button = button;
        in.held = held;
        const std::string s = step;
        if (s == "move")
            interaction.move(in);
        else if (s == "press")
            interaction.press(in);
        else
            interaction.release(in);
        events.push_back({step, x, y, button, held});
        interaction.placeCursorForFrame();
    }
};

std::string number(double v) {
    char buffer[SHORTEST_TEXT_SIZE];
    return {buffer, writeShortest(buffer, v)};
}

TEST_P(SavedFigureDrag, ThePointFollowsTheMouseInOneUndoStep) {
    const DragCase& c = GetParam();
    open(c.file);
    ElementList& before = doc.currentList();
    ASSERT_TRUE(before.at(c.point) && before.at(c.point)->kind == EK_POINT);
    const Vec3 start = static_cast<PointElement*>(before.at(c.point))->position;
    WindowPoint w;
    ASSERT_TRUE(projectPoint(sceneTransform(doc.view, WIDTH, HEIGHT), start, w));
    const int x = static_cast<int>(std::lround(w.x));
    const int y = static_cast<int>(std::lround(HEIGHT - w.y));

    send("move", x, y, MOUSE_NO_BUTTON, MOUSE_NO_BUTTON);
    ASSERT_EQ(interaction.hovered(), before.at(c.point));
    send("press", x, y, MOUSE_LEFT, MOUSE_LEFT);
    for (auto [dx, dy] : c.steps)
        send("move", x + dx, y + dy, MOUSE_NO_BUTTON, MOUSE_LEFT);
    const auto [lastX, lastY] = c.steps.back();
    send("release", x + lastX, y + lastY, MOUSE_LEFT, MOUSE_NO_BUTTON);

    EXPECT_EQ(doc.history().count(), 2u);
    const Vec3 end = static_cast<PointElement*>(doc.currentList().at(c.point))->position;
    EXPECT_GT(distance(start, end), 0.1);
    WindowPoint shown;
    ASSERT_TRUE(projectPoint(sceneTransform(doc.view, WIDTH, HEIGHT), end, shown));
    // A free point lands under the mouse; a point on an element as near as its carrier lets.
    if (doc.currentList().at(c.point)->type == ET_FREE_POINT) {
        EXPECT_LT(std::hypot(shown.x - (x + lastX), HEIGHT - shown.y - (y + lastY)), 1.5);
    }

    const char* out = std::getenv("KALN_DRAG_RESULT");
    if (!out)
        return;
    // One JSON line per drag, appended: its file, events and every point's position after it.
    std::string line = "{\"file\": \"" + std::string(c.file) +
                       "\", \"width\": " + std::to_string(WIDTH) +
                       ", \"height\": " + std::to_string(HEIGHT) + ", \"events\": [";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        line += (i ? ", " : "") + std::string("[\"") + e.step + "\", " + std::to_string(e.x) +
                ", " + std::to_string(e.y) + ", " + std::to_string(e.button) + ", " +
                std::to_string(e.held) + "]";
    }
    line += "], \"points\": {";
    bool first = true;
    for (Element* e = doc.currentList().head(); e; e = e->next()) {
        if (e->kind != EK_POINT)
            continue;
        const Vec3 p = static_cast<PointElement*>(e)->position;
        line += (first ? "\"" : ", \"") + std::to_string(e->index) + "\": [" + number(p.x) + ", " +
                number(p.y) + ", " + number(p.z) + "]";
        first = false;
    }
    line += "}}\n";
    std::FILE* f = std::fopen(out, "a");
    ASSERT_NE(f, nullptr);
    std::fputs(line.c_str(), f);
    std::fclose(f);
}

// Named by file and point, so that the test names stay the same from run to run.
std::string dragName(const ::testing::TestParamInfo<DragCase>& info) {
    std::string name = std::filesystem::path(info.param.file).stem().string();
    return name + "_point" + std::to_string(info.param.point);
}

INSTANTIATE_TEST_SUITE_P(Examples, SavedFigureDrag, ::testing::ValuesIn(DRAGS), dragName);

} // namespace
} // namespace kaln
