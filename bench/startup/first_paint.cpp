#include "first_paint.h"

#include <X11/Xutil.h>

#include <thread>

namespace tavro::bench {
namespace {

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// True when the strip of the window holds more than one colour. A strip that
// cannot be read (window gone, not viewable) counts as flat.
bool stripVaries(Display* display, Window window, int x, int y, unsigned width, unsigned height) {
    XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varies = false;
    for (int j = 0; j < int(height) && !varies; ++j)
        for (int i = 0; i < int(width) && !varies; ++i) varies = XGetPixel(image, i, j) != first;
    XDestroyImage(image);
    return varies;
}

} // namespace

std::optional<std::chrono::steady_clock::time_point> waitForContent(
    Display* display, Window window, std::chrono::steady_clock::time_point deadline) {
    XErrorHandler previous = XSetErrorHandler(ignoreErrors);
    std::optional<std::chrono::steady_clock::time_point> seen;
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes)) break;
        // Only the part of the window that is on the screen can be read.
        const int width = std::min(attributes.width, WidthOfScreen(attributes.screen) - std::max(attributes.x, 0));
        const int height = std::min(attributes.height, HeightOfScreen(attributes.screen) - std::max(attributes.y, 0));
        if (width > 0 && height > 0 &&
            (stripVaries(display, window, 0, height / 2, unsigned(width), 1) ||
             stripVaries(display, window, width / 2, 0, 1, unsigned(height))))
            seen = std::chrono::steady_clock::now();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return seen;
}

} // namespace tavro::bench
