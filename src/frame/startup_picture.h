#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// The start-up picture (bitmap 105): a borderless window the size of the picture, centred
// on the screen, shown for one second. The main window stays disabled until it closes.

namespace kaln {

class StartupPicture : public QWidget {
    Q_OBJECT
  public:
    static constexpr int SHOWN_FOR_MS = 1000;
    explicit StartupPicture(int shownForMs = SHOWN_FOR_MS);

    // The main window is on the screen now: the picture closes at once when its time is
    // up, otherwise the main window is disabled until the picture closes at its timer.
    // `closed` runs once the picture has closed and the main window is enabled again.
    void mainWindowShown(QWidget& mainWindow, std::function<void()> closed = {});

    // A message is about to open: the picture goes now, as if its time were up, since it
    // stays above every other window and would hide the message.
    void giveWay();

    bool timeUp() const { return timeUp_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void timerFired();
    void finish();

    QPixmap picture_;
    bool timeUp_ = false;
    bool finished_ = false;
    QPointer<QWidget> mainWindow_;
    std::function<void()> closed_;
};

} // namespace kaln
