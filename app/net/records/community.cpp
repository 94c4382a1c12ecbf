#include "net/records/community.h"

#include "net/records/json_fields.h"

namespace tavro::net {

Community Community::fromJson(const QJsonObject& json) {
    Community community;
    community.id = json::id(json, "id");
    community.name = json::text(json, "name");
    community.description = json::text(json, "description");
    community.isPublic = json::flag(json, "isPublic");
    community.iconUrl = json::text(json, "iconUrl");
    community.ownerId = json::id(json, "ownerId");
    return community;
}

QJsonObject Community::toJson() const {
    return {
        {"id", id},
        {"name", name},
        {"description", description},
        {"isPublic", isPublic},
        {"iconUrl", json::textOrNull(iconUrl)},
        {"ownerId", ownerId},
    };
}

DiscoveryEntry DiscoveryEntry::fromJson(const QJsonObject& json) {
    DiscoveryEntry entry;
    entry.id = json::id(json, "id");
    entry.name = json::text(json, "name");
    entry.description = json::text(json, "description");
    entry.iconUrl = json::text(json, "iconUrl");
    entry.memberCount = json::integer(json, "memberCount");
    entry.channelCount = json::integer(json, "channelCount");
    return entry;
}

QJsonObject DiscoveryEntry::toJson() const {
    return {
        {"id", id},
        {"name", name},
        {"description", description},
        {"iconUrl", json::textOrNull(iconUrl)},
        {"memberCount", memberCount},
        {"channelCount", channelCount},
    };
}

Invite Invite::fromJson(const QJsonObject& json) {
    Invite invite;
    invite.code = json::text(json, "code");
    invite.uses = json::integer(json, "uses");
    invite.maxUses = json::optionalInteger(json, "maxUses");
    return invite;
}

QJsonObject Invite::toJson() const {
    return {
        {"code", code},
        {"uses", uses},
        {"maxUses", maxUses ? QJsonValue(*maxUses) : QJsonValue(QJsonValue::Null)},
    };
}

} // namespace tavro::net
