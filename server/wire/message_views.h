#pragma once
#include "store/store.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <vector>

namespace tavro::server::wire {

// Whole Message records: author, reactions grouped per emoji in the order
// each emoji was first added, and the summary of the answered message.
// Reads everything it needs in a few batched store calls.
boost::json::array messages(Store& store, const std::vector<MessageRecord>& records);
boost::json::object message(Store& store, const MessageRecord& record);

} // namespace tavro::server::wire
