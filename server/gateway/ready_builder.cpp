/*
 * Builds a READY frame in steps, one piece per call to step(). It first takes one block per
 * community. For a full snapshot it then reads member pages; with lazyMembers it selects members
 * of large communities and fetches users in batches. Assembly comes last. Lists kept per community
 * are joined in ascending id order, while communities keep the order of the input.
 */
#include "gateway/ready_builder.h"

#include "wire/records_json.h"

#include <algorithm>
#include <boost/json/array.hpp>

namespace tavro::server {
namespace json = boost::json;

ReadyBuilder::ReadyBuilder(Store& store, SnapshotBlocks& blocks, wire::ShownStatus shownStatus,
                           ReadyInputs inputs)
    : store_(store)
    , blocks_(blocks)
    , shownStatus_(std::move(shownStatus))
    , in_(std::move(inputs)) {}

bool ReadyBuilder::step() {
    switch (phase_) {
    case Phase::Blocks:
        if (next_ < in_.communities.size()) {
            addBlock(in_.communities[next_++].id);
            return false;
        }
        // next_ is reused here: it restarts as an index into byId_ for member pages, or into
        // userList_ for user batches.
        next_ = 0;
        phase_ = in_.capabilities.lazyMembers ? Phase::SelectedMembers : Phase::MemberPages;
        return false;
    case Phase::MemberPages:
        // Each call reads one page of one community.
        if (next_ < byId_.size())
            addMemberPage();
        else
            phase_ = Phase::Assemble;
        return false;
    case Phase::SelectedMembers:
        addSelectedMembers();
        // userIds_ is a set, so each user is fetched once, in ascending order.
        userList_.assign(userIds_.begin(), userIds_.end());
        phase_ = Phase::Users;
        return false;
    case Phase::Users:
        if (next_ < userList_.size())
            addUsers();
        else
            phase_ = Phase::Assemble;
        return false;
    case Phase::Assemble:
        assemble();
        phase_ = Phase::Done;
        return true;
    case Phase::Done:
        return true;
    }
    return true;
}

void ReadyBuilder::addBlock(Id communityId) {
    const CommunityBlock* block = blocks_.get(communityId);
    if (!block) return; // gone since the list was read
    // A sorted insert keeps byId_ ascending for assemble and for the member-page walk.
    byId_.insert(std::lower_bound(byId_.begin(), byId_.end(), communityId), communityId);
    channels_[communityId] = block->channelsJson;
    categories_[communityId] = block->categoriesJson;
    if (!in_.capabilities.lazyMembers) {
        communities_.addSerialised(block->communityJson);
        return;
    }
    int count = block->memberCount();
    // The same test as Hub::wantsMemberEvents, so a community sent whole here is also one whose
    // member events the session gets.
    bool whole =
        count <= std::min(in_.capabilities.largeThreshold, SnapshotBlocks::kWholeMembersMax);
    communities_.addSerialised(wire::withFields(
        block->communityJson,
        {{"memberCount", count}, {"onlineCount", block->onlineCount}, {"large", !whole}}));
    if (!whole) {
        large_.push_back(communityId);
        return;
    }
    userIds_.insert(block->memberIds.begin(), block->memberIds.end());
    members_[communityId].addSerialised(blocks_.membersJson(communityId));
    // complete_ follows the order of the input communities; it is what completeCommunities
    // answers.
    complete_.push_back(communityId);
}

void ReadyBuilder::addMemberPage() {
    Id communityId = byId_[next_];
    // cursor_ carries on from the previous page of the same community.
    std::vector<MemberRecord> page = store_.membersPage(communityId, cursor_, kMembersPerPage);
    std::vector<Id> ids;
    ids.reserve(page.size());
    for (const auto& m : page)
        ids.push_back(m.userId);
    std::map<Id, UserRecord> users;
    if (!ids.empty())
        for (auto& u : store_.findUsers(ids))
            users.emplace(u.id, std::move(u));
    wire::JsonList& list = members_[communityId];
    for (const auto& m : page) {
        auto it = users.find(m.userId);
        // Members whose user is not found are left out.
        if (it != users.end()) list.add(wire::member(m, it->second, shownStatus_(it->second)));
    }
    // Example: 2,000 members read as 1,000, 1,000 and 0; only the short third page, here empty,
    // moves on to the next community and clears the cursor.
    if (static_cast<int>(page.size()) < kMembersPerPage) {
        ++next_;
        cursor_.reset();
    } else {
        cursor_ = MemberCursor{page.back().joinedAt, page.back().userId};
    }
}

void ReadyBuilder::addSelectedMembers() {
    if (large_.empty()) return;
    // The user, the conversation peers and everyone in voice, sorted and without duplicates, make
    // one query over all large communities at once.
    std::vector<Id> wanted{in_.userId};
    wanted.insert(wanted.end(), in_.peers.begin(), in_.peers.end());
    for (const auto& [userId, _] : in_.inVoice)
        wanted.push_back(userId);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    for (const auto& m : store_.membersAmong(large_, wanted)) {
        auto voice = in_.inVoice.find(m.userId);
        // The user and the peers are listed in every large community they belong to, and someone
        // in voice only in the community of their voice channel.
        bool listed = m.userId == in_.userId || in_.peers.count(m.userId) ||
                      (voice != in_.inVoice.end() && voice->second == m.communityId);
        if (!listed) continue;
        members_[m.communityId].add(wire::memberRef(m));
        userIds_.insert(m.userId);
    }
}

void ReadyBuilder::addUsers() {
    // Users are fetched kMembersPerPage at a time.
    std::size_t end = std::min(userList_.size(), next_ + kMembersPerPage);
    std::vector<Id> batch(userList_.begin() + static_cast<std::ptrdiff_t>(next_),
                          userList_.begin() + static_cast<std::ptrdiff_t>(end));
    next_ = end;
    for (const auto& u : store_.findUsers(batch))
        users_.add(wire::publicUser(u, shownStatus_(u)));
}

void ReadyBuilder::assemble() {
    wire::JsonList channels, categories, members;
    for (Id id : byId_) {
        channels.addSerialised(channels_[id]);
        categories.addSerialised(categories_[id]);
        // members_[id] creates an empty list for a community with no members added, so every
        // community gets an entry.
        members.addSerialised(members_[id].elements());
    }
    std::vector<std::pair<std::string_view, std::string>> fields{
        {"communities", communities_.array()},
        {"channels", channels.array()},
        {"categories", categories.array()}};
    // Only lazy snapshots carry `users`; full ones embed each user in its member.
    if (in_.capabilities.lazyMembers) fields.emplace_back("users", users_.array());
    fields.emplace_back("members", members.array());
    fields.emplace_back("dmConvs", std::move(in_.dmConvs));
    fields.emplace_back("voiceStates", std::move(in_.voiceStates));
    frame_ = wire::frameText("READY", wire::objectText(fields));
}

} // namespace tavro::server
