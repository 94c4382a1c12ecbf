#pragma once

#include <QObject>
#include <QTimer>

namespace tavro::voice {

// Display frames for work done once per frame (the speaking detectors). It
// runs while anyone holds it. The base class ticks only when told, for
// tests; TimerFrameClock ticks at the primary screen's refresh rate.
class FrameClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void hold() {
        if (holders_++ == 0) setActive(true);
    }
    void release() {
        if (holders_ > 0 && --holders_ == 0) setActive(false);
    }
    bool active() const { return holders_ > 0; }
    void tick() { emit frame(); }

signals:
    void frame();

protected:
    virtual void setActive(bool) {}

private:
    int holders_ = 0;
};

class TimerFrameClock : public FrameClock {
    Q_OBJECT
public:
    explicit TimerFrameClock(QObject* parent = nullptr);

protected:
    void setActive(bool active) override;

private:
    QTimer timer_;
};

} // namespace tavro::voice
