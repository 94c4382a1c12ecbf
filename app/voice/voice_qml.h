#pragma once

namespace tavro::voice {

class VoiceServices;

// Registers the voice types in the QML module uri 1.0: the singleton Voice
// (the services, left out when null), the creatable VoiceSession and
// TrackVideo, and the model and track types sessions hand out.
void registerVoiceQml(const char* uri, VoiceServices* services);

} // namespace tavro::voice
