// A free point dragged with the mouse in the real main window, on mixed constructions of
// 200 and 1 000 elements: the time from a mouse move to the finished frame. Each move runs
// the hover search, moves the point, recomputes the list and draws the frame; grabbing the
// frame reads it back, so the time includes the renderer finishing it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "mixed_construction.h"

#include "app/child_frame.h"
#include "app/document_view.h"
#include "app/language_table.h"
#include "app/main_frame.h"
#include "view/gl_format.h"
#include "support/window_events.h"

#include <QApplication>
#include <QWindow>

namespace {

using namespace kaln;
using kaln::test::findDraggablePoint;
using kaln::test::mouse;
using kaln::test::processFor;
using kaln::test::waitFor;

void BM_DragStep(benchmark::State& state) {
    CMainFrame frame;
    frame.resize(1280, 800);
    frame.show();
    waitFor([&] { return frame.windowHandle() && frame.windowHandle()->isExposed(); });
    if (!frame.newDocument()) {
        state.SkipWithError("no document window");
        return;
    }
    // The document window fills the frame, as it mostly does in use.
    frame.activeChild()->showMaximized();
    DocumentView& view = frame.activeChild()->view();
    processFor(50);
    if (!view.isValid()) {
        state.SkipWithError("no OpenGL context for the window: run under a display (xvfb-run)");
        return;
    }
    bench::MixedConstruction mixed(static_cast<int>(state.range(0)));
    const auto count = static_cast<double>(mixed.list.size());
    frame.documents().active()->commitList(std::move(mixed.list));
    processFor(50);
    QPoint at;
    std::size_t position = 0;
    if (!findDraggablePoint(frame, view, at, position)) {
        state.SkipWithError("no free point under the mouse");
        return;
    }
    mouse(&view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    processFor(20);
    int i = 0;
    for (auto _ : state) {
        // Back and forth over a few pixels, so that the point stays in view.
        ++i;
        const int offset = (i % 20) < 10 ? i % 10 : 10 - i % 10;
        mouse(&view, QEvent::MouseMove, at + QPoint(2 * offset, -offset), Qt::NoButton,
              Qt::LeftButton);
        benchmark::DoNotOptimize(view.grabFramebuffer());
    }
    mouse(&view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    state.counters["elements"] = count;
    state.counters["view width"] = view.width();
    state.counters["view height"] = view.height();
    frame.documents().active()->modified = false;
    frame.closeAll();
    state.SetLabel("ms per mouse move = Time");
}
BENCHMARK(BM_DragStep)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Without a display the offscreen platform starts the application, but it gives windows no
// OpenGL context: the benchmark then says so and skips.
int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kaln::prepareOpenGlFormat();
    QApplication app(argc, argv);
    kaln::applicationLanguage().loadLanguage("English.lng");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
