// Direct conversations, invites and discovery in the SQLite store.
#include "store/dm_conversation_key.h"
#include "store/sqlite/sqlite_db.h"
#include "store/sqlite/sqlite_rows.h"
#include "store/sqlite/sqlite_store.h"

#include <algorithm>

namespace tavro::server {
namespace {

using sqlite::Db;
using sqlite::Statement;

// The column order here matches what readConversation reads. Its offset c lets it read the same
// fields from a wider joined row.
const char* const kConversationColumns =
    "conversation_key, first_user_id, second_user_id, created_at";
DmConversationRecord readConversation(const Statement& s, int c = 0) {
    return {s.text(c), s.int64(c + 1), s.int64(c + 2), s.int64(c + 3)};
}

const char* const kDmMessageColumns = "id, conversation_key, author_id, content, created_at";
// dmConversationsOf calls this with offset 4 to read the joined last message.
DmMessageRecord readDmMessage(const Statement& s, int c = 0) {
    return {s.int64(c), s.text(c + 1), s.int64(c + 2), s.text(c + 3), s.int64(c + 4)};
}

const char* const kInviteColumns = "code, community_id, created_by, uses, max_uses, created_at";
InviteRecord readInvite(const Statement& s) {
    InviteRecord invite{s.text(0),    s.int64(1), s.int64(2), static_cast<int>(s.int64(3)),
                        std::nullopt, s.int64(5)};
    // A null max_uses stays nullopt; any stored value, including 0, is copied.
    if (auto maxUses = s.optInt64(4)) invite.maxUses = static_cast<int>(*maxUses);
    return invite;
}

} // namespace

// --- direct conversations -----------------------------------------------------

DmConversationRecord SqliteStore::ensureDmConversation(Id userA, Id userB, std::int64_t now) {
    // The stored first and second ids and the key all come from the same ordered pair, so they
    // agree for every row.
    auto [first, second] = dmParticipantOrder(userA, userB);
    std::string key = dmConversationKey(first, second);
    // OR IGNORE leaves an existing conversation untouched, so its created_at stays from the first
    // call.
    db().prepare("INSERT OR IGNORE INTO dm_conversations "
                 "(conversation_key, first_user_id, second_user_id, created_at) VALUES (?,?,?,?)")
        ->bind(1, key)
        .bind(2, first)
        .bind(3, second)
        .bind(4, now)
        .run();
    // Dereferenced directly, since the insert above leaves a row for this key.
    return *findDmConversation(key);
}

std::optional<DmConversationRecord> SqliteStore::findDmConversation(const std::string& key) {
    auto q = db().prepare(sqlite::sql(
        {"SELECT ", kConversationColumns, " FROM dm_conversations WHERE conversation_key = ?"}));
    q->bind(1, key);
    if (!q->step()) return std::nullopt;
    return readConversation(*q);
}

void SqliteStore::createDmMessage(const DmMessageRecord& m) {
    // The message insert and the last_message_id update commit together.
    Db::Transaction tx(db());
    db().prepare("INSERT INTO dm_messages (id, conversation_key, author_id, content, created_at) "
                 "VALUES (?,?,?,?,?)")
        ->bind(1, m.id)
        .bind(2, m.conversationKey)
        .bind(3, m.authorId)
        .bind(4, m.content)
        .bind(5, m.createdAt)
        .run();
    // last_message_id only moves to a larger id: with 120 stored, inserting 115 leaves 120, while
    // inserting 130 sets 130.
    db().prepare("UPDATE dm_conversations SET last_message_id = ? WHERE conversation_key = ? "
                 "AND (last_message_id IS NULL OR last_message_id < ?)")
        ->bind(1, m.id)
        .bind(2, m.conversationKey)
        .bind(3, m.id)
        .run();
    tx.commit();
}

std::optional<DmMessageRecord> SqliteStore::findDmMessage(Id id) {
    auto q =
        db().prepare(sqlite::sql({"SELECT ", kDmMessageColumns, " FROM dm_messages WHERE id = ?"}));
    q->bind(1, id);
    if (!q->step()) return std::nullopt;
    return readDmMessage(*q);
}

std::vector<DmMessageRecord> SqliteStore::latestDmMessages(const std::string& key, int limit,
                                                           std::optional<Id> before) {
    std::vector<DmMessageRecord> out;
    // Takes the newest limit messages below the bound in descending id order, then reverses them
    // so callers get oldest first.
    auto q = db().prepare(sqlite::sql({"SELECT ", kDmMessageColumns,
                                       " FROM dm_messages WHERE conversation_key = ? AND id < ? "
                                       "ORDER BY id DESC LIMIT ?"}));
    // before is turned into an id bound by historyIdBound, so the first page and older pages use
    // the same id < ? query.
    q->bind(1, key).bind(2, historyIdBound(before)).bind(3, limit);
    while (q->step())
        out.push_back(readDmMessage(*q));
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<DmConversationSummary> SqliteStore::dmConversationsOf(Id userId) {
    std::vector<DmConversationSummary> out;
    // The LEFT JOIN keeps conversations without messages; those sort by their own creation time,
    // and the key breaks ties.
    auto q =
        db().prepare("SELECT c.conversation_key, c.first_user_id, c.second_user_id, c.created_at, "
                     "m.id, m.conversation_key, m.author_id, m.content, m.created_at "
                     "FROM dm_conversations c LEFT JOIN dm_messages m ON m.id = c.last_message_id "
                     "WHERE c.first_user_id = ?1 OR c.second_user_id = ?1 "
                     "ORDER BY COALESCE(m.created_at, c.created_at) DESC, c.conversation_key");
    q->bind(1, userId);
    while (q->step()) {
        DmConversationSummary summary{readConversation(*q), std::nullopt};
        // A null message id at column 4 means there is no last message, leaving lastMessage empty.
        if (!q->isNull(4)) summary.lastMessage = readDmMessage(*q, 4);
        out.push_back(std::move(summary));
    }
    return out;
}

// --- invites ------------------------------------------------------------------------

bool SqliteStore::createInvite(const InviteRecord& invite) {
    // OR IGNORE covers the code's uniqueness only; a missing community still fails.
    return db().prepare("INSERT OR IGNORE INTO invites "
                        "(code, community_id, created_by, uses, max_uses, created_at) "
                        "VALUES (?,?,?,?,?,?)")
               ->bind(1, invite.code)
               .bind(2, invite.communityId)
               .bind(3, invite.createdBy)
               .bind(4, invite.uses)
               .bind(5, invite.maxUses)
               .bind(6, invite.createdAt)
               .run() > 0;
}

std::optional<InviteRecord> SqliteStore::findInvite(const std::string& code) {
    auto q = db().prepare(sqlite::sql({"SELECT ", kInviteColumns, " FROM invites WHERE code = ?"}));
    q->bind(1, code);
    if (!q->step()) return std::nullopt;
    return readInvite(*q);
}

InviteUseResult SqliteStore::useInvite(const std::string& code, const MemberRecord& member) {
    Db::Transaction tx(db());
    // The lookup, the membership check and the insert share one transaction.
    auto invite = findInvite(code);
    if (!invite) return InviteUseResult::Unknown;
    MemberRecord joining = member;
    joining.communityId = invite->communityId; // the invite decides the community
    {
        auto q = db().prepare("SELECT 1 FROM members WHERE community_id = ? AND user_id = ?");
        q->bind(1, joining.communityId).bind(2, joining.userId);
        // An existing member gets AlreadyMember without using up the invite.
        if (q->step()) return InviteUseResult::AlreadyMember;
    }
    // A null or non-positive maxUses means unlimited; with maxUses 5 and uses 5 the result is
    // UsedUp.
    if (invite->maxUses && *invite->maxUses > 0 && invite->uses >= *invite->maxUses)
        return InviteUseResult::UsedUp;
    insertMember(joining);
    // The use count rises only on a successful join.
    db().prepare("UPDATE invites SET uses = uses + 1 WHERE code = ?")->bind(1, code).run();
    tx.commit();
    return InviteUseResult::Joined;
}

int SqliteStore::memberCount(Id communityId) {
    auto q = db().prepare("SELECT COUNT(*) FROM members WHERE community_id = ?");
    q->bind(1, communityId);
    // COUNT(*) always yields one row, so the step result is not checked.
    q->step();
    return static_cast<int>(q->int64(0));
}

// --- discovery ------------------------------------------------------------------------

DiscoveryPage SqliteStore::discoverCommunities(const std::string& query, int offset, int limit) {
    // instr() on lower-cased text matches the query literally: no character
    // of it is a pattern.
    static const std::string matching =
        "FROM communities c WHERE c.is_public = 1 AND (instr(lower(c.name), lower(?1)) > 0 OR "
        "instr(lower(c.description), lower(?1)) > 0)";
    DiscoveryPage page;
    // The count and the page are read in one transaction.
    Db::Transaction tx(db());
    {
        auto q = db().prepare("SELECT COUNT(*) " + matching);
        q->bind(1, query);
        q->step();
        page.total = static_cast<int>(q->int64(0));
    }
    // ?1 is reused for both name and description. Columns 7 and 8 are the member and channel
    // counts, read after readCommunity's columns. Ordering by created_at, then id, gives a fixed
    // order, so pages follow on from each other as offset grows.
    auto q = db().prepare(
        "SELECT c.id, c.name, c.description, c.is_public, c.icon_url, c.owner_id, c.created_at, "
        "(SELECT COUNT(*) FROM members m WHERE m.community_id = c.id), "
        "(SELECT COUNT(*) FROM channels ch WHERE ch.community_id = c.id) " +
        matching + " ORDER BY c.created_at, c.id LIMIT ?2 OFFSET ?3");
    q->bind(1, query).bind(2, limit).bind(3, offset);
    while (q->step())
        page.entries.push_back({sqlite::readCommunity(*q), static_cast<int>(q->int64(7)),
                                static_cast<int>(q->int64(8))});
    tx.commit();
    return page;
}

} // namespace tavro::server
