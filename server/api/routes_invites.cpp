// Invites: members create codes; anyone signed in previews and accepts them;
// the browser page for invite links.
#include "api/api.h"
#include "api/api_error.h"
#include "api/community_events.h"
#include "api/invite_codes.h"
#include "api/invite_page.h"
#include "util/clock.h"
#include "wire/records_json.h"
#include "wire/social_json.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <limits>

namespace tavro::server {
namespace json = boost::json;
namespace {

// Each attempt draws a new random code. When createInvite returns false, the next code is tried.
// After 16 failures a runtime_error is thrown, which the router logs and answers with 500.
constexpr int kCodeAttempts = 16;

// `maxUses`: absent or null for no limit, else a positive whole number.
std::optional<int> maxUsesOf(const json::object& body) {
    // For example, 5 gives 5 and null or absent gives no limit. Values 0, -1, 2.5, "5" or
    // 3000000000, which exceeds int, are all refused with 400.
    const json::value* v = body.if_contains("maxUses");
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_int64() && v->as_int64() > 0 && v->as_int64() <= std::numeric_limits<int>::max())
        return static_cast<int>(v->as_int64());
    throw badRequest("Field 'maxUses' must be a positive whole number or null");
}

struct InviteTarget {
    InviteRecord invite;
    CommunityRecord community;
};

// The code is normalized before lookup. An invite whose community is not found answers the same
// 404 as an unknown code.
InviteTarget requireInvite(Store& store, const std::string& rawCode) {
    auto invite = store.findInvite(normalizeInviteCode(rawCode));
    auto community = invite ? store.findCommunity(invite->communityId) : std::nullopt;
    if (!community) throw notFound("Invite not found");
    return {std::move(*invite), std::move(*community)};
}

// The same envelope, the community and its channels, is returned for a fresh join and for someone
// already a member.
json::object acceptance(Store& store, const CommunityRecord& community) {
    json::array channels;
    for (const auto& c : store.channelsOf({community.id}))
        channels.push_back(wire::channel(c));
    return {{"community", wire::community(community)}, {"channels", std::move(channels)}};
}

} // namespace

void addInviteRoutes(Router& router, ApiDeps& deps) {
    // Membership alone is required to create an invite; no further permission is checked.
    router.add("POST", "/api/communities/{communityId}/invites", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto access = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
                   InviteRecord invite;
                   invite.communityId = access.community.id;
                   invite.createdBy = ctx.me().id;
                   invite.maxUses = maxUsesOf(ctx.body);
                   invite.createdAt = nowMillis();
                   for (int attempt = 0; attempt < kCodeAttempts; ++attempt) {
                       invite.code = randomInviteCode();
                       if (deps.store.createInvite(invite))
                           return jsonResponse(201, wire::invite(invite));
                   }
                   throw std::runtime_error("no free invite code found");
               });

    // Previewing needs only a signed-in user, not membership, and shows the member count.
    router.add("GET", "/api/invites/{code}", Access::Authenticated, [&deps](RequestContext& ctx) {
        InviteTarget target = requireInvite(deps.store, ctx.param("code"));
        return jsonResponse(
            200, json::object{{"invite", wire::invite(target.invite)},
                              {"community", wire::community(target.community)},
                              {"memberCount", deps.store.memberCount(target.community.id)}});
    });

    router.add("POST", "/api/invites/{code}/accept", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   InviteTarget target = requireInvite(deps.store, ctx.param("code"));
                   Id communityId = target.community.id;
                   Id me = ctx.me().id;
                   // An existing member gets the envelope again; no use is counted.
                   if (deps.store.findMember(communityId, me))
                       return jsonResponse(200, acceptance(deps.store, target.community));
                   // A ban is checked before useInvite, so a banned user uses up nothing.
                   if (deps.store.isBanned(communityId, me))
                       throw forbidden("You are banned from this community");
                   // The store counts the use and adds the member in one call. When it reports the
                   // user already a member, no join is announced. UsedUp gives 410, and an invite
                   // gone since the lookup gives 404.
                   switch (deps.store.useInvite(target.invite.code,
                                                {communityId, me, {}, std::nullopt, nowMillis()})) {
                   case InviteUseResult::Joined:
                       announceJoin(deps, communityId, me);
                       break;
                   case InviteUseResult::AlreadyMember:
                       break;
                   case InviteUseResult::UsedUp:
                       throw ApiError(410, "This invite has reached its maximum number of uses");
                   case InviteUseResult::Unknown:
                       throw notFound("Invite not found");
                   }
                   return jsonResponse(200, acceptance(deps.store, target.community));
               });

    // The browser page for invite links needs no sign-in; invitePage builds the whole response.
    router.add("GET", "/invite/{code}", Access::Anonymous,
               [&deps](RequestContext& ctx) { return invitePage(deps, ctx.param("code")); });
}

} // namespace tavro::server
