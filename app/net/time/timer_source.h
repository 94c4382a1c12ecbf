#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>

namespace tavro::net {

// Single-shot timers and the wall clock, behind one interface so that code
// that waits (re-connect schedules, expiries, debounces) can run in virtual
// time under test. All timers fire on the thread that started them.
class TimerSource {
public:
    using TimerId = quint64;
    virtual ~TimerSource() = default;

    // Runs `fire` once, `delay` from now. Never fires from inside start().
    virtual TimerId start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    // Stops a pending timer; an id that already fired or was cancelled is ignored.
    virtual void cancel(TimerId id) = 0;
    // The current time, milliseconds since the Unix epoch.
    virtual qint64 nowMSecsSinceEpoch() const = 0;
};

} // namespace tavro::net
