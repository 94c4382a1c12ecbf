/*
 * Drives one voice stage through idle, connecting, connected and error: join checks the user and
 * channel, loads the media library and requests a token, connectRoom creates and connects the room
 * and enables the microphone, and finishJoin lists the people already there and sends VOICE_JOIN.
 * Each asynchronous step carries the attempt number and room it started with, and drops its result
 * once either is stale. Room signals feed the participant model and playback elements, and a frame
 * clock, held while detectors exist, polls speaking detectors. teardown releases everything, and
 * end, leave, fail, disconnects and destruction all go through it.
 */
#include "voice/voice_session.h"

#include "net/api/api_call.h"
#include "net/gateway/gateway_message.h"
#include "state/session_store.h"
#include "state/workspace_store.h"
#include "voice/speaking_detector.h"

#include <QtDebug>

namespace tavro::voice {

namespace {

// Linear search by id; null when nothing matches, which join treats as an unknown channel and
// afterLeave as a reason to go to "/".
const net::Channel* findChannel(const state::WorkspaceStore& workspace, const QString& id) {
    for (const net::Channel& channel : workspace.channels())
        if (channel.id == id) return &channel;
    return nullptr;
}

// Where a leave goes: the community's first text channel, else "/".
QString afterLeave(const state::WorkspaceStore& workspace, const QString& channelId) {
    // The first text channel in workspace order within the left channel's community wins: voice
    // channel v1 in community c7, with text channels t3 then t5, gives "/channels/c7/t3".
    const net::Channel* channel = findChannel(workspace, channelId);
    if (!channel) return QStringLiteral("/");
    for (const net::Channel& c : workspace.channels())
        if (c.communityId == channel->communityId && c.type == net::ChannelType::Text)
            return QStringLiteral("/channels/%1/%2").arg(c.communityId, c.id);
    return QStringLiteral("/");
}

// An empty name falls back to the identity and a disabled microphone counts as muted; video state
// is left to the caller and to track events.
StageParticipant remoteEntry(const RemoteParticipant& p) {
    StageParticipant entry;
    entry.identity = p.identity;
    entry.name = p.name.isEmpty() ? p.identity : p.name;
    entry.isMuted = !p.microphoneEnabled;
    return entry;
}

} // namespace

// Starts with the latest services still alive; a QML binding to services may replace them.
VoiceSession::VoiceSession(QObject* parent)
    : QObject(parent)
    , services_(VoiceServices::defaultServices()) {}

VoiceSession::~VoiceSession() {
    // Releases the room and the frame clock hold but sends nothing to the gateway.
    teardown();
}

void VoiceSession::setServices(VoiceServices* services) {
    if (services_ == services) return;
    // end() runs teardown while the old services are still set, so the frame clock hold is
    // released on the clock that took it.
    end();
    services_ = services;
    emit servicesChanged();
}

void VoiceSession::setChannelId(const QString& channelId) {
    if (channelId_ == channelId) return;
    // Shown for another channel: the end of the view for the previous one.
    end();
    channelId_ = channelId;
    emit channelIdChanged();
}

QString VoiceSession::phase() const {
    switch (phase_) {
    case Phase::Idle:
        return QStringLiteral("idle");
    case Phase::Connecting:
        return QStringLiteral("connecting");
    case Phase::Connected:
        return QStringLiteral("connected");
    case Phase::Error:
        return QStringLiteral("error");
    }
    return {};
}

QList<PlaybackElement*> VoiceSession::playbackElements() const {
    return playbackRoot_.findChildren<PlaybackElement*>(Qt::FindDirectChildrenOnly);
}

void VoiceSession::join() {
    // A join already connecting or connected is ignored; after an error a retry is allowed.
    if (phase_ != Phase::Idle && phase_ != Phase::Error) return;
    if (!services_) return;
    const std::optional<net::User>& user = services_->session().user();
    // Without a signed-in user or a known channel, join returns silently and the phase stays as it
    // was.
    if (!user || !findChannel(services_->workspace(), channelId_)) return;

    // Bumping the counter makes any still pending callback of an earlier attempt drop its result.
    const quint64 attempt = ++attempt_;
    setPhase(Phase::Connecting);
    setErrorText({});

    const MediaResult loaded = services_->media().load();
    // A load failure ends the attempt before any token is requested.
    if (!loaded.ok) return fail(loaded.error);

    // Captured by value; a later setChannelId ends the attempt through end(), so these callbacks
    // never act on the new id.
    const QString channelId = channelId_;
    net::ApiCall* call = services_->requestToken(channelId, user->displayName);
    // The user is copied into the callback, so it does not read the store's user at the time it
    // runs.
    call->then(this, [this, attempt, user = *user, channelId](const net::ApiResult& result) {
        if (attempt != attempt_) return;
        if (!result.ok) return fail(result.error);
        // The token request's value is the token text.
        connectRoom(attempt, user, channelId, result.value.toString());
    });
}

void VoiceSession::connectRoom(quint64 attempt, const net::User& user, const QString& channelId,
                               const QString& token) {
    // From here on isCurrent accepts only this room.
    room_ = services_->media().createRoom(RoomOptions{});
    MediaRoom* room = room_.get();

    // The local entry is keyed by the room's identity if already known, otherwise provisionally by
    // the display name.
    localIdentity_ = room->localIdentity().isEmpty() ? user.displayName : room->localIdentity();
    StageParticipant local;
    local.identity = localIdentity_;
    local.name = user.displayName;
    local.isLocal = true;
    local.avatarUrl = user.avatarUrl;
    // The list is reset to the local user alone, which keeps the local entry first.
    participants_.reset({local});

    // Handlers are connected before connectToRoom so reports emitted while connecting reach them.
    watch(room);
    room->connectToRoom(services_->mediaOrigin(), token, true,
                        [this, attempt, room, channelId](const MediaResult& connected) {
                            // Dropped when a teardown or a newer join happened meanwhile.
                            if (attempt != attempt_ || !isCurrent(room)) return;
                            if (!connected.ok) return fail(connected.error);
                            const QString identity = room->localIdentity();
                            // When the connected identity differs from the provisional key, the
                            // entry is rekeyed so later mute and speaking updates find it.
                            if (!identity.isEmpty() && identity != localIdentity_) {
                                participants_.rekey(localIdentity_, identity);
                                localIdentity_ = identity;
                            }
                            // The microphone is enabled before VOICE_JOIN, so a failing microphone
                            // fails the whole join.
                            room->setMicrophoneEnabled(
                                true, [this, attempt, room, channelId](const MediaResult& mic) {
                                    if (attempt != attempt_ || !isCurrent(room)) return;
                                    if (!mic.ok) return fail(mic.error);
                                    finishJoin(channelId);
                                });
                        });
}

void VoiceSession::finishJoin(const QString& channelId) {
    // Speaking detection runs only for a microphone track that has an audio stream.
    MediaTrack* mic = room_->localTrack(TrackSource::Microphone);
    if (mic && mic->hasAudioStream()) startDetector(mic, localIdentity_);

    // People already in the room are added after the local entry.
    for (const RemoteParticipant& p : room_->remoteParticipants())
        addRemote(p);

    // VOICE_JOIN goes out only after the room and the microphone both succeeded.
    services_->send({QStringLiteral("VOICE_JOIN"), QJsonObject{{"channelId", channelId}}});
    setPhase(Phase::Connected);
}

// A participant who was in the room before the join. Tracks subscribed
// before this point keep playing once (no second playback element), and
// camera or screen tracks subscribed before the entry existed show at once.
void VoiceSession::addRemote(const RemoteParticipant& p) {
    // hasVideo comes from the camera flag; the video track itself is filled in by
    // onTrackSubscribed below.
    StageParticipant entry = remoteEntry(p);
    entry.hasVideo = p.cameraEnabled;
    participants_.set(entry);
    for (MediaTrack* track : p.audioTracks) {
        // Null audio tracks are skipped.
        if (!track) continue;
        play(track);
        startDetector(track, p.identity);
    }
    for (MediaTrack* track : p.videoTracks)
        onTrackSubscribed(track, p.identity);
}

void VoiceSession::fail(const QString& error) {
    qWarning().noquote() << "Voice error:" << error;
    // The room of a join that failed after connecting is closed too: nothing
    // plays behind the join screen, and a second join opens the only room.
    teardown();
    // An empty error from the media layer is shown as the generic connect failure text.
    setErrorText(error.isEmpty() ? connectFailedText() : error);
    setPhase(Phase::Error);
}

void VoiceSession::watch(MediaRoom* room) {
    // Each handler captures its room and checks isCurrent, so signals of a room that is no longer
    // room_ change nothing here.
    connect(room, &MediaRoom::participantConnected, this, [this, room](const RemoteParticipant& p) {
        if (isCurrent(room)) onParticipantConnected(p);
    });
    connect(room, &MediaRoom::participantDisconnected, this, [this, room](const QString& id) {
        if (isCurrent(room)) participants_.remove(id);
    });
    connect(room, &MediaRoom::trackSubscribed, this,
            [this, room](MediaTrack* track, const QString& id) {
                if (isCurrent(room)) onTrackSubscribed(track, id);
            });
    connect(room, &MediaRoom::trackUnsubscribed, this,
            [this, room](MediaTrack* track, const QString& id) {
                if (isCurrent(room)) onTrackUnsubscribed(track, id);
            });
    connect(room, &MediaRoom::trackMuted, this, [this, room](TrackKind kind, const QString& id) {
        // Only audio mutes change the mute badge; video mute events are ignored.
        if (isCurrent(room) && kind == TrackKind::Audio)
            participants_.update(id, [](StageParticipant& p) { p.isMuted = true; });
    });
    connect(room, &MediaRoom::trackUnmuted, this, [this, room](TrackKind kind, const QString& id) {
        if (isCurrent(room) && kind == TrackKind::Audio)
            participants_.update(id, [](StageParticipant& p) { p.isMuted = false; });
    });
    // Only the current room's report ends the session: a report of a room
    // that an earlier join or the end of a view let go never reaches here.
    connect(room, &MediaRoom::disconnected, this, [this, room] {
        if (isCurrent(room)) onDisconnected();
    });
}

void VoiceSession::onParticipantConnected(const RemoteParticipant& participant) {
    // The new entry has no video or screen state; those arrive with its track subscriptions.
    participants_.set(remoteEntry(participant));
}

void VoiceSession::onTrackSubscribed(MediaTrack* track, const QString& identity) {
    if (!track) return;
    // Audio is played and watched for speaking; other tracks are a screen share when their source
    // says so and a camera otherwise.
    if (track->kind() == TrackKind::Audio) {
        play(track);
        startDetector(track, identity);
        // Someone who joined before publishing the microphone was listed as
        // muted; the microphone's arrival tells the truth.
        if (track->source() == TrackSource::Microphone) {
            const bool muted = track->publishedMuted();
            participants_.update(identity, [muted](StageParticipant& p) { p.isMuted = muted; });
        }
    } else if (track->source() == TrackSource::ScreenShare) {
        participants_.update(identity, [track](StageParticipant& p) {
            p.isSharing = true;
            p.screenTrack = track;
        });
    } else {
        participants_.update(identity, [track](StageParticipant& p) {
            p.hasVideo = true;
            p.videoTrack = track;
        });
    }
}

void VoiceSession::onTrackUnsubscribed(MediaTrack* track, const QString& identity) {
    if (!track) return;
    if (track->kind() == TrackKind::Audio) {
        // detach returns the playback elements this track created; deleting them also removes them
        // from playbackRoot_ and so from playbackElements.
        for (PlaybackElement* element : track->detach())
            delete element;
    } else if (track->source() == TrackSource::ScreenShare) {
        participants_.update(identity, [](StageParticipant& p) {
            p.isSharing = false;
            p.screenTrack = nullptr;
        });
    } else {
        participants_.update(identity, [](StageParticipant& p) {
            p.hasVideo = false;
            p.videoTrack = nullptr;
        });
    }
}

void VoiceSession::onDisconnected() {
    // A disconnect of the current room returns to idle with no error and no message to the
    // gateway.
    teardown();
    setPhase(Phase::Idle);
}

void VoiceSession::play(MediaTrack* track) {
    // One playback element per track, also when a track is reported twice.
    for (PlaybackElement* element : playbackElements())
        if (element->track() == track) return;
    // New elements start muted while deafened, matching the existing ones; when attach returns
    // null nothing plays.
    if (PlaybackElement* element = track->attach(&playbackRoot_)) element->setMuted(deafened_);
}

void VoiceSession::startDetector(MediaTrack* track, const QString& identity) {
    // One detector per track, even when a track is reported twice.
    for (SpeakingDetector* detector : std::as_const(detectors_))
        if (detector->track() == track) return;
    detectors_.append(new SpeakingDetector(track, identity, this));
    // The clock connection and its hold are taken once, with the first detector and only while
    // services are set; teardown gives both back.
    if (!frameConnection_ && services_) {
        FrameClock& frames = services_->frames();
        frameConnection_ = connect(&frames, &FrameClock::frame, this, &VoiceSession::readDetectors);
        frames.hold();
    }
}

void VoiceSession::readDetectors() {
    for (SpeakingDetector* detector : std::as_const(detectors_)) {
        // Each detector is evaluated every frame, but the model changes only when a known
        // participant's speaking state differs.
        const bool speaking = detector->evaluate();
        const StageParticipant* p = participants_.find(detector->identity());
        if (p && p->isSpeaking != speaking)
            participants_.update(detector->identity(),
                                 [speaking](StageParticipant& e) { e.isSpeaking = speaking; });
    }
}

void VoiceSession::toggleMute() {
    if (!room_) return;
    // muted_ flips at once; the participant entry and VOICE_UPDATE wait until the microphone call
    // succeeds.
    const bool muted = !muted_;
    setFlag(muted_, muted, &VoiceSession::mutedChanged);
    MediaRoom* room = room_.get();
    room->setMicrophoneEnabled(!muted, [this, room, muted](const MediaResult& result) {
        if (!isCurrent(room)) return;
        if (!result.ok) {
            qWarning().noquote() << "Mic:" << result.error;
            return;
        }
        participants_.update(localIdentity_, [muted](StageParticipant& p) { p.isMuted = muted; });
        sendUpdate("isMuted", muted);
    });
}

void VoiceSession::toggleCamera() {
    if (!room_) return;
    const bool on = !cameraOn_;
    // cameraOn_ is set before the call; the camera sends no VOICE_UPDATE.
    setFlag(cameraOn_, on, &VoiceSession::cameraOnChanged);
    MediaRoom* room = room_.get();
    room->setCameraEnabled(on, [this, room, on](const MediaResult& result) {
        if (!isCurrent(room)) return;
        if (!result.ok) {
            qWarning().noquote() << "Camera:" << result.error;
            return;
        }
        // Turning on takes the local camera track for the tile; turning off clears it.
        MediaTrack* track = on ? room->localTrack(TrackSource::Camera) : nullptr;
        participants_.update(localIdentity_, [on, track](StageParticipant& p) {
            p.hasVideo = on;
            p.videoTrack = track;
        });
    });
}

void VoiceSession::toggleScreenShare() {
    if (!room_) return;
    const bool on = !sharing_;
    setFlag(sharing_, on, &VoiceSession::sharingChanged);
    MediaRoom* room = room_.get();
    room->setScreenShareEnabled(on, [this, room, on](const MediaResult& result) {
        if (!isCurrent(room)) return;
        if (!result.ok) {
            qWarning().noquote() << "Screen share:" << result.error;
            // A failed share restores sharing_ to its previous value.
            setFlag(sharing_, !on, &VoiceSession::sharingChanged);
            return;
        }
        MediaTrack* track = on ? room->localTrack(TrackSource::ScreenShare) : nullptr;
        participants_.update(localIdentity_, [on, track](StageParticipant& p) {
            p.isSharing = on;
            p.screenTrack = track;
        });
        // isStreaming is reported only once the media layer has accepted the change.
        sendUpdate("isStreaming", on);
    });
}

void VoiceSession::toggleDeafen() {
    // Deafening needs no room: it mutes the local playback elements and reports isDeafened without
    // touching the microphone.
    const bool deafened = !deafened_;
    setFlag(deafened_, deafened, &VoiceSession::deafenedChanged);
    for (PlaybackElement* element : playbackElements())
        element->setMuted(deafened);
    sendUpdate("isDeafened", deafened);
}

void VoiceSession::leave() {
    // teardown comes first so the media session is gone before VOICE_LEAVE; channelId_ survives
    // teardown and still picks the destination.
    teardown();
    if (services_) services_->sendVoiceLeave();
    setPhase(Phase::Idle);
    // services_ is a guarded pointer and reads null once its object is destroyed, so each use is
    // checked.
    if (services_) services_->navigate(afterLeave(services_->workspace(), channelId_));
}

void VoiceSession::end() {
    teardown();
    // A join in flight is abandoned with it, and the next channel starts on
    // its join screen.
    setErrorText({});
    setPhase(Phase::Idle);
}

void VoiceSession::teardown() {
    // Bumping the counter first makes every pending callback of the closing attempt drop out.
    ++attempt_;
    // Detectors are deleted and the list emptied, so a later readDetectors finds none.
    qDeleteAll(detectors_);
    detectors_.clear();
    if (frameConnection_) {
        disconnect(frameConnection_);
        frameConnection_ = {};
        // The hold is released only when one was taken, keeping hold and release paired.
        if (services_) services_->frames().release();
    }
    qDeleteAll(playbackElements());
    if (room_) {
        // room_ is emptied first so isCurrent rejects this room during the calls below;
        // deleteLater is used because teardown can run inside one of this room's own callbacks
        // through fail.
        std::unique_ptr<MediaRoom> room = std::move(room_);
        room->disconnect(this);     // its later reports concern nobody
        room->disconnectFromRoom(); // a failure here changes nothing
        room.release()->deleteLater();
    }
    localIdentity_.clear();
    participants_.clear();
    // Each flag returns to false and emits only if it was set.
    setFlag(muted_, false, &VoiceSession::mutedChanged);
    setFlag(cameraOn_, false, &VoiceSession::cameraOnChanged);
    setFlag(deafened_, false, &VoiceSession::deafenedChanged);
    setFlag(sharing_, false, &VoiceSession::sharingChanged);
}

void VoiceSession::sendUpdate(const char* field, bool value) {
    // One field per update: sendUpdate("isMuted", true) sends {"isMuted": true}; nothing goes out
    // without services.
    if (services_)
        services_->send(
            {QStringLiteral("VOICE_UPDATE"), QJsonObject{{QLatin1String(field), value}}});
}

void VoiceSession::setPhase(Phase phase) {
    if (phase_ == phase) return;
    phase_ = phase;
    emit phaseChanged();
}

void VoiceSession::setErrorText(const QString& text) {
    if (errorText_ == text) return;
    errorText_ = text;
    emit errorTextChanged();
}

void VoiceSession::setFlag(bool& flag, bool value, void (VoiceSession::*changed)()) {
    // The member pointer picks the signal, e.g. &VoiceSession::mutedChanged for muted_, and an
    // unchanged value emits nothing.
    if (flag == value) return;
    flag = value;
    emit(this->*changed)();
}

} // namespace tavro::voice
