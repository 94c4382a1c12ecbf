#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QVideoSink;

namespace tavro::voice {

enum class TrackKind { Audio, Video };
enum class TrackSource { Unknown, Camera, Microphone, ScreenShare, ScreenShareAudio };

// How a media call ended. A failure may carry no message; the session then
// shows its own text.
struct MediaResult {
    bool ok = true;
    QString error;

    static MediaResult success() { return {}; }
    static MediaResult failure(const QString& error) { return {false, error}; }
};
using MediaDone = std::function<void(const MediaResult&)>;

// One hidden audio output playing one remote audio track: created by the
// track's attach(), found again by the session for deafen and teardown. The
// element plays until it is deleted or its track detaches it.
class MediaTrack;
class PlaybackElement : public QObject {
    Q_OBJECT
public:
    PlaybackElement(MediaTrack* track, QObject* parent);

    // The track it plays; null once the track is gone.
    MediaTrack* track() const;
    bool muted() const { return muted_; }
    void setMuted(bool muted);

signals:
    void mutedChanged(bool muted);

private:
    QPointer<MediaTrack> track_;
    bool muted_ = false;
};

// A track of the room: the local microphone, camera and screen, or a remote
// participant's subscribed track. Owned by its room; it goes away with the
// room or when it is unsubscribed, so holders keep it in a QPointer.
class MediaTrack : public QObject {
    Q_OBJECT
public:
    MediaTrack(TrackKind kind, TrackSource source, QObject* parent = nullptr)
        : QObject(parent)
        , kind_(kind)
        , source_(source) {}

    TrackKind kind() const { return kind_; }
    TrackSource source() const { return source_; }

    // Audio: a new playback element bound to this track, owned by parent.
    virtual PlaybackElement* attach(QObject* parent) = 0;
    // Unbinds the track from all its playback elements and returns them.
    virtual QList<PlaybackElement*> detach() = 0;
    // Video: the track's pictures go to the sink until it is detached.
    virtual void attachVideo(QVideoSink* sink) = 0;
    virtual void detachVideo(QVideoSink* sink) = 0;
    // Audio: whether the track has an underlying stream whose samples arrive
    // through audioSamples (a speaking detector can be built on it).
    virtual bool hasAudioStream() const { return kind_ == TrackKind::Audio; }
    // Whether its publication was muted when the track was subscribed; later
    // changes come as the room's trackMuted and trackUnmuted.
    bool publishedMuted() const { return publishedMuted_; }
    void setPublishedMuted(bool muted) { publishedMuted_ = muted; }

signals:
    // Audio tracks: the next block of samples, mixed down to one channel,
    // in [-1, 1].
    void audioSamples(const QList<float>& samples, int sampleRate);

private:
    TrackKind kind_;
    TrackSource source_;
    bool publishedMuted_ = false;
};

// A participant of the room other than the local one, as the room reports it.
struct RemoteParticipant {
    QString identity;
    QString name; // empty when the room reports none
    bool microphoneEnabled = false;
    bool cameraEnabled = false;
    // The tracks already subscribed: audio, and camera or screen video.
    QList<MediaTrack*> audioTracks;
    QList<MediaTrack*> videoTracks;
};

// How a room is created: received quality is never adapted to the size of
// what shows it and published layers are never paused (adaptive stream and
// dynacast off); cameras and screens are captured at the given size and rate,
// screens with their sound.
struct RoomOptions {
    bool adaptiveStream = false;
    bool dynacast = false;
    QSize videoResolution{1920, 1080};
    int videoFrameRate = 60;
    QSize screenResolution{1920, 1080};
    int screenFrameRate = 60;
    bool screenAudio = true;
};

// One media room of the LiveKit protocol. Completions and events arrive on
// the thread that created the room, never from inside the call that starts
// them; none arrives once the room is deleted.
class MediaRoom : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The identity the access token gave; empty until connect() succeeded.
    virtual QString localIdentity() const = 0;
    // (connect and disconnect of the media client.) Joins the room at url with the token. With
    // autoSubscribe every remote track is subscribed without further calls.
    virtual void connectToRoom(const QUrl& url, const QString& token, bool autoSubscribe,
                               MediaDone done) = 0;
    // Publishes the microphone on first use; afterwards mutes or unmutes it.
    virtual void setMicrophoneEnabled(bool enabled, MediaDone done) = 0;
    // Publishes or unpublishes the camera with the room's video options.
    virtual void setCameraEnabled(bool enabled, MediaDone done) = 0;
    // Asks the user which screen or window to share (with its sound) and
    // publishes it, or unpublishes it. A cancelled choice is a failure.
    virtual void setScreenShareEnabled(bool enabled, MediaDone done) = 0;
    // The track of the local publication of that source, if published.
    virtual MediaTrack* localTrack(TrackSource source) const = 0;
    // The participants already in the room.
    virtual QList<RemoteParticipant> remoteParticipants() const = 0;
    // Leaves the room; disconnected() follows.
    virtual void disconnectFromRoom() = 0;

signals:
    void participantConnected(const tavro::voice::RemoteParticipant& participant);
    void participantDisconnected(const QString& identity);
    void trackSubscribed(tavro::voice::MediaTrack* track, const QString& identity);
    void trackUnsubscribed(tavro::voice::MediaTrack* track, const QString& identity);
    // A publication of that kind was muted or unmuted (local or remote).
    void trackMuted(tavro::voice::TrackKind kind, const QString& identity);
    void trackUnmuted(tavro::voice::TrackKind kind, const QString& identity);
    // The room is closed: after disconnect(), a failed connect or a drop.
    void disconnected();
};

// The media library: loaded when a join first needs it, then kept.
class MediaClient {
public:
    virtual ~MediaClient() = default;
    // Loads the library once; later calls answer the first outcome.
    virtual MediaResult load() = 0;
    virtual std::unique_ptr<MediaRoom> createRoom(const RoomOptions& options) = 0;
};

} // namespace tavro::voice

Q_DECLARE_METATYPE(tavro::voice::RemoteParticipant)
