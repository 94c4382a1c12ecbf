/*
 * Defines the handle's constructor, which only stores a reference, so the timer source must
 * outlive the handle.
 */
#include "ui/timer_source_handle.h"

namespace tavro::ui {

TimerSourceHandle::TimerSourceHandle(net::TimerSource& source, QObject* parent)
    : QObject(parent)
    , source_(source) {}

} // namespace tavro::ui
