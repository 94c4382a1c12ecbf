/*
 * Implements the store's persistence on a single SQLite connection. The constructor opens the file
 * and migrates it before any query runs. Each method then prepares a cached statement, binds its
 * values, steps it and decodes rows with the shared readers. Writes that take several statements,
 * or that read before writing, run inside a Db::Transaction; it rolls back on an exception or an
 * early return, and it becomes a savepoint when the caller has already opened one through
 * inTransaction. Usernames and emails are looked up by key columns that hold their asciiLower
 * forms.
 */
#include "store/sqlite/sqlite_store.h"

#include "store/sqlite/migrations.h"
#include "store/sqlite/sqlite_db.h"
#include "store/sqlite/sqlite_rows.h"
#include "util/text.h"

#include <algorithm>
#include <map>

namespace tavro::server {
namespace {

using sqlite::Db;
using sqlite::Statement;
using namespace sqlite;

} // namespace

SqliteStore::SqliteStore(const std::string& path)
    : db_(std::make_unique<Db>(path)) {
    // Migration throws when the file holds a newer schema, so construction fails instead of
    // running queries against it.
    sqlite::migrate(*db_);
}
SqliteStore::~SqliteStore() = default;

// Groups several store calls into one commit, because their own transactions nest as savepoints.
// If work throws, commit is skipped and the destructor rolls all of it back before the exception
// passes on.
void SqliteStore::inTransaction(const std::function<void()>& work) {
    Db::Transaction tx(*db_);
    work();
    tx.commit();
}

// --- accounts ---------------------------------------------------------------

CreateUserResult SqliteStore::createUser(const UserRecord& u, const std::string& passwordHash) {
    // The username is checked before the email, so when both are taken the answer is
    // UsernameTaken. An early return leaves the transaction uncommitted, so it rolls back, having
    // written nothing.
    Db::Transaction tx(*db_);
    {
        auto q = db_->prepare("SELECT 1 FROM users WHERE username_key = ?");
        q->bind(1, asciiLower(u.username));
        if (q->step()) return CreateUserResult::UsernameTaken;
    }
    {
        auto q = db_->prepare("SELECT 1 FROM users WHERE email_key = ?");
        q->bind(1, asciiLower(u.email));
        if (q->step()) return CreateUserResult::EmailTaken;
    }
    // A duplicate id or key still fails in run with ConstraintError, since id and both key columns
    // are unique.
    auto q = db_->prepare("INSERT INTO users (id, username, username_key, display_name, email, "
                          "email_key, password_hash, "
                          "email_verified, avatar_url, status, bio, pronouns, custom_status, "
                          "username_color, created_at) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    q->bind(1, u.id).bind(2, u.username).bind(3, asciiLower(u.username)).bind(4, u.displayName);
    q->bind(5, u.email).bind(6, asciiLower(u.email)).bind(7, passwordHash).bind(8, u.emailVerified);
    q->bind(9, u.avatarUrl).bind(10, u.status).bind(11, u.bio).bind(12, u.pronouns);
    q->bind(13, u.customStatus).bind(14, u.usernameColor).bind(15, u.createdAt);
    q->run();
    tx.commit();
    return CreateUserResult::Created;
}

std::optional<UserRecord> SqliteStore::findUser(Id id) {
    auto q = db_->prepare(sql({"SELECT ", kUserColumns, " FROM users WHERE id = ?"}));
    q->bind(1, id);
    if (!q->step()) return std::nullopt;
    return readUser(*q);
}

std::vector<UserRecord> SqliteStore::findUsers(const std::vector<Id>& ids) {
    std::vector<UserRecord> out;
    // There is no ORDER BY, so rows come back in SQLite's order. Unknown ids are simply absent,
    // and an id listed twice still yields one row.
    auto q = db_->prepare(
        sql({"SELECT ", kUserColumns, " FROM users WHERE id IN (SELECT value FROM json_each(?))"}));
    q->bind(1, idArray(ids));
    while (q->step())
        out.push_back(readUser(*q));
    return out;
}

std::optional<Credentials> SqliteStore::findCredentialsByEmail(const std::string& email) {
    auto q = db_->prepare(
        sql({"SELECT ", kUserColumns, ", password_hash FROM users WHERE email_key = ?"}));
    q->bind(1, asciiLower(email));
    if (!q->step()) return std::nullopt;
    // password_hash is appended after the twelve user columns, so it is column 12.
    return Credentials{readUser(*q), q->text(12)};
}

std::optional<UserRecord> SqliteStore::findUserByUsername(const std::string& username) {
    auto q = db_->prepare(sql({"SELECT ", kUserColumns, " FROM users WHERE username_key = ?"}));
    q->bind(1, asciiLower(username));
    if (!q->step()) return std::nullopt;
    return readUser(*q);
}

std::optional<UserRecord> SqliteStore::updateProfile(Id userId, const ProfileChange& c) {
    {
        Db::Transaction tx(*db_);
        // Only the values are bound; the column name is spliced into the SQL, and every caller
        // below passes a fixed literal. Each column gets its own cached statement text.
        auto set = [&](const char* column, const std::optional<std::string>& value) {
            if (!value) return;
            auto q = db_->prepare(sql({"UPDATE users SET ", column, " = ? WHERE id = ?"}));
            q->bind(1, *value).bind(2, userId).run();
        };
        set("display_name", c.displayName);
        set("bio", c.bio);
        set("pronouns", c.pronouns);
        set("custom_status", c.customStatus);
        set("status", c.status);
        // avatarUrl is doubly optional. An unset outer value leaves the column alone, while a set
        // outer value holding nullopt binds NULL and clears the avatar.
        if (c.avatarUrl)
            db_->prepare("UPDATE users SET avatar_url = ? WHERE id = ?")
                ->bind(1, *c.avatarUrl)
                .bind(2, userId)
                .run();
        tx.commit();
    }
    // Read after the commit. For an unknown userId every UPDATE touches no rows and the answer is
    // nullopt.
    return findUser(userId);
}

void SqliteStore::setUsernameColor(Id userId, const std::string& color) {
    db_->prepare("UPDATE users SET username_color = ? WHERE id = ?")
        ->bind(1, color)
        .bind(2, userId)
        .run();
}

// --- sessions and verification tokens --------------------------------------

void SqliteStore::createSession(const std::string& tokenHash, Id userId, std::int64_t now) {
    db_->prepare("INSERT INTO sessions (token_hash, user_id, created_at) VALUES (?,?,?)")
        ->bind(1, tokenHash)
        .bind(2, userId)
        .bind(3, now)
        .run();
}

std::optional<Id> SqliteStore::findSessionUser(const std::string& tokenHash) {
    auto q = db_->prepare("SELECT user_id FROM sessions WHERE token_hash = ?");
    q->bind(1, tokenHash);
    if (!q->step()) return std::nullopt;
    return q->int64(0);
}

void SqliteStore::deleteSession(const std::string& tokenHash) {
    db_->prepare("DELETE FROM sessions WHERE token_hash = ?")->bind(1, tokenHash).run();
}

void SqliteStore::createVerificationToken(const std::string& tokenHash, Id userId,
                                          std::int64_t expiresAt) {
    db_->prepare("INSERT INTO email_tokens (token_hash, user_id, expires_at) VALUES (?,?,?)")
        ->bind(1, tokenHash)
        .bind(2, userId)
        .bind(3, expiresAt)
        .run();
}

std::optional<Id> SqliteStore::consumeVerificationToken(const std::string& tokenHash,
                                                        std::int64_t now) {
    Db::Transaction tx(*db_);
    std::optional<Id> user;
    std::int64_t expiresAt = 0;
    {
        auto q = db_->prepare("SELECT user_id, expires_at FROM email_tokens WHERE token_hash = ?");
        q->bind(1, tokenHash);
        if (q->step()) {
            user = q->int64(0);
            expiresAt = q->int64(1);
        }
    }
    if (!user) return std::nullopt;
    // The token is deleted whether or not it has expired, so each token succeeds at most once. An
    // unknown hash has already returned above, having written nothing.
    db_->prepare("DELETE FROM email_tokens WHERE token_hash = ?")->bind(1, tokenHash).run();
    // The expired case still commits so that the deletion sticks. The comparison is strict: with
    // expiresAt 1000, a token used at now 1000 is accepted and one used at 1001 is refused.
    if (expiresAt < now) {
        tx.commit();
        return std::nullopt;
    }
    db_->prepare("UPDATE users SET email_verified = 1 WHERE id = ?")->bind(1, *user).run();
    tx.commit();
    return user;
}

// --- communities --------------------------------------------------------------

void SqliteStore::insertMember(const MemberRecord& m) {
    // Has no transaction of its own; createCommunity and addMember wrap it. The member row goes in
    // first because member_tags references it.
    db_->prepare(
           "INSERT INTO members (community_id, user_id, nickname, joined_at) VALUES (?,?,?,?)")
        ->bind(1, m.communityId)
        .bind(2, m.userId)
        .bind(3, m.nickname)
        .bind(4, m.joinedAt)
        .run();
    // INSERT OR IGNORE collapses a tag repeated in roles to its first occurrence, which keeps that
    // tag's place in seq order.
    for (const auto& tag : m.roles)
        db_->prepare(
               "INSERT OR IGNORE INTO member_tags (community_id, user_id, tag) VALUES (?,?,?)")
            ->bind(1, m.communityId)
            .bind(2, m.userId)
            .bind(3, tag)
            .run();
}

void SqliteStore::insertChannel(const ChannelRecord& c) {
    db_->prepare(
           "INSERT INTO channels (id, community_id, category_id, name, type, topic, position) "
           "VALUES (?,?,?,?,?,?,?)")
        ->bind(1, c.id)
        .bind(2, c.communityId)
        .bind(3, c.categoryId)
        .bind(4, c.name)
        .bind(5, c.type)
        .bind(6, c.topic)
        .bind(7, c.position)
        .run();
}

void SqliteStore::createCommunity(const NewCommunity& b) {
    Db::Transaction tx(*db_);
    const auto& c = b.community;
    // Rows go in parent-first order: community, categories, channels, everyone role, owner.
    // Foreign keys are enforced, and channels and members point at rows inserted before them; any
    // failure rolls back the whole community.
    db_->prepare("INSERT INTO communities (id, name, description, is_public, icon_url, owner_id, "
                 "created_at) "
                 "VALUES (?,?,?,?,?,?,?)")
        ->bind(1, c.id)
        .bind(2, c.name)
        .bind(3, c.description)
        .bind(4, c.isPublic)
        .bind(5, c.iconUrl)
        .bind(6, c.ownerId)
        .bind(7, c.createdAt)
        .run();
    for (const auto& cat : b.categories)
        db_->prepare("INSERT INTO categories (id, community_id, name, position) VALUES (?,?,?,?)")
            ->bind(1, cat.id)
            .bind(2, cat.communityId)
            .bind(3, cat.name)
            .bind(4, cat.position)
            .run();
    for (const auto& ch : b.channels)
        insertChannel(ch);
    const auto& r = b.everyoneRole;
    db_->prepare(
           "INSERT INTO roles (id, community_id, name, color, permissions, is_everyone, position) "
           "VALUES (?,?,?,?,?,?,?)")
        ->bind(1, r.id)
        .bind(2, r.communityId)
        .bind(3, r.name)
        .bind(4, r.color)
        .bind(5, r.permissions)
        .bind(6, r.isEveryone)
        .bind(7, r.position)
        .run();
    insertMember(b.owner);
    tx.commit();
}

std::optional<CommunityRecord> SqliteStore::findCommunity(Id id) {
    auto q = db_->prepare(sql({"SELECT ", kCommunityColumns, " FROM communities WHERE id = ?"}));
    q->bind(1, id);
    if (!q->step()) return std::nullopt;
    return readCommunity(*q);
}

void SqliteStore::updateCommunity(const CommunityRecord& c) {
    // owner_id and created_at are not written, so only the four listed fields change.
    db_->prepare("UPDATE communities SET name = ?, description = ?, is_public = ?, icon_url = ? "
                 "WHERE id = ?")
        ->bind(1, c.name)
        .bind(2, c.description)
        .bind(3, c.isPublic)
        .bind(4, c.iconUrl)
        .bind(5, c.id)
        .run();
}

std::vector<CommunityRecord> SqliteStore::communitiesOfUser(Id userId) {
    std::vector<CommunityRecord> out;
    // Ordered by when the user joined, with the community id breaking ties.
    auto q = db_->prepare(
        "SELECT c.id, c.name, c.description, c.is_public, c.icon_url, c.owner_id, c.created_at "
        "FROM communities c JOIN members m ON m.community_id = c.id WHERE m.user_id = ? "
        "ORDER BY m.joined_at, c.id");
    q->bind(1, userId);
    while (q->step())
        out.push_back(readCommunity(*q));
    return out;
}

std::vector<CategoryRecord> SqliteStore::categoriesOf(const std::vector<Id>& communityIds) {
    std::vector<CategoryRecord> out;
    auto q = db_->prepare("SELECT id, community_id, name, position FROM categories "
                          "WHERE community_id IN (SELECT value FROM json_each(?)) ORDER BY "
                          "community_id, position, id");
    // The id list is one JSON parameter, so the statement text, and its cache entry, stay the same
    // for any number of communities.
    q->bind(1, idArray(communityIds));
    while (q->step())
        out.push_back(readCategory(*q));
    return out;
}

std::vector<ChannelRecord> SqliteStore::channelsOf(const std::vector<Id>& communityIds) {
    std::vector<ChannelRecord> out;
    auto q =
        db_->prepare(sql({"SELECT ", kChannelColumns,
                          " FROM channels WHERE community_id IN (SELECT value FROM json_each(?)) "
                          "ORDER BY community_id, position, id"}));
    q->bind(1, idArray(communityIds));
    while (q->step())
        out.push_back(readChannel(*q));
    return out;
}

std::optional<CategoryRecord> SqliteStore::findCategory(Id id) {
    auto q = db_->prepare("SELECT id, community_id, name, position FROM categories WHERE id = ?");
    q->bind(1, id);
    if (!q->step()) return std::nullopt;
    return readCategory(*q);
}

std::optional<ChannelRecord> SqliteStore::findChannel(Id id) {
    auto q = db_->prepare(sql({"SELECT ", kChannelColumns, " FROM channels WHERE id = ?"}));
    q->bind(1, id);
    if (!q->step()) return std::nullopt;
    return readChannel(*q);
}

ChannelRecord SqliteStore::createChannel(ChannelRecord channel) {
    // The max read and the insert share one write transaction, so another connection cannot take
    // the same position between them.
    Db::Transaction tx(*db_);
    {
        // Appends the channel after the last one in its community and category: positions 0, 1 and
        // 4 give 5, and no channels gives 0 through COALESCE. "category_id IS ?" also matches NULL
        // when no category is set, which "=" would not. The caller's position is replaced.
        auto q = db_->prepare("SELECT COALESCE(MAX(position) + 1, 0) FROM channels WHERE "
                              "community_id = ? AND category_id IS ?");
        q->bind(1, channel.communityId).bind(2, channel.categoryId);
        if (q->step()) channel.position = static_cast<int>(q->int64(0));
    }
    insertChannel(channel);
    tx.commit();
    return channel;
}

std::vector<RoleRecord> SqliteStore::rolesOf(Id communityId) {
    std::vector<RoleRecord> out;
    auto q = db_->prepare(
        "SELECT id, community_id, name, color, permissions, is_everyone, position FROM roles "
        "WHERE community_id = ? ORDER BY position, id");
    q->bind(1, communityId);
    // Columns are read inline in kRoleColumns order, the same order readRole uses.
    while (q->step())
        out.push_back({q->int64(0), q->int64(1), q->text(2), q->text(3), q->int64(4),
                       q->int64(5) != 0, static_cast<int>(q->int64(6))});
    return out;
}

// --- membership -------------------------------------------------------------------

std::vector<MemberRecord> SqliteStore::membersOf(const std::vector<Id>& communityIds) {
    std::vector<MemberRecord> out;
    // Maps (community, user) to the member's slot in out, so the second query can attach tags
    // without searching the vector.
    std::map<std::pair<Id, Id>, std::size_t> index;
    {
        // Results come ordered by community, then join time, then user id.
        auto q = db_->prepare("SELECT community_id, user_id, nickname, joined_at FROM members "
                              "WHERE community_id IN (SELECT value FROM json_each(?)) ORDER BY "
                              "community_id, joined_at, user_id");
        q->bind(1, idArray(communityIds));
        while (q->step()) {
            index[{q->int64(0), q->int64(1)}] = out.size();
            out.push_back({q->int64(0), q->int64(1), {}, q->optText(2), q->int64(3)});
        }
    }
    // Tags come in seq order, which is the order they were added, so each member's roles keep that
    // order. A tag whose member was not in the first result is dropped.
    auto q = db_->prepare("SELECT community_id, user_id, tag FROM member_tags "
                          "WHERE community_id IN (SELECT value FROM json_each(?)) ORDER BY seq");
    q->bind(1, idArray(communityIds));
    while (q->step()) {
        auto it = index.find({q->int64(0), q->int64(1)});
        if (it != index.end()) out[it->second].roles.push_back(q->text(2));
    }
    return out;
}

// Makes two reads, first the member row and then its tags; when the first finds nothing, the
// answer is nullopt.
std::optional<MemberRecord> SqliteStore::findMember(Id communityId, Id userId) {
    MemberRecord m;
    {
        auto q = db_->prepare(
            "SELECT nickname, joined_at FROM members WHERE community_id = ? AND user_id = ?");
        q->bind(1, communityId).bind(2, userId);
        if (!q->step()) return std::nullopt;
        m = {communityId, userId, {}, q->optText(0), q->int64(1)};
    }
    auto q = db_->prepare(
        "SELECT tag FROM member_tags WHERE community_id = ? AND user_id = ? ORDER BY seq");
    q->bind(1, communityId).bind(2, userId);
    while (q->step())
        m.roles.push_back(q->text(0));
    return m;
}

std::vector<Id> SqliteStore::memberUserIds(Id communityId) {
    std::vector<Id> out;
    auto q = db_->prepare("SELECT user_id FROM members WHERE community_id = ?");
    q->bind(1, communityId);
    while (q->step())
        out.push_back(q->int64(0));
    return out;
}

std::vector<Id> SqliteStore::usersSharingCommunity(Id userId) {
    std::vector<Id> out;
    // A self-join on members gives every user in any community the given user belongs to, each
    // listed once.
    auto q = db_->prepare("SELECT DISTINCT other.user_id FROM members mine JOIN members other "
                          "ON other.community_id = mine.community_id WHERE mine.user_id = ?");
    q->bind(1, userId);
    while (q->step())
        out.push_back(q->int64(0));
    // The user appears in their own result through the join when they are in a community. When
    // they are in none, they are added here, so the list always holds userId.
    if (std::find(out.begin(), out.end(), userId) == out.end()) out.push_back(userId);
    return out;
}

bool SqliteStore::addMember(const MemberRecord& member) {
    // The check and the insert run under one write transaction; an existing membership returns
    // false and leaves nothing changed.
    Db::Transaction tx(*db_);
    {
        auto q = db_->prepare("SELECT 1 FROM members WHERE community_id = ? AND user_id = ?");
        q->bind(1, member.communityId).bind(2, member.userId);
        if (q->step()) return false;
    }
    insertMember(member);
    tx.commit();
    return true;
}

bool SqliteStore::removeMember(Id communityId, Id userId) {
    // True only when a row was deleted; the member's tags go with it through the cascade on
    // member_tags.
    return db_->prepare("DELETE FROM members WHERE community_id = ? AND user_id = ?")
               ->bind(1, communityId)
               .bind(2, userId)
               .run() > 0;
}

bool SqliteStore::isBanned(Id communityId, Id userId) {
    auto q = db_->prepare("SELECT 1 FROM bans WHERE community_id = ? AND user_id = ?");
    q->bind(1, communityId).bind(2, userId);
    return q->step();
}

bool SqliteStore::banMember(Id communityId, Id userId, Id bannedBy, std::int64_t now) {
    Db::Transaction tx(*db_);
    // OR IGNORE keeps the first ban's banned_by and created_at when the user is banned again. The
    // ban is recorded whether or not the user is a member.
    db_->prepare("INSERT OR IGNORE INTO bans (community_id, user_id, banned_by, created_at) VALUES "
                 "(?,?,?,?)")
        ->bind(1, communityId)
        .bind(2, userId)
        .bind(3, bannedBy)
        .bind(4, now)
        .run();
    // The answer says whether a membership was removed, not whether the ban is new.
    bool removed = db_->prepare("DELETE FROM members WHERE community_id = ? AND user_id = ?")
                       ->bind(1, communityId)
                       .bind(2, userId)
                       .run() > 0;
    tx.commit();
    return removed;
}

bool SqliteStore::addMemberTag(Id communityId, Id userId, const std::string& tag) {
    // False when the tag is already present, since the ignored insert changes no rows.
    return db_->prepare(
                  "INSERT OR IGNORE INTO member_tags (community_id, user_id, tag) VALUES (?,?,?)")
               ->bind(1, communityId)
               .bind(2, userId)
               .bind(3, tag)
               .run() > 0;
}

// False when the member did not have that tag.
bool SqliteStore::removeMemberTag(Id communityId, Id userId, const std::string& tag) {
    return db_->prepare(
                  "DELETE FROM member_tags WHERE community_id = ? AND user_id = ? AND tag = ?")
               ->bind(1, communityId)
               .bind(2, userId)
               .bind(3, tag)
               .run() > 0;
}

// --- messages -------------------------------------------------------------------

void SqliteStore::createMessage(const MessageRecord& m) {
    db_->prepare("INSERT INTO messages (id, channel_id, author_id, content, created_at, edited_at, "
                 "reply_to_id) "
                 "VALUES (?,?,?,?,?,?,?)")
        ->bind(1, m.id)
        .bind(2, m.channelId)
        .bind(3, m.authorId)
        .bind(4, m.content)
        .bind(5, m.createdAt)
        .bind(6, m.editedAt)
        .bind(7, m.replyToId)
        .run();
}

std::optional<MessageRecord> SqliteStore::findMessage(Id id) {
    auto q = db_->prepare(sql({"SELECT ", kMessageColumns, " FROM messages WHERE id = ?"}));
    q->bind(1, id);
    if (!q->step()) return std::nullopt;
    return readMessage(*q);
}

// Follows the same rules as findUsers: no order, and unknown ids are absent.
std::vector<MessageRecord> SqliteStore::findMessages(const std::vector<Id>& ids) {
    std::vector<MessageRecord> out;
    auto q = db_->prepare(sql({"SELECT ", kMessageColumns,
                               " FROM messages WHERE id IN (SELECT value FROM json_each(?))"}));
    q->bind(1, idArray(ids));
    while (q->step())
        out.push_back(readMessage(*q));
    return out;
}

void SqliteStore::updateMessageContent(Id id, const std::string& content, std::int64_t editedAt) {
    // edited_at is overwritten on each edit, so it holds the latest edit time.
    db_->prepare("UPDATE messages SET content = ?, edited_at = ? WHERE id = ?")
        ->bind(1, content)
        .bind(2, editedAt)
        .bind(3, id)
        .run();
}

void SqliteStore::deleteMessage(Id id) {
    // With foreign keys on, the message's reactions are deleted by cascade, and replies to it have
    // reply_to_id set to NULL.
    db_->prepare("DELETE FROM messages WHERE id = ?")->bind(1, id).run();
}

std::vector<MessageRecord> SqliteStore::latestMessages(Id channelId, int limit,
                                                       std::optional<Id> before) {
    std::vector<MessageRecord> out;
    // Takes the newest limit messages below the bound by descending id, then reverses them to
    // oldest first. With ids 1 to 10, a bound of 8 and limit 3, the query yields 7, 6, 5 and the
    // answer is 5, 6, 7. The (channel_id, id) index serves this order.
    auto q = db_->prepare(sql({"SELECT ", kMessageColumns,
                               " FROM messages WHERE channel_id = ? AND id < ? "
                               "ORDER BY id DESC LIMIT ?"}));
    q->bind(1, channelId).bind(2, historyIdBound(before)).bind(3, limit);
    while (q->step())
        out.push_back(readMessage(*q));
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<ReactionRecord> SqliteStore::reactionsOf(const std::vector<Id>& messageIds) {
    std::vector<ReactionRecord> out;
    // Ordered by seq, which is the order reactions were added, across all the given messages.
    auto q = db_->prepare("SELECT message_id, emoji, user_id FROM reactions "
                          "WHERE message_id IN (SELECT value FROM json_each(?)) ORDER BY seq");
    q->bind(1, idArray(messageIds));
    while (q->step())
        out.push_back({q->int64(0), q->text(1), q->int64(2)});
    return out;
}

bool SqliteStore::addReaction(Id messageId, const std::string& emoji, Id userId) {
    // False when this user has already reacted to this message with this emoji, since the unique
    // key turns the insert into a no-op.
    return db_->prepare(
                  "INSERT OR IGNORE INTO reactions (message_id, emoji, user_id) VALUES (?,?,?)")
               ->bind(1, messageId)
               .bind(2, emoji)
               .bind(3, userId)
               .run() > 0;
}

bool SqliteStore::removeReaction(Id messageId, const std::string& emoji, Id userId) {
    return db_->prepare("DELETE FROM reactions WHERE message_id = ? AND emoji = ? AND user_id = ?")
               ->bind(1, messageId)
               .bind(2, emoji)
               .bind(3, userId)
               .run() > 0;
}

} // namespace tavro::server
