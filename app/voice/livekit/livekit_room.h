#pragma once

#include "core_library.h"
#include "voice/media_room.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <map>
#include <memory>

namespace tavro::voice::livekit {

class CameraCapture;
class LiveKitTrack;
class MicrophoneCapture;

// A media room of LiveKit's client core. Local audio is captured with Qt
// Multimedia and handed to the core as 16-bit samples; remote audio comes
// back decoded, one stream per track, and plays through the track's
// playback elements. The camera is captured with Qt Multimedia, the screen
// grabbed from the display server; every
// picture of a remote video track is converted to RGBA by the core.
class LiveKitRoom : public MediaRoom {
    Q_OBJECT
public:
    explicit LiveKitRoom(const RoomOptions& options, QObject* parent = nullptr);
    ~LiveKitRoom() override;

    QString localIdentity() const override { return localIdentity_; }
    void connectToRoom(const QUrl& url, const QString& token, bool autoSubscribe,
                       MediaDone done) override;
    void setMicrophoneEnabled(bool enabled, MediaDone done) override;
    void setCameraEnabled(bool enabled, MediaDone done) override;
    void setScreenShareEnabled(bool enabled, MediaDone done) override;
    MediaTrack* localTrack(TrackSource source) const override;
    QList<RemoteParticipant> remoteParticipants() const override;
    void disconnectFromRoom() override;

private:
    struct Publication {
        quint64 handle = 0;
        QString sid;
        TrackKind kind = TrackKind::Audio;
        TrackSource source = TrackSource::Unknown;
        bool muted = false;
    };
    struct Remote {
        quint64 handle = 0;
        QString name;
        QHash<QString, Publication> publications;      // by sid
        QHash<QString, QPointer<LiveKitTrack>> tracks; // subscribed, by sid
    };
    // A local track with what feeds it.
    struct Local {
        quint64 sourceHandle = 0;
        QPointer<LiveKitTrack> track;
        Publication publication;
        std::unique_ptr<MicrophoneCapture> microphone;
        // The camera's or the screen's capture.
        std::unique_ptr<QObject> video;
    };

    void onEvent(const Event& event);
    void onConnected(const ::livekit::proto::ConnectCallback& callback);
    void onRoomEvent(const ::livekit::proto::RoomEvent& event);
    void addRemote(const ::livekit::proto::OwnedParticipant& participant);
    RemoteParticipant describe(const QString& identity) const;
    Remote* remote(const QString& identity);
    // The kind of the publication with that sid, local or remote.
    std::optional<TrackKind> kindOf(const QString& identity, const QString& sid) const;

    void publishMicrophone(MediaDone done);
    void publishCamera(MediaDone done);
    void publishScreen(MediaDone done);
    // Publishes a started capture's pictures as a video track of `source`.
    template <class Capture>
    void publishVideo(TrackSource source, std::unique_ptr<Capture> capture, MediaDone done);
    void publish(TrackSource source, std::unique_ptr<Local> local, MediaDone done);
    void unpublish(TrackSource source, MediaDone done);
    void sendAudio(const QByteArray& samples);
    void closed();
    void dropEverything();
    void later(MediaDone done, const MediaResult& result);

    CoreLibrary& core_;
    RoomOptions options_;
    quint64 room_ = 0;
    quint64 localParticipant_ = 0;
    QString localIdentity_;
    quint64 connectAsync_ = 0;
    MediaDone connectDone_;
    quint64 disconnectAsync_ = 0;
    bool leaving_ = false;
    bool open_ = false;

    QStringList order_; // remote identities as they became known
    QHash<QString, Remote> remotes_;
    std::map<TrackSource, std::unique_ptr<Local>> locals_;
    bool microphoneMuted_ = false;
    QHash<quint64, std::pair<TrackSource, MediaDone>> publishing_;
    QHash<quint64, MediaDone> unpublishing_;
    QHash<quint64, QByteArray> capturing_; // audio blocks the core still reads
};

// The media library of the program: LiveKit's client core.
class LiveKitMediaClient : public MediaClient {
public:
    MediaResult load() override;
    std::unique_ptr<MediaRoom> createRoom(const RoomOptions& options) override;
};

} // namespace tavro::voice::livekit
