#pragma once
// Direct conversations and their messages as the client reads them, with
// participants and authors read from the store in one batch.
#include "store/store.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <functional>
#include <string>
#include <vector>

namespace tavro::server::wire {

// The presence to show for a user.
using ShownStatus = std::function<std::string(const UserRecord&)>;

boost::json::array dmMessages(Store& store, const std::vector<DmMessageRecord>& records);
boost::json::array dmConversations(Store& store, const std::vector<DmConversationSummary>& list,
                                   const ShownStatus& shownStatus);
boost::json::object dmConversation(Store& store, const DmConversationSummary& summary,
                                   const ShownStatus& shownStatus);

} // namespace tavro::server::wire
