// Member events, presence and member subscriptions. A session that asked for
// lazyMembers gets the member and presence events of a community only while
// it holds that community's members: the community was sent whole in its
// READY, is within its threshold, or is subscribed. Every other session gets
// them for all of its communities, as before.
#include "gateway/hub.h"
#include "util/log.h"

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <unordered_set>

namespace tavro::server {
namespace json = boost::json;

namespace {

// Answers nothing when "communityId" is missing or is not a string; a string goes to parseId and
// its answer is returned as it is.
std::optional<Id> communityIdOf(const json::object& d) {
    const json::string* text =
        d.if_contains("communityId") ? d.at("communityId").if_string() : nullptr;
    return text ? parseId(*text) : std::nullopt;
}

// Binary search, so `ascending` must be kept in ascending order; announceLeave finds entries of
// peer.complete the same way, with lower_bound.
bool holds(const std::vector<Id>& ascending, Id id) {
    return std::binary_search(ascending.begin(), ascending.end(), id);
}

} // namespace

// --- who gets member events ----------------------------------------------------

bool Hub::wantsMemberEvents(const Peer& peer, Id communityId, int memberCount) const {
    // A session that did not ask for lazyMembers gets every member event. A lazy one passes on any
    // of three grounds. The first is a community no larger than its largeThreshold capped at
    // SnapshotBlocks::kWholeMembersMax, the test ReadyBuilder::addBlock uses to send members
    // whole. The others are the community being in peer.complete or in peer.subscribed. Example:
    // with a threshold of 100 and a cap at least that large, a community of 100 passes, and one of
    // 101 needs one of the other two.
    if (!peer.capabilities.lazyMembers) return true;
    return memberCount <=
               std::min(peer.capabilities.largeThreshold, SnapshotBlocks::kWholeMembersMax) ||
           holds(peer.complete, communityId) ||
           std::find(peer.subscribed.begin(), peer.subscribed.end(), communityId) !=
               peer.subscribed.end();
}

// Checked once per community so that callers can skip walking every member's sessions. It answers
// true for a non-zero fullSessions_, a positive interest_ count, or a community no larger than the
// last key of lazyThresholds_, capped as in wantsMemberEvents. wantsMemberEvents still decides for
// each connection.
bool Hub::anyoneWantsMemberEvents(Id communityId, int memberCount) const {
    if (fullSessions_ > 0) return true;
    auto interest = interest_.find(communityId);
    if (interest != interest_.end() && interest->second > 0) return true;
    return !lazyThresholds_.empty() && memberCount <= std::min(lazyThresholds_.rbegin()->first,
                                                               SnapshotBlocks::kWholeMembersMax);
}

// Without a block the count is 0 and only the member's own sessions are reached; `sent` keeps any
// connection from receiving the frame twice.
void Hub::sendMemberEvent(Id communityId, Id userId, const std::string& frame) {
    const CommunityBlock* block = blocks_.get(communityId);
    int memberCount = block ? block->memberCount() : 0;
    std::unordered_set<GatewayConnection*> sent;
    auto deliverTo = [&](Id memberId, bool always) {
        const auto* sessions = presence_.sessionsOf(memberId);
        if (!sessions) return;
        for (auto* connection : *sessions) {
            auto it = connections_.find(connection);
            // Connections without a Peer entry in connections_ are skipped.
            if (it == connections_.end()) continue;
            if ((always || wantsMemberEvents(it->second, communityId, memberCount)) &&
                sent.insert(connection).second)
                sendFrame(connection, frame);
        }
    };
    // The member concerned always hears of it.
    deliverTo(userId, true);
    // The early return comes after the member's own delivery, so the member concerned hears of it
    // even when nobody else wants it.
    if (!block || !anyoneWantsMemberEvents(communityId, memberCount)) return;
    for (Id memberId : block->memberIds)
        if (memberId != userId) deliverTo(memberId, false);
}

void Hub::announceMember(Id communityId, Id userId, const json::object& d) {
    // The block is updated first, so the count used by the threshold test already includes the
    // newcomer: a community at its threshold that gains one is over it before this event is
    // filtered.
    blocks_.memberAdded(communityId, userId);
    sendMemberEvent(communityId, userId, gatewayFrame("MEMBER_JOIN", d));
}

void Hub::announceLeave(Id communityId, Id userId) {
    // Removing first keeps the leaver out of memberIds and out of the count the threshold test
    // uses.
    blocks_.memberRemoved(communityId, userId);
    if (const auto* sessions = presence_.sessionsOf(userId)) {
        for (auto* connection : *sessions) {
            auto it = connections_.find(connection);
            if (it == connections_.end()) continue;
            Peer& peer = it->second;
            // peer.complete is sorted, hence lower_bound. Each entry removed here gives back its
            // interest_ count, and dropSubscription does the same for a subscription, so the
            // leaver's sessions stop counting as wanting this community.
            auto complete =
                std::lower_bound(peer.complete.begin(), peer.complete.end(), communityId);
            if (complete != peer.complete.end() && *complete == communityId) {
                peer.complete.erase(complete);
                --interest_[communityId];
            }
            dropSubscription(peer, communityId);
        }
    }
    // The leaver still gets MEMBER_LEAVE although its interest was just dropped, because
    // sendMemberEvent delivers to the member concerned without the test.
    sendMemberEvent(communityId, userId,
                    gatewayFrame("MEMBER_LEAVE", {{"communityId", idToString(communityId)},
                                                  {"userId", idToString(userId)}}));
    // Voice is left only when the user's voice state is in this community, and only after the
    // event went out.
    VoiceState* state = voice_.find(userId);
    if (state && state->communityId == communityId) voiceLeave(userId);
}

// --- presence ------------------------------------------------------------------

std::vector<Id> Hub::communityIdsOf(Id userId) {
    std::vector<Id> ids;
    for (const auto& c : store_.communitiesOfUser(userId))
        ids.push_back(c.id);
    return ids;
}

void Hub::onlineChanged(Id userId, bool online, const std::vector<Id>* communityIds) {
    std::vector<Id> read;
    // Assigning into the local `read` keeps the list alive for the rest of the call; callers that
    // already hold the ids pass them and skip the store read.
    if (!communityIds) communityIds = &(read = communityIdsOf(userId));
    blocks_.onlineChanged(userId, *communityIds, online);
}

void Hub::statusChosen(const UserRecord& before, const UserRecord& after) {
    // Read before setChosen, so the test below sees whether the new choice crosses between
    // counting as online ("online", "idle") and not.
    bool wasOnline = presence_.countsAsOnline(after.id);
    presence_.setChosen(after.id, after.status);
    std::vector<Id> communities;
    // The store is read at most once, and only when something will be sent. Example: a connected
    // user going from "online" to "dnd" stops counting as online, so onlineChanged runs with
    // false. The same list then serves broadcastPresence when the shown status differs too.
    if (wasOnline != presence_.countsAsOnline(after.id) ||
        shownStatus(before) != shownStatus(after))
        communities = communityIdsOf(after.id);
    if (wasOnline != presence_.countsAsOnline(after.id))
        onlineChanged(after.id, !wasOnline, &communities);
    std::string was = shownStatus(before);
    std::string now = shownStatus(after);
    if (was != now) broadcastPresence(after.id, now, &communities);
}

// Reaches the user's own sessions first, then, in each of the user's communities, the sessions
// that pass wantsMemberEvents, then conversation peers; `sent` holds each connection to one frame.
void Hub::broadcastPresence(Id userId, const std::string& status,
                            const std::vector<Id>* communityIds) {
    std::vector<Id> read;
    if (!communityIds) communityIds = &(read = communityIdsOf(userId));
    std::string frame =
        gatewayFrame("PRESENCE_UPDATE", {{"userId", idToString(userId)}, {"status", status}});
    std::unordered_set<GatewayConnection*> sent;
    auto deliver = [&](GatewayConnection* connection) {
        if (sent.insert(connection).second) sendFrame(connection, frame);
    };
    // The user's own sessions.
    if (const auto* own = presence_.sessionsOf(userId))
        for (auto* connection : *own)
            deliver(connection);
    // Everyone holding the member list of a community the user is in.
    std::vector<const CommunityBlock*> blocks;
    for (Id communityId : *communityIds) {
        const CommunityBlock* block = blocks_.get(communityId);
        if (!block) continue;
        // The block is kept even when its members are skipped below, because the conversation-peer
        // pass checks membership in every one of the user's communities.
        blocks.push_back(block);
        if (!anyoneWantsMemberEvents(communityId, block->memberCount())) continue;
        for (Id memberId : block->memberIds) {
            const auto* sessions = presence_.sessionsOf(memberId);
            if (!sessions) continue;
            for (auto* connection : *sessions) {
                auto it = connections_.find(connection);
                if (it != connections_.end() &&
                    wantsMemberEvents(it->second, communityId, block->memberCount()))
                    deliver(connection);
            }
        }
    }
    // Conversation peers who share a community with the user, whatever its size.
    if (lazyThresholds_.empty()) return;
    // Runs only while some lazy threshold is registered. It reaches the sessions of the user's
    // conversation peers, which ReadyBuilder::addSelectedMembers lists even in large communities,
    // provided the peer is a member of one of the user's communities.
    for (Id peerId : store_.dmPeerIds(userId)) {
        const auto* sessions = presence_.sessionsOf(peerId);
        if (!sessions) continue;
        bool shares = std::any_of(blocks.begin(), blocks.end(), [peerId](const CommunityBlock* b) {
            return b->hasMember(peerId);
        });
        if (!shares) continue;
        for (auto* connection : *sessions)
            deliver(connection);
    }
}

// --- member subscriptions ---------------------------------------------------------

void Hub::subscribeMembers(GatewayConnection* connection, Peer& peer, const json::object& d) {
    // A request without a readable communityId is ignored.
    auto communityId = communityIdOf(d);
    if (!communityId) return;
    const CommunityBlock* block = blocks_.get(*communityId);
    // peer.userId is dereferenced without a check, so this expects an identified session; unknown
    // communities and non-members are ignored.
    if (!block || !block->hasMember(*peer.userId)) return; // members only
    // A renewal moves the community to the end without counting interest_ again; a new
    // subscription adds one to interest_, which dropSubscription takes back.
    auto listed = std::find(peer.subscribed.begin(), peer.subscribed.end(), *communityId);
    if (listed != peer.subscribed.end())
        peer.subscribed.erase(listed); // renewed: moves to the end, chunks again
    else
        ++interest_[*communityId];
    peer.subscribed.push_back(*communityId);
    // The list is held to kMaxSubscriptions by dropping the front, the least recently subscribed
    // or renewed, which also ends its chunk job. A renewal never grows the list.
    if (peer.subscribed.size() > kMaxSubscriptions) dropSubscription(peer, peer.subscribed.front());
    // A new job replaces any earlier one for this community; the earlier job's pending
    // continuation then finds a different pointer and stops.
    auto chunks = std::make_shared<MemberChunks>(
        store_, blocks_, [this](const UserRecord& u) { return shownStatus(u); }, *communityId);
    peer.chunks[*communityId] = chunks;
    // The serial of the subscribing session is captured so that continueChunks can pass it to
    // peerOf when the callback runs.
    std::uint64_t serial = peer.serial;
    Id id = *communityId;
    // The first chunk goes out from a later callback, not inside the request.
    later(
        [this, connection, serial, id, chunks] { continueChunks(connection, serial, id, chunks); });
}

void Hub::unsubscribeMembers(Peer& peer, const json::object& d) {
    // Unknown or unsubscribed ids change nothing.
    if (auto communityId = communityIdOf(d)) dropSubscription(peer, *communityId);
}

void Hub::dropSubscription(Peer& peer, Id communityId) {
    auto listed = std::find(peer.subscribed.begin(), peer.subscribed.end(), communityId);
    // Decrementing only for a listed community keeps interest_ in step with the increments in
    // subscribeMembers, so repeated unsubscribes cannot drive it lower.
    if (listed == peer.subscribed.end()) return;
    peer.subscribed.erase(listed);
    --interest_[communityId];
    // Erasing the job makes any pending continueChunks for it return without sending.
    peer.chunks.erase(communityId);
}

// Sends one chunk per call and schedules itself again with later, so a large community goes out
// between other work; the captured shared_ptr keeps the job alive between calls.
void Hub::continueChunks(GatewayConnection* connection, std::uint64_t serial, Id communityId,
                         const std::shared_ptr<MemberChunks>& chunks) {
    Peer* peer = peerOf(connection, serial);
    if (!peer) return;
    auto job = peer->chunks.find(communityId);
    // After an unsubscribe the job is gone, and after a renewal a new one stands in its place;
    // either way this continuation ends.
    if (job == peer->chunks.end() || job->second != chunks) return; // unsubscribed or renewed
    std::optional<std::string> frame;
    try {
        frame = chunks->next();
    } catch (const std::exception& e) {
        log::error("member chunk failed", {{"reason", e.what()}});
    }
    if (!frame) {
        peer->chunks.erase(communityId);
        return;
    }
    sendFrame(connection, *frame);
    later([this, connection, serial, communityId, chunks] {
        continueChunks(connection, serial, communityId, chunks);
    });
}

} // namespace tavro::server
