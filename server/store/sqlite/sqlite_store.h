/*
 * Declares the SQLite implementation of the Store interface. It keeps its single sqlite::Db
 * connection behind a unique_ptr, and its method bodies are spread over several source files that
 * reach the connection through db(). Writes that need several statements open a Db::Transaction
 * themselves: creating a role, posting a direct message, using an invite, and reading a discovery
 * page with its total. inTransaction lets a caller group several calls into one. Lists of ids
 * reach SQL as one bound JSON array read with json_each, so the statement text is the same for any
 * list length.
 */
#pragma once
#include "store/store.h"

#include <memory>
#include <string>

namespace tavro::server {

namespace sqlite {
// Only declared here, so this header needs no SQLite include; db_ points to this incomplete type.
class Db;
}

// The embedded store: one SQLite file in WAL mode with foreign keys on,
// migrated to the newest schema when opened.
class SqliteStore final : public Store {
public:
    explicit SqliteStore(const std::string& path);
    // Declared out of line because destroying a unique_ptr needs sqlite::Db to be complete, and it
    // is incomplete in this header.
    ~SqliteStore() override;

    CreateUserResult createUser(const UserRecord& user, const std::string& passwordHash) override;
    std::optional<UserRecord> findUser(Id id) override;
    std::vector<UserRecord> findUsers(const std::vector<Id>& ids) override;
    std::optional<Credentials> findCredentialsByEmail(const std::string& email) override;
    std::optional<UserRecord> findUserByUsername(const std::string& username) override;
    std::optional<UserRecord> updateProfile(Id userId, const ProfileChange& change) override;
    void setUsernameColor(Id userId, const std::string& color) override;

    void createSession(const std::string& tokenHash, Id userId, std::int64_t now) override;
    std::optional<Id> findSessionUser(const std::string& tokenHash) override;
    void deleteSession(const std::string& tokenHash) override;
    void createVerificationToken(const std::string& tokenHash, Id userId,
                                 std::int64_t expiresAt) override;
    std::optional<Id> consumeVerificationToken(const std::string& tokenHash,
                                               std::int64_t now) override;

    void createCommunity(const NewCommunity& bundle) override;
    std::optional<CommunityRecord> findCommunity(Id id) override;
    void updateCommunity(const CommunityRecord& community) override;
    std::vector<CommunityRecord> communitiesOfUser(Id userId) override;
    std::vector<CategoryRecord> categoriesOf(const std::vector<Id>& communityIds) override;
    std::vector<ChannelRecord> channelsOf(const std::vector<Id>& communityIds) override;
    std::optional<CategoryRecord> findCategory(Id id) override;
    std::optional<ChannelRecord> findChannel(Id id) override;
    ChannelRecord createChannel(ChannelRecord channel) override;
    std::vector<RoleRecord> rolesOf(Id communityId) override;

    std::vector<MemberRecord> membersOf(const std::vector<Id>& communityIds) override;
    std::optional<MemberRecord> findMember(Id communityId, Id userId) override;
    std::vector<Id> memberUserIds(Id communityId) override;
    std::vector<Id> usersSharingCommunity(Id userId) override;
    bool addMember(const MemberRecord& member) override;
    bool removeMember(Id communityId, Id userId) override;
    bool isBanned(Id communityId, Id userId) override;
    bool banMember(Id communityId, Id userId, Id bannedBy, std::int64_t now) override;
    bool addMemberTag(Id communityId, Id userId, const std::string& tag) override;
    bool removeMemberTag(Id communityId, Id userId, const std::string& tag) override;
    // Keyset paging ordered by join time, then user id. Pass the last member of the previous page
    // as the cursor, or none for the first page.
    std::vector<MemberRecord> membersPage(Id communityId, std::optional<MemberCursor> after,
                                          int limit) override;
    std::vector<MemberRecord> membersAmong(const std::vector<Id>& communityIds,
                                           const std::vector<Id>& userIds) override;

    void createMessage(const MessageRecord& message) override;
    std::optional<MessageRecord> findMessage(Id id) override;
    std::vector<MessageRecord> findMessages(const std::vector<Id>& ids) override;
    void updateMessageContent(Id id, const std::string& content, std::int64_t editedAt) override;
    void deleteMessage(Id id) override;
    std::vector<MessageRecord> latestMessages(Id channelId, int limit,
                                              std::optional<Id> before) override;
    std::vector<ReactionRecord> reactionsOf(const std::vector<Id>& messageIds) override;
    bool addReaction(Id messageId, const std::string& emoji, Id userId) override;
    bool removeReaction(Id messageId, const std::string& emoji, Id userId) override;

    RoleRecord createRole(RoleRecord role) override;
    std::optional<RoleRecord> findRole(Id id) override;
    bool updateRole(const RoleRecord& role) override;
    bool deleteRole(Id id) override;

    // Inserts the conversation only if its key is new, then returns the stored row, so repeat
    // calls keep the first created_at.
    DmConversationRecord ensureDmConversation(Id userA, Id userB, std::int64_t now) override;
    std::optional<DmConversationRecord> findDmConversation(const std::string& key) override;
    void createDmMessage(const DmMessageRecord& message) override;
    std::optional<DmMessageRecord> findDmMessage(Id id) override;
    std::vector<DmMessageRecord> latestDmMessages(const std::string& key, int limit,
                                                  std::optional<Id> before) override;
    std::vector<DmConversationSummary> dmConversationsOf(Id userId) override;
    // Distinct ids of everyone the user has a conversation with, in ascending order.
    std::vector<Id> dmPeerIds(Id userId) override;

    bool createInvite(const InviteRecord& invite) override;
    std::optional<InviteRecord> findInvite(const std::string& code) override;
    // Checks run in the order unknown code, already a member, used up. Only Joined adds the member
    // and counts a use.
    InviteUseResult useInvite(const std::string& code, const MemberRecord& member) override;
    int memberCount(Id communityId) override;
    // total counts every match and ignores offset and limit, so callers can page through the
    // entries.
    DiscoveryPage discoverCommunities(const std::string& query, int offset, int limit) override;

    void createReport(const ReportRecord& report) override;
    std::vector<ReportRecord> listReports() override;

    void inTransaction(const std::function<void()>& work) override;

    // The connection, for the store's other source files.
    sqlite::Db& db() { return *db_; }

private:
    // Used by useInvite inside its transaction, so the join and the use count commit together.
    void insertMember(const MemberRecord& member);
    void insertChannel(const ChannelRecord& channel);
    std::unique_ptr<sqlite::Db> db_;
};

} // namespace tavro::server
