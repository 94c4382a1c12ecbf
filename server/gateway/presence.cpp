/*
 * Keeps, for each user with at least one session, the set of sessions and the chosen status. The
 * entry goes with the last session, so being in users_ is what isConnected, countsAsOnline and
 * sessionsOf test.
 */
#include "gateway/presence.h"

namespace tavro::server {

bool Presence::addSession(Id userId, GatewayConnection* connection, const std::string& chosen) {
    auto& entry = users_[userId];
    bool first = entry.sessions.empty();
    entry.sessions.insert(connection);
    // Each new session overwrites the chosen status with the stored one.
    entry.chosen = chosen;
    return first;
}

bool Presence::removeSession(Id userId, GatewayConnection* connection) {
    auto it = users_.find(userId);
    if (it == users_.end() || !it->second.sessions.erase(connection)) return false;
    if (!it->second.sessions.empty()) return false;
    users_.erase(it);
    return true;
}

void Presence::setChosen(Id userId, const std::string& chosen) {
    auto it = users_.find(userId);
    // A user who is not connected has no entry, so the choice reaches Presence with the next
    // addSession.
    if (it != users_.end()) it->second.chosen = chosen;
}

bool Presence::isConnected(Id userId) const {
    return users_.count(userId) > 0;
}

std::string Presence::shownStatus(Id userId, const std::string& chosen) const {
    return isConnected(userId) ? chosen : "offline";
}

bool Presence::countsAsOnline(Id userId) const {
    auto it = users_.find(userId);
    return it != users_.end() && (it->second.chosen == "online" || it->second.chosen == "idle");
}

const std::set<GatewayConnection*>* Presence::sessionsOf(Id userId) const {
    auto it = users_.find(userId);
    // The pointer is into users_ and dangles once removeSession erases the entry.
    return it == users_.end() ? nullptr : &it->second.sessions;
}

} // namespace tavro::server
