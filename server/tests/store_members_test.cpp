// Member pages and selections, and the snapshot blocks built on them, on
// every database.
#include "gateway/snapshot_blocks.h"
#include "support/store_fixture.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>
#include <set>

namespace tavro::server {
namespace {

// Checks member paging and member selection on every store, and SnapshotBlocks, which keeps one
// block per community read from the store. join adds members with join times computed from their
// index. pairs reduces member records to (community, user) pairs, so order can be compared
// regardless of other fields. In the block test a kept block is read again only after
// communityChanged, while member and online notifications update it without a new read.
class StoreMembersTest : public StoreFixture {
protected:
    // `count` members joining `c` at the times given by `joinedAt(i)`.
    std::vector<UserRecord> join(Id c, int count, std::int64_t (*joinedAt)(int)) {
        std::vector<UserRecord> out;
        for (int i = 0; i < count; ++i) {
            // The username includes the community id so joining several communities never
            // collides. out.size() equals i at this point.
            out.push_back(user("m" + std::to_string(out.size()) + "-" + std::to_string(c)));
            EXPECT_TRUE(store().addMember({c, out.back().id, {}, std::nullopt, joinedAt(i)}));
        }
        return out;
    }
    // Keeps the input order, so comparing pairs also compares order.
    static std::vector<std::pair<Id, Id>> pairs(const std::vector<MemberRecord>& members) {
        std::vector<std::pair<Id, Id>> out;
        for (const auto& m : members)
            out.emplace_back(m.communityId, m.userId);
        return out;
    }
};

TAVRO_INSTANTIATE_STORE_TESTS(StoreMembersTest);

TEST_P(StoreMembersTest, PagesWalkEveryMemberOnceInJoinOrder) {
    UserRecord owner = user("owner");
    Id c = community(owner.id).community.id;
    // Ties in the join time fall back to the user id.
    auto joined = join(c, 7, [](int i) -> std::int64_t { return 10 + i / 2; });
    ASSERT_TRUE(store().addMemberTag(c, joined[3].id, "mod"));
    // The two tags must come back in the order they were added, mod then admin.
    ASSERT_TRUE(store().addMemberTag(c, joined[3].id, "admin"));

    std::vector<MemberRecord> walked;
    std::optional<MemberCursor> cursor;
    std::vector<std::size_t> sizes;
    for (;;) {
        // Each page holds up to 3 members after the cursor. With the owner and the seven joined, 8
        // members give pages of 3, 3 and 2, and then an empty page ends the walk.
        auto page = store().membersPage(c, cursor, 3);
        sizes.push_back(page.size());
        if (page.empty()) break;
        walked.insert(walked.end(), page.begin(), page.end());
        // The cursor is the last member's (join time, user id), which is also the order pages
        // follow.
        cursor = MemberCursor{page.back().joinedAt, page.back().userId};
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 3, 2, 0}));
    auto whole = store().membersOf({c});
    // Paging must visit the same members in the same order as the unpaged query.
    EXPECT_EQ(pairs(walked), pairs(whole));
    for (const auto& m : walked) {
        if (m.userId == joined[3].id) {
            EXPECT_EQ(m.roles, (std::vector<std::string>{"mod", "admin"}));
        }
    }
    // Another community's members never show.
    Id other = community(owner.id).community.id;
    // These members join at 5, earlier than anyone in c, so a wrong filter would put them first.
    join(other, 2, [](int) -> std::int64_t { return 5; });
    EXPECT_EQ(pairs(store().membersPage(c, std::nullopt, 100)), pairs(whole));
}

TEST_P(StoreMembersTest, MembersAmongAndConversationPeers) {
    UserRecord a = user("a"), b = user("b"), x = user("x");
    Id c1 = community(a.id).community.id;
    Id c2 = community(b.id).community.id;
    ASSERT_TRUE(store().addMember({c1, x.id, {}, std::string("Ex"), 3}));
    ASSERT_TRUE(store().addMemberTag(c1, x.id, "mod"));

    // Only c1 holds either user, because c2's owner b is not among the requested users.
    auto among = store().membersAmong({c2, c1}, {x.id, a.id});
    ASSERT_EQ(pairs(among), (std::vector<std::pair<Id, Id>>{{c1, a.id}, {c1, x.id}}));
    EXPECT_EQ(among[1].roles, (std::vector<std::string>{"mod"}));
    EXPECT_EQ(among[1].nickname, std::optional<std::string>("Ex"));
    // Either list empty gives an empty result.
    EXPECT_TRUE(store().membersAmong({}, {a.id}).empty());
    EXPECT_TRUE(store().membersAmong({c1}, {}).empty());

    // Conversations are stored for either participant, and dmPeerIds returns each side's peers
    // sorted.
    store().ensureDmConversation(a.id, b.id, 1);
    store().ensureDmConversation(x.id, a.id, 2);
    std::vector<Id> expected{b.id, x.id};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store().dmPeerIds(a.id), expected);
    EXPECT_EQ(store().dmPeerIds(b.id), std::vector<Id>{a.id});
    // A user with no conversations has no peers.
    EXPECT_TRUE(store().dmPeerIds(user("alone").id).empty());
}

