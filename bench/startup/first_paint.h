#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>

namespace tavro::bench {

// Waits until a mapped window shows something other than one flat colour,
// looking along its middle row and middle column (where a first screen puts
// its content: a form, a title, a progress indicator). Returns when that was
// first seen, or nothing by the deadline.
std::optional<std::chrono::steady_clock::time_point> waitForContent(
    Display* display, Window window, std::chrono::steady_clock::time_point deadline);

} // namespace tavro::bench
