// Scene frames rendered off-screen at 1280 × 800 for mixed constructions of 200, 1 000 and
// 5 000 elements (points, segments, lines, circles, planes, polygons, spheres, cubes,
// numbers) with a locus of 500 points.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "mixed_construction.h"

#include "model/elements/numbers.h"
#include "model/construction.h"
#include "view/gl_format.h"
#include "view/offscreen_renderer.h"

#include <GL/gl.h>

#include <QGuiApplication>
#include <QImage>

namespace {

using namespace kaln;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 800;

struct Scene {
    std::unique_ptr<Construction> construction = std::make_unique<Construction>();
    OffscreenRenderer renderer;
    bool ready = false;

    explicit Scene(int elements) {
        bench::MixedConstruction mixed(elements);
        mixed.addPointLocus();
        mixed.list.recompute(Degrees);
        construction->installList(std::move(mixed.list));
        std::string error;
        ready = renderer.initialize(error);
    }
};

// The frame itself, finished on the GPU (here the software rasteriser).
void BM_RenderFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    if (!scene.ready) {
        state.SkipWithError("no off-screen OpenGL context");
        return;
    }
    FrameInputs inputs;
    // The first frame makes the framebuffer and leaves the context current.
    scene.renderer.render(*scene.construction, inputs, WIDTH, HEIGHT);
    for (auto _ : state) {
        scene.renderer.sceneRenderer().renderFrame(*scene.construction, inputs, WIDTH, HEIGHT);
        glFinish();
    }
    state.counters["elements"] = scene.construction->currentList().size();
    state.SetLabel("ms per frame = Time");
}
BENCHMARK(BM_RenderFrame)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The frame read back into an image, as `kaln3d --render` and the pixel tests get it.
void BM_RenderImage(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    if (!scene.ready) {
        state.SkipWithError("no off-screen OpenGL context");
        return;
    }
    FrameInputs inputs;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.renderer.render(*scene.construction, inputs, WIDTH, HEIGHT));
}
BENCHMARK(BM_RenderImage)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

// Text is laid out by Qt, which needs an application object; without a display the
// offscreen platform serves (the frames themselves come from EGL).
int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kaln::prepareOpenGlFormat();
    QGuiApplication app(argc, argv);
    // KALN_BENCH_PNG=file saves one 1 000-element frame, to compare renderings pixel by pixel.
    if (const char* png = std::getenv("KALN_BENCH_PNG")) {
        Scene scene(1000);
        if (scene.ready)
            scene.renderer.render(*scene.construction, FrameInputs{}, WIDTH, HEIGHT).save(png);
    }
    // KALN_BENCH_CPU=1 prints the best of 8 frames as main-thread CPU time and wall time:
    // the main thread bounds the frame, and its CPU time varies less on a loaded machine.
    if (std::getenv("KALN_BENCH_CPU")) {
        for (int n : {200, 1000, 5000}) {
            Scene scene(n);
            FrameInputs inputs;
            scene.renderer.render(*scene.construction, inputs, WIDTH, HEIGHT);
            double best = 1e9, bestWall = 1e9;
            for (int i = 0; i < 8; ++i) {
                timespec a{}, b{}, wa{}, wb{};
                clock_gettime(CLOCK_MONOTONIC, &wa);
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
                scene.renderer.sceneRenderer().renderFrame(*scene.construction, inputs, WIDTH, HEIGHT);
                glFinish();
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
                clock_gettime(CLOCK_MONOTONIC, &wb);
                best = std::min(best, (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6);
                bestWall = std::min(bestWall, (wb.tv_sec - wa.tv_sec) * 1e3 + (wb.tv_nsec - wa.tv_nsec) / 1e6);
            }
            std::printf("%d: main cpu %.1f ms, wall %.1f ms\n", n, best, bestWall);
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
