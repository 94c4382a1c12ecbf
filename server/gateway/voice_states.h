#pragma once
#include "util/ids.h"

#include <map>
#include <optional>
#include <vector>

namespace tavro::server {

struct VoiceState {
    Id userId = 0;
    Id channelId = 0;
    Id communityId = 0;
    bool isMuted = false;
    bool isDeafened = false;
    bool isStreaming = false;
};

// Which voice channel each user is in; at most one per user. Kept in memory:
// voice presence ends with the process.
class VoiceStates {
public:
    // Answers the state the user left, if any.
    std::optional<VoiceState> join(const VoiceState& state);
    std::optional<VoiceState> leave(Id userId);
    VoiceState* find(Id userId);
    std::vector<VoiceState> inCommunities(const std::vector<Id>& communityIds) const;

private:
    std::map<Id, VoiceState> states_;
};

} // namespace tavro::server
