// Member pages and selections, for the gateway's snapshots and member chunks.
#include "store/sqlite/sqlite_db.h"
#include "store/sqlite/sqlite_rows.h"
#include "store/sqlite/sqlite_store.h"

#include <map>

namespace tavro::server {
namespace {

using namespace sqlite;

// Collects the user ids of the rows already read, so the tag query fetches tags only for users on
// this page.
std::string userIdsOf(const std::vector<MemberRecord>& members) {
    std::vector<Id> ids;
    ids.reserve(members.size());
    for (const auto& m : members)
        ids.push_back(m.userId);
    return idArray(ids);
}

// Reads (community_id, user_id, nickname, joined_at) rows, then adds each
// member's tags in the order they were given.
std::vector<MemberRecord> readMembers(Db& db, Statement& rows, const std::string& communities) {
    std::vector<MemberRecord> out;
    // Maps each (community, user) pair to its position in out so tags attach in one pass; rows
    // (5,7) then (5,9) give {(5,7):0, (5,9):1}.
    std::map<std::pair<Id, Id>, std::size_t> index;
    while (rows.step()) {
        index[{rows.int64(0), rows.int64(1)}] = out.size();
        out.push_back({rows.int64(0), rows.int64(1), {}, rows.optText(2), rows.int64(3)});
    }
    // No members means no tags to fetch, so the second query is skipped.
    if (out.empty()) return out;
    auto tags = db.prepare("SELECT community_id, user_id, tag FROM member_tags "
                           "WHERE community_id IN (SELECT value FROM json_each(?)) "
                           "AND user_id IN (SELECT value FROM json_each(?)) ORDER BY seq");
    tags->bind(1, communities).bind(2, userIdsOf(out));
    while (tags->step()) {
        auto it = index.find({tags->int64(0), tags->int64(1)});
        // The tag query filters communities and users separately, so it can return pairs that are
        // not in out; those miss the index and are dropped. ORDER BY seq keeps each member's tags
        // in stored order.
        if (it != index.end()) out[it->second].roles.push_back(tags->text(2));
    }
    return out;
}

} // namespace

std::vector<MemberRecord> SqliteStore::membersPage(Id communityId,
                                                   std::optional<MemberCursor> after, int limit) {
    // The row-value comparison matches the ORDER BY, so a page resumes right after the cursor with
    // no repeat or gap when several members share a joined_at. Numbered parameters let both forms
    // bind ?1 and ?4 the same way.
    auto q = db().prepare(after ? "SELECT community_id, user_id, nickname, joined_at FROM members "
                                  "WHERE community_id = ?1 AND (joined_at, user_id) > (?2, ?3) "
                                  "ORDER BY joined_at, user_id LIMIT ?4"
                                : "SELECT community_id, user_id, nickname, joined_at FROM members "
                                  "WHERE community_id = ?1 ORDER BY joined_at, user_id LIMIT ?4");
    q->bind(1, communityId).bind(4, limit);
    if (after) q->bind(2, after->joinedAt).bind(3, after->userId);
    return readMembers(db(), *q, idArray({communityId}));
}

std::vector<MemberRecord> SqliteStore::membersAmong(const std::vector<Id>& communityIds,
                                                    const std::vector<Id>& userIds) {
    // An empty list can match nothing, so no query is run.
    if (communityIds.empty() || userIds.empty()) return {};
    std::string communities = idArray(communityIds);
    auto q = db().prepare("SELECT community_id, user_id, nickname, joined_at FROM members "
                          "WHERE community_id IN (SELECT value FROM json_each(?)) "
                          "AND user_id IN (SELECT value FROM json_each(?)) "
                          "ORDER BY community_id, joined_at, user_id");
    q->bind(1, communities).bind(2, idArray(userIds));
    return readMembers(db(), *q, communities);
}

std::vector<Id> SqliteStore::dmPeerIds(Id userId) {
    // UNION drops a peer listed twice, and ORDER BY 1 sorts by peer id.
    auto q = db().prepare("SELECT second_user_id FROM dm_conversations WHERE first_user_id = ?1 "
                          "UNION SELECT first_user_id FROM dm_conversations "
                          "WHERE second_user_id = ?1 ORDER BY 1");
    q->bind(1, userId);
    std::vector<Id> out;
    while (q->step())
        out.push_back(q->int64(0));
    return out;
}

} // namespace tavro::server
