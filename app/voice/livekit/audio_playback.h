#pragma once

#include "voice/media_room.h"

#include <QAudioSink>
#include <QPointer>
#include <memory>

namespace tavro::voice::livekit {

class LiveKitTrack;

// A playback element on the system's default output: plays the track's
// audio, silent while muted. Without an output device it stays silent.
class AudioPlayback : public PlaybackElement {
    Q_OBJECT
public:
    AudioPlayback(LiveKitTrack* track, QObject* parent);
    ~AudioPlayback() override;

    // Stops playing the track (the element stays until deleted).
    void unbind();
    // An output stream is open on the sound server.
    bool playing() const { return output_ != nullptr; }
    qreal volume() const { return sink_ ? sink_->volume() : 0.0; }

private:
    void play(const QByteArray& samples, int sampleRate);

    QMetaObject::Connection binding_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* output_ = nullptr;
    int sampleRate_ = 0;
};

} // namespace tavro::voice::livekit
