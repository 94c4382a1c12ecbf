#pragma once

#include "core_library.h"
#include "voice/media_room.h"

#include <QList>
#include <QPointer>
#include <QVideoFrame>

namespace tavro::voice::livekit {

// A track of a LiveKit room: a remote track whose audio or pictures come
// from a stream the core opens for it, or a local track fed by our capture.
// Drops its handles when deleted.
class LiveKitTrack : public MediaTrack {
    Q_OBJECT
public:
    LiveKitTrack(TrackKind kind, TrackSource source, quint64 handle, const QString& sid,
                 QObject* parent);
    ~LiveKitTrack() override;

    quint64 handle() const { return handle_; }
    QString sid() const { return sid_; }

    // Remote tracks: opens the core's stream of decoded audio (48 kHz, one
    // channel) or RGBA pictures. False when the core refused.
    bool openStream();

    PlaybackElement* attach(QObject* parent) override;
    QList<PlaybackElement*> detach() override;
    void attachVideo(QVideoSink* sink) override;
    void detachVideo(QVideoSink* sink) override;

    // Local tracks: what our capture produced.
    void showPicture(const QVideoFrame& frame);
    void sendSamples(const QList<float>& samples, int sampleRate) {
        emit audioSamples(samples, sampleRate);
    }

signals:
    // Audio: the block as 16-bit samples, one channel, for playback.
    void pcm(const QByteArray& samples, int sampleRate);

private:
    void onEvent(const Event& event);

    quint64 handle_;
    QString sid_;
    quint64 stream_ = 0;
    QList<QPointer<PlaybackElement>> elements_;
    QList<QPointer<QVideoSink>> sinks_;
    QVideoFrame last_;
};

} // namespace tavro::voice::livekit
