/*
 * Keeps each community's snapshot pieces, serialised once, in `blocks_`, and reads them from the
 * store only when a block is missing or was marked stale. `get` builds or refreshes a block, and
 * `membersJson` adds the member list on demand through `get`. The event methods keep a kept block
 * current between reads. They mark it stale, patch its sorted member ids and online count in
 * place, or drop its cached member list. Each change to a block's content calls `touch`, which
 * gives it a fresh version from one counter shared by all blocks. Events for communities that have
 * no block are ignored.
 */
#include "gateway/snapshot_blocks.h"

#include "wire/json_text.h"
#include "wire/records_json.h"

#include <algorithm>
#include <boost/json/serialize.hpp>

namespace tavro::server {

bool CommunityBlock::hasMember(Id userId) const {
    // Relies on `memberIds` staying ascending: `get` sorts it and `memberAdded` inserts at the
    // sorted position.
    return std::binary_search(memberIds.begin(), memberIds.end(), userId);
}

SnapshotBlocks::SnapshotBlocks(Store& store, std::function<bool(Id)> countsAsOnline)
    : store_(store)
    , countsAsOnline_(std::move(countsAsOnline)) {}

CommunityBlock* SnapshotBlocks::find(Id communityId) {
    auto it = blocks_.find(communityId);
    return it == blocks_.end() ? nullptr : &it->second;
}

const CommunityBlock* SnapshotBlocks::get(Id communityId) {
    CommunityBlock* kept = find(communityId);
    // A kept block that is not stale is answered without touching the store or counting a read.
    if (kept && !stale_.count(communityId)) return kept;
    auto community = store_.findCommunity(communityId);
    // A community the store no longer has loses its block and any stale mark, so later events for
    // it are ignored.
    if (!community) {
        blocks_.erase(communityId);
        stale_.erase(communityId);
        return nullptr;
    }
    ++reads_;
    CommunityBlock& block = blocks_[communityId];
    block.community = *community;
    block.communityJson = boost::json::serialize(wire::community(*community));
    wire::JsonList channels;
    for (const auto& c : store_.channelsOf({communityId}))
        channels.add(wire::channel(c));
    block.channelsJson = channels.elements();
    wire::JsonList categories;
    for (const auto& c : store_.categoriesOf({communityId}))
        categories.add(wire::category(c));
    block.categoriesJson = categories.elements();
    // A stale block being refreshed keeps its member ids and online count as the events patched
    // them; only a block read for the first time takes them from the store.
    if (!kept) {
        // Members are read with the block; later changes arrive one by one.
        block.memberIds = store_.memberUserIds(communityId);
        std::sort(block.memberIds.begin(), block.memberIds.end());
        // The count reflects `countsAsOnline_` at read time; `onlineChanged` keeps it current from
        // then on.
        block.onlineCount = static_cast<int>(
            std::count_if(block.memberIds.begin(), block.memberIds.end(), countsAsOnline_));
    }
    stale_.erase(communityId);
    // The refreshed block gets a new version even when nothing in it differs from before.
    touch(block);
    return &block;
}

const std::string& SnapshotBlocks::membersJson(Id communityId) {
    // An empty string with static lifetime, so the returned reference stays valid for callers.
    static const std::string none;
    const CommunityBlock* kept = get(communityId);
    if (!kept || kept->memberCount() > kWholeMembersMax) return none;
    // Cannot be null, because `get` just answered a block for this id; `find` gives the non-const
    // block that the cached list is stored into.
    CommunityBlock& block = *find(communityId);
    // Built on first use and kept until a member event resets it.
    if (!block.membersJson) {
        wire::JsonList members;
        for (const auto& m : store_.membersOf({communityId}))
            members.add(wire::memberRef(m));
        block.membersJson = members.elements();
    }
    return *block.membersJson;
}

void SnapshotBlocks::communityChanged(Id communityId) {
    // Only kept blocks are marked; a community without a block is read fresh by its next `get`
    // anyway.
    if (find(communityId)) stale_.insert(communityId);
}

void SnapshotBlocks::memberAdded(Id communityId, Id userId) {
    CommunityBlock* block = find(communityId);
    if (!block) return;
    auto at = std::lower_bound(block->memberIds.begin(), block->memberIds.end(), userId);
    // Adding a user who is already a member leaves the ids and count as they are, but still drops
    // the member list and raises the version.
    if (at == block->memberIds.end() || *at != userId) {
        block->memberIds.insert(at, userId);
        if (countsAsOnline_(userId)) ++block->onlineCount;
    }
    block->membersJson.reset();
    touch(*block);
}

void SnapshotBlocks::memberRemoved(Id communityId, Id userId) {
    CommunityBlock* block = find(communityId);
    if (!block) return;
    auto at = std::lower_bound(block->memberIds.begin(), block->memberIds.end(), userId);
    if (at != block->memberIds.end() && *at == userId) {
        block->memberIds.erase(at);
        // Whether to decrement is judged by the user's status now, which must match how they were
        // counted when added.
        if (countsAsOnline_(userId)) --block->onlineCount;
    }
    block->membersJson.reset();
    touch(*block);
}

void SnapshotBlocks::memberChanged(Id communityId, Id /*userId*/) {
    CommunityBlock* block = find(communityId);
    if (!block) return;
    block->membersJson.reset();
    touch(*block);
}

// Only kept blocks that list the user change; for a user in communities A and B with only A kept,
// A's count moves by one and B is skipped. The version stays the same.
void SnapshotBlocks::onlineChanged(Id userId, const std::vector<Id>& communityIds, bool online) {
    for (Id communityId : communityIds) {
        CommunityBlock* block = find(communityId);
        if (block && block->hasMember(userId)) block->onlineCount += online ? 1 : -1;
    }
}

} // namespace tavro::server
