#pragma once
// The text rule shared by channel and direct messages.
#include <boost/json/object.hpp>
#include <string>

namespace tavro::server {

// The body's `content`, trimmed: 1 to 4000 code points of valid UTF-8, or a 400.
std::string messageContent(const boost::json::object& body);

} // namespace tavro::server
