// The hover search runs on every mouse move: one pick ray, the hit test of every element of
// the construction. It must stay well under a millisecond for a construction of 1000
// elements.

#include <benchmark/benchmark.h>

#include "geometry/planes.h"
#include "mixed_construction.h"
#include "view/camera.h"
#include "view/drawn_geometry.h"
#include "view/hit_test.h"

namespace kaln {
namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

// Mouse positions: the middle of the figure, its edge, and empty space above it.
constexpr int MOUSE[][2] = {{400, 300}, {250, 380}, {400, 40}};

void BM_HoverSearch(benchmark::State& state) {
    bench::MixedConstruction construction(1000);
    ElementList& list = construction.list;
    // The squares drawing would have recorded for the planes.
    for (Element* e = list.head(); e; e = e->next())
        if (e->kind == EK_PLANE && e->defined) {
            auto* plane = static_cast<PlaneElement*>(e);
            plane->corners = planeSquareCorners(*plane);
        }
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

} // namespace
} // namespace kaln
