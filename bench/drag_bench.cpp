// A free point dragged with the mouse in the real main window, on mixed constructions of
// 200 and 1 000 elements, and on a surface locus of 90 × 90 cells that depends on it: the
// time from a mouse move to the finished frame. Each move runs the hover search, moves the
// point, recomputes the list and draws the frame; grabbing the frame reads it back, so the
// time includes the renderer finishing it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "mixed_construction.h"
#include "model/elements/loci.h"
#include "model/elements/points.h"
#include "support/builder.h"

#include "frame/child_frame.h"
#include "frame/document_view.h"
#include "frame/main_frame.h"
#include "scene/projection.h"
#include "services/language_table.h"
#include "support/window_events.h"
#include "view/gl_format.h"

#include <QApplication>
#include <QWindow>

namespace {

using namespace kaln;
using kaln::test::findDraggablePoint;
using kaln::test::mouse;
using kaln::test::processFor;
using kaln::test::waitFor;

// The first free point under the mouse that circles are built on, at `at`; its list
// position, or −1.
int findPointUnderCircles(CMainFrame& frame, DocumentView& view, QPoint& at) {
    Construction* doc = frame.documents().active();
    ElementList& list = doc->currentList();
    const SceneTransform t = frame.tools().sceneTransform();
    int position = 0;
    for (Element* e = list.head(); e; e = e->next(), ++position) {
        if (e->type != ET_FREE_POINT || !e->visible)
            continue;
        list.markDependents(e, /*clearFirst=*/true);
        bool circles = false;
        for (Element* d = e->next(); d && !circles; d = d->next())
            circles = d->mark && d->kind == EK_CIRCLE;
        list.clearMarks();
        WindowPoint w;
        if (!circles || !projectPoint(t, static_cast<PointElement*>(e)->position, w))
            continue;
        const QPoint p(qRound(w.x), qRound(t.viewport[3] - w.y));
        if (p.x() < 20 || p.y() < 20 || p.x() > view.width() - 60 || p.y() > view.height() - 60)
            continue;
        mouse(&view, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        processFor(20);
        if (view.interaction().hovered() == e) {
            at = p;
            return position;
        }
    }
    return -1;
}

// Drags the first free point that can be picked in `list` (with `underCircles`, the first
// that circles are built on), shown maximized in the window.
void dragInWindow(benchmark::State& state, ElementList list, bool underCircles = false) {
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
    const auto count = static_cast<double>(list.size());
    frame.documents().active()->commitList(std::move(list));
    processFor(50);
    QPoint at;
    std::size_t position = 0;
    if (underCircles) {
        const int found = findPointUnderCircles(frame, view, at);
        position = static_cast<std::size_t>(std::max(found, 0));
        if (found < 0) {
            state.SkipWithError("no free point under the mouse that circles are built on");
            return;
        }
    } else if (!findDraggablePoint(frame, view, at, position)) {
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
    state.counters["dragged"] = static_cast<double>(position);
    int defined = 0;
    for (Element* e = frame.documents().active()->currentList().head(); e; e = e->next())
        defined += e->defined;
    state.counters["defined"] = defined;
    state.counters["view width"] = view.width();
    state.counters["view height"] = view.height();
    frame.documents().active()->modified = false;
    frame.closeAll();
    state.SetLabel("ms per mouse move = Time");
}

void BM_DragStep(benchmark::State& state) {
    bench::MixedConstruction mixed(static_cast<int>(state.range(0)));
    dragInWindow(state, std::move(mixed.list));
}
BENCHMARK(BM_DragStep)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same figures with a point dragged that circles are built on, so that every move
// changes the radii of the circles that follow from it.
void BM_DragUnderCircles(benchmark::State& state) {
    bench::MixedConstruction mixed(static_cast<int>(state.range(0)));
    dragInWindow(state, std::move(mixed.list), /*underCircles=*/true);
}
BENCHMARK(BM_DragUnderCircles)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A point on a quadrilateral carried through a midpoint, a rotation and a reflection: its
// surface locus over the quadrilateral, 90 × 90 cells, recomputed at every move of the
// midpoint's other end (the first free point, so the one dragged; moving a corner would
// bend the quadrilateral out of its plane).
void BM_SurfaceLocusDrag(benchmark::State& state) {
    test::Builder b;
    Element* a = b.point(0.5, 1.5, 1);
    Element* p0 = b.point(-1, 1, 0);
    Element* p1 = b.point(-1, -1, 0);
    Element* p2 = b.point(1.5, -1, 0.5);
    Element* p3 = b.point(1.5, 1, 0.5);
    Element* quad = b.add(ET_POLYGON, {p0, p1, p2, p3});
    auto* driver = b.add<PointOnElement>(ET_POINT_ON_ELEMENT, {quad});
    driver->parameterU = 0.4;
    driver->parameterV = 0.3;
    Element* o = b.point(0, 0, 0);
    Element* z = b.point(0.1, 0.2, 1);
    Element* axis = b.add(ET_LINE, {o, z});
    auto* angle = b.add<ParameterElement>(ET_PARAMETER, {});
    angle->value = 25;
    Element* mirror = b.add(ET_PLANE_3_POINTS, {o, a, z});
    Element* m = b.add(ET_MIDPOINT, {driver, a});
    Element* turned = b.add(ET_POINT_ROTATION, {m, axis, angle});
    Element* traced = b.add(ET_POINT_PLANE_SYMMETRY, {turned, mirror});
    b.add<SurfaceLocusElement>(ET_LOCUS_OF_POINT_ON_SURFACE, {traced, driver});
    b.recompute();
    dragInWindow(state, std::move(b.list));
}
BENCHMARK(BM_SurfaceLocusDrag)->Unit(benchmark::kMillisecond)->UseRealTime();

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
