// The signed-in user's own record.
#include "api/api.h"
#include "api/api_error.h"
#include "api/json_body.h"
#include "auth/account_rules.h"
#include "util/text.h"
#include "wire/records_json.h"

#include <boost/json/object.hpp>

namespace tavro::server {
namespace json = boost::json;
namespace {

// An absent field gives nullopt. A present one is trimmed before its length is checked, so a value
// of only spaces is passed on as an empty string, not as absent.
std::optional<std::string> boundedText(const json::object& body, const char* field,
                                       const char* label, std::size_t maxLength) {
    auto value = optionalString(body, field);
    if (!value) return std::nullopt;
    *value = trim(*value);
    if (utf8Length(*value).value_or(0) > maxLength)
        throw badRequest(std::string(label) + " must be at most " + std::to_string(maxLength) +
                         " characters");
    return value;
}

} // namespace

void addUserRoutes(Router& router, ApiDeps& deps) {
    router.add("GET", "/api/users/@me", Access::Authenticated,
               [](RequestContext& ctx) { return jsonResponse(200, wire::selfUser(ctx.me())); });

    router.add("PATCH", "/api/users/@me", Access::Authenticated, [&deps](RequestContext& ctx) {
        ProfileChange change;
        // The display name is trimmed first. checkDisplayName returns a problem message, which
        // becomes the 400 text.
        if (auto name = optionalString(ctx.body, "displayName")) {
            change.displayName = trim(*name);
            if (auto problem = checkDisplayName(*change.displayName)) throw badRequest(*problem);
        }
        // The limits are in characters: bio 190, pronouns 40, custom status 128.
        change.bio = boundedText(ctx.body, "bio", "Bio", 190);
        change.pronouns = boundedText(ctx.body, "pronouns", "Pronouns", 40);
        change.customStatus = boundedText(ctx.body, "customStatus", "Custom status", 128);
        // Status is not trimmed and must match one of four lower-case words exactly.
        change.status = optionalString(ctx.body, "status");
        if (change.status && *change.status != "online" && *change.status != "idle" &&
            *change.status != "dnd" && *change.status != "offline")
            throw badRequest("Status must be one of online, idle, dnd or offline");
        // updateProfile returns the updated user, or nothing, which answers 404.
        auto updated = deps.store.updateProfile(ctx.me().id, change);
        if (!updated) throw notFound("User not found");
        // The hub gets both the user as it was for this request and the updated record.
        deps.hub.statusChosen(ctx.me(), *updated);
        return jsonResponse(200, wire::selfUser(*updated));
    });

    router.add("PATCH", "/api/billing/username-color", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   // An empty color is allowed. Anything else must pass the hex color check after
                   // trimming.
                   std::string color = trim(requiredString(ctx.body, "color"));
                   if (!color.empty() && !isColorText(color))
                       throw badRequest("Color must be \"#\" followed by six hexadecimal digits");
                   deps.store.setUsernameColor(ctx.me().id, color);
                   // The response reads the user back from the store after the write.
                   auto updated = deps.store.findUser(ctx.me().id);
                   return jsonResponse(200, wire::selfUser(*updated));
               });
}

} // namespace tavro::server
