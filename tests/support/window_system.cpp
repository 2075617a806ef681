/*
 * Asks the X server and the window manager about windows over an Xlib connection of its own, apart
 * from Qt's, and can inject key presses. The constructor opens the connection and the queries go
 * through it, most of them by reading window properties with `items` and `text`. Without a
 * display, or for a property that cannot be read, a query gives an empty, zero or false result
 * instead of failing. Answers are read afresh from the server on each call and nothing is cached,
 * so a test that waits for a change has to ask repeatedly, as `waitForWindowManager` does.
 */
#include "support/window_system.h"

#include <QWidget>

#include <algorithm>

#include "model/elements/points.h"
#include "support/window_events.h"

// Last: Xlib's macros (None, Bool, Status ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace kaln::test {

struct WindowSystem::Connection {
    Display* display = nullptr;

    // With False, Xlib creates an atom the server does not know yet, so a name nobody has used
    // simply leads to a property that is not there.
    Atom atom(const char* name) const { return XInternAtom(display, name, False); }

    // A property as 32-bit items (X hands them out as longs).
    std::vector<unsigned long> items(Window w, const char* name, Atom type) const {
        std::vector<unsigned long> out;
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Reads at most 4096 items from the start; `after` is not followed up, so a longer
        // property is cut. If the property has another type than asked for, the server reports
        // zero items, and the caller sees the same empty list as for a missing one.
        if (XGetWindowProperty(display, w, atom(name), 0, 4096, False, type, &actual, &format,
                               &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            out.assign(values, values + count);
        }
        // Xlib may allocate a buffer even when no items came back, so it is freed whatever the
        // test above decided.
        if (data)
            XFree(data);
        return out;
    }

    // The bytes of an 8-bit property in whatever encoding it was stored, since any type is
    // accepted. The length counts 32-bit units, so 1024 allows 4096 bytes.
    std::string text(Window w, const char* name) const {
        std::string out;
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, w, atom(name), 0, 1024, False, AnyPropertyType, &actual,
                               &format, &count, &after, &data) == Success &&
            data && format == 8)
            out.assign(reinterpret_cast<const char*>(data), count);
        if (data)
            XFree(data);
        return out;
    }
};

// An error (a window gone between two requests) must not end the test program.
static int ignoreErrors(Display*, XErrorEvent*) {
    // Xlib ignores the returned value. The failed request still reports failure to its caller,
    // which is how the queries notice a window that has gone.
    return 0;
}

WindowSystem::WindowSystem() : x_(std::make_unique<Connection>()) {
    x_->display = XOpenDisplay(nullptr);
    if (x_->display)
        XSetErrorHandler(ignoreErrors);
}

// Defined here, where Connection is complete, because the unique_ptr in the header could not
// delete it otherwise.
WindowSystem::~WindowSystem() {
    if (x_->display)
        XCloseDisplay(x_->display);
}

bool WindowSystem::connected() const {
    return x_->display != nullptr;
}

