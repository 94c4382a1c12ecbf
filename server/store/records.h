#pragma once
// Plain records as the store keeps them. Times are milliseconds since the
// Unix epoch; the API layer turns them into the wire form.
#include "util/ids.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavro::server {

struct UserRecord {
    Id id = 0;
    std::string username;
    std::string displayName;
    std::string email;
    std::optional<std::string> avatarUrl;
    std::string status = "online"; // the status the user chose
    std::string bio;
    std::string pronouns;
    std::string customStatus;
    std::string usernameColor;
    bool emailVerified = false;
    std::int64_t createdAt = 0;
};

struct Credentials {
    UserRecord user;
    std::string passwordHash;
};

// Profile fields a user may change; unset fields stay as they are.
struct ProfileChange {
    std::optional<std::string> displayName;
    std::optional<std::string> bio;
    std::optional<std::string> pronouns;
    std::optional<std::string> customStatus;
    std::optional<std::string> status;
    std::optional<std::optional<std::string>> avatarUrl;
};

struct CommunityRecord {
    Id id = 0;
    std::string name;
    std::string description;
    bool isPublic = false;
    std::optional<std::string> iconUrl;
    Id ownerId = 0;
    std::int64_t createdAt = 0;
};

struct CategoryRecord {
    Id id = 0;
    Id communityId = 0;
    std::string name;
    int position = 0;
};

struct ChannelRecord {
    Id id = 0;
    Id communityId = 0;
    std::optional<Id> categoryId;
    std::string name;
    std::string type = "text";
    std::optional<std::string> topic;
    int position = 0;
};

struct MemberRecord {
    Id communityId = 0;
    Id userId = 0;
    std::vector<std::string> roles; // role tags, in the order they were given
    std::optional<std::string> nickname;
    std::int64_t joinedAt = 0;
};

// Where a walk through a community's members in join order stands: the
// last member seen.
struct MemberCursor {
    std::int64_t joinedAt = 0;
    Id userId = 0;
};

struct RoleRecord {
    Id id = 0;
    Id communityId = 0;
    std::string name;
    std::string color = "#99aab5";
    std::int64_t permissions = 0;
    bool isEveryone = false;
    int position = 0;
};

// Everything a new community starts with, written in one transaction.
struct NewCommunity {
    CommunityRecord community;
    std::vector<CategoryRecord> categories;
    std::vector<ChannelRecord> channels;
    RoleRecord everyoneRole;
    MemberRecord owner;
};

struct MessageRecord {
    Id id = 0;
    Id channelId = 0;
    Id authorId = 0;
    std::string content;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> editedAt;
    std::optional<Id> replyToId;
};

// One user's reaction with one emoji; listed in the order they were added.
struct ReactionRecord {
    Id messageId = 0;
    std::string emoji;
    Id userId = 0;
};

// A direct conversation between two users. Its key is the two user ids in
// ascending order of their decimal text, joined with ":" (the rule clients
// use to find a conversation before the server sent it).
struct DmConversationRecord {
    std::string key;
    Id firstUserId = 0; // the lower id by text order
    Id secondUserId = 0;
    std::int64_t createdAt = 0;
};

struct DmMessageRecord {
    Id id = 0;
    std::string conversationKey;
    Id authorId = 0;
    std::string content;
    std::int64_t createdAt = 0;
};

// A conversation with its latest message, as the user's list shows it.
struct DmConversationSummary {
    DmConversationRecord conversation;
    std::optional<DmMessageRecord> lastMessage;
};

struct InviteRecord {
    std::string code; // upper-case letters and digits
    Id communityId = 0;
    Id createdBy = 0;
    int uses = 0;
    std::optional<int> maxUses; // none or 0: unlimited
    std::int64_t createdAt = 0;
};

enum class InviteUseResult { Joined, AlreadyMember, UsedUp, Unknown };

// One public community as discovery lists it.
struct DiscoveryEntryRecord {
    CommunityRecord community;
    int memberCount = 0;
    int channelCount = 0;
};

struct DiscoveryPage {
    std::vector<DiscoveryEntryRecord> entries;
    int total = 0; // matching communities over all pages
};

struct ReportRecord {
    Id id = 0;
    Id reporterId = 0;
    std::string targetType; // "user" or "message"
    Id targetId = 0;
    std::string reason;
    std::string details;
    std::int64_t createdAt = 0;
    // A reported message as it read when reported, so the report keeps its
    // evidence after the message is edited or deleted.
    std::optional<Id> messageAuthorId;
    std::optional<std::string> messageContent;
};

} // namespace tavro::server
