// Health check and media tokens.
#include "api/api.h"
#include "api/api_error.h"
#include "api/json_body.h"
#include "auth/media_token.h"
#include "util/clock.h"
#include "util/log.h"
#include "util/text.h"

#include <boost/json/object.hpp>

namespace tavro::server {
namespace json = boost::json;
namespace {

// Counted in characters as utf8Length reports them, not in bytes.
constexpr std::size_t kMaxMediaNameLength = 100;
// Enough for a long call: the media server checks the lifetime only when a
// participant connects, not while they stay.
constexpr std::int64_t kMediaTokenLifetimeSeconds = 6 * 60 * 60;

// A missing username becomes empty and fails like a blank one. Invalid UTF-8 has no length and
// fails the same way.
std::string mediaName(const std::string& query) {
    auto name = queryValue(query, "username");
    std::string trimmed = name ? trim(*name) : std::string();
    auto length = utf8Length(trimmed);
    if (!length || *length == 0 || *length > kMaxMediaNameLength)
        throw badRequest("username must be 1 to 100 characters");
    return trimmed;
}

} // namespace

void addMiscRoutes(Router& router, ApiDeps& deps) {
    // One anonymous handler answers at both paths.
    auto health = [](RequestContext&) { return jsonResponse(200, json::object{{"status", "ok"}}); };
    router.add("GET", "/health", Access::Anonymous, health);
    router.add("GET", "/api/health", Access::Anonymous, health);

    router.add("GET", "/token", Access::Authenticated, [&deps](RequestContext& ctx) {
        // This is checked before membership, so without a media server every caller gets 503.
        if (!deps.settings.mediaConfigured) throw ApiError(503, "No media server is configured");
        // A missing room becomes an empty id and is handled by requireChannelMember like any
        // unknown id.
        std::string room = queryValue(ctx.request.query, "room").value_or("");
        ChannelAccess access = requireChannelMember(deps.store, room, ctx.me().id);
        // A text channel answers 404 just like an unknown one.
        if (access.channel.type != "voice") throw notFound("Voice channel not found");
        MediaGrant grant;
        grant.apiKey = deps.settings.mediaKey;
        grant.apiSecret = deps.settings.mediaSecret;
        // The room is the channel id and the identity is the user id, both as strings. The name is
        // only the display text taken from the query.
        grant.room = idToString(access.channel.id);
        grant.identity = idToString(ctx.me().id);
        grant.name = mediaName(ctx.request.query);
        // nowMillis is in milliseconds, and the grant takes seconds.
        grant.issuedAt = nowMillis() / 1000;
        grant.lifetimeSeconds = kMediaTokenLifetimeSeconds;
        // Only the user and channel ids are logged, never the key or secret in the grant.
        log::info("media token issued",
                  {{"userId", grant.identity}, {"channelId", grant.room}});
        return jsonResponse(200, json::object{{"token", mediaAccessToken(grant)}});
    });
}

} // namespace tavro::server
