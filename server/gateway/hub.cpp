#include "gateway/hub.h"

#include "auth/tokens.h"
#include "util/log.h"
#include "wire/dm_views.h"
#include "wire/records_json.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <set>

namespace tavro::server {
namespace json = boost::json;

std::string gatewayFrame(std::string_view op, const json::object& d) {
    return json::serialize(json::object{{"op", op}, {"d", d}});
}

Hub::Hub(Store& store)
    : store_(store) {}

void Hub::limitIdentify(RateRule rule, RateLimiter::Clock clock) {
    identifyLimit_ = std::make_unique<RateLimiter>(rule, std::move(clock));
}

void Hub::onOpen(GatewayConnection* connection, std::string remoteAddress) {
    connections_.emplace(connection, Peer{std::nullopt, std::move(remoteAddress)});
}

bool Hub::isIdentified(GatewayConnection* connection) const {
    auto it = connections_.find(connection);
    return it != connections_.end() && it->second.userId.has_value();
}

void Hub::sendFrame(GatewayConnection* connection, const std::string& frame) {
    connection->sendText(frame);
}

void Hub::onText(GatewayConnection* connection, std::string_view text) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    boost::system::error_code ec;
    json::value message = json::parse(text, ec);
    const json::object* envelope = !ec ? message.if_object() : nullptr;
    const json::string* op =
        envelope && envelope->if_contains("op") ? envelope->at("op").if_string() : nullptr;
    static const json::object empty;
    const json::object* d =
        envelope && envelope->if_contains("d") ? envelope->at("d").if_object() : nullptr;
    if (!d) d = &empty;

    if (!it->second.userId) {
        if (op && *op == "IDENTIFY" && identifyLimit_ &&
            identifyLimit_->tryTake(it->second.address) > 0)
            connection->close(kCloseRateLimited, "Rate limited");
        else if (op && *op == "IDENTIFY")
            identify(connection, *d);
        else
            connection->close(kCloseNotIdentified, "Not identified: send IDENTIFY first");
        return;
    }
    if (!op) return; // not a gateway message: ignored
    Id userId = *it->second.userId;
    try {
        if (*op == "TYPING_START")
            typingStart(userId, *d);
        else if (*op == "VOICE_JOIN")
            voiceJoin(userId, *d);
        else if (*op == "VOICE_LEAVE")
            voiceLeave(userId);
        else if (*op == "VOICE_UPDATE")
            voiceUpdate(userId, *d);
        // IDENTIFY again on an identified socket and unknown ops change nothing.
    } catch (const std::exception& e) {
        log::error("gateway message failed", {{"op", std::string(*op)}, {"reason", e.what()}});
    }
}

void Hub::identify(GatewayConnection* connection, const json::object& d) {
    const json::string* token = d.if_contains("token") ? d.at("token").if_string() : nullptr;
    std::optional<Id> userId;
    if (token && !token->empty()) userId = store_.findSessionUser(tokenHash(std::string(*token)));
    std::optional<UserRecord> user;
    if (userId) user = store_.findUser(*userId);
    if (!user) {
        connection->close(kCloseAuthFailed, "Authentication failed");
        return;
    }
    connections_[connection].userId = user->id;
    bool first = presence_.addSession(user->id, connection);
    sendFrame(connection, gatewayFrame("READY", readySnapshot(user->id)));
    ++snapshotsBuilt_;
    if (first && user->status != "offline") broadcastPresence(user->id, user->status);
}

void Hub::onClose(GatewayConnection* connection) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    std::optional<Id> userId = it->second.userId;
    connections_.erase(it);
    if (!userId || !presence_.removeSession(*userId, connection)) return;
    // The user's last session ended.
    voiceLeave(*userId);
    auto user = store_.findUser(*userId);
    if (user && user->status != "offline") broadcastPresence(*userId, "offline");
}

void Hub::closeAll(std::uint16_t code, const std::string& reason) {
    std::vector<GatewayConnection*> all;
    for (const auto& [connection, _] : connections_)
        all.push_back(connection);
    for (auto* connection : all)
        connection->close(code, reason);
}

void Hub::sendToUsers(const std::vector<Id>& userIds, std::string_view op, const json::object& d) {
    std::string frame;
    for (Id userId : userIds) {
        const auto* sessions = presence_.sessionsOf(userId);
        if (!sessions) continue;
        if (frame.empty()) frame = gatewayFrame(op, d);
        for (auto* connection : *sessions)
            sendFrame(connection, frame);
    }
}

void Hub::sendToCommunity(Id communityId, std::string_view op, const json::object& d,
                          std::optional<Id> except) {
    std::vector<Id> recipients = store_.memberUserIds(communityId);
    if (except) std::erase(recipients, *except);
    sendToUsers(recipients, op, d);
}

std::string Hub::shownStatus(const UserRecord& user) const {
    return presence_.shownStatus(user.id, user.status);
}

void Hub::statusChosen(const UserRecord& before, const UserRecord& after) {
    std::string was = shownStatus(before);
    std::string now = shownStatus(after);
    if (was != now) broadcastPresence(after.id, now);
}

