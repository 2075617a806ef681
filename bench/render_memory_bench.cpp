// Peak memory of `kaln3d --render` (the default 1024 × 768, adaptive detail) of mixed
// constructions of 10 000 and 100 000 elements with a locus of 500 points, as the operating
// system counts it for the child process (the maximum resident set size that
// `/usr/bin/time -v` reports). Many circles are what made it grow: their meshes must cost
// memory once per shape, not once per circle.
//
// Second argument 0: llvmpipe's rasteriser threads off (LP_NUM_THREADS=0), the repeatable
// figure; 1: as the program runs, where the scenes the threads hold in flight follow the
// machine's load and move the peak by up to a hundred megabytes from run to run.
//
// KALN_BENCH_WRITE=DIR writes the figures as DIR/mixed_<elements>.k3d and exits, so that any
// build of the program can be measured on the same files. KALN3D=PATH runs that program
// instead of the kaln3d built beside this benchmark.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mixed_construction.h"

#include "document/construction.h"
#include "document/construction_file.h"

namespace {

using namespace kaln;
namespace fs = std::filesystem;

constexpr int FIGURES[] = {10000, 100000};

fs::path figurePath(const fs::path& folder, int elements) {
    return folder / ("mixed_" + std::to_string(elements) + ".k3d");
}

bool writeFigure(const fs::path& path, int elements) {
    bench::MixedConstruction mixed(elements);
    mixed.addPointLocus();
    mixed.list.recompute(Degrees);
    Construction construction;
    construction.installList(std::move(mixed.list));
    return writeConstruction(construction, path, 0);
}

fs::path programPath() {
    if (const char* given = std::getenv("KALN3D"))
        return given;
    return fs::read_symlink("/proc/self/exe").parent_path() / "kaln3d";
}

// Renders `file` with the program, its output dropped; the child's peak resident set in
// kilobytes, or −1 when it could not run or failed.
long runForPeak(const fs::path& program, const std::string& file, const std::string& png,
                bool rasteriserThreads) {
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        if (!rasteriserThreads)
            setenv("LP_NUM_THREADS", "0", 1);
        execl(program.c_str(), program.c_str(), "--render", file.c_str(), png.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

struct Figures {
    fs::path folder;
    bool ready = false;

    Figures() {
        folder = fs::temp_directory_path() / ("kaln_render_memory_" + std::to_string(getpid()));
        std::error_code error;
        fs::create_directories(folder, error);
        ready = !error;
        for (int n : FIGURES)
            ready = ready && writeFigure(figurePath(folder, n), n);
    }
    ~Figures() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

Figures& figures() {
    static Figures f;
    return f;
}

void BM_RenderPeakMemory(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0));
    Figures& f = figures();
    if (!f.ready) {
        state.SkipWithError("cannot write the figures");
        return;
    }
    const fs::path program = programPath();
    const std::string file = figurePath(f.folder, elements).string();
    const std::string png = (f.folder / "out.png").string();
    long peak = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        peak = runForPeak(program, file, png, state.range(1) != 0);
        if (peak < 0) {
            state.SkipWithError(("cannot render with " + program.string()).c_str());
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["peak MB"] = static_cast<double>(peak) / 1024.0;
    state.SetLabel("peak MB = maximum resident set of the render");
}
BENCHMARK(BM_RenderPeakMemory)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    if (const char* folder = std::getenv("KALN_BENCH_WRITE")) {
        for (int n : FIGURES)
            if (!writeFigure(figurePath(folder, n), n)) {
                std::fprintf(stderr, "cannot write %s\n", figurePath(folder, n).c_str());
                return 1;
            }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
