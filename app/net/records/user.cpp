/*
 * Converts user accounts between JSON objects and User records. The status is mapped from text to
 * PresenceStatus on the way in and back to text on the way out.
 */
#include "net/records/user.h"

#include "net/records/json_fields.h"

namespace tavro::net {

User User::fromJson(const QJsonObject& json) {
    User user;
    user.id = json::id(json, "id");
    user.username = json::text(json, "username");
    user.displayName = json::text(json, "displayName");
    user.avatarUrl = json::text(json, "avatarUrl");
    user.status = presenceStatusFromText(json::text(json, "status"));
    user.bio = json::text(json, "bio");
    user.pronouns = json::text(json, "pronouns");
    user.customStatus = json::text(json, "customStatus");
    user.createdAt = json::instant(json, "createdAt");
    user.usernameColor = json::text(json, "usernameColor");
    return user;
}

QJsonObject User::toJson() const {
    // avatarUrl and createdAt go out through the OrNull helpers, while the other text fields are
    // written as they are, empty ones included.
    return {
        {"id", id},
        {"username", username},
        {"displayName", displayName},
        {"avatarUrl", json::textOrNull(avatarUrl)},
        {"status", statusText()},
        {"bio", bio},
        {"pronouns", pronouns},
        {"customStatus", customStatus},
        {"createdAt", json::instantOrNull(createdAt)},
        {"usernameColor", usernameColor},
    };
}

} // namespace tavro::net
