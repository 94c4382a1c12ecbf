// Communities: create, read, edit, join, leave, and their lists.
#include "api/api.h"
#include "api/api_error.h"
#include "api/community_events.h"
#include "api/json_body.h"
#include "api/permissions.h"
#include "api/starter_community.h"
#include "util/clock.h"
#include "util/text.h"
#include "wire/records_json.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <map>

namespace tavro::server {
namespace json = boost::json;
namespace {

// Trims first, so a name of only spaces counts as missing. Length is counted in characters by
// utf8Length rather than in bytes, so 100 multi-byte letters still fit.
std::string communityName(const std::string& raw) {
    std::string name = trim(raw);
    if (name.empty()) throw badRequest("Community name is required");
    if (utf8Length(name).value_or(0) > 100)
        throw badRequest("Community name must be at most 100 characters");
    return name;
}

// The description may be empty after trimming; only its length is limited, counted in characters.
std::string communityDescription(const std::string& raw) {
    std::string description = trim(raw);
    if (utf8Length(description).value_or(0) > 500)
        throw badRequest("Description must be at most 500 characters");
    return description;
}

// Absent and empty both mean no icon. A PATCH with "" or null therefore clears the icon; any other
// value must be an absolute http or https URL.
std::optional<std::string> iconUrl(const std::optional<std::string>& raw) {
    if (!raw || raw->empty()) return std::nullopt;
    if (!isAbsoluteHttpUrl(*raw))
        throw badRequest("Icon URL must be an absolute http or https URL");
    return raw;
}

} // namespace

// Loads the members, then fetches their users in one batch and indexes them by id. Output keeps
// the order of membersOf, and a member whose user record is not found is left out.
json::array memberList(ApiDeps& deps, Id communityId) {
    std::vector<MemberRecord> members = deps.store.membersOf({communityId});
    std::vector<Id> ids;
    for (const auto& m : members)
        ids.push_back(m.userId);
    std::map<Id, UserRecord> users;
    for (auto& u : deps.store.findUsers(ids))
        users.emplace(u.id, std::move(u));
    json::array out;
    for (const auto& m : members) {
        auto it = users.find(m.userId);
        if (it != users.end())
            out.push_back(wire::member(m, it->second, deps.hub.shownStatus(it->second)));
    }
    return out;
}

// Returns an empty object when either the member or the user record is not found.
json::object memberEvent(ApiDeps& deps, Id communityId, Id userId) {
    auto member = deps.store.findMember(communityId, userId);
    auto user = deps.store.findUser(userId);
    if (!member || !user) return {};
    return {{"communityId", idToString(communityId)},
            {"member", wire::member(*member, *user, deps.hub.shownStatus(*user))}};
}

void announceJoin(ApiDeps& deps, Id communityId, Id userId) {
    deps.hub.announceMember(communityId, userId, memberEvent(deps, communityId, userId));
}

void announceLeave(ApiDeps& deps, Id communityId, Id userId) {
    deps.hub.announceLeave(communityId, userId);
}

void addCommunityRoutes(Router& router, ApiDeps& deps) {
    // The caller becomes owner, and isPublic defaults to false. starterCommunity builds the
    // community together with its channels and categories, which are stored in a single
    // createCommunity call. The response carries all of them, so the client need not fetch them
    // separately.
    router.add("POST", "/api/communities", Access::Authenticated, [&deps](RequestContext& ctx) {
        CommunityRecord c;
        c.name = communityName(requiredString(ctx.body, "name"));
        c.description = communityDescription(optionalString(ctx.body, "description").value_or(""));
        c.isPublic = optionalBool(ctx.body, "isPublic").value_or(false);
        c.iconUrl = iconUrl(optionalString(ctx.body, "iconUrl"));
        c.ownerId = ctx.me().id;
        NewCommunity bundle = starterCommunity(deps.ids, c, nowMillis());
        deps.store.createCommunity(bundle);

        json::array channels;
        for (const auto& channel : bundle.channels)
            channels.push_back(wire::channel(channel));
        json::array categories;
        for (const auto& category : bundle.categories)
            categories.push_back(wire::category(category));
        return jsonResponse(201, json::object{{"community", wire::community(bundle.community)},
                                              {"channels", std::move(channels)},
                                              {"categories", std::move(categories)}});
    });

    router.add("GET", "/api/communities/{communityId}", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto access = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
                   return jsonResponse(200, wire::community(access.community));
               });

