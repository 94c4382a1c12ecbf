#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>

namespace tavro::bench {

// Watches the root window of the display for the first top-level window that is
// mapped with at least the given size. Override-redirect windows (menus, tool
// tips) and small helper windows are ignored. Must be created before the
// program under test starts, so no map can be missed.
class FirstWindowWatch {
public:
    struct Mapped {
        std::chrono::steady_clock::time_point at;
        Window window;
        int width;
        int height;
    };

    FirstWindowWatch(Display* display, int minimumSize);
    ~FirstWindowWatch();
    FirstWindowWatch(const FirstWindowWatch&) = delete;
    FirstWindowWatch& operator=(const FirstWindowWatch&) = delete;

    // Waits until such a window is mapped, the deadline passes, or giveUp()
    // says so (checked between events and at least every 50 ms).
    std::optional<Mapped> wait(std::chrono::steady_clock::time_point deadline,
                               const std::function<bool()>& giveUp);

private:
    struct Impl;
    Impl* impl_;
};

} // namespace tavro::bench
