#pragma once
#include "util/ids.h"

#include <set>
#include <string>
#include <unordered_map>

namespace tavro::server {

class GatewayConnection;

// Who has which identified gateway sessions, and the presence that follows:
// a user without sessions is "offline"; with at least one, the status the
// user chose ("online", "idle", "dnd", or "offline" to appear offline).
class Presence {
public:
    // Answers true when this is the user's first session; `chosen` is the
    // user's chosen status as stored.
    bool addSession(Id userId, GatewayConnection* connection, const std::string& chosen);
    // Answers true when this was the user's last session.
    bool removeSession(Id userId, GatewayConnection* connection);
    // After the user chose another status (connected or not).
    void setChosen(Id userId, const std::string& chosen);
    bool isConnected(Id userId) const;
    std::string shownStatus(Id userId, const std::string& chosen) const;
    // Shown "online" or "idle": what member lists count as online.
    bool countsAsOnline(Id userId) const;
    const std::set<GatewayConnection*>* sessionsOf(Id userId) const;

private:
    struct Entry {
        std::set<GatewayConnection*> sessions;
        std::string chosen;
    };
    std::unordered_map<Id, Entry> users_; // connected users only
};

} // namespace tavro::server
