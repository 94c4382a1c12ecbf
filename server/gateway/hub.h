#pragma once
// The gateway's routing centre: identifies connections, answers READY,
// tracks presence and voice states, relays typing notices and sends every
// event to exactly the connections allowed to see it. Single-threaded: all
// calls come from the server's one event loop.
#include "gateway/connection.h"
#include "gateway/presence.h"
#include "gateway/voice_states.h"
#include "store/store.h"
#include "util/rate_limiter.h"

#include <boost/json/object.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::server {

class Hub {
public:
    explicit Hub(Store& store);

    // Limits IDENTIFY per client address; over the limit the socket closes
    // with 4008. Without this call identification is unlimited.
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
    void sendToCommunity(Id communityId, std::string_view op, const boost::json::object& d,
                         std::optional<Id> except = std::nullopt);

    // Presence as others should see it.
    std::string shownStatus(const UserRecord& user) const;
    // After a user changed their chosen status: tells everyone sharing a
    // community when the shown presence changed.
    void statusChosen(const UserRecord& before, const UserRecord& after);
    // After a user lost membership: ends their voice state in that community.
    void memberRemoved(Id communityId, Id userId);

    // How many READY snapshots were built so far (the runtime hands the
    // memory of a burst of them back to the system once it is over).
    std::uint64_t snapshotsBuilt() const { return snapshotsBuilt_; }

private:
    void identify(GatewayConnection* connection, const boost::json::object& d);
    void typingStart(Id userId, const boost::json::object& d);
    void voiceJoin(Id userId, const boost::json::object& d);
    void voiceLeave(Id userId);
    void voiceUpdate(Id userId, const boost::json::object& d);
    boost::json::object readySnapshot(Id userId);
    boost::json::object voiceStateJson(const VoiceState& state, bool left);
    void broadcastPresence(Id userId, const std::string& status);
    void sendFrame(GatewayConnection* connection, const std::string& frame);

    struct Peer {
        std::optional<Id> userId; // set once identified
        std::string address;
    };

    Store& store_;
    std::map<GatewayConnection*, Peer> connections_;
    std::unique_ptr<RateLimiter> identifyLimit_;
    Presence presence_;
    VoiceStates voice_;
    std::uint64_t snapshotsBuilt_ = 0;
};

// One gateway message as text: {"op": op, "d": d}.
std::string gatewayFrame(std::string_view op, const boost::json::object& d);

} // namespace tavro::server
