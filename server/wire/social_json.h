#pragma once
// The JSON forms of direct messages, invites and discovery entries.
#include "store/records.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <string>

namespace tavro::server::wire {

// A conversation participant; `status` is the presence to show.
boost::json::object dmParticipant(const UserRecord& user, const std::string& status);
// `author` is the author's embedded record.
boost::json::object dmMessage(const DmMessageRecord& message, boost::json::value author);
// `participants` in the order of the key; `lastMessage` a DmMessage or null.
boost::json::object dmConversation(const DmConversationRecord& conversation,
                                   boost::json::array participants, boost::json::value lastMessage);
boost::json::object invite(const InviteRecord& invite);
boost::json::object discoveryEntry(const DiscoveryEntryRecord& entry);

} // namespace tavro::server::wire
