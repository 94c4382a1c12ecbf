/*
 * Tracks each user's current voice channel in a map keyed by user id, so a user has at most one
 * state; `join` replaces any earlier state and answers it.
 */
#include "gateway/voice_states.h"

#include <algorithm>

namespace tavro::server {

std::optional<VoiceState> VoiceStates::join(const VoiceState& state) {
    // Removing first keeps a single state per user and yields the channel the user left, for
    // example when they switch channels.
    auto previous = leave(state.userId);
    states_[state.userId] = state;
    return previous;
}

std::optional<VoiceState> VoiceStates::leave(Id userId) {
    auto it = states_.find(userId);
    if (it == states_.end()) return std::nullopt;
    VoiceState state = it->second;
    states_.erase(it);
    return state;
}

VoiceState* VoiceStates::find(Id userId) {
    auto it = states_.find(userId);
    return it == states_.end() ? nullptr : &it->second;
}

// Scans every state against the whole id list, so the cost is the number of states times the
// number of ids; the answer is in user id order.
std::vector<VoiceState> VoiceStates::inCommunities(const std::vector<Id>& communityIds) const {
    std::vector<VoiceState> out;
    for (const auto& [_, state] : states_)
        if (std::find(communityIds.begin(), communityIds.end(), state.communityId) !=
            communityIds.end())
            out.push_back(state);
    return out;
}

} // namespace tavro::server
