// The undo history over long sessions: the memory 1 000 drag steps add to a mixed figure of
// 10 000 elements, and the time one undo or redo takes on figures of 1 000 and 10 000.
//
// A drag step is what a drag does: a copy of the current list becomes a new list step, and a
// free point of it moves (a different point each time) before the list is recomputed.
// Memory is the heap in use as glibc's mallinfo2 counts it, before and after the steps
// (everything: packed lists, the lists in memory, the records); packed_MB is the part the
// history's packed lists take, by its own count.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "mixed_construction.h"

#include "document/construction.h"
#include "model/elements/points.h"

namespace kaln {
namespace {

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// A document holding the figure as its first state.
void startDocument(Construction& doc, int elements) {
    bench::MixedConstruction mixed(elements);
    doc.installList(std::move(mixed.list));
    doc.recordStep(RECORD_INITIAL, false);
}

std::vector<int> freePointPositions(const ElementList& list) {
    std::vector<int> positions;
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i)->type == ET_FREE_POINT)
            positions.push_back(i);
    return positions;
}

void dragStep(Construction& doc, const std::vector<int>& freePoints, int step) {
    doc.installList(ElementList::copyList(doc.currentList()));
    doc.recordStep(RECORD_LIST, false);
    ElementList& list = doc.currentList();
    const int position = freePoints[static_cast<std::size_t>(step * 37) % freePoints.size()];
    auto& point = static_cast<PointElement&>(*list.at(position));
    point.position = point.position + Vec3{0.01, -0.02, 0.005};
    list.recompute(doc.angleUnit);
}

void BM_HistoryDragMemory(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0));
    const int steps = static_cast<int>(state.range(1));
    double added = 0;
    double packed = 0;
    for (auto _ : state) {
        Construction doc;
        startDocument(doc, elements);
        const std::vector<int> freePoints = freePointPositions(doc.currentList());
        const std::size_t before = heapInUse();
        for (int i = 0; i < steps; ++i)
            dragStep(doc, freePoints, i);
        added = static_cast<double>(heapInUse()) - static_cast<double>(before);
        packed = static_cast<double>(doc.history().packedBytes());
        benchmark::DoNotOptimize(doc.history().count());
    }
    state.counters["MB_added"] = added / 1e6;
    state.counters["kB_per_step"] = added / 1e3 / steps;
    state.counters["packed_MB"] = packed / 1e6;
}
BENCHMARK(BM_HistoryDragMemory)->Args({10000, 1000})->Iterations(1)->Unit(benchmark::kMillisecond);

// One undo (or redo) per iteration over a history of drag steps; at either end the walk
// turns round with the clock stopped, so the figure is the cost of a step in one direction.
// Most steps unpack one list and pack another; a step that makes a new anchor costs most.
void historyWalk(benchmark::State& state, bool backwards) {
    const int elements = static_cast<int>(state.range(0));
    constexpr int STEPS = 40;
    Construction doc;
    startDocument(doc, elements);
    const std::vector<int> freePoints = freePointPositions(doc.currentList());
    for (int i = 0; i < STEPS; ++i)
        dragStep(doc, freePoints, i);
    if (!backwards)
        while (doc.canUndo())
            doc.undo();
    double slowest = 0; // the slowest single step, which the mean hides
    for (auto _ : state) {
        if (backwards ? !doc.canUndo() : !doc.canRedo()) {
            state.PauseTiming();
            while (backwards ? doc.canRedo() : doc.canUndo())
                backwards ? doc.redo() : doc.undo();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        backwards ? doc.undo() : doc.redo();
        benchmark::DoNotOptimize(doc.currentList().head());
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(
                                        std::chrono::steady_clock::now() - start)
                                        .count());
    }
    state.counters["elements"] = doc.currentList().size();
    state.counters["slowest_ms"] = slowest;
}

void BM_HistoryUndo(benchmark::State& state) {
    historyWalk(state, true);
}
void BM_HistoryRedo(benchmark::State& state) {
    historyWalk(state, false);
}
BENCHMARK(BM_HistoryUndo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HistoryRedo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kaln
