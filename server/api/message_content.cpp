/*
 * Pulls the message text out of a parsed request body and checks it.
 */
#include "api/message_content.h"

#include "api/api_error.h"
#include "api/json_body.h"
#include "util/text.h"

namespace tavro::server {

std::string messageContent(const boost::json::object& body) {
    constexpr std::size_t kMaxContent = 4000;
    std::string content = trim(requiredString(body, "content"));
    if (content.empty()) throw badRequest("Message cannot be empty");
    // Invalid UTF-8 leaves utf8Length empty, and the fallback of 4001 turns that into the too-long
    // refusal.
    if (utf8Length(content).value_or(kMaxContent + 1) > kMaxContent)
        throw badRequest("Message must be at most 4000 characters");
    return content;
}

} // namespace tavro::server
