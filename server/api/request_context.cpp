/*
 * Resolves ids from the path into the community, channel and membership records that route
 * handlers need, and wraps JSON bodies in HttpResponse objects.
 */
#include "api/request_context.h"

#include "api/api_error.h"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace tavro::server {

MemberAccess requireMember(Store& store, const std::string& communityIdText, Id userId) {
    auto id = parseId(communityIdText);
    // An id that does not parse gets the same 404 as an unknown community.
    auto community = id ? store.findCommunity(*id) : std::nullopt;
    if (!community) throw notFound("Community not found");
    auto member = store.findMember(community->id, userId);
    if (!member) throw forbidden("You are not a member of this community");
    return {std::move(*community), std::move(*member)};
}

ChannelAccess requireChannelMember(Store& store, const std::string& channelIdText, Id userId) {
    auto id = parseId(channelIdText);
    auto channel = id ? store.findChannel(*id) : std::nullopt;
    if (!channel) throw notFound("Channel not found");
    auto community = store.findCommunity(channel->communityId);
    // If the channel's community is gone, the caller gets a 403 rather than a 404, because no
    // member record can be found.
    auto member = community ? store.findMember(community->id, userId) : std::nullopt;
    if (!member) throw forbidden("You are not a member of this community");
    return {std::move(*channel), std::move(*community), std::move(*member)};
}

HttpResponse jsonResponse(int status, const boost::json::value& body) {
    HttpResponse response;
    response.status = status;
    response.body = boost::json::serialize(body);
    return response;
}

HttpResponse errorResponse(int status, const std::string& text) {
    // Every JSON error has the shape {"error": text}; contentType keeps its default of
    // application/json.
    return jsonResponse(status, boost::json::object{{"error", text}});
}

} // namespace tavro::server
