#include "gateway/presence.h"

namespace tavro::server {

bool Presence::addSession(Id userId, GatewayConnection* connection) {
    auto& set = sessions_[userId];
    bool first = set.empty();
    set.insert(connection);
    return first;
}

bool Presence::removeSession(Id userId, GatewayConnection* connection) {
    auto it = sessions_.find(userId);
    if (it == sessions_.end() || !it->second.erase(connection)) return false;
    if (!it->second.empty()) return false;
    sessions_.erase(it);
    return true;
}

bool Presence::isConnected(Id userId) const {
    return sessions_.count(userId) > 0;
}

std::string Presence::shownStatus(Id userId, const std::string& chosen) const {
    return isConnected(userId) ? chosen : "offline";
}

const std::set<GatewayConnection*>* Presence::sessionsOf(Id userId) const {
    auto it = sessions_.find(userId);
    return it == sessions_.end() ? nullptr : &it->second;
}

} // namespace tavro::server
