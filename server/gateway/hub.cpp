/*
 * Routes gateway traffic. The transport calls onOpen, onText and onClose for each socket, and
 * connections_ keeps a Peer per socket under a fresh serial. Identified sessions are registered in
 * presence_, so sendToUsers and sendToCommunity can reach them. Community recipients come from the
 * snapshot blocks, whose member lists also decide who hears typing and voice changes. While a
 * session's READY is being built, frames for it are held in its Peer and sent after READY. Closing
 * a socket undoes its counts, interest and presence, and for a user's last session also their
 * voice state.
 */
#include "gateway/hub.h"

#include "auth/tokens.h"
#include "util/log.h"
#include "wire/dm_views.h"
#include "wire/records_json.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace tavro::server {
namespace json = boost::json;

std::string gatewayFrame(std::string_view op, const json::object& d) {
    return json::serialize(json::object{{"op", op}, {"d", d}});
}

// blocks_ asks presence_ through this, at call time, whether a user counts as online.
Hub::Hub(Store& store, Post post, IdentifyLimits identifyLimits)
    : store_(store)
    , post_(std::move(post))
    , gate_(identifyLimits)
    , blocks_(store, [this](Id userId) { return presence_.countsAsOnline(userId); }) {}

// A second call replaces the earlier limiter and its counts.
void Hub::limitIdentify(RateRule rule, RateLimiter::Clock clock) {
    identifyLimit_ = std::make_unique<RateLimiter>(rule, std::move(clock));
}

// Without post_, the work runs at once, inside the caller.
void Hub::later(std::function<void()> work) {
    if (post_)
        post_(std::move(work));
    else
        work();
}

void Hub::onOpen(GatewayConnection* connection, std::string remoteAddress) {
    Peer peer;
    peer.serial = nextSerial_++;
    peer.address = std::move(remoteAddress);
    // A pointer reused after a close gets a fresh Peer and a new serial, which lets peerOf tell
    // deferred work for the old socket apart.
    connections_.insert_or_assign(connection, std::move(peer));
}

bool Hub::isIdentified(GatewayConnection* connection) const {
    auto it = connections_.find(connection);
    return it != connections_.end() && it->second.userId.has_value();
}

void Hub::sendFrame(GatewayConnection* connection, const std::string& frame) {
    // With no READY in progress the lookup is skipped; otherwise a frame for a session that still
    // has its builder joins its held list, which finishReady sends after READY.
    if (building_ > 0) {
        // A session whose READY is still being made gets its events after it.
        auto it = connections_.find(connection);
        if (it != connections_.end() && it->second.ready) {
            it->second.held.push_back(frame);
            return;
        }
    }
    connection->sendText(frame);
}

void Hub::onText(GatewayConnection* connection, std::string_view text) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    Peer& peer = it->second;
    boost::system::error_code ec;
    json::value message = json::parse(text, ec);
    // Invalid JSON, a non-object or a missing op leave op null; a missing or non-object d becomes
    // the static empty object, so handlers always get an object.
    const json::object* envelope = !ec ? message.if_object() : nullptr;
    const json::string* op =
        envelope && envelope->if_contains("op") ? envelope->at("op").if_string() : nullptr;
    static const json::object empty;
    const json::object* d =
        envelope && envelope->if_contains("d") ? envelope->at("d").if_object() : nullptr;
    if (!d) d = &empty;

    if (!peer.userId) {
        if (peer.identifying) return; // waiting for its turn: later messages are dropped
        // Before identification, anything but IDENTIFY closes the socket with 4003, malformed text
        // included.
        if (op && *op == "IDENTIFY")
            requestIdentify(connection, peer, *d);
        else
            connection->close(kCloseNotIdentified, "Not identified: send IDENTIFY first");
        return;
    }
    if (!op) return; // not a gateway message: ignored
    Id userId = *peer.userId;
    // A handler that throws is logged, and the socket stays open.
    try {
        if (*op == "TYPING_START")
            typingStart(userId, *d);
        else if (*op == "VOICE_JOIN")
            voiceJoin(userId, *d);
        else if (*op == "VOICE_LEAVE")
            voiceLeave(userId);
        else if (*op == "VOICE_UPDATE")
            voiceUpdate(userId, *d);
        else if (*op == "MEMBER_SUBSCRIBE")
            subscribeMembers(connection, peer, *d);
        else if (*op == "MEMBER_UNSUBSCRIBE")
            unsubscribeMembers(peer, *d);
        // IDENTIFY again on an identified socket and unknown ops change nothing.
    } catch (const std::exception& e) {
        log::error("gateway message failed", {{"op", std::string(*op)}, {"reason", e.what()}});
    }
}

