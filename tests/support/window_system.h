#pragma once

// What the X server and its window manager say about a window, for the window tests: the
// state the window manager gave it, where it really is, and what lies above it. Qt keeps its
// own idea of these, which can be wrong (it took a frame for maximized that the window
// manager never maximized), so tests of the frame, placement, dialogs and focus read them
// here. Xlib stays inside window_system.cpp: its macros would clash with Qt's and GoogleTest's.

#include <QRect>

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace kaln::test {

class WindowSystem {
  public:
    // Connects to the display Qt uses ($DISPLAY).
    WindowSystem();
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    bool connected() const;
    // The name of the running window manager (its _NET_SUPPORTING_WM_CHECK window), or empty
    // when none is running, as on a bare Xvfb.
    std::string windowManager() const;

    // The atoms of the window's _NET_WM_STATE, by name ("_NET_WM_STATE_MAXIMIZED_VERT" ...).
    std::vector<std::string> netWmState(unsigned long window) const;
    bool hasNetWmState(unsigned long window, const std::string& atom) const;
    // Both maximized atoms are set.
    bool maximized(unsigned long window) const;
    // Iconified: ICCCM WM_STATE IconicState, or _NET_WM_STATE_HIDDEN.
    bool minimized(unsigned long window) const;
    // Mapped and every ancestor mapped.
    bool viewable(unsigned long window) const;
    // The window's own area (without the window manager's frame) in screen coordinates.
    QRect geometry(unsigned long window) const;
    // The desktop area that windows may fill (_NET_WORKAREA of the current desktop); the
    // whole screen without a window manager.
    QRect workArea() const;
    // The managed windows from bottom to top (_NET_CLIENT_LIST_STACKING).
    std::vector<unsigned long> stacking() const;
    // The position of `window` in stacking(), or -1 when the window manager does not list it.
    int stackingIndex(unsigned long window) const;
    // The window that has the keyboard focus, as the X server says, or 0.
    unsigned long focusWindow() const;

    // Presses and releases keys on the X server itself (XTEST), as a keyboard does: "alt+n",
    // "Return", "ctrl+shift+p". Goes to whichever window has the focus. False when a key
    // name is unknown.
    bool pressKeys(const std::string& keys) const;

  private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

// The X window of a Qt top-level widget's native window.
unsigned long nativeWindow(const QWidget& topLevel);

// Waits (running the event loop) until the window manager is running, or `ms` pass; returns
// its name or empty. The window tests of ./test.sh run under openbox.
std::string waitForWindowManager(WindowSystem& x, int ms = 5000);

} // namespace kaln::test
