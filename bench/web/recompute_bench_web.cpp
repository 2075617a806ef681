// The recompute benchmark of bench/recompute_bench.cpp for the web build, run under Node:
// Google Benchmark has no WebAssembly build, so this times the same loop on the same figure
// itself (repeated until half a second has passed, best of five runs) and prints the
// nanoseconds per element beside the native benchmark's counter name.

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "mixed_construction.h"
#include "model/elements/points.h"

namespace {

double nanosecondsPerElement(int n) {
    kaln::bench::MixedConstruction construction(n);
    kaln::ElementList& list = construction.list;
    auto* dragged = static_cast<kaln::PointElement*>(list.at(6));
    double dx = 1e-4;
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        long iterations = 0;
        double seconds = 0;
        do {
            dragged->position.x += dx; // as a drag would move it
            dx = -dx;
            list.recompute(kaln::Degrees);
            ++iterations;
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } while (seconds < 0.5);
        best = std::min(best, seconds * 1e9 / (static_cast<double>(iterations) * list.size()));
    }
    return best;
}

} // namespace

int main() {
    for (int n : {1000, 10000}) {
        std::printf("BM_Recompute/%d ns_per_element=%.2f\n", n, nanosecondsPerElement(n));
        std::fflush(stdout);
    }
    return 0;
}
