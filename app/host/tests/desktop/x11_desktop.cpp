/*
 * Test helpers for an X11 session. X11Desktop opens its own display connection and can read the
 * whole window tree into XWindow records, look up one window, read WM_STATE, ask a window to
 * close, and click or minimise through xdotool. WindowManager starts openbox and waits until it
 * announces itself through _NET_SUPPORTING_WM_CHECK. Each query reads the server again, so results
 * show its current state.
 */
#include "x11_desktop.h"

#include <QTest>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tavro::testing {
namespace {

// With False the server creates the atom if it does not know it yet.
Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// One 32-bit property value, if the window has it.
std::optional<unsigned long> cardinal(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads one 32-bit item at offset 0 and keeps the property. With a type mismatch no value
    // comes back, so the count check below fails.
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actualType, &format,
                           &count, &after, &data) != Success)
        return std::nullopt;
    std::optional<unsigned long> value;
    // Xlib returns format-32 items as longs, hence the unsigned long read.
    if (data && count == 1 && format == 32) value = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return value;
}

XWindow describe(Display* display, Window id) {
    XWindow window;
    window.id = id;
    XWindowAttributes attributes;
    // If the window has vanished this fails, and the XWindow keeps its default size and viewable
    // values.
    if (XGetWindowAttributes(display, id, &attributes)) {
        window.width = attributes.width;
        window.height = attributes.height;
        window.viewable = attributes.map_state == IsViewable;
    }
    char* name = nullptr;
    if (XFetchName(display, id, &name) && name) {
        window.name = QString::fromUtf8(name);
        XFree(name);
    }
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(display, id, &hint)) {
        // Only res_name is kept as className; res_class is freed unread.
        window.className = QString::fromUtf8(hint.res_name);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    window.pid =
        qint64(cardinal(display, id, atom(display, "_NET_WM_PID"), XA_CARDINAL).value_or(0));
    return window;
}

// Depth-first: each window comes before its children; the starting window itself is not listed.
void collect(Display* display, Window parent, QList<XWindow>& out) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
        out << describe(display, children[i]);
        collect(display, children[i], out);
    }
    if (children) XFree(children);
}

bool run(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}

} // namespace

// The error handler applies to the whole process and stays installed after this object is
// destroyed.
X11Desktop::X11Desktop()
    : display_(XOpenDisplay(nullptr)) {
    // Windows come and go while the tree is read; a vanished one is no error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

X11Desktop::~X11Desktop() {
    if (display_) XCloseDisplay(display_);
}

QList<XWindow> X11Desktop::windows() const {
    QList<XWindow> out;
    if (!display_) return out;
    // XSync makes the server handle earlier requests before the tree is read.
    XSync(display_, False);
    collect(display_, DefaultRootWindow(display_), out);
    return out;
}

std::optional<XWindow> X11Desktop::waitForWindow(const std::function<bool(const XWindow&)>& match,
                                                 int ms) const {
    std::optional<XWindow> found;
    (void)QTest::qWaitFor(
        [&] {
            for (const XWindow& window : windows())
                if (match(window)) return bool(found = window);
            return false;
        },
        ms);
    return found;
}

std::optional<XWindow> X11Desktop::window(unsigned long id) const {
    for (const XWindow& window : windows())
        if (window.id == id) return window;
    return std::nullopt;
}

bool X11Desktop::isViewable(unsigned long id) const {
    const auto found = window(id);
    return found && found->viewable;
}

QString X11Desktop::wmState(unsigned long id) const {
    if (!display_) return {};
    XSync(display_, False);
    const Atom wmState = atom(display_, "WM_STATE");
    // A missing property maps to ~0UL, which matches no state and gives an empty string.
    switch (cardinal(display_, id, wmState, wmState).value_or(~0UL)) {
    case NormalState:
        return QStringLiteral("Normal");
    case IconicState:
        return QStringLiteral("Iconic");
    case WithdrawnState:
        return QStringLiteral("Withdrawn");
    default:
        return {};
    }
}

void X11Desktop::requestClose(unsigned long id) const {
    if (!display_) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = atom(display_, "WM_PROTOCOLS");
    event.xclient.format = 32;
    // This is the message a window manager sends for a close button, so the window's client
    // handles it as a close.
    event.xclient.data.l[0] = long(atom(display_, "WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(display_, id, False, NoEventMask, &event);
    XFlush(display_);
}

bool X11Desktop::click(unsigned long id, int button, int x, int y) {
    // Moves the pointer to x, y relative to the window and presses the button; true when xdotool
    // exits with 0.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(id),
                QString::number(x), QString::number(y), QStringLiteral("click"),
                QString::number(button)});
}

bool X11Desktop::minimize(unsigned long id) {
    return run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(id)});
}

WindowManager::WindowManager() {
    process_.setProgram(QStringLiteral("openbox"));
    process_.setArguments({QStringLiteral("--sm-disable")});
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    // A separate connection only polls for the announcement and is closed before returning;
    // without a display openbox is not started.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    // Running once the root window names a check window that names itself
    // (a window manager that ended before may have left the root's entry).
    const auto announced = [display] {
        const Atom check = atom(display, "_NET_SUPPORTING_WM_CHECK");
        const auto window = cardinal(display, DefaultRootWindow(display), check, XA_WINDOW);
        // A stale root entry names a window that is gone or does not point back, so the check
        // fails until the new manager sets both.
        return window && cardinal(display, Window(*window), check, XA_WINDOW) == window;
    };
    process_.start();
    // running_ needs the process to start within 5 s and the announcement to appear within another
    // 5 s.
    running_ = process_.waitForStarted(5000) && QTest::qWaitFor(announced, 5000);
    XCloseDisplay(display);
}

WindowManager::~WindowManager() {
    process_.terminate();
    // Killed only if it has not ended within 3 s of terminate.
    if (!process_.waitForFinished(3000)) process_.kill();
}

} // namespace tavro::testing
