// Costs of the list operations every edit pays: copying the whole list and marking the
// dependents of an element. Both must grow linearly with the list.

#include <benchmark/benchmark.h>

#include "model/element_list.h"
#include "model/elements/element.h"

namespace kaln {
namespace {

// Free points with segments between recent ones: every third element depends on two
// earlier ones, like a typical hand-built figure.
ElementList makeChainedList(int count) {
    ElementList list;
    Element* a = nullptr;
    Element* b = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 2) {
            auto s = createElement(ET_SEGMENT, 0, 0, 0);
            s->parents = {a, b};
            list.append(std::move(s));
        } else {
            a = b;
            b = list.append(createElement(ET_FREE_POINT, 0, 0, 0));
            b->name.emplace(1, 'P');
        }
    }
    return list;
}

void BM_CopyList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ElementList list = makeChainedList(n);
    for (auto _ : state) {
        ElementList copy = ElementList::copyList(list);
        benchmark::DoNotOptimize(copy.head());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_CopyList)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

void BM_MarkDependents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ElementList list = makeChainedList(n);
    Element* first = list.head()->next(); // the second point: nearly everything depends on it
    for (auto _ : state) {
        list.markDependents(first, true);
        benchmark::DoNotOptimize(list.tail()->mark);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_MarkDependents)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

void BM_Renumber(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ElementList list = makeChainedList(n);
    for (auto _ : state) {
        list.renumber();
        benchmark::DoNotOptimize(list.tail()->index);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_Renumber)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

} // namespace
} // namespace kaln
