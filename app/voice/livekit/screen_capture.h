#pragma once

#include "voice/media_room.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVideoFrame>

namespace tavro::voice::livekit {

// The whole primary screen, grabbed from the display server at a steady
// rate, as RGBA pictures: what sharing the screen sends on an X11 desktop,
// which has no picker to choose a window with. A display server that keeps
// its screen from clients (Wayland) gives nothing, and start() says so.
class ScreenCapture : public QObject {
    Q_OBJECT
public:
    explicit ScreenCapture(int frameRate, QObject* parent = nullptr);

    MediaResult start();
    QSize size() const { return size_; }

signals:
    void picture(const QVideoFrame& frame, const QImage& rgba);

private:
    QImage grab() const;

    QPointer<QScreen> screen_;
    QSize size_;
    QTimer timer_;
};

} // namespace tavro::voice::livekit
