/*
 * Converts Member and Role records to and from JSON objects, one field at a time through the
 * json:: helpers. A member's embedded user is converted by User's own fromJson and toJson, so both
 * directions nest.
 */
#include "net/records/member.h"

#include "net/records/json_fields.h"

namespace tavro::net {

Member Member::fromJson(const QJsonObject& json) {
    Member member;
    member.userId = json::id(json, "userId");
    member.communityId = json::id(json, "communityId");
    member.roles = json::textList(json, "roles");
    member.nickname = json::text(json, "nickname");
    member.user = User::fromJson(json::object(json, "user"));
    return member;
}

QJsonObject Member::toJson() const {
    QJsonObject json{
        {"userId", userId},
        {"communityId", communityId},
        {"roles", json::textArray(roles)},
        {"user", user.toJson()},
    };
    // An empty nickname is left out rather than written as an empty string, so the member shows
    // the user's displayName.
    if (!nickname.isEmpty())
        json.insert("nickname", nickname);
    return json;
}

Role Role::fromJson(const QJsonObject& json) {
    Role role;
    role.id = json::id(json, "id");
    role.communityId = json::id(json, "communityId");
    role.name = json::text(json, "name");
    role.color = json::text(json, "color");
    role.permissions = json::integer(json, "permissions");
    role.isEveryone = json::flag(json, "isEveryone");
    return role;
}

// Unlike Member::toJson, this writes every field, including empty ones.
QJsonObject Role::toJson() const {
    return {
        {"id", id},
        {"communityId", communityId},
        {"name", name},
        {"color", color},
        {"permissions", permissions},
        {"isEveryone", isEveryone},
    };
}

} // namespace tavro::net
