/*
 * Paints a start-up picture and releases the main window when its time is over. The timer and the
 * appearance of the main window may come in either order, and whichever is second leads to finish.
 */
#include "frame/startup_picture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "services/artwork.h"

namespace kaln {

namespace {
constexpr int STARTUP_BITMAP = 105;
}

StartupPicture::StartupPicture(int shownForMs)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QString::number(STARTUP_BITMAP));
    const QScreen* screen = QGuiApplication::primaryScreen();
    picture_ = bitmapPicture(STARTUP_BITMAP, screen ? screen->devicePixelRatio() : 1.0);
    // Uses logical pixels: a pixmap 800 pixels wide with a ratio of 2 gives a window 400 wide.
    const QSize size = picture_.deviceIndependentSize().toSize();
    setFixedSize(size);
    if (screen)
        move(screen->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
    QTimer::singleShot(shownForMs, this, &StartupPicture::timerFired);
}

void StartupPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

void StartupPicture::mainWindowShown(QWidget& mainWindow, std::function<void()> closed) {
    mainWindow_ = &mainWindow;
    closed_ = std::move(closed);
    if (timeUp_) {
        finish();
        return;
    }
    mainWindow.setEnabled(false);
}

void StartupPicture::timerFired() {
    timeUp_ = true;
    // Before the main window is up, the time is remembered and mainWindowShown closes it.
    if (mainWindow_ && mainWindow_->isVisible())
        finish();
}

// Only hides the picture; finish, reached through mainWindowShown or the timer, still enables the
// main window and runs the callback.
void StartupPicture::giveWay() {
    timeUp_ = true;
    hide();
}

void StartupPicture::finish() {
    // After giveWay, mainWindowShown can finish before the timer fires and calls this again.
    if (finished_)
        return;
    finished_ = true;
    close();
    if (mainWindow_)
        mainWindow_->setEnabled(true);
    if (closed_)
        closed_();
}

} // namespace kaln
