/*
 * Converts voice states to and from JSON, keeping a null channelId, which marks a leave, apart
 * from an absent one.
 */
#include "net/records/voice_state.h"

#include "net/records/json_fields.h"

namespace tavro::net {

VoiceState VoiceState::fromJson(const QJsonObject& json) {
    VoiceState state;
    state.userId = json::id(json, "userId");
    state.channelId = json::id(json, "channelId");
    state.left = json.value(QLatin1String("channelId")).isNull(); // absent reads as undefined
    state.isMuted = json::flag(json, "isMuted");
    state.user = User::fromJson(json::object(json, "user"));
    return state;
}

QJsonObject VoiceState::toJson() const {
    QJsonObject json{{"userId", userId}, {"isMuted", isMuted}, {"user", user.toJson()}};
    // A leave is written as an explicit null and an empty channelId is left out, so left survives
    // a round trip through fromJson.
    if (left)
        json.insert("channelId", QJsonValue(QJsonValue::Null));
    else if (!channelId.isEmpty())
        json.insert("channelId", channelId);
    return json;
}

} // namespace tavro::net
