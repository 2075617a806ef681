#pragma once

#include <QMdiSubWindow>

#include <functional>

// A document window: one construction in the main frame's MDI area, shown by its 3D view.

namespace kaln {

class Construction;
class DocumentView;
class ViewHost;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
  public:
    // Asked before the window closes; false keeps it open (the user cancelled).
    using CloseRequest = std::function<bool(CChildFrame&)>;

    CChildFrame(Construction& construction, ViewHost& host, CloseRequest onClose,
                QWidget* parent = nullptr);
    ~CChildFrame() override;

    Construction* construction() const { return construction_; }
    DocumentView& view() const { return *view_; }

    // Takes the construction's title as caption.
    void updateCaption();
    // Lets go of the construction, which is about to be destroyed.
    void detach();

    // Whether the window is shown maximized, as its state changes last said. The main frame
    // entering or leaving full screen can drop the maximized flag without any state change
    // while the window stays laid out maximized; this record keeps what the user sees.
    bool shownMaximized() const { return shownMaximized_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    Construction* construction_;
    DocumentView* view_;
    CloseRequest onClose_;
    bool shownMaximized_ = false;
};

} // namespace kaln
