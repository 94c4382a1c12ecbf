#pragma once
#include "api/request_context.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

namespace tavro::server {

// The community's members with their users and shown presence.
boost::json::array memberList(ApiDeps& deps, Id communityId);
// The MEMBER_JOIN payload for one member as stored now.
boost::json::object memberEvent(ApiDeps& deps, Id communityId, Id userId);
// Tells the community (the new member included) with MEMBER_JOIN.
void announceJoin(ApiDeps& deps, Id communityId, Id userId);
// Tells the remaining members and the user who left (or was removed) with
// MEMBER_LEAVE, and ends the user's voice state in that community.
void announceLeave(ApiDeps& deps, Id communityId, Id userId);

} // namespace tavro::server
