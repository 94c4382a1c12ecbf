/*
 * Maps store records to the JSON objects the client reads, one function per record kind. Ids
 * become decimal strings through idToString and instants go through formatInstant; optional values
 * become null, except a channel's topic and a member's nickname, which are left out when absent.
 * selfUser extends publicUser, while authorUser is a smaller separate form.
 */
#include "wire/records_json.h"

#include "util/clock.h"

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

namespace tavro::server::wire {
namespace json = boost::json;
namespace {
json::value optString(const std::optional<std::string>& text) {
    // An absent value becomes JSON null, so the key is still present.
    if (text) return json::value(*text);
    return nullptr;
}
} // namespace

json::object publicUser(const UserRecord& u, const std::string& status) {
    return {{"id", idToString(u.id)},
            {"username", u.username},
            {"displayName", u.displayName},
            {"avatarUrl", optString(u.avatarUrl)},
            {"status", status},
            {"bio", u.bio},
            {"pronouns", u.pronouns},
            {"customStatus", u.customStatus},
            {"usernameColor", u.usernameColor},
            {"createdAt", formatInstant(u.createdAt)}};
}

json::object selfUser(const UserRecord& u) {
    // The user's own stored status is shown here, unlike publicUser callers, who supply the
    // presence others should see.
    json::object out = publicUser(u, u.status);
    out["email"] = u.email;
    out["emailVerified"] = u.emailVerified;
    return out;
}

json::object authorUser(const UserRecord& u) {
    return {{"id", idToString(u.id)},
            {"username", u.username},
            {"displayName", u.displayName},
            {"avatarUrl", optString(u.avatarUrl)},
            {"usernameColor", u.usernameColor}};
}

json::object community(const CommunityRecord& c) {
    return {{"id", idToString(c.id)},
            {"name", c.name},
            {"description", c.description},
            {"isPublic", c.isPublic},
            {"iconUrl", optString(c.iconUrl)},
            {"ownerId", idToString(c.ownerId)},
            {"createdAt", formatInstant(c.createdAt)}};
}

json::object category(const CategoryRecord& c) {
    return {{"id", idToString(c.id)},
            {"communityId", idToString(c.communityId)},
            {"name", c.name},
            {"position", c.position}};
}

json::object channel(const ChannelRecord& c) {
    // A channel without a category still carries categoryId, as null.
    json::object out{{"id", idToString(c.id)},
                     {"communityId", idToString(c.communityId)},
                     {"name", c.name},
                     {"type", c.type},
                     {"categoryId",
                      c.categoryId ? json::value(idToString(*c.categoryId)) : json::value(nullptr)},
                     {"position", c.position}};
    // topic is omitted rather than null when absent.
    if (c.topic) out["topic"] = *c.topic;
    return out;
}

namespace {
// The fields member and memberRef share; they differ only in whether the full public user is
// embedded.
json::object memberFields(const MemberRecord& m) {
    json::array roles;
    for (const auto& tag : m.roles)
        roles.emplace_back(tag);
    return {{"userId", idToString(m.userId)},
            {"communityId", idToString(m.communityId)},
            {"roles", std::move(roles)},
            {"joinedAt", formatInstant(m.joinedAt)}};
}
} // namespace

json::object member(const MemberRecord& m, const UserRecord& user, const std::string& status) {
    json::object out = memberFields(m);
    // status is passed straight through, so the caller decides which presence this member shows.
    out["user"] = publicUser(user, status);
    if (m.nickname) out["nickname"] = *m.nickname;
    return out;
}

json::object memberRef(const MemberRecord& m) {
    json::object out = memberFields(m);
    if (m.nickname) out["nickname"] = *m.nickname;
    return out;
}

json::object role(const RoleRecord& r) {
    return {{"id", idToString(r.id)},
            {"communityId", idToString(r.communityId)},
            {"name", r.name},
            {"color", r.color},
            {"permissions", r.permissions},
            {"isEveryone", r.isEveryone},
            {"position", r.position}};
}

} // namespace tavro::server::wire
