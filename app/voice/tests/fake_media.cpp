/*
 * Implements media-library test doubles whose behaviour a test scripts ahead of each call.
 * FakeMediaClient makes each room, hands it any one-shot outcomes set beforehand plus a shared
 * call log, runs prepare on it, and keeps a guarded pointer to it. Room calls are recorded and
 * finish on a later turn of the event loop. Each tick of the frame clock makes every track of
 * every still-living room send one audio frame, which is how speaking detectors get their tones.
 * VoiceTestKit wires the fake client, the frame clock and recording lambdas into VoiceServices,
 * and registerVoiceTestQml exposes the fake media and a control object to QML.
 */
#include "fake_media.h"

#include "net/api/api_call.h"
#include "voice/video_frames.h"

#include <QJsonDocument>
#include <QQmlEngine>
#include <QTimer>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <cmath>

namespace tavro::voice::testing {

// --- FakeTrack ---

FakeTrack::FakeTrack(TrackKind kind, TrackSource source, QObject* parent)
    : MediaTrack(kind, source, parent) {}

PlaybackElement* FakeTrack::attach(QObject* parent) {
    auto* element = new PlaybackElement(this, parent);
    // Kept as guarded pointers: an element deleted elsewhere drops out of elements().
    elements_.append(element);
    return element;
}

QList<PlaybackElement*> FakeTrack::detach() {
    QList<PlaybackElement*> out = elements();
    elements_.clear();
    return out;
}

QList<PlaybackElement*> FakeTrack::elements() const {
    QList<PlaybackElement*> out;
    for (const auto& e : elements_)
        if (e) out << e;
    return out;
}

void FakeTrack::attachVideo(QVideoSink* sink) {
    sinks_.append(sink);
    // A new sink gets the current picture at once instead of waiting for setColor.
    sink->setVideoFrame(picture());
}

void FakeTrack::detachVideo(QVideoSink* sink) {
    sinks_.removeAll(sink);
}

QList<QVideoSink*> FakeTrack::sinks() const {
    QList<QVideoSink*> out;
    for (const auto& s : sinks_)
        if (s) out << s;
    return out;
}

void FakeTrack::setColor(const QColor& color) {
    color_ = color;
    for (QVideoSink* sink : sinks())
        sink->setVideoFrame(picture());
}

QVideoFrame FakeTrack::picture() const {
    // 16:9 for cameras, 4:3 for screens, so letter-boxing shows.
    const QSize size = source() == TrackSource::ScreenShare ? QSize(320, 240) : QSize(320, 180);
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(color_);
    return imageVideoFrame(image);
}

void FakeTrack::sendFrame() {
    // Video tracks send nothing; audio sends 800 samples per frame at 48000 Hz.
    if (kind() != TrackKind::Audio) return;
    // Silence, or a 200 Hz sawtooth: rich in overtones, as a voice is.
    QList<float> samples(800, 0.f);
    for (int i = 0; toneOn && i < samples.size(); ++i)
        samples[i] = float(0.5 * (2 * std::fmod(200.0 * i / 48000.0, 1.0) - 1));
    emit audioSamples(samples, 48000);
}

// --- FakeMediaRoom ---

FakeMediaRoom::FakeMediaRoom(const RoomOptions& options, QObject* parent)
    : MediaRoom(parent)
    , options(options) {}

FakeMediaRoom::~FakeMediaRoom() = default;

QString FakeMediaRoom::localIdentity() const {
    // Empty until a connect succeeds, unless the script says the identity is known early.
    return localKnown_ || identityKnownEarly ? identity : QString();
}

void FakeMediaRoom::later(MediaDone done, const std::optional<QString>& error) {
    // The room is the timer's context, so the callback runs on a later turn, or not at all if the
    // room is deleted first.
    QTimer::singleShot(0, this, [done = std::move(done), error] {
        done(error ? MediaResult::failure(*error) : MediaResult::success());
    });
}

void FakeMediaRoom::record(const QString& call) {
    calls << call;
    if (log) *log << call;
}

void FakeMediaRoom::connectToRoom(const QUrl& u, const QString& t, bool subscribe, MediaDone done) {
    record(QStringLiteral("connect"));
    url = u;
    token = t;
    autoSubscribe = subscribe;
    pendingConnect_ = std::move(done);
    // With holdConnect the callback waits in pendingConnect_ until a test calls finishConnect.
    if (!holdConnect) QTimer::singleShot(0, this, &FakeMediaRoom::finishConnect);
}

void FakeMediaRoom::finishConnect() {
    // Taking the callback out makes a second finishConnect do nothing.
    MediaDone done = std::exchange(pendingConnect_, {});
    if (!done) return;
    if (!connectError) {
        connected = true;
        localKnown_ = true;
    }
    done(connectError ? MediaResult::failure(*connectError) : MediaResult::success());
    // On failure the caller hears the error first, then the room reports itself closed.
    if (connectError) emit disconnected();
}

void FakeMediaRoom::setLocal(TrackSource source, bool on) {
    if (MediaTrack* track = localTrack(source)) {
        // Deleting nulls its guarded entry in local_, so localTrack skips it. Turning on an
        // existing track changes nothing.
        if (!on) delete track;
        return;
    }
    if (on) {
        auto* track = newTrack(
            source == TrackSource::Microphone ? TrackKind::Audio : TrackKind::Video, source);
        local_.append(track);
    }
}

void FakeMediaRoom::setMicrophoneEnabled(bool enabled, MediaDone done) {
    record(QStringLiteral("mic:%1").arg(enabled ? "true" : "false"));
    if (!micError) setLocal(TrackSource::Microphone, true); // published on first use, then muted
    later(std::move(done), micError);
}

void FakeMediaRoom::setCameraEnabled(bool enabled, MediaDone done) {
    record(QStringLiteral("camera:%1").arg(enabled ? "true" : "false"));
    if (!cameraError) setLocal(TrackSource::Camera, enabled);
    later(std::move(done), cameraError);
}

void FakeMediaRoom::setScreenShareEnabled(bool enabled, MediaDone done) {
    record(QStringLiteral("screen:%1").arg(enabled ? "true" : "false"));
    if (!screenError) setLocal(TrackSource::ScreenShare, enabled);
    later(std::move(done), screenError);
}

MediaTrack* FakeMediaRoom::localTrack(TrackSource source) const {
    for (const auto& track : local_)
        if (track && track->source() == source) return track;
    return nullptr;
}

void FakeMediaRoom::disconnectFromRoom() {
    record(QStringLiteral("disconnect"));
    connected = false;
    // connected drops at once, but the signal comes on a later turn; drop() emits it immediately.
    QTimer::singleShot(0, this, [this] { emit disconnected(); });
}

FakeTrack* FakeMediaRoom::newTrack(TrackKind kind, TrackSource source) {
    // Parented to the room, so tracks() finds it and the room deletes it.
    return new FakeTrack(kind, source, this);
}

void FakeMediaRoom::addParticipant(const QString& id, const QString& name, bool microphone) {
    RemoteParticipant p;
    p.identity = id;
    p.name = name;
    p.microphoneEnabled = microphone;
    present.append(p);
    emit participantConnected(p);
}

void FakeMediaRoom::removeParticipant(const QString& id) {
    // The signal is sent even when no participant has that identity.
    present.removeIf([&](const RemoteParticipant& p) { return p.identity == id; });
    emit participantDisconnected(id);
}

FakeTrack* FakeMediaRoom::subscribe(const QString& id, TrackKind kind, TrackSource source) {
    FakeTrack* track = newTrack(kind, source);
    for (RemoteParticipant& p : present)
        if (p.identity == id) (kind == TrackKind::Audio ? p.audioTracks : p.videoTracks) << track;
    emit trackSubscribed(track, id);
    return track;
}

void FakeMediaRoom::unsubscribe(FakeTrack* track, const QString& id) {
    for (RemoteParticipant& p : present) {
        p.audioTracks.removeAll(track);
        p.videoTracks.removeAll(track);
    }
    emit trackUnsubscribed(track, id);
    // Deleted later, so receivers of trackUnsubscribed can still use the pointer.
    track->deleteLater();
}

void FakeMediaRoom::mute(const QString& id, TrackKind kind, bool muted) {
    if (muted)
        emit trackMuted(kind, id);
    else
        emit trackUnmuted(kind, id);
}

void FakeMediaRoom::drop() {
    connected = false;
    emit disconnected();
}

QList<FakeTrack*> FakeMediaRoom::tracks() const {
    return findChildren<FakeTrack*>();
}

// --- FakeMediaClient ---

FakeMediaClient::FakeMediaClient(FrameClock& frames, QObject* parent)
    : QObject(parent)
    , frames_(frames) {
    // Connected before any session: tones arrive before the detectors read.
    connect(&frames_, &FrameClock::frame, this, [this] {
        // Rooms already deleted are null and skipped.
        for (const auto& r : rooms)
            if (r)
                for (FakeTrack* track : r->tracks())
                    track->sendFrame();
    });
}

MediaResult FakeMediaClient::load() {
    ++loads;
    return loadError ? MediaResult::failure(*loadError) : MediaResult::success();
}

std::unique_ptr<MediaRoom> FakeMediaClient::createRoom(const RoomOptions& options) {
    auto room = std::make_unique<FakeMediaRoom>(options);
    // Pending failures are consumed by exchange, so they hit only the next room made.
    if (nextConnectError_) room->connectError = std::exchange(nextConnectError_, std::nullopt);
    if (nextScreenError_) room->screenError = std::exchange(nextScreenError_, std::nullopt);
    // The identity is not consumed: every later room gets it.
    if (!nextIdentity_.isEmpty()) room->identity = nextIdentity_;
    room->holdConnect = std::exchange(holdNextConnect_, false);
    room->log = &log;
    // prepare runs after the one-shot settings, so it can override them.
    if (prepare) prepare(*room);
    rooms.append(room.get());
    return room;
}

FakeMediaRoom* FakeMediaClient::room() const {
    // Searches from the end: the newest room still alive.
    for (auto it = rooms.crbegin(); it != rooms.crend(); ++it)
        if (*it) return *it;
    return nullptr;
}

void FakeMediaClient::failNextConnect(const QString& error) {
    nextConnectError_ = error;
}

void FakeMediaClient::holdNextConnect() {
    holdNextConnect_ = true;
}

void FakeMediaClient::failNextScreenShare(const QString& error) {
    // A connected current room gets the failure now; otherwise it is kept for the next room.
    if (FakeMediaRoom* r = room(); r && r->connected)
        r->screenError = error;
    else
        nextScreenError_ = error;
}

void FakeMediaClient::setIdentity(const QString& identity) {
    nextIdentity_ = identity;
}

void FakeMediaClient::addParticipant(const QString& identity, const QString& name,
                                     bool microphone) {
    if (FakeMediaRoom* r = room()) {
        r->addParticipant(identity, name, microphone);
        // Each added participant also gets a microphone track, so setSpeaking has something to
        // drive.
        r->subscribe(identity, TrackKind::Audio, TrackSource::Microphone);
    }
}

void FakeMediaClient::removeParticipant(const QString& identity) {
    if (FakeMediaRoom* r = room()) r->removeParticipant(identity);
}

void FakeMediaClient::setMuted(const QString& identity, bool muted) {
    if (FakeMediaRoom* r = room()) r->mute(identity, TrackKind::Audio, muted);
}

void FakeMediaClient::setVideo(const QString& identity, const QString& source, bool on) {
    FakeMediaRoom* r = room();
    if (!r) return;
    // Any text other than "screen" means the camera.
    const TrackSource s =
        source == QLatin1String("screen") ? TrackSource::ScreenShare : TrackSource::Camera;
    for (const RemoteParticipant& p : r->present)
        if (p.identity == identity)
            for (MediaTrack* track : p.videoTracks)
                if (track->source() == s) {
                    // An existing track is unsubscribed when turned off; turning it on again
                    // leaves it as is.
                    if (!on) r->unsubscribe(static_cast<FakeTrack*>(track), identity);
                    return;
                }
    if (on) r->subscribe(identity, TrackKind::Video, s);
}

void FakeMediaClient::setSpeaking(const QString& identity, bool speaking) {
    FakeMediaRoom* r = room();
    if (!r) return;
    // The local participant speaks through its published microphone track; without one nothing
    // happens.
    if (identity == r->identity) {
        if (auto* mic = static_cast<FakeTrack*>(r->localTrack(TrackSource::Microphone)))
            mic->toneOn = speaking;
        return;
    }
    for (const RemoteParticipant& p : r->present)
        if (p.identity == identity)
            for (MediaTrack* track : p.audioTracks)
                static_cast<FakeTrack*>(track)->toneOn = speaking;
}

void FakeMediaClient::dropConnection() {
    if (FakeMediaRoom* r = room()) r->drop();
}

// --- VoiceTestKit ---

VoiceTestKit::VoiceTestKit(state::SessionStore& session, state::WorkspaceStore& workspace) {
    parts.media = &media;
    parts.session = &session;
    parts.workspace = &workspace;
    parts.requestToken = [this](const QString& room, const QString& username) {
        tokenRequests << room + "/" + username;
        // Parented to the fake media, finishing on a later turn with a token made from the room
        // name, or with the scripted error and status 503.
        auto* call = new net::ApiCall(&media);
        const net::ApiResult result =
            tokenError ? net::ApiResult{false, {}, *tokenError, 503}
                       : net::ApiResult{true, QStringLiteral("token-") + room, {}, 200};
        QTimer::singleShot(0, call, [call, result] { call->finish(result); });
        return call;
    };
    parts.send = [this](const net::GatewayMessage& m) { sent << m; };
    parts.navigate = [this](const QString& location) { navigations << location; };
    parts.mediaOrigin = QUrl(QStringLiteral("ws://127.0.0.1:7880"));
    parts.frames = &frames;
    // Built last, after every part is set.
    services = std::make_unique<VoiceServices>(parts);
}

void VoiceKitControl::tick(int frames) {
    for (int i = 0; i < frames; ++i)
        kit_.frames.tick();
}

void VoiceKitControl::failTokens(const QString& text) {
    // Empty text clears the error so tokens succeed again.
    kit_.tokenError = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

void VoiceKitControl::clear() {
    kit_.sent.clear();
    kit_.navigations.clear();
}

void registerVoiceTestQml(VoiceTestKit& kit) {
    // Parented to the kit's media so it is deleted with it.
    auto* control = new VoiceKitControl(kit, &kit.media);
    qmlRegisterSingletonInstance("VoiceTest", 1, 0, "FakeMedia", &kit.media);
    qmlRegisterSingletonInstance("VoiceTest", 1, 0, "Kit", control);
}

QStringList VoiceTestKit::sentFrames() const {
    QStringList out;
    for (const net::GatewayMessage& m : sent)
        out << m.op + " " + QString::fromUtf8(QJsonDocument(m.d).toJson(QJsonDocument::Compact));
    return out;
}

} // namespace tavro::voice::testing
