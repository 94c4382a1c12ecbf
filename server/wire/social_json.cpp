/*
 * Builds the JSON forms of direct messages, conversations, invites and discovery entries from
 * store records; the message and conversation builders take author and participant values already
 * built, so looking users up is left to the caller.
 */
#include "wire/social_json.h"

#include "util/clock.h"

namespace tavro::server::wire {
namespace json = boost::json;

json::object dmParticipant(const UserRecord& u, const std::string& status) {
    return {{"id", idToString(u.id)},
            {"username", u.username},
            {"displayName", u.displayName},
            {"avatarUrl", u.avatarUrl ? json::value(*u.avatarUrl) : json::value(nullptr)},
            {"status", status},
            {"customStatus", u.customStatus},
            {"bio", u.bio}};
}

json::object dmMessage(const DmMessageRecord& m, json::value author) {
    return {{"id", idToString(m.id)},
            {"authorId", idToString(m.authorId)},
            {"author", std::move(author)},
            {"content", m.content},
            {"createdAt", formatInstant(m.createdAt)}};
}

json::object dmConversation(const DmConversationRecord& c, json::array participants,
                            json::value lastMessage) {
    // The conversation's id is its stored key as is, not a converted number, and participantIds
    // always names both users even when participants holds fewer.
    return {{"id", c.key},
            {"participantIds", json::array{idToString(c.firstUserId), idToString(c.secondUserId)}},
            {"participants", std::move(participants)},
            {"lastMessage", std::move(lastMessage)},
            {"createdAt", formatInstant(c.createdAt)}};
}

json::object invite(const InviteRecord& i) {
    return {{"code", i.code},
            {"uses", i.uses},
            {"maxUses", i.maxUses ? json::value(*i.maxUses) : json::value(nullptr)}};
}

json::object discoveryEntry(const DiscoveryEntryRecord& e) {
    const CommunityRecord& c = e.community;
    // Only the community's public fields are sent, beside the two counts taken from the entry.
    return {{"id", idToString(c.id)},
            {"name", c.name},
            {"description", c.description},
            {"iconUrl", c.iconUrl ? json::value(*c.iconUrl) : json::value(nullptr)},
            {"memberCount", e.memberCount},
            {"channelCount", e.channelCount}};
}

} // namespace tavro::server::wire
