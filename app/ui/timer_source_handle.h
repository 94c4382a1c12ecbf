#pragma once

#include "net/time/timer_source.h"

#include <QObject>

namespace tavro::ui {

// The client's timer source as an object views can hand to the C++ models
// they create, so that every wait runs on the one (possibly virtual) clock.
class TimerSourceHandle : public QObject {
    Q_OBJECT
public:
    explicit TimerSourceHandle(net::TimerSource& source, QObject* parent = nullptr);

    net::TimerSource& source() const { return source_; }

private:
    net::TimerSource& source_;
};

} // namespace tavro::ui
