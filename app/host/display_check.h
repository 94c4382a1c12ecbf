#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace tavro::host {

// Without a platform named in QT_QPA_PLATFORM and without DISPLAY and
// WAYLAND_DISPLAY, no window can be shown: the line that says so and how to
// run headless. Nothing when a display may be there.
std::optional<QString> missingDisplay(const QString& qpaPlatform, const QString& display,
                                      const QString& waylandDisplay);

// The line for a display that is named but cannot be opened.
QString unreachableDisplay(const QString& display);

// While alive (around the QGuiApplication's construction), a platform plugin
// that cannot connect ends the process with status 1 and the line of
// unreachableDisplay instead of Qt's abort. Qt's own messages meanwhile are
// held back, and passed on if start-up goes on.
class DisplayGuard {
public:
    explicit DisplayGuard(QString display);
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

private:
    QtMessageHandler previous_;
};

} // namespace tavro::host
