#pragma once

#include "voice/media_room.h"

#include <QPointer>
#include <QString>

namespace tavro::voice {

// One participant as the stage shows it; the identity is the key.
struct StageParticipant {
    QString identity;
    QString name; // the local user's displayName; for others the room's name, else the identity
    bool isLocal = false;
    bool isMuted = false;
    bool isSpeaking = false;
    bool hasVideo = false;
    QPointer<MediaTrack> videoTrack; // the camera track to show
    bool isSharing = false;
    QPointer<MediaTrack> screenTrack; // the screen track to show
    QString avatarUrl;                // empty: none (always for others)
};

} // namespace tavro::voice
