#pragma once

#include "voice/media_room.h"

#include <QObject>
#include <QPointer>
#include <QVideoSink>

namespace tavro::voice {

// Shows a video track in a video element: attaches the track to the sink
// (a VideoOutput's videoSink) and detaches it again when the track or the
// sink changes, or when this object goes away.
//
//   VideoOutput { id: out; fillMode: VideoOutput.PreserveAspectCrop }
//   TrackVideo { track: model.videoTrack; sink: out.videoSink }
class TrackVideo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* track READ track WRITE setTrack NOTIFY trackChanged)
    Q_PROPERTY(QVideoSink* sink READ sink WRITE setSink NOTIFY sinkChanged)
public:
    explicit TrackVideo(QObject* parent = nullptr);
    ~TrackVideo() override;

    QObject* track() const { return track_; }
    void setTrack(QObject* track);
    QVideoSink* sink() const { return sink_; }
    void setSink(QVideoSink* sink);

signals:
    void trackChanged();
    void sinkChanged();

private:
    void detach();
    void attach();

    QPointer<MediaTrack> track_;
    QPointer<QVideoSink> sink_;
    // What is attached now.
    QPointer<MediaTrack> attachedTrack_;
    QPointer<QVideoSink> attachedSink_;
};

} // namespace tavro::voice
