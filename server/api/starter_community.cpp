/*
 * Builds, without storing anything, the records a new community starts with, all in one bundle.
 * Ids are drawn in order for the community, the category, the general channel and the @everyone
 * role. The owner's membership uses the community's ownerId, and the community's creation time and
 * the membership's time are both the given now.
 */
#include "api/starter_community.h"

#include "api/permissions.h"

namespace tavro::server {

NewCommunity starterCommunity(IdGenerator& ids, CommunityRecord community, std::int64_t now) {
    NewCommunity bundle;
    community.id = ids.next();
    community.createdAt = now;
    CategoryRecord category{ids.next(), community.id, "Text Channels", 0};
    ChannelRecord general;
    general.id = ids.next();
    general.communityId = community.id;
    general.categoryId = category.id;
    general.name = "general";
    general.type = "text";
    bundle.categories.push_back(category);
    bundle.channels.push_back(general);
    bundle.everyoneRole = {
        ids.next(), community.id, "@everyone", "#99aab5", perm::EveryoneDefault, true, 0};
    bundle.owner = {community.id, community.ownerId, {}, std::nullopt, now};
    bundle.community = std::move(community);
    return bundle;
}

} // namespace tavro::server
