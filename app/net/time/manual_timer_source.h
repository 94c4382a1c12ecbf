#pragma once

#include "net/time/timer_source.h"

#include <map>
#include <optional>
#include <utility>

namespace tavro::net {

// Virtual time for tests: nothing fires until advance() moves the clock.
// Timers fire in order of due time, and in start order when due together;
// a timer started while advancing fires in the same advance when it falls
// due within it.
class ManualTimerSource final : public TimerSource {
public:
    explicit ManualTimerSource(qint64 startMSecsSinceEpoch = 0);

    TimerId start(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void cancel(TimerId id) override;
    qint64 nowMSecsSinceEpoch() const override { return m_now; }

    void advance(std::chrono::milliseconds by);
    int pendingCount() const { return int(m_pending.size()); }
    // How long until the next pending timer falls due; none when nothing waits.
    std::optional<std::chrono::milliseconds> timeUntilNext() const;

private:
    struct Pending {
        TimerId id;
        std::function<void()> fire;
    };
    // Keyed by (due time, id): ids grow, so equal due times keep start order.
    std::map<std::pair<qint64, TimerId>, Pending> m_pending;
    qint64 m_now;
    TimerId m_nextId = 1;
};

} // namespace tavro::net
