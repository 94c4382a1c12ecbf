/*
 * Computes a member's effective permission bits from ownership, tags and the community's roles.
 * These bits are then used to refuse requests or to pick out members who hold moderation rank.
 */
#include "api/permissions.h"

#include "api/api_error.h"

#include <algorithm>

namespace tavro::server {

bool hasTag(const MemberRecord& member, const char* tag) {
    return std::find(member.roles.begin(), member.roles.end(), tag) != member.roles.end();
}

std::int64_t permissionsOf(Store& store, const CommunityRecord& community,
                           const MemberRecord& member) {
    if (community.ownerId == member.userId || hasTag(member, kAdminTag)) return perm::All;
    std::int64_t permissions = 0;
    // Each role whose id, as text, appears among the member's tags adds its bits, and so does the
    // everyone role.
    for (const auto& role : store.rolesOf(community.id)) {
        if (role.isEveryone || std::find(member.roles.begin(), member.roles.end(),
                                         idToString(role.id)) != member.roles.end())
            permissions |= role.permissions;
    }
    if (hasTag(member, kModTag)) permissions |= perm::Moderator;
    // A role that grants Administrator widens the result to every bit, so allows() passes for any
    // permission.
    if (allows(permissions, perm::Administrator)) return perm::All;
    return permissions;
}

std::int64_t requirePermission(Store& store, const CommunityRecord& community,
                               const MemberRecord& member, std::int64_t bit,
                               const std::string& refusal) {
    std::int64_t permissions = permissionsOf(store, community, member);
    if (!allows(permissions, bit)) throw forbidden(refusal);
    return permissions;
}

bool isModerator(Store& store, const CommunityRecord& community, const MemberRecord& member) {
    return community.ownerId == member.userId || hasTag(member, kModTag) ||
           hasTag(member, kAdminTag) ||
           allows(permissionsOf(store, community, member), perm::Administrator);
}

} // namespace tavro::server
