/*
 * Implements the PostgresStore account, session, community, membership and message operations as
 * SQL over the single Connection held in db_. The constructor opens that connection and migrates
 * the schema before any other call can run. Writes that span several statements open a
 * Connection::Transaction and call commit() only at the end, so an early return or a throw leaves
 * the work uncommitted. Rows are mapped through the pg_rows column lists and readers, and most
 * boolean answers come from the affected-row count of an insert, update or delete.
 */
#include "store/postgres/postgres_store.h"

#include "store/postgres/pg_connection.h"
#include "store/postgres/pg_migrations.h"
#include "store/postgres/pg_rows.h"
#include "util/text.h"

#include <algorithm>
#include <map>

namespace tavro::server {
namespace {

using pg::Connection;
using namespace pg;

// The member row has no ON CONFLICT clause, so an existing membership is not silently skipped,
// while repeated tags in m.roles are. createCommunity uses it to add the owner inside its own
// transaction.
void insertMember(Connection& db, const MemberRecord& m) {
    db.query("INSERT INTO members (community_id, user_id, nickname, joined_at) "
             "VALUES ($1,$2,$3,$4)",
             {m.communityId, m.userId, m.nickname, m.joinedAt});
    for (const auto& tag : m.roles)
        db.query("INSERT INTO member_tags (community_id, user_id, tag) VALUES ($1,$2,$3) "
                 "ON CONFLICT DO NOTHING",
                 {m.communityId, m.userId, tag});
}

// Values are bound in the same order as kChannelColumns, including the already chosen position and
// a category id that may be absent.
void insertChannel(Connection& db, const ChannelRecord& c) {
    db.query(sql({"INSERT INTO channels (", kChannelColumns, ") VALUES ($1,$2,$3,$4,$5,$6,$7)"}),
             {c.id, c.communityId, c.categoryId, c.name, c.type, c.topic, c.position});
}

} // namespace

// Migration runs here, before any query method can be called, so every method can assume the
// current schema.
PostgresStore::PostgresStore(const std::string& conninfo)
    : db_(std::make_unique<Connection>(conninfo)) {
    pg::migrate(*db_);
}
PostgresStore::~PostgresStore() = default;

// If work throws, commit() is skipped, so none of its statements are committed.
void PostgresStore::inTransaction(const std::function<void()>& work) {
    Connection::Transaction tx(*db_);
    work();
    tx.commit();
}

// --- accounts ---------------------------------------------------------------

CreateUserResult PostgresStore::createUser(const UserRecord& u, const std::string& passwordHash) {
    // One statement: a concurrent registration of the same name is refused
    // by the unique keys rather than failing.
    auto inserted = db_->query(
        "INSERT INTO users (id, username, username_key, display_name, email, email_key, "
        "password_hash, email_verified, avatar_url, status, bio, pronouns, custom_status, "
        "username_color, created_at) "
        "VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14,$15) ON CONFLICT DO NOTHING",
        {u.id, u.username, asciiLower(u.username), u.displayName, u.email, asciiLower(u.email),
         passwordHash, u.emailVerified, u.avatarUrl, u.status, u.bio, u.pronouns, u.customStatus,
         u.usernameColor, u.createdAt});
    // A positive count means the row was created; zero means some unique key conflicted, and the
    // checks below find which one.
    if (inserted.affected() > 0) return CreateUserResult::Created;
    // The lookups use the same lowercased keys as the insert, so "Alice" is reported as taken when
    // "alice" exists.
    if (!db_->query("SELECT 1 FROM users WHERE username_key = $1", {asciiLower(u.username)})
             .empty())
        return CreateUserResult::UsernameTaken;
    if (!db_->query("SELECT 1 FROM users WHERE email_key = $1", {asciiLower(u.email)}).empty())
        return CreateUserResult::EmailTaken;
    // When neither the name key nor the email key is taken, the conflict is treated as an id clash
    // and reported by throwing instead of returning a result.
    throw std::runtime_error("user id already in use");
}

std::optional<UserRecord> PostgresStore::findUser(Id id) {
    auto r = db_->query(sql({"SELECT ", kUserColumns, " FROM users WHERE id = $1"}), {id});
    if (r.empty()) return std::nullopt;
    return readUser(r, 0);
}

// Rows come back sorted by id, not in the order of ids; unknown ids are skipped and a repeated id
// yields one record.
std::vector<UserRecord> PostgresStore::findUsers(const std::vector<Id>& ids) {
    auto r = db_->query(
        sql({"SELECT ", kUserColumns, " FROM users WHERE id = ANY($1::bigint[]) ORDER BY id"}),
        {ids});
    std::vector<UserRecord> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(readUser(r, i));
    return out;
}

// password_hash is appended after the twelve user columns, so it is read at index 12.
std::optional<Credentials> PostgresStore::findCredentialsByEmail(const std::string& email) {
    auto r = db_->query(
        sql({"SELECT ", kUserColumns, ", password_hash FROM users WHERE email_key = $1"}),
        {asciiLower(email)});
    if (r.empty()) return std::nullopt;
    return Credentials{readUser(r, 0), r.text(0, 12)};
}

std::optional<UserRecord> PostgresStore::findUserByUsername(const std::string& username) {
    auto r = db_->query(sql({"SELECT ", kUserColumns, " FROM users WHERE username_key = $1"}),
                        {asciiLower(username)});
    if (r.empty()) return std::nullopt;
    return readUser(r, 0);
}

// Each present field gets its own UPDATE inside one transaction, and absent fields keep their
// values. Column names are fixed literals; only the values are bound. The user is reread after the
// commit, so the result is nullopt when no such user exists.
std::optional<UserRecord> PostgresStore::updateProfile(Id userId, const ProfileChange& c) {
    {
        Connection::Transaction tx(*db_);
        auto set = [&](const char* column, const std::optional<std::string>& value) {
            if (value)
                db_->query(sql({"UPDATE users SET ", column, " = $1 WHERE id = $2"}),
                           {*value, userId});
        };
        set("display_name", c.displayName);
        set("bio", c.bio);
        set("pronouns", c.pronouns);
        set("custom_status", c.customStatus);
        set("status", c.status);
        if (c.avatarUrl)
            db_->query("UPDATE users SET avatar_url = $1 WHERE id = $2", {*c.avatarUrl, userId});
        tx.commit();
    }
    return findUser(userId);
}

void PostgresStore::setUsernameColor(Id userId, const std::string& color) {
    db_->query("UPDATE users SET username_color = $1 WHERE id = $2", {color, userId});
}

// --- sessions and verification tokens --------------------------------------

void PostgresStore::createSession(const std::string& tokenHash, Id userId, std::int64_t now) {
    db_->query("INSERT INTO sessions (token_hash, user_id, created_at) VALUES ($1,$2,$3)",
               {tokenHash, userId, now});
}

std::optional<Id> PostgresStore::findSessionUser(const std::string& tokenHash) {
    auto r = db_->query("SELECT user_id FROM sessions WHERE token_hash = $1", {tokenHash});
    if (r.empty()) return std::nullopt;
    return r.int64(0, 0);
}

void PostgresStore::deleteSession(const std::string& tokenHash) {
    db_->query("DELETE FROM sessions WHERE token_hash = $1", {tokenHash});
}

void PostgresStore::createVerificationToken(const std::string& tokenHash, Id userId,
                                            std::int64_t expiresAt) {
    db_->query("INSERT INTO email_tokens (token_hash, user_id, expires_at) VALUES ($1,$2,$3)",
               {tokenHash, userId, expiresAt});
}

// The token row is deleted whether or not it has expired, and that delete is committed in both
// cases, so a token works at most once. Expired means expires_at < now: with expires_at 100, now
// 100 still verifies and now 101 does not. An unknown token returns before commit.
std::optional<Id> PostgresStore::consumeVerificationToken(const std::string& tokenHash,
                                                          std::int64_t now) {
    Connection::Transaction tx(*db_);
    auto r =
        db_->query("DELETE FROM email_tokens WHERE token_hash = $1 RETURNING user_id, expires_at",
                   {tokenHash});
    if (r.empty()) return std::nullopt;
    Id user = r.int64(0, 0);
    bool expired = r.int64(0, 1) < now;
    if (!expired) db_->query("UPDATE users SET email_verified = TRUE WHERE id = $1", {user});
    tx.commit();
    if (expired) return std::nullopt;
    return user;
}

// --- communities ------------------------------------------------------------

void PostgresStore::createCommunity(const NewCommunity& b) {
    // Community, categories, channels, the everyone role and the owner's membership are written in
    // one transaction, so a failure in any insert leaves none of them committed.
    Connection::Transaction tx(*db_);
    const auto& c = b.community;
    db_->query(
        sql({"INSERT INTO communities (", kCommunityColumns, ") VALUES ($1,$2,$3,$4,$5,$6,$7)"}),
        {c.id, c.name, c.description, c.isPublic, c.iconUrl, c.ownerId, c.createdAt});
    for (const auto& cat : b.categories)
        db_->query(sql({"INSERT INTO categories (", kCategoryColumns, ") VALUES ($1,$2,$3,$4)"}),
                   {cat.id, cat.communityId, cat.name, cat.position});
    for (const auto& ch : b.channels)
        insertChannel(*db_, ch);
    const auto& r = b.everyoneRole;
    db_->query(sql({"INSERT INTO roles (", kRoleColumns, ") VALUES ($1,$2,$3,$4,$5,$6,$7)"}),
               {r.id, r.communityId, r.name, r.color, r.permissions, r.isEveryone, r.position});
    insertMember(*db_, b.owner);
    tx.commit();
}

std::optional<CommunityRecord> PostgresStore::findCommunity(Id id) {
    auto r =
        db_->query(sql({"SELECT ", kCommunityColumns, " FROM communities WHERE id = $1"}), {id});
    if (r.empty()) return std::nullopt;
    return readCommunity(r, 0);
}

void PostgresStore::updateCommunity(const CommunityRecord& c) {
    db_->query("UPDATE communities SET name = $1, description = $2, is_public = $3, "
               "icon_url = $4 WHERE id = $5",
               {c.name, c.description, c.isPublic, c.iconUrl, c.id});
}

// Communities are listed in the order the user joined them, with ties broken by community id.
std::vector<CommunityRecord> PostgresStore::communitiesOfUser(Id userId) {
    auto r = db_->query(
        "SELECT c.id, c.name, c.description, c.is_public, c.icon_url, c.owner_id, c.created_at "
        "FROM communities c JOIN members m ON m.community_id = c.id WHERE m.user_id = $1 "
        "ORDER BY m.joined_at, c.id",
        {userId});
    std::vector<CommunityRecord> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(readCommunity(r, i));
    return out;
}

// Results for several communities come back grouped by community, each group ordered by position
// and then by id.
std::vector<CategoryRecord> PostgresStore::categoriesOf(const std::vector<Id>& communityIds) {
    auto r = db_->query(sql({"SELECT ", kCategoryColumns,
                             " FROM categories WHERE community_id = ANY($1::bigint[]) "
                             "ORDER BY community_id, position, id"}),
                        {communityIds});
    std::vector<CategoryRecord> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(readCategory(r, i));
    return out;
}

std::vector<ChannelRecord> PostgresStore::channelsOf(const std::vector<Id>& communityIds) {
    auto r = db_->query(sql({"SELECT ", kChannelColumns,
                             " FROM channels WHERE community_id = ANY($1::bigint[]) "
                             "ORDER BY community_id, position, id"}),
                        {communityIds});
    std::vector<ChannelRecord> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(readChannel(r, i));
    return out;
}

std::optional<CategoryRecord> PostgresStore::findCategory(Id id) {
    auto r = db_->query(sql({"SELECT ", kCategoryColumns, " FROM categories WHERE id = $1"}), {id});
    if (r.empty()) return std::nullopt;
    return readCategory(r, 0);
}

std::optional<ChannelRecord> PostgresStore::findChannel(Id id) {
    auto r = db_->query(sql({"SELECT ", kChannelColumns, " FROM channels WHERE id = $1"}), {id});
    if (r.empty()) return std::nullopt;
    return readChannel(r, 0);
}

// The caller's position is ignored. The row lock on the community makes concurrent creations wait,
// so two new channels in one community cannot read the same maximum. The position is one past the
// highest in the same category: positions 0, 1, 2 give 3, and an empty category gives 0 through
// COALESCE. IS NOT DISTINCT FROM makes an absent category match the other uncategorized channels.
ChannelRecord PostgresStore::createChannel(ChannelRecord channel) {
    Connection::Transaction tx(*db_);
    // Channels of one community are placed one at a time.
    db_->query("SELECT 1 FROM communities WHERE id = $1 FOR UPDATE", {channel.communityId});
    auto r = db_->query("SELECT COALESCE(MAX(position) + 1, 0) FROM channels "
                        "WHERE community_id = $1 AND category_id IS NOT DISTINCT FROM $2::bigint",
                        {channel.communityId, channel.categoryId});
    channel.position = static_cast<int>(r.int64(0, 0));
    insertChannel(*db_, channel);
    tx.commit();
    return channel;
}

// Roles are ordered by position, with ties broken by id.
std::vector<RoleRecord> PostgresStore::rolesOf(Id communityId) {
    auto r = db_->query(
        sql({"SELECT ", kRoleColumns, " FROM roles WHERE community_id = $1 ORDER BY position, id"}),
        {communityId});
    std::vector<RoleRecord> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(readRole(r, i));
    return out;
}

// --- membership -------------------------------------------------------------

std::vector<MemberRecord> PostgresStore::membersOf(const std::vector<Id>& communityIds) {
    // Members are read first and indexed by (community id, user id), then one tag query fills each
    // member's roles in seq order. Tags whose pair has no member row are dropped.
    std::vector<MemberRecord> out;
    std::map<std::pair<Id, Id>, std::size_t> index;
    auto members = db_->query("SELECT community_id, user_id, nickname, joined_at FROM members "
                              "WHERE community_id = ANY($1::bigint[]) "
                              "ORDER BY community_id, joined_at, user_id",
                              {communityIds});
    for (int i = 0; i < members.rows(); ++i) {
        index[{members.int64(i, 0), members.int64(i, 1)}] = out.size();
        out.push_back({members.int64(i, 0),
                       members.int64(i, 1),
                       {},
                       members.optText(i, 2),
                       members.int64(i, 3)});
    }
    auto tags = db_->query("SELECT community_id, user_id, tag FROM member_tags "
                           "WHERE community_id = ANY($1::bigint[]) ORDER BY seq",
                           {communityIds});
    for (int i = 0; i < tags.rows(); ++i) {
        auto it = index.find({tags.int64(i, 0), tags.int64(i, 1)});
        if (it != index.end()) out[it->second].roles.push_back(tags.text(i, 2));
    }
    return out;
}

// The member's nickname and join time come from one query and the tags from a second one, in seq
// order.
std::optional<MemberRecord> PostgresStore::findMember(Id communityId, Id userId) {
    auto r = db_->query(
        "SELECT nickname, joined_at FROM members WHERE community_id = $1 AND user_id = $2",
        {communityId, userId});
    if (r.empty()) return std::nullopt;
    MemberRecord m{communityId, userId, {}, r.optText(0, 0), r.int64(0, 1)};
    auto tags = db_->query(
        "SELECT tag FROM member_tags WHERE community_id = $1 AND user_id = $2 ORDER BY seq",
        {communityId, userId});
    for (int i = 0; i < tags.rows(); ++i)
        m.roles.push_back(tags.text(i, 0));
    return m;
}

std::vector<Id> PostgresStore::memberUserIds(Id communityId) {
    auto r = db_->query("SELECT user_id FROM members WHERE community_id = $1 ORDER BY user_id",
                        {communityId});
    std::vector<Id> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(r.int64(i, 0));
    return out;
}

// The self-join lists the user among their own co-members, so the append below only fires when the
// user belongs to no community, and the result is then just that user. In both cases the list
// stays in ascending order.
std::vector<Id> PostgresStore::usersSharingCommunity(Id userId) {
    auto r =
        db_->query("SELECT DISTINCT other.user_id FROM members mine JOIN members other "
                   "ON other.community_id = mine.community_id WHERE mine.user_id = $1 ORDER BY 1",
                   {userId});
    std::vector<Id> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(r.int64(i, 0));
    if (std::find(out.begin(), out.end(), userId) == out.end()) out.push_back(userId);
    return out;
}

// An existing membership makes the insert affect no rows, and the method returns false before
// commit, so no tags are added. Tags are written only for a new member.
bool PostgresStore::addMember(const MemberRecord& m) {
    Connection::Transaction tx(*db_);
    auto inserted = db_->query("INSERT INTO members (community_id, user_id, nickname, joined_at) "
                               "VALUES ($1,$2,$3,$4) ON CONFLICT DO NOTHING",
                               {m.communityId, m.userId, m.nickname, m.joinedAt});
    if (inserted.affected() == 0) return false;
    for (const auto& tag : m.roles)
        db_->query("INSERT INTO member_tags (community_id, user_id, tag) VALUES ($1,$2,$3) "
                   "ON CONFLICT DO NOTHING",
                   {m.communityId, m.userId, tag});
    tx.commit();
    return true;
}

bool PostgresStore::removeMember(Id communityId, Id userId) {
    return db_->query("DELETE FROM members WHERE community_id = $1 AND user_id = $2",
                      {communityId, userId})
               .affected() > 0;
}

bool PostgresStore::isBanned(Id communityId, Id userId) {
    return !db_->query("SELECT 1 FROM bans WHERE community_id = $1 AND user_id = $2",
                       {communityId, userId})
                .empty();
}

// The ban is recorded whether or not the user is currently a member, and a repeated ban is
// ignored. The return value tells only whether a membership row was removed.
bool PostgresStore::banMember(Id communityId, Id userId, Id bannedBy, std::int64_t now) {
    Connection::Transaction tx(*db_);
    db_->query("INSERT INTO bans (community_id, user_id, banned_by, created_at) "
               "VALUES ($1,$2,$3,$4) ON CONFLICT DO NOTHING",
               {communityId, userId, bannedBy, now});
    bool removed = db_->query("DELETE FROM members WHERE community_id = $1 AND user_id = $2",
                              {communityId, userId})
                       .affected() > 0;
    tx.commit();
    return removed;
}

// Returns false when the insert conflicts, for example when the member already has this tag.
bool PostgresStore::addMemberTag(Id communityId, Id userId, const std::string& tag) {
    return db_->query("INSERT INTO member_tags (community_id, user_id, tag) VALUES ($1,$2,$3) "
                      "ON CONFLICT DO NOTHING",
                      {communityId, userId, tag})
               .affected() > 0;
}

bool PostgresStore::removeMemberTag(Id communityId, Id userId, const std::string& tag) {
    return db_->query("DELETE FROM member_tags WHERE community_id = $1 AND user_id = $2 "
                      "AND tag = $3",
                      {communityId, userId, tag})
               .affected() > 0;
}

// --- messages ---------------------------------------------------------------

void PostgresStore::createMessage(const MessageRecord& m) {
    db_->query(sql({"INSERT INTO messages (", kMessageColumns, ") VALUES ($1,$2,$3,$4,$5,$6,$7)"}),
               {m.id, m.channelId, m.authorId, m.content, m.createdAt, m.editedAt, m.replyToId});
}

std::optional<MessageRecord> PostgresStore::findMessage(Id id) {
    auto r = db_->query(sql({"SELECT ", kMessageColumns, " FROM messages WHERE id = $1"}), {id});
    if (r.empty()) return std::nullopt;
    return readMessage(r, 0);
}

std::vector<MessageRecord> PostgresStore::findMessages(const std::vector<Id>& ids) {
    auto r = db_->query(sql({"SELECT ", kMessageColumns,
                             " FROM messages WHERE id = ANY($1::bigint[]) ORDER BY id"}),
                        {ids});
    std::vector<MessageRecord> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(readMessage(r, i));
    return out;
}

void PostgresStore::updateMessageContent(Id id, const std::string& content, std::int64_t editedAt) {
    db_->query("UPDATE messages SET content = $1, edited_at = $2 WHERE id = $3",
               {content, editedAt, id});
}

void PostgresStore::deleteMessage(Id id) {
    db_->query("DELETE FROM messages WHERE id = $1", {id});
}

// The query takes the newest `limit` rows below the bound from historyIdBound(before), newest
// first. The loop reverses them, so ids 1 to 10 with limit 3 come back as 8, 9, 10.
std::vector<MessageRecord> PostgresStore::latestMessages(Id channelId, int limit,
                                                         std::optional<Id> before) {
    auto r = db_->query(sql({"SELECT ", kMessageColumns,
                             " FROM messages WHERE channel_id = $1 AND id < $2 "
                             "ORDER BY id DESC LIMIT $3"}),
                        {channelId, historyIdBound(before), limit});
    std::vector<MessageRecord> out;
    for (int i = r.rows() - 1; i >= 0; --i)
        out.push_back(readMessage(r, i));
    return out;
}

// Reactions for all requested messages come back in seq order.
std::vector<ReactionRecord> PostgresStore::reactionsOf(const std::vector<Id>& messageIds) {
    auto r = db_->query("SELECT message_id, emoji, user_id FROM reactions "
                        "WHERE message_id = ANY($1::bigint[]) ORDER BY seq",
                        {messageIds});
    std::vector<ReactionRecord> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back({r.int64(i, 0), r.text(i, 1), r.int64(i, 2)});
    return out;
}

// Returns false when the insert conflicts, for example when this user already has this emoji on
// the message.
bool PostgresStore::addReaction(Id messageId, const std::string& emoji, Id userId) {
    return db_->query("INSERT INTO reactions (message_id, emoji, user_id) VALUES ($1,$2,$3) "
                      "ON CONFLICT DO NOTHING",
                      {messageId, emoji, userId})
               .affected() > 0;
}

bool PostgresStore::removeReaction(Id messageId, const std::string& emoji, Id userId) {
    return db_->query("DELETE FROM reactions WHERE message_id = $1 AND emoji = $2 AND user_id = $3",
                      {messageId, emoji, userId})
               .affected() > 0;
}

} // namespace tavro::server