void Hub::broadcastPresence(Id userId, const std::string& status) {
    sendToUsers(store_.usersSharingCommunity(userId), "PRESENCE_UPDATE",
                {{"userId", idToString(userId)}, {"status", status}});
}

json::object Hub::readySnapshot(Id userId) {
    std::vector<CommunityRecord> communities = store_.communitiesOfUser(userId);
    std::vector<Id> ids;
    json::array communitiesJson;
    for (const auto& c : communities) {
        ids.push_back(c.id);
        communitiesJson.push_back(wire::community(c));
    }
    json::array channels;
    for (const auto& c : store_.channelsOf(ids))
        channels.push_back(wire::channel(c));
    json::array categories;
    for (const auto& c : store_.categoriesOf(ids))
        categories.push_back(wire::category(c));

    std::vector<MemberRecord> members = store_.membersOf(ids);
    std::set<Id> userIds;
    for (const auto& m : members)
        userIds.insert(m.userId);
    std::map<Id, UserRecord> users;
    for (auto& u : store_.findUsers({userIds.begin(), userIds.end()}))
        users.emplace(u.id, std::move(u));
    json::array membersJson;
    for (const auto& m : members) {
        auto it = users.find(m.userId);
        if (it != users.end())
            membersJson.push_back(wire::member(m, it->second, shownStatus(it->second)));
    }

    json::array voiceStates;
    for (const auto& state : voice_.inCommunities(ids))
        voiceStates.push_back(voiceStateJson(state, false));

    json::array dmConvs =
        wire::dmConversations(store_, store_.dmConversationsOf(userId),
                              [this](const UserRecord& u) { return shownStatus(u); });

    return {{"communities", std::move(communitiesJson)},
            {"channels", std::move(channels)},
            {"categories", std::move(categories)},
            {"members", std::move(membersJson)},
            {"dmConvs", std::move(dmConvs)},
            {"voiceStates", std::move(voiceStates)}};
}

void Hub::typingStart(Id userId, const json::object& d) {
    const json::string* channelText =
        d.if_contains("channelId") ? d.at("channelId").if_string() : nullptr;
    if (!channelText) return;
    auto channelId = parseId(*channelText);
    if (!channelId) return;
    auto channel = store_.findChannel(*channelId);
    if (!channel || !store_.findMember(channel->communityId, userId)) return;
    sendToCommunity(channel->communityId, "TYPING_START",
                    {{"userId", idToString(userId)}, {"channelId", idToString(channel->id)}},
                    userId);
}

json::object Hub::voiceStateJson(const VoiceState& state, bool left) {
    json::object user{{"id", idToString(state.userId)}};
    if (auto record = store_.findUser(state.userId)) user = wire::authorUser(*record);
    return {{"userId", idToString(state.userId)},
            {"channelId", left ? json::value(nullptr) : json::value(idToString(state.channelId))},
            {"communityId", idToString(state.communityId)},
            {"isMuted", state.isMuted},
            {"isDeafened", state.isDeafened},
            {"isStreaming", state.isStreaming},
            {"user", std::move(user)}};
}

void Hub::voiceJoin(Id userId, const json::object& d) {
    const json::string* channelText =
        d.if_contains("channelId") ? d.at("channelId").if_string() : nullptr;
    auto channelId = channelText ? parseId(*channelText) : std::nullopt;
    if (!channelId) return;
    auto channel = store_.findChannel(*channelId);
    if (!channel || channel->type != "voice" || !store_.findMember(channel->communityId, userId))
        return;
    VoiceState state{userId, channel->id, channel->communityId};
    auto previous = voice_.join(state);
    if (previous && previous->communityId != state.communityId)
        sendToCommunity(previous->communityId, "VOICE_STATE_UPDATE",
                        voiceStateJson(*previous, true));
    sendToCommunity(state.communityId, "VOICE_STATE_UPDATE", voiceStateJson(state, false));
}

void Hub::voiceLeave(Id userId) {
    auto previous = voice_.leave(userId);
    if (!previous) return;
    json::object d = voiceStateJson(*previous, true);
    std::vector<Id> recipients = store_.memberUserIds(previous->communityId);
    // The user hears about their own leave even when no longer a member.
    if (std::find(recipients.begin(), recipients.end(), userId) == recipients.end())
        recipients.push_back(userId);
    sendToUsers(recipients, "VOICE_STATE_UPDATE", d);
}

void Hub::voiceUpdate(Id userId, const json::object& d) {
    VoiceState* state = voice_.find(userId);
    if (!state) return;
    bool changed = false;
    auto apply = [&](const char* key, bool& field) {
        if (!d.if_contains(key) || !d.at(key).is_bool()) return;
        changed |= field != d.at(key).as_bool();
        field = d.at(key).as_bool();
    };
    apply("isMuted", state->isMuted);
    apply("isDeafened", state->isDeafened);
    apply("isStreaming", state->isStreaming);
    if (changed)
        sendToCommunity(state->communityId, "VOICE_STATE_UPDATE", voiceStateJson(*state, false));
}

void Hub::memberRemoved(Id communityId, Id userId) {
    VoiceState* state = voice_.find(userId);
    if (state && state->communityId == communityId) voiceLeave(userId);
}

} // namespace tavro::server