std::string WindowSystem::windowManager() const {
    if (!connected())
        return {};
    const Window root = DefaultRootWindow(x_->display);
    const std::vector<unsigned long> check = x_->items(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty())
        return {};
    // The check window names itself and points to itself while the manager lives.
    const std::vector<unsigned long> self =
        x_->items(check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (self.empty() || self[0] != check[0])
        return {};
    const std::string name = x_->text(check[0], "_NET_WM_NAME");
    return name.empty() ? std::string("unnamed") : name;
}

std::vector<std::string> WindowSystem::netWmState(unsigned long window) const {
    std::vector<std::string> names;
    if (!connected() || !window)
        return names;
    for (unsigned long a : x_->items(window, "_NET_WM_STATE", XA_ATOM)) {
        if (char* name = XGetAtomName(x_->display, a)) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

bool WindowSystem::hasNetWmState(unsigned long window, const std::string& atom) const {
    // Compares whole atom names; an unconnected display or window 0 has no state, so the answer is
    // then false.
    const std::vector<std::string> state = netWmState(window);
    return std::find(state.begin(), state.end(), atom) != state.end();
}

bool WindowSystem::maximized(unsigned long window) const {
    return hasNetWmState(window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
           hasNetWmState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool WindowSystem::minimized(unsigned long window) const {
    if (!connected() || !window)
        return false;
    // The WM_STATE property has the atom WM_STATE as its type too. Its first item is the state,
    // its second the icon window.
    const std::vector<unsigned long> wmState = x_->items(window, "WM_STATE", x_->atom("WM_STATE"));
    constexpr unsigned long ICONIC = 3;
    return (!wmState.empty() && wmState[0] == ICONIC) ||
           hasNetWmState(window, "_NET_WM_STATE_HIDDEN");
}

bool WindowSystem::viewable(unsigned long window) const {
    if (!connected() || !window)
        return false;
    XWindowAttributes a;
    // The attributes are filled only when the call succeeds, so the map state must be tested
    // second.
    return XGetWindowAttributes(x_->display, window, &a) && a.map_state == IsViewable;
}

QRect WindowSystem::geometry(unsigned long window) const {
    if (!connected() || !window)
        return {};
    XWindowAttributes a;
    if (!XGetWindowAttributes(x_->display, window, &a))
        return {};
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be the manager's frame, so
    // the window's own corner (0, 0) is translated to the root instead.
    XTranslateCoordinates(x_->display, window, DefaultRootWindow(x_->display), 0, 0, &x, &y,
                          &child);
    return QRect(x, y, a.width, a.height);
}

QRect WindowSystem::workArea() const {
    if (!connected())
        return {};
    const Window root = DefaultRootWindow(x_->display);
    const std::vector<unsigned long> area = x_->items(root, "_NET_WORKAREA", XA_CARDINAL);
    const std::vector<unsigned long> desktop = x_->items(root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    const std::size_t d = desktop.empty() ? 0 : desktop[0];
    // Each desktop has four items: x, y, width, height. Desktop 1 needs 8 items and reads 4 to 7;
    // if the list is too short for the current desktop, the whole screen is used.
    if (area.size() >= 4 * (d + 1))
        return QRect(static_cast<int>(area[4 * d]), static_cast<int>(area[4 * d + 1]),
                     static_cast<int>(area[4 * d + 2]), static_cast<int>(area[4 * d + 3]));
    const Screen* screen = DefaultScreenOfDisplay(x_->display);
    return QRect(0, 0, screen->width, screen->height);
}

std::vector<unsigned long> WindowSystem::stacking() const {
    if (!connected())
        return {};
    return x_->items(DefaultRootWindow(x_->display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

int WindowSystem::stackingIndex(unsigned long window) const {
    const std::vector<unsigned long> order = stacking();
    const auto at = std::find(order.begin(), order.end(), window);
    return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

unsigned long WindowSystem::focusWindow() const {
    if (!connected())
        return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(x_->display, &focus, &revert);
    // PointerRoot is a focus mode, not a window; no focus at all is already 0.
    return focus == PointerRoot ? 0 : focus;
}

bool WindowSystem::pressKeys(const std::string& keys) const {
    if (!connected())
        return false;
    std::vector<KeyCode> codes;
    std::size_t start = 0;
    // For "ctrl+p" the names start at 0 and 5, and the next start, 7, passes the size 6 and ends
    // the loop. An empty string or a trailing "+" gives an empty name, which has no key.
    while (start <= keys.size()) {
        const std::size_t end = std::min(keys.find('+', start), keys.size());
        std::string name = keys.substr(start, end - start);
        if (name == "alt")
            name = "Alt_L";
        else if (name == "ctrl")
            name = "Control_L";
        else if (name == "shift")
            name = "Shift_L";
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(x_->display, sym);
        // All names are resolved before the first event is sent, so a bad name leaves no modifier
        // held down.
        if (!code)
            return false;
        codes.push_back(code);
        start = end + 1;
    }
    for (KeyCode c : codes)
        XTestFakeKeyEvent(x_->display, c, True, CurrentTime);
    // Released in reverse, so that the modifiers stay down until the main key is up.
    for (auto c = codes.rbegin(); c != codes.rend(); ++c)
        XTestFakeKeyEvent(x_->display, *c, False, CurrentTime);
    // Xlib buffers requests; without the flush the keys could wait until a later query on this
    // connection.
    XFlush(x_->display);
    return true;
}

unsigned long nativeWindow(const QWidget& topLevel) {
    // A child widget leads to its top-level window, and `winId` creates the native window if there
    // is none yet.
    return static_cast<unsigned long>(topLevel.window()->winId());
}

std::string waitForWindowManager(WindowSystem& x, int ms) {
    std::string name;
    waitFor(
        [&] {
            // Kept outside the lambda so that the name found by the last poll can be returned; on
            // a timeout that poll left it empty.
            name = x.windowManager();
            return !name.empty();
        },
        ms);
    return name;
}

} // namespace kaln::test
