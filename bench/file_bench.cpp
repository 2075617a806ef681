// Costs of saving and opening constructions, and the memory an undo step keeps: every list
// step holds a whole copy of the list. Writing and reading must grow linearly.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "document/construction_file.h"
#include "model/element_list.h"
#include "model/elements/element.h"
#include "model/elements/loci.h"
#include "model/elements/numbers.h"
#include "model/elements/planes.h"
#include "model/elements/points.h"

// Every byte asked of operator new in this program, so that a copy's own allocations can be
// told apart from the allocator's overhead (which mallinfo2 includes).
static std::atomic<std::size_t> requestedBytes{0};

void* operator new(std::size_t n) {
    requestedBytes.fetch_add(n, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace kaln {
namespace {

// A hand-built figure in miniature, repeated: per ten elements five named free points, three
// segments, a plane and a distance.
ElementList makeFigure(int count) {
    ElementList list;
    list.reserve(count);
    Element* recent[3] = {nullptr, nullptr, nullptr};
    int points = 0;
    for (int i = 0; i < count; ++i) {
        const int slot = i % 10;
        std::unique_ptr<Element> e;
        if (slot < 5 || points < 3) {
            auto p = createElement(ET_FREE_POINT, 2, 0, 0xFF);
            static_cast<PointElement&>(*p).position = {i * 0.5, i * 0.25, 1.0};
            std::string name = "P";
            name += std::to_string(i);
            p->name = std::move(name);
            e = std::move(p);
        } else if (slot < 8) {
            e = createElement(ET_SEGMENT, 2, 0, 0xFF0000);
            e->parents = {recent[0], recent[1]};
        } else if (slot == 8) {
            e = createElement(ET_PLANE_3_POINTS, 2, 0, 0xC08000);
            e->parents = {recent[0], recent[1], recent[2]};
        } else {
            e = createElement(ET_DISTANCE_POINT_POINT, 0, 0, 0xC0C0C0);
            e->parents = {recent[0], recent[2]};
        }
        Element* added = list.append(std::move(e));
        if (added->kind == EK_POINT) {
            recent[2] = recent[1];
            recent[1] = recent[0];
            recent[0] = added;
            ++points;
        }
    }
    return list;
}

void BM_EncodeConstruction(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ElementList list = makeFigure(n);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> file = encodeConstruction({}, list);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.SetComplexityN(n);
}
BENCHMARK(BM_EncodeConstruction)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

void BM_DecodeConstruction(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ElementList list = makeFigure(n);
    const std::vector<uint8_t> file = encodeConstruction({}, list);
    for (auto _ : state) {
        ConstructionFileData data;
        if (decodeConstruction(file, data) != LOAD_READ)
            state.SkipWithError("not read back");
        benchmark::DoNotOptimize(data.list.head());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
    state.SetComplexityN(n);
}
BENCHMARK(BM_DecodeConstruction)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

std::filesystem::path benchFile() {
    return std::filesystem::temp_directory_path() /
           ("kaln_file_bench_" + std::to_string(::getpid()) + ".k3d");
}

// Encoding and the whole save to disk: a new file beside the target, renamed over it.
void BM_WriteConstructionFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ElementList list = makeFigure(n);
    const auto path = benchFile();
    for (auto _ : state) {
        if (!replaceFileContents(path, encodeConstruction({}, list)))
            state.SkipWithError("cannot write");
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_WriteConstructionFile)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

// A save of a small construction in a folder of many other files, as a home folder is: the
// save looks through the folder for leftovers of killed saves of the same file.
void BM_SaveInABusyFolder(benchmark::State& state) {
    const int others = static_cast<int>(state.range(0));
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kaln_file_bench_folder_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (int i = 0; i < others; ++i)
        std::ofstream(folder / ("other-" + std::to_string(i) + ".txt")) << i;
    ElementList list = makeFigure(100);
    const std::vector<uint8_t> bytes = encodeConstruction({}, list);
    for (auto _ : state) {
        if (!replaceFileContents(folder / "figure.k3d", bytes))
            state.SkipWithError("cannot write");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveInABusyFolder)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ReadConstructionFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ElementList list = makeFigure(n);
    const auto path = benchFile();
    replaceFileContents(path, encodeConstruction({}, list));
    for (auto _ : state) {
        ConstructionFileData data;
        if (readConstructionFile(path, data) != LOAD_READ)
            state.SkipWithError("not read back");
        benchmark::DoNotOptimize(data.list.head());
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_ReadConstructionFile)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

// The memory one list step keeps: a copy of the whole list. Counted twice, as the bytes the
// copy asks for and as the growth of the heap in use (allocator overhead included).
void reportCopyMemory(benchmark::State& state, ElementList& list) {
    const auto n = static_cast<double>(list.countAll());
    double requested = 0, heap = 0;
    for (auto _ : state) {
        const std::size_t before = requestedBytes.load();
        const std::size_t heapBefore = mallinfo2().uordblks;
        ElementList copy = ElementList::copyList(list);
        const std::size_t heapAfter = mallinfo2().uordblks;
        requested = static_cast<double>(requestedBytes.load() - before);
        heap = static_cast<double>(heapAfter - heapBefore);
        benchmark::DoNotOptimize(copy.head());
    }
    state.counters["requestedBytesPerElement"] = requested / n;
    state.counters["heapBytesPerElement"] = heap / n;
}

void BM_CopyListMemory_Figure(benchmark::State& state) {
    ElementList list = makeFigure(static_cast<int>(state.range(0)));
    reportCopyMemory(state, list);
}
BENCHMARK(BM_CopyListMemory_Figure)->Arg(10000);

// One class at a time, on free points: each element's own share of a copy.
void BM_CopyListMemory_OfType(benchmark::State& state) {
    const auto type = static_cast<int32_t>(state.range(0));
    ElementList list;
    Element* a = list.append(createElement(ET_FREE_POINT, 0, 0, 0));
    Element* b = list.append(createElement(ET_FREE_POINT, 0, 0, 0));
    Element* c = list.append(createElement(ET_FREE_POINT, 0, 0, 0));
    Element* parameter = list.append(createElement(ET_PARAMETER, 0, 0, 0));
    const int count = 1000;
    for (int i = 0; i < count; ++i) {
        auto e = createElement(type, 0, 0, 0, 3);
        switch (type) {
        case ET_SEGMENT: e->parents = {a, b}; break;
        case ET_PLANE_3_POINTS:
        case ET_POLYGON: e->parents = {a, b, c}; break;
        case ET_LOCUS_OF_POINT:
        case ET_LOCUS_OF_POINT_ON_SURFACE: e->parents = {a, parameter}; break;
        default: break;
        }
        list.append(std::move(e));
    }
    // Shared over the thousand elements of `type`; the four above are a few hundred bytes.
    double requested = 0, heap = 0;
    for (auto _ : state) {
        const std::size_t r0 = requestedBytes.load();
        const std::size_t h0 = mallinfo2().uordblks;
        ElementList copy = ElementList::copyList(list);
        requested = static_cast<double>(requestedBytes.load() - r0);
        heap = static_cast<double>(mallinfo2().uordblks - h0);
        benchmark::DoNotOptimize(copy.head());
    }
    state.counters["requestedBytesPerElement"] = requested / count;
    state.counters["heapBytesPerElement"] = heap / count;
}
BENCHMARK(BM_CopyListMemory_OfType)
    ->ArgName("type")
    ->Arg(ET_FREE_POINT)
    ->Arg(ET_SEGMENT)
    ->Arg(ET_PLANE_3_POINTS)
    ->Arg(ET_PARAMETER)
    ->Arg(ET_LOCUS_OF_POINT)
    ->Arg(ET_LOCUS_OF_POINT_ON_SURFACE);

} // namespace
} // namespace kaln
