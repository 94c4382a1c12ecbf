/*
 * Keeps one media track attached to one video sink: each setter detaches the current pair, stores
 * its new value and reattaches. The attached pair is kept apart from the requested pair, so only a
 * pair that really attached is ever detached.
 */
#include "voice/track_video.h"

#include <QVideoFrame>
#include <QVideoSink>

namespace tavro::voice {

TrackVideo::TrackVideo(QObject* parent)
    : QObject(parent) {}

TrackVideo::~TrackVideo() {
    detach();
}

void TrackVideo::setTrack(QObject* track) {
    // qobject_cast gives null for any object that is not a MediaTrack, so such a value clears the
    // attachment like null does.
    auto* mediaTrack = qobject_cast<MediaTrack*>(track);
    if (track_ == mediaTrack) return;
    detach();
    track_ = mediaTrack;
    attach();
    emit trackChanged();
}

void TrackVideo::setSink(QVideoSink* sink) {
    if (sink_ == sink) return;
    detach();
    sink_ = sink;
    attach();
    emit sinkChanged();
}

void TrackVideo::detach() {
    if (attachedTrack_ && attachedSink_) attachedTrack_->detachVideo(attachedSink_);
    // The element shows nothing of the track any more.
    if (attachedSink_) attachedSink_->setVideoFrame({});
    attachedTrack_ = nullptr;
    attachedSink_ = nullptr;
}

void TrackVideo::attach() {
    if (!track_ || !sink_ || track_->kind() != TrackKind::Video) return;
    track_->attachVideo(sink_);
    attachedTrack_ = track_;
    attachedSink_ = sink_;
}

} // namespace tavro::voice
