// The program's hot path: a dragged point recomputes the whole list at every mouse move,
// and a locus recomputes the part that depends on its driver at every sample.

#include <benchmark/benchmark.h>

#include "mixed_construction.h"
#include "model/elements/loci.h"
#include "model/elements/points.h"
#include "support/builder.h"

namespace kaln {
namespace {

// Times one full recompute of the mixed figure per iteration. The defined elements are counted
// once, from the recompute the figure's constructor already ran, so a low "defined" counter warns
// that much of the timed work was on undefined elements.
void BM_Recompute(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bench::MixedConstruction construction(n);
    ElementList& list = construction.list;
    int defined = 0;
    for (Element* e = list.head(); e; e = e->next())
        defined += e->defined;
    // Position 6 is the first block's p3: o, z, the axis and the angle take 0 to 3, then p1, p2
    // and p3 follow. It must stay a free point, because the cast is unchecked and a computed point
    // would have its new x overwritten by the recompute.
    auto* dragged = static_cast<PointElement*>(list.at(6));
    double dx = 1e-4;
    for (auto _ : state) {
        dragged->position.x += dx; // as a drag would move it
        // Flipping the sign brings the point back every second pass, so the figure keeps its shape
        // however many iterations run.
        dx = -dx;
        list.recompute(Degrees);
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = list.size();
    state.counters["defined"] = defined;
    // Rate and invert together give time divided by elements handled, in seconds: 1000 passes over
    // 1000 elements in 0.1 s give 1e-7, shown as 100n.
    state.counters["ns_per_element"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * list.size(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The real size, not n: the figure grows by whole blocks and can overshoot the target.
    state.SetComplexityN(list.size());
}
BENCHMARK(BM_Recompute)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

// A chain of `length` points from the driver to the traced point, mixing the point
// constructions a figure uses.
Element* pointChain(test::Builder& b, Element* start, int length) {
    Element* o = b.point(0, 0, 0);
    Element* z = b.point(0.1, 0.2, 1);
    Element* axis = b.add(ET_LINE, {o, z});
    auto* angle = b.add<ParameterElement>(ET_PARAMETER, {});
    angle->value = 7;
    Element* a = b.point(1, 2, 0);
    Element* c = b.point(-1, 1, 0.5);
    Element* mirror = b.add(ET_PLANE_3_POINTS, {o, a, c});
    // The axis, angle, mirror, a and c do not depend on `start`; only what is chained through `at`
    // does.
    Element* at = start;
    // `k` counts appended elements, not passes, so each case advances it itself. A length of 20
    // makes four rounds of five; a length of 0 returns `start`.
    for (int k = 0; k < length;) {
        switch (k % 5) {
        case 0:
            at = b.add(ET_MIDPOINT, {at, a});
            ++k;
            break;
        case 1:
            at = b.add(ET_POINT_ROTATION, {at, axis, angle});
            ++k;
            break;
        case 2:
            at = b.add(ET_POINT_PLANE_SYMMETRY, {at, mirror});
            ++k;
            break;
        case 3: {
            Element* circle = b.add(ET_CIRCLE_3_POINTS, {at, a, c});
            at = b.add(ET_CIRCLE_CENTRE, {circle});
            // The circle and its centre are two elements, so a length of 4 ends up with five.
            k += 2;
            break;
        }
        default:
            at = b.add(ET_POINT_CENTRAL_SYMMETRY, {at, c});
            ++k;
            break;
        }
    }
    return at;
}

void BM_PointLocus(benchmark::State& state) {
    const int chain = static_cast<int>(state.range(0));
    test::Builder b;
    Element* s0 = b.point(-2, 0, 0);
    Element* s1 = b.point(2, 1, 0);
    Element* seg = b.add(ET_SEGMENT, {s0, s1});
    auto* driver = b.add<PointOnElement>(ET_POINT_ON_ELEMENT, {seg});
    driver->parameterU = 0.25;
    Element* traced = pointChain(b, driver, chain);
    auto* locus = b.add<LocusElement>(ET_LOCUS_OF_POINT, {traced, driver});
    // Gives the driver, chain and locus their first values before the locus is computed on its own
    // below.
    b.recompute();
    for (auto _ : state) {
        // Only the locus is timed, not a recompute of the whole list.
        locus->compute(b.list, Degrees);
        benchmark::ClobberMemory();
    }
    state.counters["samples"] = locus->sampleCount;
    state.counters["defined"] = locus->defined;
}
BENCHMARK(BM_PointLocus)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_SurfaceLocus(benchmark::State& state) {
    const int chain = static_cast<int>(state.range(0));
    test::Builder b;
    // The four corners lie in one plane, z = x / 6; moving one alone can break that.
    Element* p0 = b.point(0, 2, 0);
    Element* p1 = b.point(0, 0, 0);
    Element* p2 = b.point(3, 0, 0.5);
    Element* p3 = b.point(3, 2, 0.5);
    Element* quad = b.add(ET_POLYGON, {p0, p1, p2, p3});
    auto* driver = b.add<PointOnElement>(ET_POINT_ON_ELEMENT, {quad});
    driver->parameterU = 0.4;
    driver->parameterV = 0.3;
    Element* traced = pointChain(b, driver, chain);
    auto* locus = b.add<SurfaceLocusElement>(ET_LOCUS_OF_POINT_ON_SURFACE, {traced, driver});
    b.recompute();
    for (auto _ : state) {
        locus->compute(b.list, Degrees);
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = locus->rowCount * locus->columnCount;
    state.counters["defined"] = locus->defined;
}
BENCHMARK(BM_SurfaceLocus)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kaln
