#pragma once

#include "voice/media_room.h"
#include "voice/participant_list_model.h"
#include "voice/voice_services.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace tavro::net {
struct Channel;
struct User;
} // namespace tavro::net

namespace tavro::voice {

class SpeakingDetector;

// The controller behind one voice stage: joins the signed-in user to the
// media room of the stage's voice channel, publishes the microphone (and on
// request the camera and the screen), plays the others' audio, keeps the
// participants with their mute, speaking, camera and screen state, and tells
// the gateway when the user joins, leaves, mutes, deafens or shares.
//
// A view creates one per shown stage and sets channelId; removing the view
// (deleting the session) or changing channelId ends the media session without
// telling the gateway. Only leave() sends VOICE_LEAVE.
class VoiceSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavro::voice::VoiceServices* services READ services WRITE setServices NOTIFY
                   servicesChanged)
    // The voice channel of the stage.
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY channelIdChanged)
    // "idle", "connecting", "connected" or "error".
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    // The failure of the last join, shown in phase "error"; "" otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(bool cameraOn READ cameraOn NOTIFY cameraOnChanged)
    Q_PROPERTY(bool deafened READ deafened NOTIFY deafenedChanged)
    Q_PROPERTY(bool sharing READ sharing NOTIFY sharingChanged)
    // The stage participants in their order: the local one first, then the
    // others as they became known.
    Q_PROPERTY(tavro::voice::ParticipantListModel* participants READ participants CONSTANT)
public:
    enum class Phase { Idle, Connecting, Connected, Error };

    static QString connectFailedText() { return QStringLiteral("Failed to connect to voice"); }

    explicit VoiceSession(QObject* parent = nullptr);
    ~VoiceSession() override;

    VoiceServices* services() const { return services_; }
    void setServices(VoiceServices* services);
    QString channelId() const { return channelId_; }
    void setChannelId(const QString& channelId);

    Phase phaseValue() const { return phase_; }
    QString phase() const;
    QString errorText() const { return errorText_; }
    bool muted() const { return muted_; }
    bool cameraOn() const { return cameraOn_; }
    bool deafened() const { return deafened_; }
    bool sharing() const { return sharing_; }
    ParticipantListModel* participants() { return &participants_; }
    const ParticipantListModel& participantList() const { return participants_; }
    // The playback elements now playing, muted exactly while deafened.
    QList<PlaybackElement*> playbackElements() const;
    int speakingDetectorCount() const { return int(detectors_.size()); }

    // In phases "idle" and "error", with a signed-in user and a known
    // channel: joins the channel's media room.
    Q_INVOKABLE void join();
    // Ends the media session, sends VOICE_LEAVE and opens the community's
    // first text channel (or "/").
    Q_INVOKABLE void leave();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void toggleCamera();
    Q_INVOKABLE void toggleDeafen();
    Q_INVOKABLE void toggleScreenShare();
    // The end of the view: ends the media session without telling anyone;
    // the session is idle afterwards.
    Q_INVOKABLE void end();

signals:
    void servicesChanged();
    void channelIdChanged();
    void phaseChanged();
    void errorTextChanged();
    void mutedChanged();
    void cameraOnChanged();
    void deafenedChanged();
    void sharingChanged();

private:
    void connectRoom(quint64 attempt, const net::User& user, const QString& channelId,
                     const QString& token);
    void finishJoin(const QString& channelId);
    void fail(const QString& error);
    void teardown();
    void watch(MediaRoom* room);
    bool isCurrent(const MediaRoom* room) const { return room && room == room_.get(); }

    // Room events.
    void onParticipantConnected(const RemoteParticipant& participant);
    void onTrackSubscribed(MediaTrack* track, const QString& identity);
    void onTrackUnsubscribed(MediaTrack* track, const QString& identity);
    void onDisconnected();

    void addRemote(const RemoteParticipant& participant);
    void play(MediaTrack* track);
    void startDetector(MediaTrack* track, const QString& identity);
    void readDetectors();
    void sendUpdate(const char* field, bool value);

    void setPhase(Phase phase);
    void setErrorText(const QString& text);
    void setFlag(bool& flag, bool value, void (VoiceSession::*changed)());

    QPointer<VoiceServices> services_;
    QString channelId_;
    Phase phase_ = Phase::Idle;
    QString errorText_;
    bool muted_ = false;
    bool cameraOn_ = false;
    bool deafened_ = false;
    bool sharing_ = false;
    ParticipantListModel participants_;
    std::unique_ptr<MediaRoom> room_;
    QString localIdentity_;
    // Every join, teardown and failure starts a new attempt; completions of
    // an older attempt are dropped.
    quint64 attempt_ = 0;
    // The "document" the playback elements hang off.
    QObject playbackRoot_;
    QList<SpeakingDetector*> detectors_;
    QMetaObject::Connection frameConnection_;
};

} // namespace tavro::voice
