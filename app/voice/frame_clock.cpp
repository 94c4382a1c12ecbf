/*
 * Drives FrameClock ticks from a precise QTimer whose interval follows the primary screen's
 * refresh rate, read again each time the clock turns on.
 */
#include "voice/frame_clock.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace tavro::voice {

TimerFrameClock::TimerFrameClock(QObject* parent)
    : FrameClock(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FrameClock::tick);
}

void TimerFrameClock::setActive(bool active) {
    if (!active) {
        timer_.stop();
        return;
    }
    // Falls back to 60 Hz when there is no GUI application, no screen or a rate under 1. 60 Hz
    // gives lround(16.67) = 17 ms and 144 Hz gives 7 ms; the interval never goes below 1 ms.
    double rate = 60;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = app->primaryScreen(); screen && screen->refreshRate() >= 1)
            rate = screen->refreshRate();
    timer_.start(std::max(1, int(std::lround(1000.0 / rate))));
}

} // namespace tavro::voice
