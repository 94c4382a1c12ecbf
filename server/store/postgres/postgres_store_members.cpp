// Member pages and selections on PostgreSQL, for the gateway's snapshots and
// member chunks.
#include "store/postgres/pg_connection.h"
#include "store/postgres/pg_rows.h"
#include "store/postgres/postgres_store.h"

#include <map>

namespace tavro::server {
namespace {

using namespace pg;

// Reads (community_id, user_id, nickname, joined_at) rows, then adds each
// member's tags in the order they were given.
std::vector<MemberRecord> readMembers(Connection& db, const Result& rows,
                                      const std::vector<Id>& communityIds) {
    // index maps each (community id, user id) pair to its slot in out, so tag rows can be attached
    // without a search.
    std::vector<MemberRecord> out;
    std::map<std::pair<Id, Id>, std::size_t> index;
    std::vector<Id> userIds;
    for (int i = 0; i < rows.rows(); ++i) {
        index[{rows.int64(i, 0), rows.int64(i, 1)}] = out.size();
        out.push_back(
            {rows.int64(i, 0), rows.int64(i, 1), {}, rows.optText(i, 2), rows.int64(i, 3)});
        userIds.push_back(rows.int64(i, 1));
    }
    // With no member rows, the function returns without running the tag query.
    if (out.empty()) return out;
    // Filtering on both id lists can match pairs that were never read, such as a listed user's
    // tags in another listed community. The index lookup below discards those.
    auto tags = db.query("SELECT community_id, user_id, tag FROM member_tags "
                         "WHERE community_id = ANY($1::bigint[]) AND user_id = ANY($2::bigint[]) "
                         "ORDER BY seq",
                         {communityIds, userIds});
    for (int i = 0; i < tags.rows(); ++i) {
        auto it = index.find({tags.int64(i, 0), tags.int64(i, 1)});
        if (it != index.end()) out[it->second].roles.push_back(tags.text(i, 2));
    }
    return out;
}

} // namespace

// Keyset paging: the cursor is the last member of the previous page. With a cursor of (joined_at
// 100, user 7), the page holds members who joined after 100, or at 100 with a user id above 7.
std::vector<MemberRecord> PostgresStore::membersPage(Id communityId,
                                                     std::optional<MemberCursor> after, int limit) {
    auto rows = after ? db().query("SELECT community_id, user_id, nickname, joined_at FROM members "
                                   "WHERE community_id = $1 AND (joined_at, user_id) > ($2, $3) "
                                   "ORDER BY joined_at, user_id LIMIT $4",
                                   {communityId, after->joinedAt, after->userId, limit})
                      : db().query("SELECT community_id, user_id, nickname, joined_at FROM members "
                                   "WHERE community_id = $1 ORDER BY joined_at, user_id LIMIT $2",
                                   {communityId, limit});
    return readMembers(db(), rows, {communityId});
}

std::vector<MemberRecord> PostgresStore::membersAmong(const std::vector<Id>& communityIds,
                                                      const std::vector<Id>& userIds) {
    // An empty list of either kind returns an empty result without querying.
    if (communityIds.empty() || userIds.empty()) return {};
    auto rows = db().query("SELECT community_id, user_id, nickname, joined_at FROM members "
                           "WHERE community_id = ANY($1::bigint[]) AND user_id = ANY($2::bigint[]) "
                           "ORDER BY community_id, joined_at, user_id",
                           {communityIds, userIds});
    return readMembers(db(), rows, communityIds);
}

// UNION removes duplicate peers, and the ORDER BY applies to the combined result, so each peer
// appears once in ascending id order.
std::vector<Id> PostgresStore::dmPeerIds(Id userId) {
    auto r = db().query("SELECT second_user_id FROM dm_conversations WHERE first_user_id = $1 "
                        "UNION SELECT first_user_id FROM dm_conversations "
                        "WHERE second_user_id = $1 ORDER BY 1",
                        {userId});
    std::vector<Id> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(r.int64(i, 0));
    return out;
}

} // namespace tavro::server
