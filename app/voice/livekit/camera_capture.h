#pragma once

#include "voice/media_room.h"

#include <QCamera>
#include <QImage>
#include <QMediaCaptureSession>
#include <QObject>
#include <QVideoSink>
#include <memory>

namespace tavro::voice::livekit {

// The system's default camera, at the wanted size and rate where the device
// offers it (else the nearest it has), as RGBA pictures.
class CameraCapture : public QObject {
    Q_OBJECT
public:
    CameraCapture(QSize size, int frameRate, QObject* parent = nullptr);
    ~CameraCapture() override;

    MediaResult start();
    QSize size() const { return size_; }

signals:
    void picture(const QVideoFrame& frame, const QImage& rgba);

private:
    QSize size_;
    int frameRate_;
    std::unique_ptr<QCamera> camera_;
    QMediaCaptureSession session_;
    QVideoSink sink_;
};

} // namespace tavro::voice::livekit
