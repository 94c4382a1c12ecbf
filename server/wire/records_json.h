#pragma once
// The JSON forms of the records as the client reads them: identifiers as
// strings, instants as ISO 8601 UTC with milliseconds.
#include "store/records.h"

#include <boost/json/object.hpp>
#include <string>

namespace tavro::server::wire {

// The signed-in user's own record: the chosen status and the e-mail address.
boost::json::object selfUser(const UserRecord& user);
// Another user's public record; `status` is the presence to show.
boost::json::object publicUser(const UserRecord& user, const std::string& status);
// The small form embedded as a message's author.
boost::json::object authorUser(const UserRecord& user);
boost::json::object community(const CommunityRecord& community);
boost::json::object category(const CategoryRecord& category);
boost::json::object channel(const ChannelRecord& channel);
boost::json::object member(const MemberRecord& member, const UserRecord& user,
                           const std::string& status);
// A member that names its user by `userId` only (snapshots and member chunks
// that list each user once, beside the members).
boost::json::object memberRef(const MemberRecord& member);
boost::json::object role(const RoleRecord& role);

} // namespace tavro::server::wire
