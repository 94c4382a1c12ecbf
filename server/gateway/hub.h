#pragma once
// The gateway's routing centre: identifies connections, answers READY,
// tracks presence and voice states, relays typing notices, serves member
// subscriptions and sends every event to exactly the connections allowed to
// see it. Single-threaded: all calls come from the server's one event loop.
#include "gateway/capabilities.h"
#include "gateway/connection.h"
#include "gateway/identify_gate.h"
#include "gateway/member_chunks.h"
#include "gateway/presence.h"
#include "gateway/ready_builder.h"
#include "gateway/snapshot_blocks.h"
#include "gateway/voice_states.h"
#include "store/store.h"
#include "util/rate_limiter.h"

#include <boost/json/object.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavro::server {

class Hub {
public:
    // Runs a piece of work later on the hub's thread, after what is already
    // waiting there. Large READY snapshots and member chunks are made one
    // slice at a time through it, so other sessions are served in between.
    using Post = std::function<void(std::function<void()>)>;

    // How many member subscriptions one session may hold; a new one beyond
    // this ends that session's oldest.
    static constexpr std::size_t kMaxSubscriptions = 5;

    // Without `post`, every slice runs at once (tests, tools).
    explicit Hub(Store& store, Post post = {}, IdentifyLimits identifyLimits = {});

    // Limits IDENTIFY per client address; over the limit the socket closes
    // with 4008. Without this call identification is unlimited per address
    // (the identify gate still bounds them all together).
    void limitIdentify(RateRule rule, RateLimiter::Clock clock = std::chrono::steady_clock::now);

    // Transport side.
    void onOpen(GatewayConnection* connection, std::string remoteAddress = {});
    void onText(GatewayConnection* connection, std::string_view text);
    void onClose(GatewayConnection* connection);
    bool isIdentified(GatewayConnection* connection) const;
    // Closes every connection (server shutdown).
    void closeAll(std::uint16_t code, const std::string& reason);

    // Event side.
    void sendToUsers(const std::vector<Id>& userIds, std::string_view op,
                     const boost::json::object& d);
    // To every member of the community, optionally leaving one user out.
    // COMMUNITY_UPDATE and CHANNEL_CREATE also renew the community's
    // snapshot block.
    void sendToCommunity(Id communityId, std::string_view op, const boost::json::object& d,
                         std::optional<Id> except = std::nullopt);
    // MEMBER_JOIN `d` for a member who joined or whose record changed.
    void announceMember(Id communityId, Id userId, const boost::json::object& d);
    // MEMBER_LEAVE for a member who left, was kicked or banned: to the
    // community and the user, whose voice state there ends.
    void announceLeave(Id communityId, Id userId);

    // Presence as others should see it.
    std::string shownStatus(const UserRecord& user) const;
    // After a user changed their chosen status: tells everyone sharing a
    // community when the shown presence changed.
    void statusChosen(const UserRecord& before, const UserRecord& after);

    // How many READY snapshots were built so far (the runtime hands the
    // memory of a burst of them back to the system once it is over).
    std::uint64_t snapshotsBuilt() const { return snapshotsBuilt_; }
    const SnapshotBlocks& blocks() const { return blocks_; }

private:
    struct Peer {
        std::uint64_t serial = 0;
        std::string address;
        bool identifying = false; // IDENTIFY received: waiting for the gate or being answered
        std::optional<Id> userId; // set once its READY is being made
        Capabilities capabilities;
        std::shared_ptr<ReadyBuilder> ready; // while its READY is made
        std::vector<std::string> held;       // frames for it until READY is out
        std::vector<Id> complete;  // communities whose members READY held in full, ascending
        std::deque<Id> subscribed; // member subscriptions, oldest first
        std::map<Id, std::shared_ptr<MemberChunks>> chunks; // chunks still to send
    };

    // Identification and READY (hub_identify.cpp).
    void requestIdentify(GatewayConnection* connection, Peer& peer, const boost::json::object& d);
    void identify(GatewayConnection* connection, std::uint64_t serial,
                  const boost::json::object& d);
    ReadyInputs readyInputs(Id userId, const Capabilities& capabilities,
                            std::vector<CommunityRecord> communities);
    void continueReady(GatewayConnection* connection, std::uint64_t serial);
    void finishReady(GatewayConnection* connection, Peer& peer);
    void countSession(const Peer& peer, int delta);
    Peer* peerOf(GatewayConnection* connection, std::uint64_t serial);

    // Member lists and presence (hub_members.cpp).
    void subscribeMembers(GatewayConnection* connection, Peer& peer, const boost::json::object& d);
    void unsubscribeMembers(Peer& peer, const boost::json::object& d);
    void dropSubscription(Peer& peer, Id communityId);
    void continueChunks(GatewayConnection* connection, std::uint64_t serial, Id communityId,
                        const std::shared_ptr<MemberChunks>& chunks);
    bool wantsMemberEvents(const Peer& peer, Id communityId, int memberCount) const;
    bool anyoneWantsMemberEvents(Id communityId, int memberCount) const;
    void sendMemberEvent(Id communityId, Id userId, const std::string& frame);
    void onlineChanged(Id userId, bool online, const std::vector<Id>* communityIds = nullptr);
    void broadcastPresence(Id userId, const std::string& status,
                           const std::vector<Id>* communityIds = nullptr);
    std::vector<Id> communityIdsOf(Id userId);

    void typingStart(Id userId, const boost::json::object& d);
    void voiceJoin(Id userId, const boost::json::object& d);
    void voiceLeave(Id userId);
    void voiceUpdate(Id userId, const boost::json::object& d);
    boost::json::object voiceStateJson(const VoiceState& state, bool left);
    void sendFrame(GatewayConnection* connection, const std::string& frame);
    void later(std::function<void()> work);

    Store& store_;
    Post post_;
    std::unordered_map<GatewayConnection*, Peer> connections_;
    std::uint64_t nextSerial_ = 1;
    std::unique_ptr<RateLimiter> identifyLimit_;
    IdentifyGate gate_;
    Presence presence_;
    VoiceStates voice_;
    SnapshotBlocks blocks_;
    int building_ = 0;                     // sessions whose READY is being made
    int fullSessions_ = 0;                 // identified sessions that get every member event
    std::map<int, int> lazyThresholds_;    // threshold -> lazy sessions asking for it
    std::unordered_map<Id, int> interest_; // community -> lazy sessions holding its members
    std::uint64_t snapshotsBuilt_ = 0;
};

// One gateway message as text: {"op": op, "d": d}.
std::string gatewayFrame(std::string_view op, const boost::json::object& d);

} // namespace tavro::server