TEST_P(StoreMembersTest, BlocksAreKeptUntilTheirCommunityChanges) {
    UserRecord owner = user("owner");
    NewCommunity bundle = community(owner.id);
    Id c = bundle.community.id;
    auto joined = join(c, 3, [](int i) -> std::int64_t { return 10 + i; });
    std::set<Id> online{owner.id, joined[0].id};
    // The online predicate captures the online set by reference, so the set must outlive blocks.
    SnapshotBlocks blocks(store(), [&](Id id) { return online.count(id) > 0; });

    // The first get reads from the store: 4 members, the owner and three joined, with 2 of them
    // online.
    const CommunityBlock* block = blocks.get(c);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->memberCount(), 4);
    EXPECT_EQ(block->onlineCount, 2);
    std::uint64_t version = block->version;
    EXPECT_EQ(blocks.get(c)->version, version);
    // reads counts store reads; a repeated get reuses the kept block.
    EXPECT_EQ(blocks.reads(), 1u) << "a kept block is not read again";

    // A rename: read again on next use, with a new version.
    CommunityRecord renamed = bundle.community;
    renamed.name = "renamed";
    store().updateCommunity(renamed);
    // The store already holds the new name, but the block stays stale until notified.
    EXPECT_EQ(blocks.get(c)->community.name, "c") << "nothing changes until the hub says so";
    blocks.communityChanged(c);
    block = blocks.get(c);
    EXPECT_EQ(block->community.name, "renamed");
    EXPECT_NE(block->communityJson.find("\"renamed\""), std::string::npos);
    EXPECT_GT(block->version, version);
    EXPECT_EQ(blocks.reads(), 2u);

    // Members one by one: ids, the online count and the member list follow.
    auto memberList = [&] {
        // membersJson is a comma-joined list of objects without brackets, hence the wrapping. Each
        // object carries a userId string and no nested user.
        auto list = boost::json::parse("[" + blocks.membersJson(c) + "]").as_array();
        std::vector<std::string> ids;
        for (const auto& m : list) {
            EXPECT_FALSE(m.as_object().contains("user"));
            ids.emplace_back(m.at("userId").as_string());
        }
        return ids;
    };
    EXPECT_EQ(memberList().size(), 4u);
    UserRecord late = user("late");
    // The store change comes first, then the notification; memberAdded raises the version, counts
    // the new member online through the predicate, and appends it last.
    ASSERT_TRUE(store().addMember({c, late.id, {}, std::nullopt, 99}));
    online.insert(late.id);
    version = blocks.get(c)->version;
    blocks.memberAdded(c, late.id);
    EXPECT_GT(blocks.get(c)->version, version);
    EXPECT_TRUE(blocks.get(c)->hasMember(late.id));
    EXPECT_EQ(blocks.get(c)->onlineCount, 3);
    EXPECT_EQ(memberList().back(), idToString(late.id));

    ASSERT_TRUE(store().removeMember(c, joined[0].id));
    // memberRemoved drops one of five members. The online count falls from 3 to 2 even though the
    // set still lists the removed user.
    blocks.memberRemoved(c, joined[0].id);
    EXPECT_EQ(blocks.get(c)->memberCount(), 4);
    EXPECT_EQ(blocks.get(c)->onlineCount, 2);
    EXPECT_EQ(memberList().size(), 4u);

    online.erase(owner.id);
    // Marks the owner offline in c: the online count goes from 2 to 1 with no store read.
    blocks.onlineChanged(owner.id, {c}, false);
    EXPECT_EQ(blocks.get(c)->onlineCount, 1);
    EXPECT_EQ(blocks.reads(), 2u) << "member changes never read the block again";
    // An id of no community gives nullptr.
    EXPECT_EQ(blocks.get(ids_.next()), nullptr);
}

} // namespace
} // namespace tavro::server
