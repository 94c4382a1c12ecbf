// Moderation: kick, ban, and the owner's "mod" tag.
#include "api/api.h"
#include "api/api_error.h"
#include "api/community_events.h"
#include "api/permissions.h"
#include "util/clock.h"

#include <boost/json/object.hpp>

namespace tavro::server {
namespace json = boost::json;

namespace {

// The acting member may remove the target with the given right: the owner
// anyone; others with the right, but never the owner or another moderator
// (a "mod" or "admin" tag, or a role with Administrator).
void requireModeration(ApiDeps& deps, const MemberAccess& actor,
                       const std::optional<MemberRecord>& target, Id targetId, std::int64_t right,
                       const char* verb, const char* past) {
    // The checks run in a set order. Acting on oneself gives 400. Targeting the owner gives 403,
    // even to someone without the right. Then the right itself is checked. Last, a moderator
    // target is refused unless the actor is the owner. When target is empty, as when banning a
    // non-member, the moderator check is skipped.
    if (targetId == actor.member.userId)
        throw badRequest(std::string("You cannot ") + verb + " yourself");
    if (targetId == actor.community.ownerId)
        throw forbidden(std::string("The owner cannot be ") + past);
    requirePermission(deps.store, actor, right,
                      std::string("You do not have permission to ") + verb + " members");
    bool actorIsOwner = actor.community.ownerId == actor.member.userId;
    if (!actorIsOwner && target && isModerator(deps.store, actor.community, *target))
        throw forbidden(std::string("Only the owner can ") + verb + " a moderator");
}

// An unparsable userId answers 404 with the caller's own text.
Id targetUserId(const RequestContext& ctx, const char* missing) {
    auto id = parseId(ctx.param("userId"));
    if (!id) throw notFound(missing);
    return *id;
}

} // namespace

void addMemberRoutes(Router& router, ApiDeps& deps) {
    router.add("DELETE", "/api/communities/{communityId}/members/{userId}", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto actor = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
                   Id targetId = targetUserId(ctx, "Member not found");
                   auto target = deps.store.findMember(actor.community.id, targetId);
                   if (!target) throw notFound("Member not found");
                   requireModeration(deps, actor, target, targetId, perm::KickMembers, "kick",
                                     "kicked");
                   deps.store.removeMember(actor.community.id, targetId);
                   announceLeave(deps, actor.community.id, targetId);
                   return jsonResponse(200, json::object{});
               });

    router.add("POST", "/api/communities/{communityId}/bans/{userId}", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto actor = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
                   Id targetId = targetUserId(ctx, "User not found");
                   if (!deps.store.findUser(targetId)) throw notFound("User not found");
                   auto target = deps.store.findMember(actor.community.id, targetId);
                   requireModeration(deps, actor, target, targetId, perm::BanMembers, "ban",
                                     "banned");
                   if (deps.store.banMember(actor.community.id, targetId, ctx.me().id, nowMillis()))
                       announceLeave(deps, actor.community.id, targetId);
                   return jsonResponse(200, json::object{});
               });

    // Only the owner may change the tag, and the target must be a member. Granting an existing tag
    // or removing an absent one changes nothing and sends no event, yet still answers 200.
    auto setMod = [&deps](RequestContext& ctx, bool grant) {
        auto actor = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
        if (actor.community.ownerId != ctx.me().id)
            throw forbidden("Only the owner can change moderators");
        Id targetId = targetUserId(ctx, "Member not found");
        if (!deps.store.findMember(actor.community.id, targetId))
            throw notFound("Member not found");
        bool changed = grant ? deps.store.addMemberTag(actor.community.id, targetId, kModTag)
                             : deps.store.removeMemberTag(actor.community.id, targetId, kModTag);
        // The member record with its new tags replaces the old one everywhere.
        if (changed)
            deps.hub.announceMember(actor.community.id, targetId,
                                    memberEvent(deps, actor.community.id, targetId));
        return jsonResponse(200, json::object{});
    };
    // Both routes share the one setMod lambda, captured by value, and differ only in the grant
    // flag.
    router.add("POST", "/api/communities/{communityId}/members/{userId}/roles/mod",
               Access::Authenticated, [setMod](RequestContext& ctx) { return setMod(ctx, true); });
    router.add("DELETE", "/api/communities/{communityId}/members/{userId}/roles/mod",
               Access::Authenticated, [setMod](RequestContext& ctx) { return setMod(ctx, false); });
}

} // namespace tavro::server
