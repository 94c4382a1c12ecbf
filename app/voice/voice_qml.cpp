/*
 * Registers the voice types under one QML module URI, version 1.0; given services become a
 * singleton that each engine receives as the same C++ instance.
 */
#include "voice/voice_qml.h"

#include "voice/participant_list_model.h"
#include "voice/track_video.h"
#include "voice/voice_services.h"
#include "voice/voice_session.h"

#include <QJSEngine>
#include <QtQml>

namespace tavro::voice {

void registerVoiceQml(const char* uri, VoiceServices* services) {
    if (services)
        qmlRegisterSingletonType<VoiceServices>(
            uri, 1, 0, "Voice", [services](QQmlEngine*, QJSEngine*) -> QObject* {
                // C++ ownership stops the QML engine from deleting the shared services when it
                // releases the singleton.
                QJSEngine::setObjectOwnership(services, QJSEngine::CppOwnership);
                return services;
            });
    // VoiceSession and TrackVideo can be created from QML; the model and track types can only be
    // received from a session.
    qmlRegisterType<VoiceSession>(uri, 1, 0, "VoiceSession");
    qmlRegisterType<TrackVideo>(uri, 1, 0, "TrackVideo");
    qmlRegisterUncreatableType<ParticipantListModel>(uri, 1, 0, "ParticipantListModel",
                                                     QStringLiteral("A session's participants"));
    qmlRegisterUncreatableType<MediaTrack>(uri, 1, 0, "MediaTrack",
                                           QStringLiteral("Tracks come from the session"));
}

} // namespace tavro::voice
