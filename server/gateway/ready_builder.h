#pragma once
// Builds one session's READY frame a piece at a time, so that a large
// snapshot is made in slices between other sessions' work. Communities,
// channels and categories come from the snapshot blocks. The members:
//   - as today for a client that asked for nothing: every member of every
//     community with its user embedded, read a page at a time;
//   - with lazyMembers: communities carry memberCount, onlineCount and
//     large; the members of communities up to the client's threshold in
//     full, of larger ones only the user's own record, the members in voice
//     and the user's conversation peers; each user once in `users`, members
//     naming theirs by userId.
#include "gateway/capabilities.h"
#include "gateway/snapshot_blocks.h"
#include "store/store.h"
#include "wire/dm_views.h"
#include "wire/json_text.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tavro::server {

struct ReadyInputs {
    Id userId = 0;
    Capabilities capabilities;
    std::vector<CommunityRecord> communities; // the user's, in the order READY lists them
    std::string dmConvs;                      // serialised array
    std::string voiceStates;                  // serialised array
    std::set<Id> peers;                       // the other participants of the user's conversations
    std::map<Id, Id> inVoice;                 // user -> community of the voice channel they are in
};

class ReadyBuilder {
public:
    static constexpr int kMembersPerPage = 1000;

    ReadyBuilder(Store& store, SnapshotBlocks& blocks, wire::ShownStatus shownStatus,
                 ReadyInputs inputs);

    // Does the next piece of work; true once the frame is complete.
    bool step();
    // The READY frame; valid once step() answered true.
    std::string takeFrame() { return std::move(frame_); }
    // The communities whose members went out in full (lazy snapshots).
    const std::vector<Id>& completeCommunities() const { return complete_; }

private:
    enum class Phase { Blocks, MemberPages, SelectedMembers, Users, Assemble, Done };

    void addBlock(Id communityId);
    void addMemberPage();
    void addSelectedMembers();
    void addUsers();
    void assemble();

    Store& store_;
    SnapshotBlocks& blocks_;
    wire::ShownStatus shownStatus_;
    ReadyInputs in_;
    Phase phase_ = Phase::Blocks;
    std::size_t next_ = 0; // the community, or the user batch, to do next

    wire::JsonList communities_;
    std::map<Id, std::string> channels_, categories_; // by community id, as READY orders them
    std::map<Id, wire::JsonList> members_;            // likewise
    std::vector<Id> byId_;                            // community ids in ascending order
    std::vector<Id> complete_, large_;
    std::optional<MemberCursor> cursor_; // the member page walk of the full snapshot
    std::set<Id> userIds_;               // users to list once (lazy)
    std::vector<Id> userList_;
    wire::JsonList users_;
    std::string frame_;
};

} // namespace tavro::server
