#pragma once
#include "store/records.h"
#include "util/ids.h"

namespace tavro::server {

// What a new community starts with: the category "Text Channels" holding a
// "general" text channel, the base role and the owner as its first member.
// `community` brings name, description, flags and owner; ids and times are
// filled in here.
NewCommunity starterCommunity(IdGenerator& ids, CommunityRecord community, std::int64_t now);

} // namespace tavro::server
