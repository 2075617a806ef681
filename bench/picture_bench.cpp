// Show all and the pictures for print, on the mixed constructions of 200, 1 000 and 5 000
// elements (with a locus of 500 points): the camera fitted to what is drawn, the painter's
// order of a vector picture, an SVG written whole, and raster pictures of 4096 × 4096
// drawn in tiles, with and without multisampling.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "mixed_construction.h"

#include "document/construction.h"
#include "scene/camera.h"
#include "scene/depth_order.h"
#include "scene/drawn_scene.h"
#include "scene/view_fit.h"
#include "view/gl_format.h"
#include "view/offscreen_renderer.h"
#include "view/show_all.h"
#include "view/vector_export.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

namespace {

using namespace kaln;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 800;

std::unique_ptr<Construction> mixed(int elements) {
    bench::MixedConstruction m(elements);
    m.addPointLocus();
    m.list.recompute(Degrees);
    auto c = std::make_unique<Construction>();
    c->installList(std::move(m.list));
    return c;
}

// Show all without the labels' fonts: the drawn scene and the fit.
void BM_FitView(benchmark::State& state) {
    auto c = mixed(static_cast<int>(state.range(0)));
    const LabelMeasure measure = [](const DrawnNameLabel&) { return LabelExtent{30, 14}; };
    for (auto _ : state) {
        ViewState view = c->view;
        const DrawnScene scene = drawnScene(*c, false);
        benchmark::DoNotOptimize(fitViewToScene(view, WIDTH, HEIGHT, scene, measure, 24));
    }
}
BENCHMARK(BM_FitView)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Show all as the window runs it, the labels measured in their font.
void BM_ShowAll(benchmark::State& state) {
    auto c = mixed(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        c->view = ViewState{};
        benchmark::DoNotOptimize(showAll(*c, WIDTH, HEIGHT, false));
    }
}
BENCHMARK(BM_ShowAll)->Arg(1000)->Unit(benchmark::kMillisecond);

// The painter's order: the partition of the faces and the shapes in order.
void BM_PaintersOrder(benchmark::State& state) {
    auto c = mixed(static_cast<int>(state.range(0)));
    const DrawnScene scene = drawnScene(*c, false);
    const SceneTransform t = sceneTransform(c->view, WIDTH, HEIGHT);
    std::size_t shapes = 0;
    for (auto _ : state) {
        const std::vector<FlatShape> order = paintersOrder(scene, t, {});
        shapes = order.size();
        benchmark::DoNotOptimize(shapes);
    }
    state.counters["shapes"] = static_cast<double>(shapes);
}
BENCHMARK(BM_PaintersOrder)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// An SVG of the view written into memory.
void BM_WriteSvg(benchmark::State& state) {
    auto c = mixed(static_cast<int>(state.range(0)));
    VectorPictureSpec request;
    request.width = WIDTH;
    request.height = HEIGHT;
    std::size_t bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(WIDTH, HEIGHT));
        svg.setViewBox(QRect(0, 0, WIDTH, HEIGHT));
        QPainter painter(&svg);
        paintVectorPicture(painter, *c, request);
        painter.end();
        bytes = static_cast<std::size_t>(out.size());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteSvg)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// A print-size picture: 4096 × 4096 in tiles of at most 4096 (one) or 1024 (sixteen), with
// 1 or 4 samples.
void BM_LargePicture(benchmark::State& state) {
    auto c = mixed(1000);
    OffscreenRenderer renderer;
    std::string error;
    if (!renderer.initialize(error)) {
        state.SkipWithError("no off-screen OpenGL context");
        return;
    }
    PictureSpec request{4096, 4096, static_cast<int>(state.range(0)), false,
                        static_cast<int>(state.range(1))};
    for (auto _ : state) {
        const QImage image = renderer.renderPicture(*c, FrameInputs{}, request, error);
        if (image.isNull())
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_LargePicture)
    ->Args({1, 0})
    ->Args({1, 1024})
    ->Args({4, 0})
    ->Args({4, 1024})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

// Texts are laid out by Qt, which needs an application object; without a display the
// offscreen platform serves (the frames themselves come from EGL).
int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kaln::prepareOpenGlFormat();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
