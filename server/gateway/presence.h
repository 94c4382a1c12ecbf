#pragma once
#include "util/ids.h"

#include <map>
#include <set>
#include <string>

namespace tavro::server {

class GatewayConnection;

// Who has which identified gateway sessions, and the presence that follows:
// a user without sessions is "offline"; with at least one, the status the
// user chose ("online", "idle", "dnd", or "offline" to appear offline).
class Presence {
public:
    // Answers true when this is the user's first session.
    bool addSession(Id userId, GatewayConnection* connection);
    // Answers true when this was the user's last session.
    bool removeSession(Id userId, GatewayConnection* connection);
    bool isConnected(Id userId) const;
    std::string shownStatus(Id userId, const std::string& chosen) const;
    const std::set<GatewayConnection*>* sessionsOf(Id userId) const;
    const std::map<Id, std::set<GatewayConnection*>>& all() const { return sessions_; }

private:
    std::map<Id, std::set<GatewayConnection*>> sessions_;
};

} // namespace tavro::server
