/*
 * Ties one borrowed construction to one MDI window: the view draws it, the caption repeats its
 * title, and closing asks the callback given at creation. If the construction is to be destroyed
 * first, detach() must run before that; from then on the pointer is null, and the caption update,
 * the close question and the destructor pass it by.
 */
#include "frame/child_frame.h"

#include <QCloseEvent>

#include <utility>

#include "document/construction.h"
#include "frame/document_view.h"

namespace kaln {

CChildFrame::CChildFrame(Construction& construction, ViewHost& host, CloseRequest onClose,
                         QWidget* parent)
    : QMdiSubWindow(parent), construction_(&construction), view_(new DocumentView(host, this)),
      onClose_(std::move(onClose)) {
    // Qt deletes the window after an accepted close, so pointers to it must not be used beyond
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view_);
    view_->setConstruction(construction_);
    updateCaption();
    // The view draws name labels by the window's size state, so each change repaints it.
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates, Qt::WindowStates now) {
                shownMaximized_ = now.testFlag(Qt::WindowMaximized);
                view_->update();
            });
}

CChildFrame::~CChildFrame() {
    if (construction_)
        construction_->observer = {};
}

void CChildFrame::updateCaption() {
    if (construction_)
        setWindowTitle(QString::fromStdString(construction_->title));
}

void CChildFrame::detach() {
    if (!construction_)
        return;
    view_->setConstruction(nullptr);
    construction_->observer = {};
    construction_ = nullptr;
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (construction_ && onClose_ && !onClose_(*this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

} // namespace kaln
