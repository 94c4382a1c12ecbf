/*
 * Opens the default camera and picks the device format closest to the wanted size and rate. Frames
 * flow through a capture session into a video sink, and each valid one is emitted with an RGBA
 * copy. start() acquires the camera, and the destructor stops it.
 */
#include "camera_capture.h"

#include <QMediaDevices>
#include <cstdlib>

namespace tavro::voice::livekit {

CameraCapture::CameraCapture(QSize size, int frameRate, QObject* parent)
    : QObject(parent)
    , size_(size)
    , frameRate_(frameRate) {}

CameraCapture::~CameraCapture() {
    if (camera_) camera_->stop();
}

MediaResult CameraCapture::start() {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return MediaResult::failure(QStringLiteral("No camera was found"));
    camera_ = std::make_unique<QCamera>(device);
    // The wanted size at the wanted rate, else the format closest to it.
    QCameraFormat best;
    // -1 means no format has been scored yet; real scores are never negative.
    long bestScore = -1;
    for (const QCameraFormat& f : device.videoFormats()) {
        const long area = long(f.resolution().width()) * f.resolution().height();
        const long sizeGap = std::labs(area - long(size_.width()) * size_.height());
        const long rateGap = std::labs(long(f.maxFrameRate()) - frameRate_);
        // The area gap weighs 100 times the rate gap. Wanting 1280x720 at 30, a 1280x720 format at
        // 15 fps scores 15, while 1920x1080 at 30 fps scores 115200000.
        const long score = sizeGap * 100 + rateGap;
        // Strict less-than keeps the first of formats with equal scores.
        if (bestScore < 0 || score < bestScore) {
            best = f;
            bestScore = score;
        }
    }
    if (!best.isNull()) {
        camera_->setCameraFormat(best);
        // size() then reports the chosen resolution. With no formats listed, the camera keeps its
        // default and size_ stays as requested.
        size_ = best.resolution();
    }
    session_.setCamera(camera_.get());
    session_.setVideoSink(&sink_);
    connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (!frame.isValid()) return;
        emit picture(frame, frame.toImage().convertToFormat(QImage::Format_RGBA8888));
    });
    camera_->start();
    // Only an error reported right after start() fails here; errors arising later are not seen by
    // this call.
    if (camera_->error() != QCamera::NoError) return MediaResult::failure(camera_->errorString());
    return MediaResult::success();
}

} // namespace tavro::voice::livekit
