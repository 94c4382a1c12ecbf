/*
 * Walks one community's members with a store cursor, one page per call to next(), and turns each
 * page into a MEMBER_CHUNK frame. cursor_, index_ and done_ carry the walk from call to call. The
 * member and online counts are read from the snapshot blocks at each frame, so they can change
 * between chunks.
 */
#include "gateway/member_chunks.h"

#include "wire/json_text.h"
#include "wire/records_json.h"

#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

namespace tavro::server {

MemberChunks::MemberChunks(Store& store, SnapshotBlocks& blocks, wire::ShownStatus shownStatus,
                           Id communityId)
    : store_(store)
    , blocks_(blocks)
    , shownStatus_(std::move(shownStatus))
    , communityId_(communityId) {}

std::optional<std::string> MemberChunks::next() {
    if (done_) return std::nullopt;
    // One more than a chunk holds tells whether another chunk follows.
    std::vector<MemberRecord> page =
        store_.membersPage(communityId_, cursor_, kMembersPerChunk + 1);
    // Example: 2,500 members read as 1,001, 1,001 and 500 give chunks of 1,000, 1,000 and 500,
    // with done on the third. A community of 1,000 or fewer ends at once, and an empty one still
    // yields one empty frame with done true.
    done_ = static_cast<int>(page.size()) <= kMembersPerChunk;
    if (!done_) page.pop_back();
    // The cursor is the last record kept, so the record read ahead is read again as the first of
    // the next page.
    if (!page.empty()) cursor_ = MemberCursor{page.back().joinedAt, page.back().userId};

    std::vector<Id> ids;
    ids.reserve(page.size());
    wire::JsonList members, users;
    for (const auto& m : page) {
        ids.push_back(m.userId);
        members.add(wire::memberRef(m));
    }
    // The users of a chunk are fetched in one batch.
    if (!ids.empty())
        for (const auto& u : store_.findUsers(ids))
            users.add(wire::publicUser(u, shownStatus_(u)));
    const CommunityBlock* block = blocks_.get(communityId_);
    using boost::json::serialize;
    using boost::json::value;
    std::string payload = wire::objectText({
        {"communityId", serialize(value(idToString(communityId_)))},
        {"members", members.array()},
        {"users", users.array()},
        {"chunkIndex", serialize(value(index_++))},
        {"done", serialize(value(done_))},
        {"memberCount", serialize(value(block ? block->memberCount() : 0))},
        {"onlineCount", serialize(value(block ? block->onlineCount : 0))},
    });
    return wire::frameText("MEMBER_CHUNK", payload);
}

} // namespace tavro::server
