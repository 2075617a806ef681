#pragma once

// Driving a window as the window system does, for the window tests and the drag benchmark:
// waiting on the event loop, mouse events, and a free point the mouse can take hold of.

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>

#include <cstddef>
#include <functional>

#include "frame/document_view.h"
#include "frame/main_frame.h"
#include "scene/projection.h"

namespace kaln::test {

// Runs the event loop until `done` holds or `ms` pass; returns `done()`.
inline bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline void processFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

// A mouse event as the window system sends it: spontaneous, with the buttons held after it.
inline void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
                  Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, mods);
    QApplication::sendEvent(w, &e);
}

// Press at `from`, move in `steps` to `to`, release: one navigation drag.
inline void drag(QWidget* w, Qt::MouseButton button, QPoint from, QPoint to, int steps = 4,
                 Qt::KeyboardModifiers mods = Qt::NoModifier) {
    mouse(w, QEvent::MouseButtonPress, from, button, button, mods);
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        mouse(w, QEvent::MouseMove, p, Qt::NoButton, button, mods);
    }
    mouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton, mods);
}

// A window position over a visible free point that the hover search picks there, and the
// point's position in the list (a drag works on a copy of the list, so the element itself
// is not kept).
inline bool findDraggablePoint(CMainFrame& frame, DocumentView& view, QPoint& at,
                               std::size_t& position) {
    Construction* doc = frame.documents().active();
    const SceneTransform t = frame.tools().sceneTransform();
    position = 0;
    for (Element* e = doc->currentList().head(); e; e = e->next(), ++position) {
        if (e->type != ET_FREE_POINT || !e->defined || !e->visible)
            continue;
        WindowPoint w;
        if (!projectPoint(t, static_cast<PointElement*>(e)->position, w))
            continue;
        const QPoint p(qRound(w.x), qRound(t.viewport[3] - w.y));
        if (p.x() < 20 || p.y() < 20 || p.x() > view.width() - 60 || p.y() > view.height() - 60)
            continue;
        mouse(&view, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        processFor(20);
        if (view.interaction().hovered() == e) {
            at = p;
            return true;
        }
    }
    return false;
}

} // namespace kaln::test
