#pragma once

// A media library without a media server, for the session's tests and the
// voice stage's view tests: rooms connect (or fail) on the next turn of the
// event loop, remote participants and tracks appear when a test says so,
// video tracks show a plain colour, and speaking participants send a tone.

#include "net/gateway/gateway_message.h"
#include "voice/frame_clock.h"
#include "voice/media_room.h"
#include "voice/voice_services.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVideoFrame>
#include <memory>
#include <optional>

namespace tavro::voice::testing {

class FakeTrack : public MediaTrack {
    Q_OBJECT
public:
    FakeTrack(TrackKind kind, TrackSource source, QObject* parent);

    PlaybackElement* attach(QObject* parent) override;
    QList<PlaybackElement*> detach() override;
    void attachVideo(QVideoSink* sink) override;
    void detachVideo(QVideoSink* sink) override;

    QList<PlaybackElement*> elements() const;
    QList<QVideoSink*> sinks() const;
    // Video: the colour every picture of the track has.
    void setColor(const QColor& color);
    // Audio: the track sends a loud tone on every display frame (the fake
    // client's clock), or nothing.
    bool toneOn = false;
    void sendFrame();

private:
    QVideoFrame picture() const;

    QColor color_{Qt::darkCyan};
    QList<QPointer<PlaybackElement>> elements_;
    QList<QPointer<QVideoSink>> sinks_;
};

// One room. The outcomes of its calls are set before the call, usually by
// FakeMediaClient::prepare for every room it makes.
class FakeMediaRoom : public MediaRoom {
    Q_OBJECT
public:
    explicit FakeMediaRoom(const RoomOptions& options, QObject* parent = nullptr);
    ~FakeMediaRoom() override;

    // --- script ---
    QString identity = QStringLiteral("u1"); // what the token gives
    bool identityKnownEarly = false;         // known before connect
    std::optional<QString> connectError;     // set: connect fails with it
    std::optional<QString> micError, cameraError, screenError;
    QList<RemoteParticipant> present; // already in the room at connect
    // Set: connect completes only when finishConnect() is called.
    bool holdConnect = false;
    void finishConnect();

    // --- what happened ---
    RoomOptions options;
    QUrl url;
    QString token;
    bool autoSubscribe = false;
    QStringList calls; // "connect", "mic:true", "camera:false", "screen:true", "disconnect"
    QStringList* log = nullptr; // also gets every call, outliving the room
    bool connected = false;

    // --- MediaRoom ---
    QString localIdentity() const override;
    void connectToRoom(const QUrl& url, const QString& token, bool autoSubscribe,
                       MediaDone done) override;
    void setMicrophoneEnabled(bool enabled, MediaDone done) override;
    void setCameraEnabled(bool enabled, MediaDone done) override;
    void setScreenShareEnabled(bool enabled, MediaDone done) override;
    MediaTrack* localTrack(TrackSource source) const override;
    QList<RemoteParticipant> remoteParticipants() const override { return present; }
    void disconnectFromRoom() override;

    // --- the media server's side ---
    FakeTrack* newTrack(TrackKind kind, TrackSource source);
    void addParticipant(const QString& identity, const QString& name, bool microphone = true);
    void removeParticipant(const QString& identity);
    // Subscribes a new track of that participant and reports it.
    FakeTrack* subscribe(const QString& identity, TrackKind kind, TrackSource source);
    void unsubscribe(FakeTrack* track, const QString& identity);
    void mute(const QString& identity, TrackKind kind, bool muted);
    // The media server drops the connection.
    void drop();
    // All tracks of the room, local and remote, still in existence.
    QList<FakeTrack*> tracks() const;

private:
    void later(MediaDone done, const std::optional<QString>& error);
    void record(const QString& call);

    MediaDone pendingConnect_;
    void setLocal(TrackSource source, bool on);

    bool localKnown_ = false;
    QList<QPointer<FakeTrack>> local_;
};

// The library and the controls a view test reaches from QML (register it
// under a name of the test's choice). Rooms made by the client are kept in
// rooms(); the invokables act on the newest one.
class FakeMediaClient : public QObject, public MediaClient {
    Q_OBJECT
public:
    explicit FakeMediaClient(FrameClock& frames, QObject* parent = nullptr);

    // --- MediaClient ---
    MediaResult load() override;
    std::unique_ptr<MediaRoom> createRoom(const RoomOptions& options) override;

    std::optional<QString> loadError;
    int loads = 0;
    // Runs on every room right after it is made, before the session uses it.
    std::function<void(FakeMediaRoom&)> prepare;
    QList<QPointer<FakeMediaRoom>> rooms;
    QStringList log; // the calls of every room made, in order
    FakeMediaRoom* room() const;

    // --- QML controls ---
    Q_INVOKABLE void failNextConnect(const QString& error);
    Q_INVOKABLE void failNextScreenShare(const QString& error);
    // The next room's connect stays pending (the stage stays "connecting").
    Q_INVOKABLE void holdNextConnect();
    Q_INVOKABLE void setIdentity(const QString& identity);
    Q_INVOKABLE void addParticipant(const QString& identity, const QString& name,
                                    bool microphone = true);
    Q_INVOKABLE void removeParticipant(const QString& identity);
    Q_INVOKABLE void setMuted(const QString& identity, bool muted);
    // Starts or stops a participant's camera or screen ("camera" or "screen").
    Q_INVOKABLE void setVideo(const QString& identity, const QString& source, bool on);
    // The participant's microphone track sends a tone (or stops).
    Q_INVOKABLE void setSpeaking(const QString& identity, bool speaking);
    Q_INVOKABLE void dropConnection();
    // The calls of every room made so far ("connect", "disconnect" …).
    Q_INVOKABLE QStringList calls() const { return log; }

private:
    FrameClock& frames_;
    std::optional<QString> nextConnectError_, nextScreenError_;
    bool holdNextConnect_ = false;
    QString nextIdentity_;
};

// The services of a test: a fake media library, a frame clock ticked by the
// test, an instant token service and a recording gateway and router.
class VoiceTestKit {
public:
    VoiceTestKit(state::SessionStore& session, state::WorkspaceStore& workspace);

    FrameClock frames;
    FakeMediaClient media{frames};
    // Set: the token request fails with this text.
    std::optional<QString> tokenError;
    QStringList tokenRequests; // "room/username"
    QList<net::GatewayMessage> sent;
    QStringList navigations;
    // What services is built from; a test may build other services from it.
    VoiceServices::Parts parts;
    std::unique_ptr<VoiceServices> services;

    // The sent messages as "OP {json}".
    QStringList sentFrames() const;
};

// What a QML test reads and drives of a kit besides the fake media.
class VoiceKitControl : public QObject {
    Q_OBJECT
public:
    explicit VoiceKitControl(VoiceTestKit& kit, QObject* parent = nullptr)
        : QObject(parent)
        , kit_(kit) {}
    Q_INVOKABLE QStringList sentFrames() const { return kit_.sentFrames(); }
    Q_INVOKABLE QStringList navigations() const { return kit_.navigations; }
    // Ticks the display-frame clock that many times.
    Q_INVOKABLE void tick(int frames);
    // The next token requests fail with this text ("" to succeed again).
    Q_INVOKABLE void failTokens(const QString& text);
    // Forgets the messages sent and the navigations.
    Q_INVOKABLE void clear();

private:
    VoiceTestKit& kit_;
};

// Registers the QML module "VoiceTest" 1.0 with the kit's fake media as the
// singleton FakeMedia and its control as Kit. The control lives as long as
// the kit's media.
void registerVoiceTestQml(VoiceTestKit& kit);

} // namespace tavro::voice::testing
