/*
 * Watches the root window for a top-level window that gets mapped at or above a minimum width and
 * height, and reports when that map event was read. The constructor installs an error handler that
 * swallows X errors and subscribes to substructure events on the root. The destructor undoes both
 * steps in reverse order. wait drains the queued events through Impl::handle, which keeps a
 * per-window size cache up to date from create, configure and destroy events. Between drains, wait
 * sleeps on the connection's socket for up to 50 ms.
 */
#include "first_window.h"

#include <poll.h>

#include <map>

namespace tavro::bench {
namespace {

// Last known size and override-redirect flag of a root child, kept from events so that a map can
// be judged without a server round trip.
struct Shape {
    int width = 0;
    int height = 0;
    bool overrideRedirect = false;
};

// Windows may be destroyed between an event and a query about them.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

} // namespace

struct FirstWindowWatch::Impl {
    Display* display;
    int minimumSize;
    std::map<Window, Shape> shapes;
    XErrorHandler previousHandler;

    // Prefers the cached shape. Otherwise it asks the server, which fails for a window that is
    // already gone; the error is swallowed and nothing is returned.
    std::optional<Shape> shapeOf(Window window) {
        if (auto it = shapes.find(window); it != shapes.end()) return it->second;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
        return Shape{attributes.width, attributes.height, attributes.override_redirect != 0};
    }

    // Returns true when the event is the map we are waiting for.
    bool handle(const XEvent& event) {
        switch (event.type) {
        case CreateNotify: {
            const auto& e = event.xcreatewindow;
            if (e.parent == DefaultRootWindow(display))
                shapes[e.window] = Shape{e.width, e.height, e.override_redirect != 0};
            return false;
        }
        case ConfigureNotify: {
            const auto& e = event.xconfigure;
            // operator[] also creates an entry for a root child that was created before the watch
            // began, on its first configure event.
            auto& shape = shapes[e.window];
            shape.width = e.width;
            shape.height = e.height;
            shape.overrideRedirect = e.override_redirect != 0;
            return false;
        }
        case DestroyNotify:
            shapes.erase(event.xdestroywindow.window);
            return false;
        case MapNotify: {
            const auto& e = event.xmap;
            // e.event is the window the event was selected on, so only children of the root count.
            // Override-redirect maps are skipped.
            if (e.event != DefaultRootWindow(display) || e.override_redirect) return false;
            auto shape = shapeOf(e.window);
            // Both sides must reach the minimum: with minimumSize 200, a 640x150 window does not
            // count.
            return shape && shape->width >= minimumSize && shape->height >= minimumSize;
        }
        default:
            return false;
        }
    }
};

FirstWindowWatch::FirstWindowWatch(Display* display, int minimumSize)
    : impl_(new Impl{display, minimumSize, {}, XSetErrorHandler(ignoreErrors)}) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // The sync makes the event selection take effect on the server before the constructor returns,
    // so a program started afterwards cannot map a window unseen.
    XSync(display, False);
}

FirstWindowWatch::~FirstWindowWatch() {
    XSelectInput(impl_->display, DefaultRootWindow(impl_->display), NoEventMask);
    // The sync comes before the handler is restored, so errors still in flight are swallowed by
    // ignoreErrors.
    XSync(impl_->display, False);
    XSetErrorHandler(impl_->previousHandler);
    delete impl_;
}

std::optional<FirstWindowWatch::Mapped> FirstWindowWatch::wait(
    std::chrono::steady_clock::time_point deadline, const std::function<bool()>& giveUp) {
    Display* display = impl_->display;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // The time is taken when the event leaves the queue, so any delay in draining the
            // queue is included.
            const auto at = std::chrono::steady_clock::now();
            if (impl_->handle(event)) {
                // handle returns true only for a MapNotify whose shapeOf succeeded, so shape holds
                // a value here.
                auto shape = impl_->shapeOf(event.xmap.window);
                return Mapped{at, event.xmap.window, shape->width, shape->height};
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || giveUp()) return std::nullopt;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        // Waits for the socket for at most 50 ms or until the deadline, whichever is sooner. With
        // 12 ms left, it waits 12 ms.
        poll(&fd, 1, int(std::min<long long>(left, 50)));
    }
}

} // namespace tavro::bench
