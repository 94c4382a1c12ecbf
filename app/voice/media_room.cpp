/*
 * Implements the playback element's track accessor and its mute flag; setMuted emits mutedChanged
 * only on an actual change.
 */
#include "voice/media_room.h"

namespace tavro::voice {

PlaybackElement::PlaybackElement(MediaTrack* track, QObject* parent)
    : QObject(parent)
    , track_(track) {}

MediaTrack* PlaybackElement::track() const {
    return track_;
}

void PlaybackElement::setMuted(bool muted) {
    if (muted_ == muted) return;
    muted_ = muted;
    emit mutedChanged(muted);
}

} // namespace tavro::voice
