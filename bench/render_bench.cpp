// Scene frames rendered off-screen at 1280 × 800 for mixed constructions of 200, 1 000 and
// 5 000 elements (points, segments, lines, circles, planes, polygons, spheres, cubes,
// numbers) with a locus of 500 points: adaptive detail (the default), full detail, and the
// floor of the renderer, the adaptive frame's triangles drawn alone from one buffer.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "mixed_construction.h"

#include "document/construction.h"
#include "model/elements/numbers.h"
#include "model/elements/points.h"
#include "scene/camera.h"
#include "scene/level_of_detail.h"
#include "view/draw_primitives.h"
#include "view/gl_format.h"
#include "view/offscreen_renderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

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
void renderFrames(benchmark::State& state, bool fullDetail) {
    Scene scene(static_cast<int>(state.range(0)));
    if (!scene.ready) {
        state.SkipWithError("no off-screen OpenGL context");
        return;
    }
    FrameInputs inputs;
    inputs.fullDetail = fullDetail;
    // The first frame makes the framebuffer and leaves the context current.
    scene.renderer.render(*scene.construction, inputs, WIDTH, HEIGHT);
    for (auto _ : state) {
        scene.renderer.sceneRenderer().renderFrame(*scene.construction, inputs, WIDTH, HEIGHT);
        glFinish();
    }
    state.counters["elements"] = scene.construction->currentList().size();
    if (!fullDetail)
        state.counters["tori MB"] =
            static_cast<double>(scene.renderer.sceneRenderer().torusCacheStats().bytes) / 1048576.0;
    state.SetLabel("ms per frame = Time");
}

