/*
 * Converts community, discovery entry and invite records to and from JSON, and merges the member
 * counts that only READY carries into later community records. A count of -1 means it was not
 * sent, and both writing and merging test for it.
 */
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
    // A missing or non-numeric count reads as -1, which stays distinct from a real 0.
    community.memberCount = json::optionalInteger(json, "memberCount").value_or(-1);
    community.onlineCount = json::optionalInteger(json, "onlineCount").value_or(-1);
    community.large = json::flag(json, "large");
    return community;
}

QJsonObject Community::toJson() const {
    QJsonObject json{
        {"id", id},
        {"name", name},
        {"description", description},
        {"isPublic", isPublic},
        {"iconUrl", json::textOrNull(iconUrl)},
        {"ownerId", ownerId},
    };
    // The three count fields are written together, only when memberCount was sent; onlineCount and
    // large follow memberCount rather than their own values.
    if (memberCount >= 0) {
        json.insert("memberCount", memberCount);
        json.insert("onlineCount", onlineCount);
        json.insert("large", large);
    }
    return json;
}

Community Community::withCountsOf(const Community& known) const {
    Community out = *this;
    // Only memberCount decides: a record without counts takes all three from known, while one that
    // has counts keeps its own. For example, an update with -1 and known counts 300, 42 and large
    // true gives 300, 42 and true.
    if (out.memberCount < 0) {
        out.memberCount = known.memberCount;
        out.onlineCount = known.onlineCount;
        out.large = known.large;
    }
    return out;
}

DiscoveryEntry DiscoveryEntry::fromJson(const QJsonObject& json) {
    DiscoveryEntry entry;
    entry.id = json::id(json, "id");
    entry.name = json::text(json, "name");
    entry.description = json::text(json, "description");
    entry.iconUrl = json::text(json, "iconUrl");
    // Unlike Community, discovery counts read as 0 when absent.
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
    // An absent or null maxUses stays none, and toJson writes it back as null.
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