    // Membership is checked first, then ManageCommunity. Only fields present in the body change,
    // and name and description are validated again. iconUrl is read as nullable: absent keeps the
    // icon, while null or "" clears it. The saved record is broadcast to the community as
    // COMMUNITY_UPDATE and returned.
    router.add("PATCH", "/api/communities/{communityId}", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto access = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
                   requirePermission(deps.store, access, perm::ManageCommunity,
                                     "You do not have permission to change this community");
                   CommunityRecord c = access.community;
                   if (auto name = optionalString(ctx.body, "name")) c.name = communityName(*name);
                   if (auto description = optionalString(ctx.body, "description"))
                       c.description = communityDescription(*description);
                   if (auto isPublic = optionalBool(ctx.body, "isPublic")) c.isPublic = *isPublic;
                   if (auto icon = nullableString(ctx.body, "iconUrl")) c.iconUrl = iconUrl(*icon);
                   deps.store.updateCommunity(c);
                   json::object record = wire::community(c);
                   deps.hub.sendToCommunity(c.id, "COMMUNITY_UPDATE", record);
                   return jsonResponse(200, record);
               });

    // The caller is not yet a member, so the community is looked up directly; an unparsable id and
    // an unknown one both give 404. The order matters. An existing member gets 200 without change,
    // even if the community is private. Then a ban answers 403, then a private community answers
    // 403. Only after these is the member added and the join announced.
    router.add("POST", "/api/communities/{communityId}/join", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto id = parseId(ctx.param("communityId"));
                   auto community = id ? deps.store.findCommunity(*id) : std::nullopt;
                   if (!community) throw notFound("Community not found");
                   Id me = ctx.me().id;
                   if (deps.store.findMember(community->id, me))
                       return jsonResponse(200, json::object{});
                   if (deps.store.isBanned(community->id, me))
                       throw forbidden("You are banned from this community");
                   if (!community->isPublic) throw forbidden("This community is invite-only");
                   deps.store.addMember({community->id, me, {}, std::nullopt, nowMillis()});
                   announceJoin(deps, community->id, me);
                   return jsonResponse(200, json::object{});
               });

    // The owner is refused with 400, so the owner cannot drop out of their own community by this
    // route.
    router.add("DELETE", "/api/communities/{communityId}/leave", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto access = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
                   if (access.community.ownerId == ctx.me().id)
                       throw badRequest("The owner cannot leave their own community");
                   deps.store.removeMember(access.community.id, ctx.me().id);
                   announceLeave(deps, access.community.id, ctx.me().id);
                   return jsonResponse(200, json::object{});
               });

    // Channels and categories of a community are visible to members only, through requireMember.
    router.add("GET", "/api/communities/{communityId}/channels", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto access = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
                   json::array out;
                   for (const auto& c : deps.store.channelsOf({access.community.id}))
                       out.push_back(wire::channel(c));
                   return jsonResponse(200, out);
               });

    router.add("GET", "/api/communities/{communityId}/categories", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto access = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
                   json::array out;
                   for (const auto& c : deps.store.categoriesOf({access.community.id}))
                       out.push_back(wire::category(c));
                   return jsonResponse(200, out);
               });

    // The member list is built by memberList, so members whose user record is missing are not
    // listed.
    router.add("GET", "/api/communities/{communityId}/members", Access::Authenticated,
               [&deps](RequestContext& ctx) {
                   auto access = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
                   return jsonResponse(200, memberList(deps, access.community.id));
               });

    // The name is trimmed and then normalized before the checks, so the empty and 64 limits apply
    // to the normalized form. The 64 limit counts bytes via size(), unlike the character count
    // used for community names. The type defaults to "text".
    router.add(
        "POST", "/api/communities/{communityId}/channels", Access::Authenticated,
        [&deps](RequestContext& ctx) {
            auto access = requireMember(deps.store, ctx.param("communityId"), ctx.me().id);
            requirePermission(deps.store, access, perm::ManageChannels,
                              "You do not have permission to create channels");
            ChannelRecord channel;
            channel.id = deps.ids.next();
            channel.communityId = access.community.id;
            channel.name = normalizeChannelName(trim(requiredString(ctx.body, "name")));
            if (channel.name.empty()) throw badRequest("Channel name is required");
            if (channel.name.size() > 64)
                throw badRequest("Channel name must be at most 64 characters");
            channel.type = optionalString(ctx.body, "type").value_or("text");
            if (channel.type != "text" && channel.type != "voice" && channel.type != "announcement")
                throw badRequest("Channel type must be text, voice or announcement");
            // The category must belong to this community. An unparsable id, an unknown id and
            // another community's category all give the same 400.
            if (auto categoryText = optionalString(ctx.body, "categoryId")) {
                auto categoryId = parseId(*categoryText);
                auto category = categoryId ? deps.store.findCategory(*categoryId) : std::nullopt;
                if (!category || category->communityId != access.community.id)
                    throw badRequest("Category not found");
                channel.categoryId = category->id;
            }
            // The record returned by the store replaces the local one, so the broadcast and the
            // response carry whatever the store filled in.
            channel = deps.store.createChannel(channel);
            json::object record = wire::channel(channel);
            deps.hub.sendToCommunity(access.community.id, "CHANNEL_CREATE", record);
            return jsonResponse(201, record);
        });
}

} // namespace tavro::server
