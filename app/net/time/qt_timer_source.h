#pragma once

#include "net/time/timer_source.h"

#include <QObject>

#include <unordered_map>

class QTimer;

namespace tavro::net {

// Real time: one QTimer per pending timer, on the event loop of this thread.
class QtTimerSource final : public TimerSource {
public:
    QtTimerSource();
    ~QtTimerSource() override;

    TimerId start(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void cancel(TimerId id) override;
    qint64 nowMSecsSinceEpoch() const override;

private:
    QObject m_owner; // parent of the pending QTimers
    std::unordered_map<TimerId, QTimer*> m_timers;
    TimerId m_nextId = 1;
};

} // namespace tavro::net
