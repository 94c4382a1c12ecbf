/*
 * Drives one media room through LiveKit's client core. Requests go out through
 * CoreLibrary::request, and their asynchronous answers come back through onEvent, matched by the
 * request_async_id the room chose or by the async id the core answered with. A connect stores the
 * room and local participant handles, records the remote participants and their publications, and
 * then asks for room events; onRoomEvent keeps remotes_, their publications and their subscribed
 * LiveKitTrack objects in step. A local track is built in a fixed order: start the capture, create
 * a source, create a track, publish. Callbacks waiting on the core sit in connectDone_,
 * publishing_ and unpublishing_, and every handle held is given back through drop, at the latest
 * in dropEverything.
 */
#include "livekit_room.h"

#include "camera_capture.h"
#include "livekit_track.h"
#include "microphone_capture.h"
#include "requests.h"
#include "screen_capture.h"
#include "voice/video_frames.h"

#include <QDateTime>
#include <QTimer>

namespace tavro::voice::livekit {

namespace lk = ::livekit::proto;

namespace {

// Any kind other than video, unknown included, is treated as audio.
TrackKind kindFrom(lk::TrackKind kind) {
    return kind == lk::KIND_VIDEO ? TrackKind::Video : TrackKind::Audio;
}

// Sources with no counterpart in the program become Unknown.
TrackSource sourceFrom(lk::TrackSource source) {
    switch (source) {
    case lk::SOURCE_CAMERA:
        return TrackSource::Camera;
    case lk::SOURCE_MICROPHONE:
        return TrackSource::Microphone;
    case lk::SOURCE_SCREENSHARE:
        return TrackSource::ScreenShare;
    case lk::SOURCE_SCREENSHARE_AUDIO:
        return TrackSource::ScreenShareAudio;
    default:
        return TrackSource::Unknown;
    }
}

// The inverse of sourceFrom; Unknown and any other value go to the core as its unknown source.
lk::TrackSource sourceTo(TrackSource source) {
    switch (source) {
    case TrackSource::Camera:
        return lk::SOURCE_CAMERA;
    case TrackSource::Microphone:
        return lk::SOURCE_MICROPHONE;
    case TrackSource::ScreenShare:
        return lk::SOURCE_SCREENSHARE;
    case TrackSource::ScreenShareAudio:
        return lk::SOURCE_SCREENSHARE_AUDIO;
    default:
        return lk::SOURCE_UNKNOWN;
    }
}

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Failure text for every request the core did not accept; the core's own reason goes only to its
// log.
const QString refused = QStringLiteral("The media core refused the request");

} // namespace

LiveKitRoom::LiveKitRoom(const RoomOptions& options, QObject* parent)
    : MediaRoom(parent)
    , core_(CoreLibrary::instance())
    , options_(options) {
    // The core is shared by the whole process, so every room receives every event and onEvent
    // keeps only those carrying its own handles or async ids.
    QObject::connect(&core_, &CoreLibrary::event, this, &LiveKitRoom::onEvent);
}

LiveKitRoom::~LiveKitRoom() {
    // A pending connect is handed to the core, which disconnects the room once it is connected. A
    // connected room that is not already leaving is sent a disconnect with a fresh id, and no one
    // waits for the answer.
    if (connectAsync_ && !room_) core_.closeWhenConnected(connectAsync_);
    if (room_ && !leaving_) {
        lk::FfiRequest request;
        request.mutable_disconnect()->set_room_handle(room_);
        request.mutable_disconnect()->set_request_async_id(core_.nextAsyncId());
        core_.request(request);
    }
    // Deletes all local and remote tracks and gives back every handle, room_ included.
    dropEverything();
}

void LiveKitRoom::later(MediaDone done, const MediaResult& result) {
    // Runs done on a later event loop turn, so callers get their result asynchronously even when a
    // failure is known at once. With this as the context, the call is dropped if the room is
    // destroyed first.
    QTimer::singleShot(0, this, [done = std::move(done), result] { done(result); });
}

// --- connection ---

void LiveKitRoom::connectToRoom(const QUrl& url, const QString& token, bool autoSubscribe,
                                MediaDone done) {
    lk::FfiRequest request;
    auto* connect = request.mutable_connect();
    connect->set_url(url.toString().toStdString());
    connect->set_token(token.toStdString());
    auto* options = connect->mutable_options();
    options->set_auto_subscribe(autoSubscribe);
    options->set_adaptive_stream(options_.adaptiveStream);
    options->set_dynacast(options_.dynacast);
    // The id is set before the request so the connect event can be matched; if the core answers
    // with an async id of its own, that one replaces it.
    connectAsync_ = core_.nextAsyncId();
    connect->set_request_async_id(connectAsync_);
    const auto response = core_.request(request);
    if (!response) {
        connectAsync_ = 0;
        later(std::move(done), MediaResult::failure(refused));
        // A refused connect is reported as a failure and then as a disconnect, both queued, in
        // that order.
        QTimer::singleShot(0, this, [this] { emit disconnected(); });
        return;
    }
    if (response->connect().async_id()) connectAsync_ = response->connect().async_id();
    // done waits here until onConnected answers it.
    connectDone_ = std::move(done);
}

void LiveKitRoom::onEvent(const Event& event) {
    // Dispatch order: connect callback, then this room's events, then the disconnect callback,
    // then publish and unpublish callbacks, then capture reports. Events that match none of these
    // belong to another room and are ignored.
    if (event->has_connect() && connectAsync_ && event->connect().async_id() == connectAsync_)
        return onConnected(event->connect());
    if (event->has_room_event() && room_ && event->room_event().room_handle() == room_)
        return onRoomEvent(event->room_event());
    if (event->has_disconnect() && disconnectAsync_ &&
        event->disconnect().async_id() == disconnectAsync_)
        return closed();
    if (event->has_publish_track() && publishing_.contains(event->publish_track().async_id())) {
        const auto& cb = event->publish_track();
        // take removes the pending entry, so a second callback with the same id finds nothing.
        auto [source, done] = publishing_.take(cb.async_id());
        auto it = locals_.find(source);
        // Publishing fails when the core reports an error, returns no publication, or the Local is
        // already gone. For example, unpublish or dropEverything may have run while the publish
        // was under way. Whatever exists is released.
        if (cb.has_error() || !cb.has_publication() || it == locals_.end()) {
            if (cb.has_publication()) core_.drop(cb.publication().handle().id());
            if (it != locals_.end()) {
                if (it->second->track) delete it->second->track;
                core_.drop(it->second->sourceHandle);
                locals_.erase(it);
            }
            return done(MediaResult::failure(cb.has_error() ? text(cb.error()) : refused));
        }
        // unpublish later needs this publication's sid and handle.
        Publication& p = it->second->publication;
        p.handle = cb.publication().handle().id();
        p.sid = text(cb.publication().info().sid());
        p.kind = kindFrom(cb.publication().info().kind());
        p.source = source;
        return done(MediaResult::success());
    }
    if (event->has_unpublish_track() &&
        unpublishing_.contains(event->unpublish_track().async_id())) {
        const auto& cb = event->unpublish_track();
        MediaDone done = unpublishing_.take(cb.async_id());
        // An error field that is present but empty counts as success.
        return done(cb.has_error() && !cb.error().empty() ? MediaResult::failure(text(cb.error()))
                                                          : MediaResult::success());
    }
    if (event->has_capture_audio_frame())
        capturing_.remove(event->capture_audio_frame().async_id());
}

void LiveKitRoom::onConnected(const lk::ConnectCallback& callback) {
    // Cleared before anything else, so a repeated connect event no longer matches; exchange
    // empties connectDone_ so done runs at most once.
    connectAsync_ = 0;
    MediaDone done = std::exchange(connectDone_, {});
    if (!callback.has_result()) {
        // A failure without error text gives an empty message.
        const QString error = callback.has_error() ? text(callback.error()) : QString();
        if (done) done(MediaResult::failure(error));
        emit disconnected();
        return;
    }
    const auto& result = callback.result();
    room_ = result.room().handle().id();
    localParticipant_ = result.local_participant().handle().id();
    localIdentity_ = text(result.local_participant().info().identity());
    for (const auto& p : result.participants()) {
        // addRemote runs first, so the identity gets its place in order_ and its entry in remotes_
        // before the publications are filled in.
        addRemote(p.participant());
        Remote& r = remotes_[text(p.participant().info().identity())];
        for (const auto& pub : p.publications()) {
            Publication publication{pub.handle().id(), text(pub.info().sid()),
                                    kindFrom(pub.info().kind()), sourceFrom(pub.info().source()),
                                    pub.info().muted()};
            r.publications.insert(publication.sid, publication);
        }
    }
    open_ = true;
    // From here on the core sends this room's events.
    lk::FfiRequest ready;
    ready.mutable_ready_for_room_event()->set_room_handle(room_);
    core_.request(ready);
    // A disconnect asked for during the connect runs now that room_ is known.
    if (leaving_) {
        leaving_ = false;
        disconnectFromRoom();
        return;
    }
    if (done) done(MediaResult::success());
}

void LiveKitRoom::addRemote(const lk::OwnedParticipant& participant) {
    const QString identity = text(participant.info().identity());
    // A known identity keeps its place in order_, its publications and its tracks; only the
    // participant handle is replaced, and the old one is dropped. A new identity's old handle is
    // 0, which is no handle.
    if (!remotes_.contains(identity)) order_ << identity;
    Remote& r = remotes_[identity];
    core_.drop(r.handle);
    r.handle = participant.handle().id();
    r.name = text(participant.info().name());
}

LiveKitRoom::Remote* LiveKitRoom::remote(const QString& identity) {
    // The pointer points into remotes_ and is valid only until remotes_ changes.
    auto it = remotes_.find(identity);
    return it == remotes_.end() ? nullptr : &it.value();
}

std::optional<TrackKind> LiveKitRoom::kindOf(const QString& identity, const QString& sid) const {
    // For the local identity, the local publications are searched first; the remote table is
    // searched in any case.
    if (identity == localIdentity_) {
        for (const auto& [source, local] : locals_)
            if (local->publication.sid == sid) return local->publication.kind;
    }
    const auto it = remotes_.constFind(identity);
    if (it != remotes_.cend() && it->publications.contains(sid))
        return it->publications.value(sid).kind;
    return std::nullopt;
}

void LiveKitRoom::onRoomEvent(const lk::RoomEvent& event) {
    if (event.has_participant_connected()) {
        addRemote(event.participant_connected().info());
        emit participantConnected(
            describe(text(event.participant_connected().info().info().identity())));
    } else if (event.has_participant_disconnected()) {
        const QString identity = text(event.participant_disconnected().participant_identity());
        // Deletes the participant's tracks and gives back its publication handles and its own
        // handle. participantDisconnected is emitted even for an identity that was never known.
        if (Remote* r = remote(identity)) {
            for (const auto& track : std::as_const(r->tracks))
                delete track.data();
            for (const Publication& p : std::as_const(r->publications))
                core_.drop(p.handle);
            core_.drop(r->handle);
            remotes_.remove(identity);
            order_.removeAll(identity);
        }
        emit participantDisconnected(identity);
    } else if (event.has_track_published()) {
        const auto& e = event.track_published();
        const auto& info = e.publication().info();
        if (Remote* r = remote(text(e.participant_identity())))
            r->publications.insert(text(info.sid()),
                                   Publication{e.publication().handle().id(), text(info.sid()),
                                               kindFrom(info.kind()), sourceFrom(info.source()),
                                               info.muted()});
        else
            core_.drop(e.publication().handle().id());
    } else if (event.has_track_unpublished()) {
        const auto& e = event.track_unpublished();
        if (Remote* r = remote(text(e.participant_identity())))
            core_.drop(r->publications.take(text(e.publication_sid())).handle);
    } else if (event.has_track_subscribed()) {
        const auto& e = event.track_subscribed();
        const QString identity = text(e.participant_identity());
        const QString sid = text(e.track().info().sid());
        Remote* r = remote(identity);
        if (!r) {
            // The track belongs to no known participant, so it is given back instead of opened.
            core_.drop(e.track().handle().id());
            return;
        }
        const Publication publication = r->publications.value(sid); // source Unknown if none
        // The track is a child of the room; r->tracks holds a QPointer, so a track deleted
        // elsewhere reads as null there.
        auto* track = new LiveKitTrack(kindFrom(e.track().info().kind()), publication.source,
                                       e.track().handle().id(), sid, this);
        // A track whose publication was muted starts muted.
        track->setPublishedMuted(publication.muted);
        track->openStream();
        r->tracks.insert(sid, track);
        emit trackSubscribed(track, identity);
    } else if (event.has_track_unsubscribed()) {
        const auto& e = event.track_unsubscribed();
        const QString identity = text(e.participant_identity());
        if (Remote* r = remote(identity)) {
            QPointer<LiveKitTrack> track = r->tracks.take(text(e.track_sid()));
            if (track) {
                // The signal goes out before deletion, so listeners can still use the track.
                emit trackUnsubscribed(track, identity);
                delete track.data();
            }
        }
    } else if (event.has_track_muted() || event.has_track_unmuted()) {
        const bool muted = event.has_track_muted();
        const QString identity = text(muted ? event.track_muted().participant_identity()
                                            : event.track_unmuted().participant_identity());
        const QString sid =
            text(muted ? event.track_muted().track_sid() : event.track_unmuted().track_sid());
        // The stored mute state changes only for remote publications. The signal is emitted for
        // any publication kindOf finds, local or remote; an unknown sid emits nothing.
        if (Remote* r = remote(identity); r && r->publications.contains(sid))
            r->publications[sid].muted = muted;
        if (const auto kind = kindOf(identity, sid)) {
            if (muted)
                emit trackMuted(*kind, identity);
            else
                emit trackUnmuted(*kind, identity);
        }
    } else if (event.has_disconnected() || event.has_eos()) {
        // A disconnect or end of stream from the core closes the room as a disconnect callback
        // would.
        closed();
    }
}

RemoteParticipant LiveKitRoom::describe(const QString& identity) const {
    // The microphone or camera counts as enabled when any unmuted publication has that source.
    // Tracks are split by kind, and null pointers are skipped. An unknown identity yields only its
    // identity.
    RemoteParticipant out;
    out.identity = identity;
    const auto it = remotes_.constFind(identity);
    if (it == remotes_.cend()) return out;
    out.name = it->name;
    for (const Publication& p : it->publications) {
        if (p.source == TrackSource::Microphone && !p.muted) out.microphoneEnabled = true;
        if (p.source == TrackSource::Camera && !p.muted) out.cameraEnabled = true;
    }
    for (const auto& track : it->tracks) {
        if (!track) continue;
        (track->kind() == TrackKind::Audio ? out.audioTracks : out.videoTracks) << track.data();
    }
    return out;
}

QList<RemoteParticipant> LiveKitRoom::remoteParticipants() const {
    QList<RemoteParticipant> out;
    // Participants come in the order they became known.
    for (const QString& identity : order_)
        out << describe(identity);
    return out;
}

void LiveKitRoom::disconnectFromRoom() {
    if (!room_) {
        // Still connecting: the room closes as soon as the core has it.
        leaving_ = true;
        QTimer::singleShot(0, this, [this] { emit disconnected(); });
        return;
    }
    // A disconnect already under way makes further calls do nothing.
    if (disconnectAsync_) return;
    leaving_ = true;
    lk::FfiRequest request;
    disconnectAsync_ = core_.nextAsyncId();
    request.mutable_disconnect()->set_room_handle(room_);
    request.mutable_disconnect()->set_request_async_id(disconnectAsync_);
    const auto response = core_.request(request);
    // A refused disconnect closes the room at once.
    if (!response) return closed();
    if (response->disconnect().async_id()) disconnectAsync_ = response->disconnect().async_id();
}

void LiveKitRoom::closed() {
    // After the first close, open_ is false and room_ is 0. A second trigger, such as a
    // disconnected room event arriving after the disconnect callback, therefore emits disconnected
    // only once.
    if (!open_ && !room_) return;
    open_ = false;
    dropEverything();
    emit disconnected();
}

void LiveKitRoom::dropEverything() {
    // Tracks are deleted before their handles go back; the room handle goes last. The zeroed
    // handles make a second call drop only 0.
    for (auto& [source, local] : locals_) {
        if (local->track) delete local->track.data();
        core_.drop(local->publication.handle);
        core_.drop(local->sourceHandle);
    }
    locals_.clear();
    for (Remote& r : remotes_) {
        for (const auto& track : std::as_const(r.tracks))
            delete track.data();
        for (const Publication& p : std::as_const(r.publications))
            core_.drop(p.handle);
        core_.drop(r.handle);
    }
    remotes_.clear();
    order_.clear();
    core_.drop(localParticipant_);
    core_.drop(room_);
    localParticipant_ = 0;
    room_ = 0;
}

// --- local tracks ---

MediaTrack* LiveKitRoom::localTrack(TrackSource source) const {
    const auto it = locals_.find(source);
    // Null when nothing of that source is published, or when its track object is gone.
    return it == locals_.end() ? nullptr : it->second->track.data();
}

void LiveKitRoom::setMicrophoneEnabled(bool enabled, MediaDone done) {
    const auto it = locals_.find(TrackSource::Microphone);
    // The first enable publishes the microphone; disabling an unpublished microphone succeeds with
    // no work.
    if (it == locals_.end()) {
        if (!enabled) return later(std::move(done), MediaResult::success());
        microphoneMuted_ = false;
        return publishMicrophone(std::move(done));
    }
    lk::FfiRequest request;
    // Once published, the microphone is only muted and unmuted, never unpublished here.
    request.mutable_local_track_mute()->set_track_handle(it->second->track->handle());
    request.mutable_local_track_mute()->set_mute(!enabled);
    if (!core_.request(request)) return later(std::move(done), MediaResult::failure(refused));
    // sendAudio reads this to send silence while muted.
    microphoneMuted_ = !enabled;
    later(std::move(done), MediaResult::success());
}

void LiveKitRoom::publishMicrophone(MediaDone done) {
    auto local = std::make_unique<Local>();
    local->microphone = std::make_unique<MicrophoneCapture>();
    // The device is opened before any core request, so a device failure costs no handles.
    if (const MediaResult opened = local->microphone->start(); !opened.ok)
        return later(std::move(done), opened);

    const auto sourceAnswer = core_.request(requests::microphoneSource());
    if (!sourceAnswer) return later(std::move(done), MediaResult::failure(refused));
    local->sourceHandle = sourceAnswer->new_audio_source().source().handle().id();

    const auto trackAnswer = core_.request(requests::audioTrack("microphone", local->sourceHandle));
    if (!trackAnswer) {
        // The source is given back when track creation fails; the Local and its capture are
        // destroyed on return.
        core_.drop(local->sourceHandle);
        return later(std::move(done), MediaResult::failure(refused));
    }
    const auto& owned = trackAnswer->create_audio_track().track();
    local->track = new LiveKitTrack(TrackKind::Audio, TrackSource::Microphone, owned.handle().id(),
                                    text(owned.info().sid()), this);
    // Each captured block reaches sendAudio.
    QObject::connect(local->microphone.get(), &MicrophoneCapture::block, this,
                     &LiveKitRoom::sendAudio);
    publish(TrackSource::Microphone, std::move(local), std::move(done));
}

void LiveKitRoom::sendAudio(const QByteArray& samples) {
    const auto it = locals_.find(TrackSource::Microphone);
    if (it == locals_.end()) return;
    // Samples are 16-bit, so 960 bytes give 480 samples; a sample of 16384 gives a level of 0.5.
    const int count = int(samples.size() / 2);
    // The speaking detector hears silence while muted, as the room does.
    QList<float> levels(count, 0.f);
    const auto* data = reinterpret_cast<const qint16*>(samples.constData());
    // While muted, the loop never runs and every level stays 0.
    for (int i = 0; !microphoneMuted_ && i < count; ++i)
        levels[i] = float(data[i]) / 32768.f;
    if (it->second->track) it->second->track->sendSamples(levels, MicrophoneCapture::sampleRate);

    // The core reads the samples until it reports the frame captured; its
    // report is queued behind this call, so the id is known first.
    const auto response =
        core_.request(requests::captureAudio(it->second->sourceHandle, data, count));
    if (!response) return;
    // Keeping the block in capturing_ until the core's report holds its buffer after this call
    // returns; a refused request stores nothing.
    capturing_.insert(response->capture_audio_frame().async_id(), samples);
}

void LiveKitRoom::setCameraEnabled(bool enabled, MediaDone done) {
    // A camera counts as published from its publish request on, since its Local enters locals_
    // then. Asking for the current state succeeds without change.
    const bool published = locals_.count(TrackSource::Camera) > 0;
    if (enabled == published) return later(std::move(done), MediaResult::success());
    if (enabled) return publishCamera(std::move(done));
    unpublish(TrackSource::Camera, std::move(done));
}

void LiveKitRoom::publishCamera(MediaDone done) {
    auto camera =
        std::make_unique<CameraCapture>(options_.videoResolution, options_.videoFrameRate);
    // The capture is started before any core request; if it fails, no handle is taken.
    if (const MediaResult opened = camera->start(); !opened.ok)
        return later(std::move(done), opened);
    publishVideo(TrackSource::Camera, std::move(camera), std::move(done));
}

void LiveKitRoom::setScreenShareEnabled(bool enabled, MediaDone done) {
    const bool published = locals_.count(TrackSource::ScreenShare) > 0;
    if (enabled == published) return later(std::move(done), MediaResult::success());
    if (enabled) return publishScreen(std::move(done));
    unpublish(TrackSource::ScreenShare, std::move(done));
}

void LiveKitRoom::publishScreen(MediaDone done) {
    auto screen = std::make_unique<ScreenCapture>(options_.screenFrameRate);
    if (const MediaResult opened = screen->start(); !opened.ok)
        return later(std::move(done), opened);
    publishVideo(TrackSource::ScreenShare, std::move(screen), std::move(done));
}

template <class Capture>
void LiveKitRoom::publishVideo(TrackSource source, std::unique_ptr<Capture> capture,
                               MediaDone done) {
    const char* name = source == TrackSource::Camera ? "camera" : "screen";
    auto local = std::make_unique<Local>();
    // The video source is sized after the capture's own picture size.
    const auto sourceAnswer = core_.request(requests::videoSource(capture->size()));
    if (!sourceAnswer) return later(std::move(done), MediaResult::failure(refused));
    local->sourceHandle = sourceAnswer->new_video_source().source().handle().id();

    const auto trackAnswer = core_.request(requests::videoTrack(name, local->sourceHandle));
    if (!trackAnswer) {
        core_.drop(local->sourceHandle);
        return later(std::move(done), MediaResult::failure(refused));
    }
    const auto& owned = trackAnswer->create_video_track().track();
    LiveKitTrack* track = new LiveKitTrack(TrackKind::Video, source, owned.handle().id(),
                                           text(owned.info().sid()), this);
    local->track = track;
    const quint64 sourceHandle = local->sourceHandle;
    // The track is the connection context, so pictures stop once it is deleted. Each picture is
    // shown locally and sent as RGBA with a microsecond timestamp: 1500 ms gives 1,500,000.
    QObject::connect(capture.get(), &Capture::picture, track,
                     [this, track, sourceHandle](const QVideoFrame& frame, const QImage& rgba) {
                         track->showPicture(frame);
                         core_.request(requests::captureRgba(
                             sourceHandle, rgba, QDateTime::currentMSecsSinceEpoch() * 1000));
                     });
    // The Local owns the capture, so it lives exactly as long as the locals_ entry.
    local->video = std::move(capture);
    publish(source, std::move(local), std::move(done));
}

void LiveKitRoom::publish(TrackSource source, std::unique_ptr<Local> local, MediaDone done) {
    lk::FfiRequest request;
    auto* publish = request.mutable_publish_track();
    publish->set_local_participant_handle(localParticipant_);
    publish->set_track_handle(local->track->handle());
    auto* options = publish->mutable_options();
    options->set_source(sourceTo(source));
    // Video is sent without simulcast, capped at the configured frame rate and 6,000,000 bit/s;
    // audio gets DTX and RED instead.
    if (source == TrackSource::Camera || source == TrackSource::ScreenShare) {
        options->set_simulcast(false);
        const int rate =
            source == TrackSource::Camera ? options_.videoFrameRate : options_.screenFrameRate;
        options->mutable_video_encoding()->set_max_framerate(rate);
        options->mutable_video_encoding()->set_max_bitrate(6'000'000);
    } else {
        options->set_dtx(true);
        options->set_red(true);
    }
    const quint64 asyncId = core_.nextAsyncId();
    publish->set_request_async_id(asyncId);
    // Stored before the request so the publish callback finds it. If the request is refused, the
    // entry is removed again and its track and source are released.
    locals_[source] = std::move(local);
    const auto response = core_.request(request);
    if (!response) {
        auto it = locals_.find(source);
        if (it->second->track) delete it->second->track.data();
        core_.drop(it->second->sourceHandle);
        locals_.erase(it);
        return later(std::move(done), MediaResult::failure(refused));
    }
    const quint64 id =
        response->publish_track().async_id() ? response->publish_track().async_id() : asyncId;
    publishing_.insert(id, {source, std::move(done)});
}

void LiveKitRoom::unpublish(TrackSource source, MediaDone done) {
    // Callers reach this only when the source is in locals_. Removing it first makes a publish
    // still pending for this source fail in onEvent.
    auto it = locals_.find(source);
    std::unique_ptr<Local> local = std::move(it->second);
    locals_.erase(it);
    lk::FfiRequest request;
    auto* unpublish = request.mutable_unpublish_track();
    unpublish->set_local_participant_handle(localParticipant_);
    unpublish->set_track_sid(local->publication.sid.toStdString());
    unpublish->set_stop_on_unpublish(true);
    const quint64 asyncId = core_.nextAsyncId();
    unpublish->set_request_async_id(asyncId);
    const auto response = core_.request(request);
    // The track and handles are released whether or not the core accepted the request; only done
    // waits for the callback.
    if (local->track) delete local->track.data();
    core_.drop(local->publication.handle);
    core_.drop(local->sourceHandle);
    if (!response) return later(std::move(done), MediaResult::failure(refused));
    const quint64 id =
        response->unpublish_track().async_id() ? response->unpublish_track().async_id() : asyncId;
    unpublishing_.insert(id, std::move(done));
}

// --- the library ---

MediaResult LiveKitMediaClient::load() {
    // Loading goes through the single process-wide core, so every client shares one load attempt
    // and its answer.
    return CoreLibrary::instance().load();
}

std::unique_ptr<MediaRoom> LiveKitMediaClient::createRoom(const RoomOptions& options) {
    // Each room connects itself to the shared core's events.
    return std::make_unique<LiveKitRoom>(options);
}

} // namespace tavro::voice::livekit
