#pragma once
// The storage interface. Every method is atomic on its own; implementations
// (SQLite now, PostgreSQL later) use bound parameters only. Lookups by
// username and e-mail are case-insensitive.
#include "store/records.h"

#include <functional>
#include <limits>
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
    // Up to `limit` members of the community in join order (joined_at, then
    // user id), those after `after` when given: walking on from the last
    // record of each page visits every member once.
    virtual std::vector<MemberRecord> membersPage(Id communityId, std::optional<MemberCursor> after,
                                                  int limit) = 0;
    // The member records of those users in those communities (the pairs that
    // exist), by community id, then in join order.
    virtual std::vector<MemberRecord> membersAmong(const std::vector<Id>& communityIds,
                                                   const std::vector<Id>& userIds) = 0;

    // Messages and reactions.
    virtual void createMessage(const MessageRecord& message) = 0;
    virtual std::optional<MessageRecord> findMessage(Id id) = 0;
    virtual std::vector<MessageRecord> findMessages(const std::vector<Id>& ids) = 0;
    virtual void updateMessageContent(Id id, const std::string& content, std::int64_t editedAt) = 0;
    virtual void deleteMessage(Id id) = 0;
    // The latest `limit` messages of the channel, oldest first; with
    // `before`, the latest `limit` of those older than that message (a
    // smaller id: ids grow in creation order).
    virtual std::vector<MessageRecord> latestMessages(Id channelId, int limit,
                                                      std::optional<Id> before) = 0;
    virtual std::vector<ReactionRecord> reactionsOf(const std::vector<Id>& messageIds) = 0;
    // False when the user already reacted with that emoji.
    virtual bool addReaction(Id messageId, const std::string& emoji, Id userId) = 0;
    virtual bool removeReaction(Id messageId, const std::string& emoji, Id userId) = 0;

    // Roles. A new role goes last (highest position); the base role
    // (isEveryone) is created with its community and cannot be deleted.
    virtual RoleRecord createRole(RoleRecord role) = 0;
    virtual std::optional<RoleRecord> findRole(Id id) = 0;
    // Writes name, color and permissions; false when the role is gone.
    virtual bool updateRole(const RoleRecord& role) = 0;
    // False when the role is unknown or is the base role.
    virtual bool deleteRole(Id id) = 0;

    // Direct conversations. `ensureDmConversation` creates the conversation
    // of the two users on first use and answers it either way.
    virtual DmConversationRecord ensureDmConversation(Id userA, Id userB, std::int64_t now) = 0;
    virtual std::optional<DmConversationRecord> findDmConversation(const std::string& key) = 0;
    virtual void createDmMessage(const DmMessageRecord& message) = 0;
    virtual std::optional<DmMessageRecord> findDmMessage(Id id) = 0;
    // The latest `limit` messages of the conversation, oldest first; with
    // `before`, as for channels.
    virtual std::vector<DmMessageRecord> latestDmMessages(const std::string& key, int limit,
                                                          std::optional<Id> before) = 0;
    // Every conversation the user takes part in, with its latest message;
    // the most recently active first.
    virtual std::vector<DmConversationSummary> dmConversationsOf(Id userId) = 0;
    // The other participant of each of the user's conversations, ascending.
    virtual std::vector<Id> dmPeerIds(Id userId) = 0;

    // Invites. `createInvite` answers false when the code already exists
    // (the caller draws another). `useInvite` adds the member and counts the
    // use in one step, refusing when `maxUses` (when positive) is reached.
    virtual bool createInvite(const InviteRecord& invite) = 0;
    virtual std::optional<InviteRecord> findInvite(const std::string& code) = 0;
    virtual InviteUseResult useInvite(const std::string& code, const MemberRecord& member) = 0;
    virtual int memberCount(Id communityId) = 0;

    // Public communities whose name or description contains `query`
    // (case-insensitive; the text is matched literally, "%" and "_" too),
    // oldest first, `limit` entries from `offset`.
    virtual DiscoveryPage discoverCommunities(const std::string& query, int offset, int limit) = 0;

    // Reports, for the server's operators.
    virtual void createReport(const ReportRecord& report) = 0;
    // All reports, newest first.
    virtual std::vector<ReportRecord> listReports() = 0;

    // Runs `work` so that every store call it makes commits together or not
    // at all (bulk seeding). Calls are not nested.
    virtual void inTransaction(const std::function<void()>& work) = 0;
};

// The id a history query stays below: `before`, or above every id when absent,
// so both forms are one range scan of the (channel, id) index.
inline Id historyIdBound(std::optional<Id> before) {
    return before.value_or(std::numeric_limits<Id>::max());
}

// Opens the store a database setting names: "postgresql://…" (or
// "postgres://…") for PostgreSQL; empty or "sqlite:PATH" or a
// file path for SQLite (empty means DATA_DIR/tavro.db). Throws
// std::runtime_error with a readable reason when it cannot.
std::unique_ptr<Store> openStore(const std::string& databaseUrl, const std::string& dataDir);

} // namespace tavro::server
