#include "voice/voice_services.h"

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

VoiceServices* VoiceServices::defaultServices() {
    return latest();
}

} // namespace tavro::voice
