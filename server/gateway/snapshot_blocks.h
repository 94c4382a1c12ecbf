#pragma once
// Each community's part of a READY snapshot, serialised once and kept in
// memory until it changes: the community, its channels and categories, its
// member ids with the number online, and, for communities small enough to be
// sent whole, its member list. Identification assembles READY from these
// blocks instead of reading and serialising the same rows for every session.
// Single-threaded, like the hub that owns it.
#include "store/store.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tavro::server {

struct CommunityBlock {
    // Raised by every change of the block's content; never repeats.
    std::uint64_t version = 0;
    CommunityRecord community;
    std::string communityJson;  // the Community object
    std::string channelsJson;   // its Channel objects joined by ",", by position
    std::string categoriesJson; // its Category objects joined by ",", by position
    std::vector<Id> memberIds;  // ascending
    int onlineCount = 0;        // members shown "online" or "idle"
    // The members in reference form (no embedded user) joined by ",", in join
    // order; made on first use, only for communities of at most
    // kWholeMembersMax members.
    std::optional<std::string> membersJson;

    int memberCount() const { return static_cast<int>(memberIds.size()); }
    bool hasMember(Id userId) const;
};

class SnapshotBlocks {
public:
    // Communities larger than this are never sent whole in a snapshot,
    // whatever threshold a client asks for.
    static constexpr int kWholeMembersMax = 1000;

    // `countsAsOnline` answers whether a user is now shown "online" or "idle".
    SnapshotBlocks(Store& store, std::function<bool(Id)> countsAsOnline);

    // The community's block, read from the store when it is not kept or out
    // of date; nullptr for a community that does not exist.
    const CommunityBlock* get(Id communityId);
    // The block's member list in reference form (see CommunityBlock); empty
    // for a community above kWholeMembersMax or one that does not exist.
    const std::string& membersJson(Id communityId);

    // Changes the hub learns of through the events it sends. The community's
    // record, channels or categories changed:
    void communityChanged(Id communityId);
    void memberAdded(Id communityId, Id userId);
    void memberRemoved(Id communityId, Id userId);
    // A member's record (tags, nickname) changed.
    void memberChanged(Id communityId, Id userId);
    // The user started or stopped counting as online; `communityIds` are the
    // user's communities.
    void onlineChanged(Id userId, const std::vector<Id>& communityIds, bool online);

    // Blocks read from the store so far (a block that is kept is not read).
    std::uint64_t reads() const { return reads_; }

private:
    CommunityBlock* find(Id communityId);
    void touch(CommunityBlock& block) { block.version = ++lastVersion_; }

    Store& store_;
    std::function<bool(Id)> countsAsOnline_;
    std::unordered_map<Id, CommunityBlock> blocks_;
    std::unordered_set<Id> stale_; // blocks whose community parts must be read again
    std::uint64_t lastVersion_ = 0;
    std::uint64_t reads_ = 0;
};

} // namespace tavro::server
