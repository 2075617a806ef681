// The hover search runs on every mouse move: one pick ray, the hit test of every element of
// the construction. It must stay well under a millisecond for a construction of 1000
// elements.

#include <benchmark/benchmark.h>

#include "document/construction.h"
#include "mixed_construction.h"
#include "model/elements/planes.h"
#include "scene/camera.h"
#include "scene/drawn_geometry.h"
#include "scene/hit_test.h"
#include "tools/construction_tools.h"

namespace kaln {
namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

// Mouse positions: the middle of the figure, its edge, and empty space above it.
constexpr int MOUSE[][2] = {{400, 300}, {250, 380}, {400, 40}};

// The 1 000-element figure with the plane squares a frame would have recorded.
ElementList drawnFigure() {
    bench::MixedConstruction construction(1000);
    for (Element* e = construction.list.head(); e; e = e->next())
        if (e->kind == EK_PLANE && e->defined) {
            auto* plane = static_cast<PlaneElement*>(e);
            plane->corners = planeSquareCorners(*plane);
        }
    return std::move(construction.list);
}

void BM_HoverSearch(benchmark::State& state) {
    ElementList list = drawnFigure();
    const SceneTransform t = sceneTransform(ViewState{}, WIDTH, HEIGHT);
    const auto* mouse = MOUSE[state.range(0)];
    PickContext pick;
    pick.mouseX = mouse[0];
    pick.mouseY = mouse[1];
    pick.ray = pickRay(t, pick.mouseX, pick.mouseY);
    pick.projectionKind = t.projectionKind;
    int hits = 0;
    int tested = 0;
    for (auto _ : state) {
        hits = 0;
        tested = 0;
        for (Element* e = list.head(); e; e = e->next()) {
            if (!e->defined || !e->visible)
                continue;
            ++tested;
            hits += hitTest(*e, pick) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["elements"] = list.size();
    state.counters["tested"] = tested;
    state.counters["hits"] = hits;
}
BENCHMARK(BM_HoverSearch)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The tools' whole hover step as a mouse move runs it in the selection tool and in the
// segment tool: the hit tests, the replacement rules, the intersection candidate and the
// 3D cursor.
class NoDialogs final : public ToolDialogs {
  public:
    std::optional<int32_t> askSideCount() override { return std::nullopt; }
    std::optional<int32_t> askSolid() override { return std::nullopt; }
    void runFixedPointsDialog(Construction&, Element*) override {}
    void editProperties(Construction&, Element&) override {}
    void editText(Construction&, Element&) override {}
    void editParameter(Construction&, Element&) override {}
    void openCalculator(Construction&, bool, Element*) override {}
    void pickNumber(Element&) override {}
    void newText(Construction&, int, int) override {}
    void showError(int32_t) override {}
};

void BM_UpdateHover(benchmark::State& state) {
    Construction doc;
    doc.installList(drawnFigure());
    PickState picks;
    NoDialogs dialogs;
    ToolFrame frame;
    ConstructionTools tools(picks, dialogs, frame);
    Interaction window(tools);
    window.setDocument(&doc);
    tools.setDocument(&window, WIDTH, HEIGHT);
    const ToolMode mode = state.range(1) == 0 ? TOOL_SELECT : TOOL_SEGMENT;
    tools.setToolMode(mode, CHOOSE_TOOL);
    const auto* mouse = MOUSE[state.range(0)];
    int moved = 0;
    for (auto _ : state) {
        // A pixel to and fro, as the mouse moves.
        tools.updateHover(mouse[0] + (moved++ & 1), mouse[1]);
        benchmark::DoNotOptimize(window.hovered());
    }
    state.counters["elements"] = doc.currentList().size();
    state.counters["hovered"] = window.hover() ? 1 : 0;
    state.SetLabel(mode == TOOL_SELECT ? "selection tool" : "segment tool");
}
BENCHMARK(BM_UpdateHover)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kaln
