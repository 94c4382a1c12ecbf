#pragma once
// The storage interface. Every method is atomic on its own; implementations
// (SQLite now, PostgreSQL later) use bound parameters only. Lookups by
// username and e-mail are case-insensitive.
#include "store/records.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavro::server {

enum class CreateUserResult { Created, UsernameTaken, EmailTaken };

class Store {
public:
    virtual ~Store() = default;

    // Accounts.
    virtual CreateUserResult createUser(const UserRecord& user,
                                        const std::string& passwordHash) = 0;
    virtual std::optional<UserRecord> findUser(Id id) = 0;
    virtual std::vector<UserRecord> findUsers(const std::vector<Id>& ids) = 0;
    virtual std::optional<Credentials> findCredentialsByEmail(const std::string& email) = 0;
    virtual std::optional<UserRecord> findUserByUsername(const std::string& username) = 0;
    virtual std::optional<UserRecord> updateProfile(Id userId, const ProfileChange& change) = 0;
    virtual void setUsernameColor(Id userId, const std::string& color) = 0;

    // Bearer sessions and e-mail verification tokens, both stored as hashes.
    virtual void createSession(const std::string& tokenHash, Id userId, std::int64_t now) = 0;
    virtual std::optional<Id> findSessionUser(const std::string& tokenHash) = 0;
    virtual void deleteSession(const std::string& tokenHash) = 0;
    virtual void createVerificationToken(const std::string& tokenHash, Id userId,
                                         std::int64_t expiresAt) = 0;
    // Uses the token up and marks its user verified; nothing when the token is
    // unknown, already used or expired at `now`.
    virtual std::optional<Id> consumeVerificationToken(const std::string& tokenHash,
                                                       std::int64_t now) = 0;

    // Communities, categories, channels.
    virtual void createCommunity(const NewCommunity& bundle) = 0;
    virtual std::optional<CommunityRecord> findCommunity(Id id) = 0;
    virtual void updateCommunity(const CommunityRecord& community) = 0;
    virtual std::vector<CommunityRecord> communitiesOfUser(Id userId) = 0;
    virtual std::vector<CategoryRecord> categoriesOf(const std::vector<Id>& communityIds) = 0;
    virtual std::vector<ChannelRecord> channelsOf(const std::vector<Id>& communityIds) = 0;
    virtual std::optional<CategoryRecord> findCategory(Id id) = 0;
    virtual std::optional<ChannelRecord> findChannel(Id id) = 0;
    // Places the channel last in its category (or among uncategorised ones)
    // and answers it with that position.
    virtual ChannelRecord createChannel(ChannelRecord channel) = 0;
    virtual std::vector<RoleRecord> rolesOf(Id communityId) = 0;

    // Membership, moderation.
    virtual std::vector<MemberRecord> membersOf(const std::vector<Id>& communityIds) = 0;
    virtual std::optional<MemberRecord> findMember(Id communityId, Id userId) = 0;
    virtual std::vector<Id> memberUserIds(Id communityId) = 0;
    // Everyone who shares at least one community with the user, the user too.
    virtual std::vector<Id> usersSharingCommunity(Id userId) = 0;
    // False when the user is already a member.
    virtual bool addMember(const MemberRecord& member) = 0;
    virtual bool removeMember(Id communityId, Id userId) = 0;
    virtual bool isBanned(Id communityId, Id userId) = 0;
    // Records the ban and removes the membership; answers whether a member was
    // removed.
    virtual bool banMember(Id communityId, Id userId, Id bannedBy, std::int64_t now) = 0;
    virtual bool addMemberTag(Id communityId, Id userId, const std::string& tag) = 0;
    virtual bool removeMemberTag(Id communityId, Id userId, const std::string& tag) = 0;

    // Messages and reactions.
    virtual void createMessage(const MessageRecord& message) = 0;
    virtual std::optional<MessageRecord> findMessage(Id id) = 0;
    virtual std::vector<MessageRecord> findMessages(const std::vector<Id>& ids) = 0;
    virtual void updateMessageContent(Id id, const std::string& content, std::int64_t editedAt) = 0;
    virtual void deleteMessage(Id id) = 0;
    // The latest `limit` messages of the channel, oldest first.
    virtual std::vector<MessageRecord> latestMessages(Id channelId, int limit) = 0;
    virtual std::vector<ReactionRecord> reactionsOf(const std::vector<Id>& messageIds) = 0;
    // False when the user already reacted with that emoji.
    virtual bool addReaction(Id messageId, const std::string& emoji, Id userId) = 0;
    virtual bool removeReaction(Id messageId, const std::string& emoji, Id userId) = 0;
};

// Opens the store a database setting names: empty or "sqlite:PATH" or a
// file path for SQLite (empty means DATA_DIR/tavro.db). Throws
// std::runtime_error with a readable reason when it cannot.
std::unique_ptr<Store> openStore(const std::string& databaseUrl, const std::string& dataDir);

} // namespace tavro::server
