// Identification: admission through the gate, the session's READY made in
// slices, and the events held for the session until READY is out.
#include "auth/tokens.h"
#include "gateway/hub.h"
#include "util/log.h"
#include "wire/dm_views.h"

#include <boost/json/serialize.hpp>
#include <chrono>

namespace tavro::server {
namespace json = boost::json;

namespace {
// Work done for one READY before others get their turn.
constexpr auto kSliceBudget = std::chrono::milliseconds(4);
} // namespace

// Stale work is recognised by the serial: by the time deferred work runs, a closed socket's
// pointer may belong to a new connection.
Hub::Peer* Hub::peerOf(GatewayConnection* connection, std::uint64_t serial) {
    auto it = connections_.find(connection);
    return it != connections_.end() && it->second.serial == serial ? &it->second : nullptr;
}

void Hub::requestIdentify(GatewayConnection* connection, Peer& peer, const json::object& d) {
    // A positive answer from the per-address limiter closes the socket with 4008 before the gate
    // is asked.
    if (identifyLimit_ && identifyLimit_->tryTake(peer.address) > 0) {
        connection->close(kCloseRateLimited, "Rate limited");
        return;
    }
    // From here, onText drops this socket's messages until it has a user.
    peer.identifying = true;
    std::uint64_t serial = peer.serial;
    // d is copied because identify may run later, after onText's parsed message is gone. The gate
    // runs identify when this serial's turn comes, or else returns the wait in seconds.
    auto refused = gate_.admit(serial, [this, connection, serial, d = json::object(d)] {
        identify(connection, serial, d);
    });
    if (refused)
        connection->close(kCloseTryAgainLater,
                          "Try again in " + std::to_string(*refused) + " seconds");
}

void Hub::identify(GatewayConnection* connection, std::uint64_t serial, const json::object& d) {
    Peer* peer = peerOf(connection, serial);
    // A socket closed while waiting still frees its place in the gate.
    if (!peer) {
        gate_.finished(serial);
        return;
    }
    std::optional<UserRecord> user;
    try {
        const json::string* token = d.if_contains("token") ? d.at("token").if_string() : nullptr;
        std::optional<Id> userId;
        // Tokens are looked up by their stored hash; a missing or empty token finds no user and
        // closes with 4004.
        if (token && !token->empty())
            userId = store_.findSessionUser(tokenHash(std::string(*token)));
        if (userId) user = store_.findUser(*userId);
    } catch (const std::exception& e) {
        log::error("identification failed", {{"reason", e.what()}});
        // Each failure ends the gate's turn here; on success, the turn ends only once READY is on
        // the socket.
        gate_.finished(serial);
        connection->close(kCloseInternalError, "Identification failed");
        return;
    }
    if (!user) {
        gate_.finished(serial);
        connection->close(kCloseAuthFailed, "Authentication failed");
        return;
    }
    peer->userId = user->id;
    peer->capabilities = Capabilities::fromIdentify(d);
    countSession(*peer, +1);
    // first decides whether others hear of the user coming online and of their status.
    bool first = presence_.addSession(user->id, connection, user->status);
    std::vector<CommunityRecord> communities = store_.communitiesOfUser(user->id);
    std::vector<Id> communityIds;
    for (const auto& c : communities)
        communityIds.push_back(c.id);
    if (first && presence_.countsAsOnline(user->id)) onlineChanged(user->id, true, &communityIds);
    peer->ready = std::make_shared<ReadyBuilder>(
        store_, blocks_, [this](const UserRecord& u) { return shownStatus(u); },
        readyInputs(user->id, peer->capabilities, std::move(communities)));
    // Counted only after ready is set, so sendFrame holds this session's events from now on.
    ++building_;
    // Others hear of the new presence now; the user's own sessions after READY.
    if (first && user->status != "offline")
        broadcastPresence(user->id, user->status, &communityIds);
    continueReady(connection, serial);
}

ReadyInputs Hub::readyInputs(Id userId, const Capabilities& capabilities,
                             std::vector<CommunityRecord> communities) {
    ReadyInputs in;
    in.userId = userId;
    in.capabilities = capabilities;
    std::vector<Id> ids;
    for (const auto& c : communities)
        ids.push_back(c.id);
    in.communities = std::move(communities);
    std::vector<DmConversationSummary> conversations = store_.dmConversationsOf(userId);
    for (const auto& s : conversations)
        in.peers.insert(s.conversation.firstUserId == userId ? s.conversation.secondUserId
                                                             : s.conversation.firstUserId);
    in.dmConvs = json::serialize(wire::dmConversations(
        store_, conversations, [this](const UserRecord& u) { return shownStatus(u); }));
    json::array voiceStates;
    for (const auto& state : voice_.inCommunities(ids)) {
        voiceStates.push_back(voiceStateJson(state, false));
        // inVoice maps each user in voice in these communities to that community.
        in.inVoice[state.userId] = state.communityId;
    }
    in.voiceStates = json::serialize(voiceStates);
    return in;
}

void Hub::continueReady(GatewayConnection* connection, std::uint64_t serial) {
    Peer* peer = peerOf(connection, serial);
    if (!peer || !peer->ready) return; // closed meanwhile
    auto until = std::chrono::steady_clock::now() + kSliceBudget;
    try {
        for (;;) {
            if (peer->ready->step()) {
                finishReady(connection, *peer);
                return;
            }
            // Only with post_ does the 4 ms budget end a slice; without it, READY is built in one
            // call.
            if (post_ && std::chrono::steady_clock::now() >= until) break;
        }
    } catch (const std::exception& e) {
        log::error("READY failed", {{"reason", e.what()}});
        // Resetting ready keeps onClose from decrementing building_ a second time.
        peer->ready.reset();
        --building_;
        gate_.finished(serial);
        connection->close(kCloseInternalError, "Identification failed");
        return;
    }
    // The next slice waits behind whatever is already posted, so other sessions are served in
    // between.
    later([this, connection, serial] { continueReady(connection, serial); });
}

void Hub::finishReady(GatewayConnection* connection, Peer& peer) {
    // Moving the builder out ends the holding in sendFrame for this session.
    std::shared_ptr<ReadyBuilder> ready = std::move(peer.ready);
    --building_;
    peer.complete = ready->completeCommunities();
    std::sort(peer.complete.begin(), peer.complete.end());
    for (Id communityId : peer.complete)
        ++interest_[communityId];
    std::vector<std::string> held = std::move(peer.held);
    // clear leaves held in a known empty state after the move.
    peer.held.clear();
    std::uint64_t serial = peer.serial;
    // READY goes first, then the held frames in order. The gate's turn ends when READY is written;
    // if READY is dropped, that is left to withdraw in onClose.
    connection->sendText(ready->takeFrame(), [this, serial] { gate_.finished(serial); });
    ++snapshotsBuilt_;
    for (auto& frame : held)
        connection->sendText(std::move(frame));
}

void Hub::countSession(const Peer& peer, int delta) {
    if (!peer.capabilities.lazyMembers) {
        fullSessions_ += delta;
        return;
    }
    int& n = lazyThresholds_[peer.capabilities.largeThreshold];
    // Lazy sessions are counted per threshold, and a count reaching zero is erased: two lazy
    // sessions at 250 give {250: 2}, and closing both removes the key.
    n += delta;
    if (n <= 0) lazyThresholds_.erase(peer.capabilities.largeThreshold);
}

} // namespace tavro::server
