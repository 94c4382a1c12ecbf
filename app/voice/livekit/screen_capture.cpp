#include "screen_capture.h"

#include "voice/video_frames.h"

#include <QGuiApplication>
#include <QPixmap>
#include <algorithm>

namespace tavro::voice::livekit {

namespace {
// Grabbing a whole screen costs a copy of it from the display server; more
// than this many a second only loads the machine.
constexpr int maxGrabsPerSecond = 15;
} // namespace

ScreenCapture::ScreenCapture(int frameRate, QObject* parent)
    : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1000 / std::clamp(frameRate, 1, maxGrabsPerSecond));
    connect(&timer_, &QTimer::timeout, this, [this] {
        const QImage rgba = grab();
        // A screen unplugged or resized mid-share: its pictures stop or
        // come in the size the stream was opened with.
        if (rgba.isNull()) return;
        const QImage sized = rgba.size() == size_
                                 ? rgba
                                 : rgba.scaled(size_).convertToFormat(QImage::Format_RGBA8888);
        emit picture(imageVideoFrame(sized), sized);
    });
}

QImage ScreenCapture::grab() const {
    if (!screen_) return {};
    const QImage image = screen_->grabWindow(0).toImage();
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGBA8888);
}

MediaResult ScreenCapture::start() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return MediaResult::failure(
            QStringLiteral("Screen sharing needs an X11 desktop here (display server: %1)")
                .arg(QGuiApplication::platformName()));
    screen_ = QGuiApplication::primaryScreen();
    const QImage first = grab();
    if (first.isNull())
        return MediaResult::failure(QStringLiteral("The screen could not be captured"));
    size_ = first.size();
    timer_.start();
    return MediaResult::success();
}

} // namespace tavro::voice::livekit
