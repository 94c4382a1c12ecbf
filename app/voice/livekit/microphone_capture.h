#pragma once

#include "voice/media_room.h"

#include <QAudioSource>
#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

namespace tavro::voice::livekit {

// The system's default microphone as 16-bit samples, 48 kHz, one channel,
// in blocks of 10 ms.
class MicrophoneCapture : public QObject {
    Q_OBJECT
public:
    static constexpr int sampleRate = 48000;
    static constexpr int blockSamples = sampleRate / 100;

    explicit MicrophoneCapture(QObject* parent = nullptr);
    ~MicrophoneCapture() override;

    // Opens the device; fails with a text when there is none or it refuses.
    MediaResult start();

signals:
    void block(const QByteArray& samples);

private:
    void read();

    std::unique_ptr<QAudioSource> source_;
    QIODevice* input_ = nullptr;
    QByteArray pending_;
};

} // namespace tavro::voice::livekit
