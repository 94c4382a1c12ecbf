#pragma once
// The members of one community as MEMBER_CHUNK frames of at most 1,000
// members each, in join order: {communityId, members (reference form),
// users (each member's user once, with the presence to show), chunkIndex
// (from 0), done (true on the last), memberCount, onlineCount}. Read from
// the store a page per frame, so a large community goes out in slices.
#include "gateway/snapshot_blocks.h"
#include "store/store.h"
#include "wire/dm_views.h"

#include <optional>
#include <string>

namespace tavro::server {

class MemberChunks {
public:
    static constexpr int kMembersPerChunk = 1000;

    MemberChunks(Store& store, SnapshotBlocks& blocks, wire::ShownStatus shownStatus,
                 Id communityId);
    // The next frame, or nothing once the last went out.
    std::optional<std::string> next();

private:
    Store& store_;
    SnapshotBlocks& blocks_;
    wire::ShownStatus shownStatus_;
    Id communityId_;
    std::optional<MemberCursor> cursor_;
    int index_ = 0;
    bool done_ = false;
};

} // namespace tavro::server
