/*
 * Wraps one track handle of the core library and turns the core's stream events into Qt signals
 * and video-sink updates. openStream asks the core for a stream of decoded audio or RGBA pictures,
 * then subscribes onEvent, which keeps only events for that stream. Audio frames are mixed down to
 * one channel and emitted twice: as 16-bit bytes for playback and as floats for level detection.
 * Pictures go to every attached sink, and the latest one is kept so a sink attached later starts
 * with it. Each frame's handle goes back to the core once its data has been read.
 */
#include "livekit_track.h"

#include "audio_playback.h"
#include "voice/video_frames.h"

#include <QVideoSink>

namespace tavro::voice::livekit {

namespace lk = ::livekit::proto;

LiveKitTrack::LiveKitTrack(TrackKind kind, TrackSource source, quint64 handle, const QString& sid,
                           QObject* parent)
    : MediaTrack(kind, source, parent)
    , handle_(handle)
    , sid_(sid) {}

LiveKitTrack::~LiveKitTrack() {
    // Every playback element is unbound before the handles are dropped.
    for (PlaybackElement* element : detach())
        static_cast<AudioPlayback*>(element)->unbind();
    // The stream is dropped before the track handle it was opened on; stream_ is still 0 here when
    // no stream was opened.
    CoreLibrary::instance().drop(stream_);
    CoreLibrary::instance().drop(handle_);
}

bool LiveKitTrack::openStream() {
    CoreLibrary& core = CoreLibrary::instance();
    lk::FfiRequest request;
    if (kind() == TrackKind::Audio) {
        auto* r = request.mutable_new_audio_stream();
        r->set_track_handle(handle_);
        r->set_type(lk::AUDIO_STREAM_NATIVE);
        // onEvent still mixes down whatever channel count the frames report, so frames with more
        // channels are handled too.
        r->set_sample_rate(48000);
        r->set_num_channels(1);
    } else {
        auto* r = request.mutable_new_video_stream();
        r->set_track_handle(handle_);
        r->set_type(lk::VIDEO_STREAM_NATIVE);
        r->set_format(lk::RGBA);
        r->set_normalize_stride(true);
    }
    const auto response = core.request(request);
    if (!response) return false;
    stream_ = kind() == TrackKind::Audio ? response->new_audio_stream().stream().handle().id()
                                         : response->new_video_stream().stream().handle().id();
    // A zero id means the core gave no stream; no event subscription is made then.
    if (stream_ == 0) return false;
    // Connected only after stream_ is set, because onEvent compares every event's stream handle
    // against it.
    connect(&core, &CoreLibrary::event, this, &LiveKitTrack::onEvent);
    return true;
}

void LiveKitTrack::onEvent(const Event& event) {
    if (event->has_audio_stream_event() && event->audio_stream_event().stream_handle() == stream_) {
        const auto& e = event->audio_stream_event();
        if (!e.has_frame_received()) return;
        const auto& frame = e.frame_received().frame();
        const auto& info = frame.info();
        // Clamped to at least 1 so the average below never divides by zero.
        const int channels = int(std::max(1u, info.num_channels()));
        const int count = int(info.samples_per_channel());
        const auto* data = reinterpret_cast<const qint16*>(info.data_ptr());
        // Two bytes per 16-bit sample.
        QByteArray mono(count * 2, Qt::Uninitialized);
        QList<float> samples(count);
        auto* out = reinterpret_cast<qint16*>(mono.data());
        for (int i = 0; data && i < count; ++i) {
            int sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += data[i * channels + c];
            // Integer average of the channels, truncated toward zero: stereo 1000 and -200 give
            // 800 / 2 = 400, and the float is 400 / 32768 ≈ 0.0122.
            out[i] = qint16(sum / channels);
            samples[i] = float(out[i]) / 32768.f;
        }
        // Dropped before emitting, since mono and samples already hold their own data.
        CoreLibrary::instance().drop(frame.handle().id());
        emit pcm(mono, int(info.sample_rate()));
        emit audioSamples(samples, int(info.sample_rate()));
    } else if (event->has_video_stream_event() &&
               event->video_stream_event().stream_handle() == stream_) {
        const auto& e = event->video_stream_event();
        if (!e.has_frame_received()) return;
        const auto& buffer = e.frame_received().buffer();
        const auto& info = buffer.info();
        const QSize size(int(info.width()), int(info.height()));
        // A reported stride of 0 falls back to tightly packed RGBA rows: a 640-pixel-wide picture
        // gives 2560 bytes per row.
        const int stride = info.stride() ? int(info.stride()) : size.width() * 4;
        QVideoFrame picture;
        if (info.data_ptr() && !size.isEmpty())
            picture = rgbaVideoFrame(reinterpret_cast<const uchar*>(info.data_ptr()), size, stride);
        // The buffer is dropped whether or not a picture was made.
        CoreLibrary::instance().drop(buffer.handle().id());
        // When no valid picture was made, last_ and the sinks keep the previous one.
        if (picture.isValid()) showPicture(picture);
    }
}

PlaybackElement* LiveKitTrack::attach(QObject* parent) {
    // Video tracks have no playback element; their pictures go through attachVideo.
    if (kind() != TrackKind::Audio) return nullptr;
    auto* element = new AudioPlayback(this, parent);
    elements_.append(element);
    return element;
}

// Elements deleted elsewhere are null here and skipped. Clearing the list means a second detach
// returns nothing.
QList<PlaybackElement*> LiveKitTrack::detach() {
    QList<PlaybackElement*> out;
    for (const auto& element : std::as_const(elements_))
        if (element) {
            static_cast<AudioPlayback*>(element.data())->unbind();
            out << element;
        }
    elements_.clear();
    return out;
}

void LiveKitTrack::attachVideo(QVideoSink* sink) {
    // Null and already attached sinks are ignored, so each sink receives every picture only once.
    if (!sink || sinks_.contains(sink)) return;
    sinks_.append(sink);
    if (last_.isValid()) sink->setVideoFrame(last_);
}

void LiveKitTrack::detachVideo(QVideoSink* sink) {
    sinks_.removeAll(sink);
    // The sink is cleared so it stops showing this track's last picture.
    if (sink) sink->setVideoFrame({});
}

void LiveKitTrack::showPicture(const QVideoFrame& frame) {
    // Stored so attachVideo can give a newly attached sink a picture at once; local tracks reach
    // this from their capture.
    last_ = frame;
    for (const auto& sink : std::as_const(sinks_))
        if (sink) sink->setVideoFrame(frame);
}

} // namespace tavro::voice::livekit
