// Direct conversations, invites and discovery on PostgreSQL.
#include "store/dm_conversation_key.h"
#include "store/postgres/pg_connection.h"
#include "store/postgres/pg_rows.h"
#include "store/postgres/postgres_store.h"

namespace tavro::server {
namespace {

using namespace pg;

// Column order matters: readConversation and the SELECT in dmConversationsOf both read by
// position.
const char* const kConversationColumns =
    "conversation_key, first_user_id, second_user_id, created_at";
DmConversationRecord readConversation(const Result& r, int row) {
    return {r.text(row, 0), r.int64(row, 1), r.int64(row, 2), r.int64(row, 3)};
}

const char* const kDmMessageColumns = "id, conversation_key, author_id, content, created_at";
// c lets dmConversationsOf read a message stored after the four conversation columns, at offset 4.
DmMessageRecord readDmMessage(const Result& r, int row, int c = 0) {
    return {r.int64(row, c), r.text(row, c + 1), r.int64(row, c + 2), r.text(row, c + 3),
            r.int64(row, c + 4)};
}

const char* const kInviteColumns = "code, community_id, created_by, uses, max_uses, created_at";
// A NULL max_uses stays nullopt; a present value is narrowed to int.
InviteRecord readInvite(const Result& r, int row) {
    InviteRecord invite{r.text(row, 0),  r.int64(row, 1),
                        r.int64(row, 2), static_cast<int>(r.int64(row, 3)),
                        std::nullopt,    r.int64(row, 5)};
    if (auto maxUses = r.optInt64(row, 4)) invite.maxUses = static_cast<int>(*maxUses);
    return invite;
}

} // namespace

// --- direct conversations ---------------------------------------------------

DmConversationRecord PostgresStore::ensureDmConversation(Id userA, Id userB, std::int64_t now) {
    // The stored order of the users and the key are both derived from the dmParticipantOrder
    // result.
    auto [first, second] = dmParticipantOrder(userA, userB);
    std::string key = dmConversationKey(first, second);
    // When the conversation exists, ON CONFLICT keeps the stored row and its created_at, and the
    // reread below returns that row.
    db().query(sql({"INSERT INTO dm_conversations (", kConversationColumns,
                    ") VALUES ($1,$2,$3,$4) ON CONFLICT DO NOTHING"}),
               {key, first, second, now});
    // The result is dereferenced without a check, since the row was just inserted or already
    // existed.
    return *findDmConversation(key);
}

std::optional<DmConversationRecord> PostgresStore::findDmConversation(const std::string& key) {
    auto r = db().query(sql({"SELECT ", kConversationColumns,
                             " FROM dm_conversations WHERE conversation_key = $1"}),
                        {key});
    if (r.empty()) return std::nullopt;
    return readConversation(r, 0);
}

void PostgresStore::createDmMessage(const DmMessageRecord& m) {
    // The message and the conversation's last-message pointer are written together in one
    // transaction.
    Connection::Transaction tx(db());
    db().query(sql({"INSERT INTO dm_messages (", kDmMessageColumns, ") VALUES ($1,$2,$3,$4,$5)"}),
               {m.id, m.conversationKey, m.authorId, m.content, m.createdAt});
    // The pointer only moves forward: with last_message_id 50, inserting message 40 leaves it at
    // 50.
    db().query("UPDATE dm_conversations SET last_message_id = $1 WHERE conversation_key = $2 "
               "AND (last_message_id IS NULL OR last_message_id < $1)",
               {m.id, m.conversationKey});
    tx.commit();
}

std::optional<DmMessageRecord> PostgresStore::findDmMessage(Id id) {
    auto r =
        db().query(sql({"SELECT ", kDmMessageColumns, " FROM dm_messages WHERE id = $1"}), {id});
    if (r.empty()) return std::nullopt;
    return readDmMessage(r, 0);
}

// Same paging as channel history: the newest `limit` rows below the bound are returned oldest
// first.
std::vector<DmMessageRecord> PostgresStore::latestDmMessages(const std::string& key, int limit,
                                                             std::optional<Id> before) {
    auto r = db().query(sql({"SELECT ", kDmMessageColumns,
                             " FROM dm_messages WHERE conversation_key = $1 AND id < $2 "
                             "ORDER BY id DESC LIMIT $3"}),
                        {key, historyIdBound(before), limit});
    std::vector<DmMessageRecord> out;
    for (int i = r.rows() - 1; i >= 0; --i)
        out.push_back(readDmMessage(r, i));
    return out;
}

// The LEFT JOIN keeps conversations without messages. Sorting uses the last message's time, or the
// creation time when there is none, newest first, with ties broken by key.
std::vector<DmConversationSummary> PostgresStore::dmConversationsOf(Id userId) {
    auto r =
        db().query("SELECT c.conversation_key, c.first_user_id, c.second_user_id, c.created_at, "
                   "m.id, m.conversation_key, m.author_id, m.content, m.created_at "
                   "FROM dm_conversations c LEFT JOIN dm_messages m ON m.id = c.last_message_id "
                   "WHERE c.first_user_id = $1 OR c.second_user_id = $1 "
                   "ORDER BY COALESCE(m.created_at, c.created_at) DESC, c.conversation_key",
                   {userId});
    std::vector<DmConversationSummary> out;
    for (int i = 0; i < r.rows(); ++i) {
        DmConversationSummary summary{readConversation(r, i), std::nullopt};
        // The message columns start at index 4; a NULL id there means the conversation has no last
        // message.
        if (!r.isNull(i, 4)) summary.lastMessage = readDmMessage(r, i, 4);
        out.push_back(std::move(summary));
    }
    return out;
}

// --- invites ----------------------------------------------------------------

bool PostgresStore::createInvite(const InviteRecord& invite) {
    // Returns false when the insert conflicts, for example when the code already exists.
    return db().query(sql({"INSERT INTO invites (", kInviteColumns,
                           ") VALUES ($1,$2,$3,$4,$5,$6) ON CONFLICT DO NOTHING"}),
                      {invite.code, invite.communityId, invite.createdBy, invite.uses,
                       invite.maxUses, invite.createdAt})
               .affected() > 0;
}

std::optional<InviteRecord> PostgresStore::findInvite(const std::string& code) {
    auto r = db().query(sql({"SELECT ", kInviteColumns, " FROM invites WHERE code = $1"}), {code});
    if (r.empty()) return std::nullopt;
    return readInvite(r, 0);
}

// The invite's community replaces whatever community the member record carried. Every early return
// skips commit.
InviteUseResult PostgresStore::useInvite(const std::string& code, const MemberRecord& member) {
    Connection::Transaction tx(db());
    // The row lock makes concurrent uses of one invite count one by one.
    auto r = db().query(
        sql({"SELECT ", kInviteColumns, " FROM invites WHERE code = $1 FOR UPDATE"}), {code});
    if (r.empty()) return InviteUseResult::Unknown;
    InviteRecord invite = readInvite(r, 0);
    MemberRecord joining = member;
    joining.communityId = invite.communityId;
    // Membership is checked before the limit, so an existing member gets AlreadyMember even from a
    // used-up invite.
    if (findMember(joining.communityId, joining.userId)) return InviteUseResult::AlreadyMember;
    // A missing or non-positive maxUses means no limit. With maxUses 5, uses 5 gives UsedUp and
    // uses 4 lets the join proceed.
    if (invite.maxUses && *invite.maxUses > 0 && invite.uses >= *invite.maxUses)
        return InviteUseResult::UsedUp;
    // A false result here means the membership row already existed at insert time, so the count is
    // not increased.
    if (!addMember(joining)) return InviteUseResult::AlreadyMember;
    db().query("UPDATE invites SET uses = uses + 1 WHERE code = $1", {code});
    tx.commit();
    return InviteUseResult::Joined;
}

int PostgresStore::memberCount(Id communityId) {
    return static_cast<int>(
        db().query("SELECT COUNT(*) FROM members WHERE community_id = $1", {communityId})
            .int64(0, 0));
}

// --- discovery --------------------------------------------------------------

DiscoveryPage PostgresStore::discoverCommunities(const std::string& query, int offset, int limit) {
    // strpos matches the text literally, so "%" and "_" are plain characters.
    const std::string matching =
        "FROM communities c WHERE c.is_public "
        "AND (strpos(lower(c.name), lower($1)) > 0 OR strpos(lower(c.description), lower($1)) > 0)";
    DiscoveryPage page;
    Connection::Transaction tx(db());
    // The total counts every match regardless of offset and limit. Both sides are lowercased, so
    // the match ignores case.
    page.total = static_cast<int>(db().query("SELECT COUNT(*) " + matching, {query}).int64(0, 0));
    // Pages run oldest community first. Columns 7 and 8 hold each community's member and channel
    // counts.
    auto r = db().query(
        "SELECT c.id, c.name, c.description, c.is_public, c.icon_url, c.owner_id, c.created_at, "
        "(SELECT COUNT(*) FROM members m WHERE m.community_id = c.id), "
        "(SELECT COUNT(*) FROM channels ch WHERE ch.community_id = c.id) " +
            matching + " ORDER BY c.created_at, c.id LIMIT $2 OFFSET $3",
        {query, limit, offset});
    for (int i = 0; i < r.rows(); ++i)
        page.entries.push_back({readCommunity(r, i), static_cast<int>(r.int64(i, 7)),
                                static_cast<int>(r.int64(i, 8))});
    tx.commit();
    return page;
}

} // namespace tavro::server
