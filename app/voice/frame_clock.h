#pragma once

#include <QObject>
#include <QTimer>

namespace tavro::voice {

// Display frames for work done once per frame (the speaking detectors). The
// base class ticks only when told, for tests; TimerFrameClock ticks at the
// primary screen's refresh rate while active.
class FrameClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void setActive(bool active) { active_ = active; }
    bool active() const { return active_; }
    void tick() { emit frame(); }

signals:
    void frame();

private:
    bool active_ = false;
};

class TimerFrameClock : public FrameClock {
    Q_OBJECT
public:
    explicit TimerFrameClock(QObject* parent = nullptr);
    void setActive(bool active) override;

private:
    QTimer timer_;
};

} // namespace tavro::voice
