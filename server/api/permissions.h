#pragma once
#include "api/request_context.h"
#include "store/store.h"

#include <cstdint>

namespace tavro::server {

// Role permission bits.
namespace perm {
inline constexpr std::int64_t ViewChannels = 0x1;
inline constexpr std::int64_t SendMessages = 0x2;
inline constexpr std::int64_t ManageMessages = 0x8;
inline constexpr std::int64_t AttachFiles = 0x20;
inline constexpr std::int64_t AddReactions = 0x200;
inline constexpr std::int64_t Connect = 0x400;
inline constexpr std::int64_t Speak = 0x800;
inline constexpr std::int64_t KickMembers = 0x8000;
inline constexpr std::int64_t BanMembers = 0x10000;
inline constexpr std::int64_t ManageChannels = 0x20000;
inline constexpr std::int64_t ManageCommunity = 0x40000;
inline constexpr std::int64_t ManageRoles = 0x80000;
inline constexpr std::int64_t Administrator = 0x400000;
inline constexpr std::int64_t All = ~std::int64_t{0};
// What the base role of a new community allows.
inline constexpr std::int64_t EveryoneDefault =
    ViewChannels | SendMessages | AttachFiles | AddReactions | Connect | Speak;
// What the "mod" tag adds.
inline constexpr std::int64_t Moderator =
    ManageMessages | KickMembers | BanMembers | ManageChannels;
} // namespace perm

inline constexpr const char* kModTag = "mod";
inline constexpr const char* kAdminTag = "admin";

bool hasTag(const MemberRecord& member, const char* tag);
// The member's effective permissions: everything for the owner, the
// "admin" tag and the Administrator bit; otherwise the base role, the roles
// named in the member's tags and the "mod" tag's rights together.
std::int64_t permissionsOf(Store& store, const CommunityRecord& community,
                           const MemberRecord& member);
inline bool allows(std::int64_t permissions, std::int64_t bit) {
    return (permissions & bit) == bit;
}

// Answers the member's permissions, or refuses with 403 and `refusal` when
// they lack `bit`. Every permission check of the routes goes through here.
std::int64_t requirePermission(Store& store, const CommunityRecord& community,
                               const MemberRecord& member, std::int64_t bit,
                               const std::string& refusal);
inline std::int64_t requirePermission(Store& store, const MemberAccess& access, std::int64_t bit,
                                      const std::string& refusal) {
    return requirePermission(store, access.community, access.member, bit, refusal);
}
inline std::int64_t requirePermission(Store& store, const ChannelAccess& access, std::int64_t bit,
                                      const std::string& refusal) {
    return requirePermission(store, access.community, access.member, bit, refusal);
}

// Owners, "mod" and "admin" tags and holders of Administrator: members whom
// only the owner may kick or ban.
bool isModerator(Store& store, const CommunityRecord& community, const MemberRecord& member);

} // namespace tavro::server
