/*
 * Holds the shared voice parts; each construction records itself in a static guarded pointer that
 * defaultServices returns, so destroying the latest one yields null, not an older instance.
 */
#include "voice/voice_services.h"

#include "net/gateway/gateway_message.h"

#include <QPointer>

namespace tavro::voice {

namespace {
QPointer<VoiceServices>& latest() {
    static QPointer<VoiceServices> services;
    return services;
}
} // namespace

VoiceServices::VoiceServices(Parts parts, QObject* parent)
    : QObject(parent)
    , parts_(std::move(parts)) {
    latest() = this;
}

VoiceServices::~VoiceServices() = default;

void VoiceServices::sendVoiceLeave() const {
    send({QStringLiteral("VOICE_LEAVE"), QJsonObject{}});
}

VoiceServices* VoiceServices::defaultServices() {
    return latest();
}

} // namespace tavro::voice