void Hub::onClose(GatewayConnection* connection) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    // The peer is moved out before erasing, so its fields stay usable for the cleanup below.
    Peer peer = std::move(it->second);
    connections_.erase(it);
    // The gate is told for every socket, identified or not.
    gate_.withdraw(peer.serial);
    if (!peer.userId) return;
    Id userId = *peer.userId;
    // A session closed while its READY is made still counts in building_.
    if (peer.ready) --building_;
    countSession(peer, -1);
    for (Id communityId : peer.complete)
        --interest_[communityId];
    for (Id communityId : peer.subscribed)
        --interest_[communityId];
    // Read before removeSession, since after it the user may no longer count as online.
    bool wasOnline = presence_.countsAsOnline(userId);
    if (!presence_.removeSession(userId, connection)) return;
    // The user's last session ended.
    voiceLeave(userId);
    std::vector<Id> communities = communityIdsOf(userId);
    if (wasOnline) onlineChanged(userId, false, &communities);
    auto user = store_.findUser(userId);
    // An offline chosen status gets no second offline broadcast.
    if (user && user->status != "offline") broadcastPresence(userId, "offline", &communities);
}

void Hub::closeAll(std::uint16_t code, const std::string& reason) {
    // Pointers are collected first, so an onClose that close() triggers cannot disturb the loop
    // over connections_.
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
        // The frame is serialized once, only when some recipient has a session, and shared by all
        // their sessions.
        if (frame.empty()) frame = gatewayFrame(op, d);
        for (auto* connection : *sessions)
            sendFrame(connection, frame);
    }
}

void Hub::sendToCommunity(Id communityId, std::string_view op, const json::object& d,
                          std::optional<Id> except) {
    // Events that change what READY holds for the community.
    if (op == "COMMUNITY_UPDATE" || op == "CHANNEL_CREATE") blocks_.communityChanged(communityId);
    // The block is read after any renewal above, so recipients match the changed community; a
    // community with no block gets nothing.
    const CommunityBlock* block = blocks_.get(communityId);
    if (!block) return;
    std::vector<Id> recipients = block->memberIds;
    if (except) std::erase(recipients, *except);
    sendToUsers(recipients, op, d);
}

std::string Hub::shownStatus(const UserRecord& user) const {
    return presence_.shownStatus(user.id, user.status);
}

void Hub::typingStart(Id userId, const json::object& d) {
    const json::string* channelText =
        d.if_contains("channelId") ? d.at("channelId").if_string() : nullptr;
    if (!channelText) return;
    auto channelId = parseId(*channelText);
    if (!channelId) return;
    auto channel = store_.findChannel(*channelId);
    // The sender must belong to the channel's community, and is left out of the notice.
    if (!channel || !store_.findMember(channel->communityId, userId)) return;
    sendToCommunity(channel->communityId, "TYPING_START",
                    {{"userId", idToString(userId)}, {"channelId", idToString(channel->id)}},
                    userId);
}

json::object Hub::voiceStateJson(const VoiceState& state, bool left) {
    json::object user{{"id", idToString(state.userId)}};
    // Without a stored user, the user object holds only the id.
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
    // Only voice channels of a community the user belongs to can be joined; anything else is
    // ignored silently.
    if (!channel || channel->type != "voice" || !store_.findMember(channel->communityId, userId))
        return;
    VoiceState state{userId, channel->id, channel->communityId};
    auto previous = voice_.join(state);
    // join returns the previous state. A move from another community tells that community the user
    // left it, while a move within one community is covered by the update below.
    if (previous && previous->communityId != state.communityId)
        sendToCommunity(previous->communityId, "VOICE_STATE_UPDATE",
                        voiceStateJson(*previous, true));
    sendToCommunity(state.communityId, "VOICE_STATE_UPDATE", voiceStateJson(state, false));
}

void Hub::voiceLeave(Id userId) {
    auto previous = voice_.leave(userId);
    if (!previous) return;
    json::object d = voiceStateJson(*previous, true);
    const CommunityBlock* block = blocks_.get(previous->communityId);
    std::vector<Id> recipients = block ? block->memberIds : std::vector<Id>{};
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
        // Example: {"isMuted":true} for a user already muted changes nothing and sends no event.
        changed |= field != d.at(key).as_bool();
        field = d.at(key).as_bool();
    };
    // These write straight into the stored voice state; non-boolean or missing keys leave a field
    // as it was.
    apply("isMuted", state->isMuted);
    apply("isDeafened", state->isDeafened);
    apply("isStreaming", state->isStreaming);
    if (changed)
        sendToCommunity(state->communityId, "VOICE_STATE_UPDATE", voiceStateJson(*state, false));
}

} // namespace tavro::server
