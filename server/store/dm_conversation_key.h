#pragma once
// The name of the direct conversation between two users, as clients compute
// it: both ids as decimal text, ordered by character codes (so "10" comes
// before "9"), joined with ":".
#include "util/ids.h"

#include <string>
#include <utility>

namespace tavro::server {

// The two users as the conversation key orders them.
inline std::pair<Id, Id> dmParticipantOrder(Id a, Id b) {
    return idToString(b) < idToString(a) ? std::pair{b, a} : std::pair{a, b};
}

inline std::string dmConversationKey(Id a, Id b) {
    auto [first, second] = dmParticipantOrder(a, b);
    return idToString(first) + ":" + idToString(second);
}

} // namespace tavro::server
