/*
 * Backs each timer with a single-shot QTimer parented to m_owner and tracked by id in m_timers.
 * Firing or cancelling removes the entry and schedules the QTimer for deletion, so each id is
 * acted on once.
 */
#include "net/time/qt_timer_source.h"

#include <QDateTime>
#include <QTimer>

namespace tavro::net {

QtTimerSource::QtTimerSource() = default;
QtTimerSource::~QtTimerSource() = default; // m_owner deletes the pending timers

TimerSource::TimerId QtTimerSource::start(std::chrono::milliseconds delay,
                                          std::function<void()> fire) {
    const TimerId id = m_nextId++;
    auto* timer = new QTimer(&m_owner);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // With m_owner as context, the connection goes away with the source, so the lambda cannot run
    // after it is destroyed.
    QObject::connect(timer, &QTimer::timeout, &m_owner, [this, id, fire = std::move(fire)] {
        if (auto it = m_timers.find(id); it != m_timers.end()) {
            // deleteLater, because this runs inside the timer's own timeout signal.
            it->second->deleteLater();
            m_timers.erase(it);
        }
        // The entry is removed before fire runs, so cancelling this id from inside fire is
        // ignored.
        fire();
    });
    m_timers.emplace(id, timer);
    timer->start(delay);
    return id;
}

void QtTimerSource::cancel(TimerId id) {
    if (auto it = m_timers.find(id); it != m_timers.end()) {
        it->second->stop();
        it->second->deleteLater();
        m_timers.erase(it);
    }
}

qint64 QtTimerSource::nowMSecsSinceEpoch() const {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace tavro::net