void BM_RenderFrame(benchmark::State& state) {
    renderFrames(state, /*fullDetail=*/false);
}
BENCHMARK(BM_RenderFrame)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The fixed subdivisions, placed on the CPU: the frame as it was before adaptive detail.
void BM_RenderFrameFullDetail(benchmark::State& state) {
    renderFrames(state, /*fullDetail=*/true);
}
BENCHMARK(BM_RenderFrameFullDetail)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The floor of this renderer: the triangles the adaptive frame sends for its meshes,
// placed once into one vertex buffer and drawn after the same clear, lit, two-sided,
// blended and depth-tested, with no state change between them: in one call (second
// argument 1) or one call per mesh as the frame draws them (0; the software renderer
// shades the vertices of small ranges faster). Time is the floor; the "frame/floor"
// counter divides the frame's time, measured alongside, by it.
void BM_RenderFloor(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    const bool oneCall = state.range(1) != 0;
    if (!scene.ready) {
        state.SkipWithError("no off-screen OpenGL context");
        return;
    }
    FrameInputs inputs;
    scene.renderer.render(*scene.construction, inputs, WIDTH, HEIGHT);
    SceneRenderer& renderer = scene.renderer.sceneRenderer();
    TriangleCapture capture;
    renderer.setTriangleCapture(&capture);
    renderer.renderFrame(*scene.construction, inputs, WIDTH, HEIGHT);
    renderer.setTriangleCapture(nullptr);

    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(capture.vertices.size() * sizeof(TriangleCapture::Vertex)),
                 capture.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(capture.indices.size() * sizeof(uint32_t)),
                 capture.indices.data(), GL_STATIC_DRAW);
    const SceneTransform transform = sceneTransform(scene.construction->view, WIDTH, HEIGHT);
    const auto stride = static_cast<GLsizei>(sizeof(TriangleCapture::Vertex));

    auto drawFloor = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(transform.modelView.m.data());
        glEnable(GL_LIGHTING);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
        glEnable(GL_BLEND);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(0));
        glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glColorPointer(4, GL_UNSIGNED_BYTE, stride,
                       reinterpret_cast<const void*>(6 * sizeof(float)));
        if (oneCall) {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(capture.indices.size()),
                           GL_UNSIGNED_INT, nullptr);
        } else {
            for (const TriangleCapture::Draw& d : capture.draws)
                glDrawRangeElements(GL_TRIANGLES, d.from, d.to, static_cast<GLsizei>(d.count),
                                    GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(d.first * sizeof(uint32_t)));
        }
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glLoadIdentity();
        glFinish();
    };
    double floorTime = 0.0, frameTime = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        drawFloor();
        const double floor = millisecondsSince(start);
        floorTime += floor;
        state.SetIterationTime(floor / 1e3);
        start = std::chrono::steady_clock::now();
        renderer.renderFrame(*scene.construction, inputs, WIDTH, HEIGHT);
        glFinish();
        frameTime += millisecondsSince(start);
    }
    glDeleteBuffers(2, buffers);
    state.counters["triangles"] = static_cast<double>(capture.indices.size() / 3);
    state.counters["frame/floor"] = floorTime > 0.0 ? frameTime / floorTime : 0.0;
    state.SetLabel("ms per floor = Time");
}
BENCHMARK(BM_RenderFloor)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The circles' share of a drag: the 1 000-element figure with only its circles shown, while
// the first free point that circles depend on moves two pixels across the view at each step
// (first argument 1; 0 leaves it at rest), so that every circle built on it changes its radius
// a little or a lot. Time is the main thread's CPU time of the frame (the recomputation
// between frames is not counted).
void BM_CircleDrag(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    const bool moving = state.range(1) != 0;
    if (!scene.ready) {
        state.SkipWithError("no off-screen OpenGL context");
        return;
    }
    Construction& construction = *scene.construction;
    ElementList& list = construction.currentList();
    construction.view.axesShown = 0;
    int circles = 0;
    for (Element* e = list.head(); e; e = e->next()) {
        e->visible = e->kind == EK_CIRCLE;
        circles += e->kind == EK_CIRCLE;
    }
    // The first free point with circles among its dependents.
    PointElement* dragged = nullptr;
    int dependentCircles = 0;
    for (Element* e = list.head(); e && !dragged; e = e->next()) {
        if (e->type != ET_FREE_POINT)
            continue;
        list.markDependents(e, /*clearFirst=*/true);
        int count = 0;
        for (Element* d = e->next(); d; d = d->next())
            count += d->mark && d->kind == EK_CIRCLE;
        if (count > 0) {
            dragged = static_cast<PointElement*>(e);
            dependentCircles = count;
        }
    }
    list.clearMarks();
    if (!dragged) {
        state.SkipWithError("no free point that circles depend on");
        return;
    }
    FrameInputs inputs;
    scene.renderer.render(construction, inputs, WIDTH, HEIGHT);
    // Two pixels along the view's x axis at the point, back and forth over 100 steps.
    const SceneTransform transform = sceneTransform(construction.view, WIDTH, HEIGHT);
    const auto& m = transform.modelView.m;
    const Vec3 across{m[0], m[4], m[8]};
    const double pixelsPerUnit = DetailScale(transform).ballScale(dragged->position, 0.0);
    const Vec3 step = (2.0 / pixelsPerUnit) * across;
    const Vec3 start = dragged->position;
    int i = 0;
    double built = 0.0, shared = 0.0;
    for (auto _ : state) {
        if (moving) {
            ++i;
            const int offset = (i % 200) < 100 ? i % 100 : 100 - i % 100;
            dragged->position = start + static_cast<double>(offset) * step;
            list.recompute(Degrees);
        }
        const double before = threadMilliseconds();
        scene.renderer.sceneRenderer().renderFrame(construction, inputs, WIDTH, HEIGHT);
        glFinish();
        state.SetIterationTime((threadMilliseconds() - before) / 1e3);
        const TorusCacheStats stats = scene.renderer.sceneRenderer().torusCacheStats();
        built += stats.built;
        shared += stats.shared;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["built per frame"] = built / frames;
    state.counters["shared per frame"] = shared / frames;
    state.counters["circles"] = circles;
    state.counters["moved"] = moving ? dependentCircles : 0;
    state.SetLabel("main-thread ms per frame of the circles = Time");
}
BENCHMARK(BM_CircleDrag)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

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
                scene.renderer.sceneRenderer().renderFrame(*scene.construction, inputs, WIDTH,
                                                           HEIGHT);
                glFinish();
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
                clock_gettime(CLOCK_MONOTONIC, &wb);
                best = std::min(best, (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6);
                bestWall = std::min(bestWall, (wb.tv_sec - wa.tv_sec) * 1e3 +
                                                  (wb.tv_nsec - wa.tv_nsec) / 1e6);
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
