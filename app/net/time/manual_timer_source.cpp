/*
 * Keeps virtual time. Timers wait in a map ordered by due time and then id, and advance() takes
 * them out in that order. The clock is set to each timer's due time before it fires.
 */
#include "net/time/manual_timer_source.h"

#include <algorithm>

namespace tavro::net {

ManualTimerSource::ManualTimerSource(qint64 startMSecsSinceEpoch) : m_now(startMSecsSinceEpoch) {}

TimerSource::TimerId ManualTimerSource::start(std::chrono::milliseconds delay,
                                              std::function<void()> fire) {
    const TimerId id = m_nextId++;
    // A negative delay counts as zero, so no timer falls due before the current time.
    const qint64 due = m_now + std::max<qint64>(0, delay.count());
    m_pending.emplace(std::pair{due, id}, Pending{id, std::move(fire)});
    return id;
}

void ManualTimerSource::cancel(TimerId id) {
    // Removal scans every entry, because the map is keyed by due time. An unknown id matches
    // nothing.
    std::erase_if(m_pending, [id](const auto& entry) { return entry.second.id == id; });
}

void ManualTimerSource::advance(std::chrono::milliseconds by) {
    const qint64 end = m_now + std::max<qint64>(0, by.count());
    // The first entry is checked again on each pass, so timers that callbacks start within the
    // window fire too.
    while (!m_pending.empty() && m_pending.begin()->first.first <= end) {
        // The timer is taken out before it fires, so a callback that cancels its own id finds
        // nothing.
        auto next = m_pending.extract(m_pending.begin());
        m_now = next.key().first;
        next.mapped().fire();
    }
    m_now = end;
}

std::optional<std::chrono::milliseconds> ManualTimerSource::timeUntilNext() const {
    if (m_pending.empty())
        return std::nullopt;
    return std::chrono::milliseconds(m_pending.begin()->first.first - m_now);
}

} // namespace tavro::net
