// Direct conversations, invites and discovery in the store, on every database.
#include "support/store_fixture.h"

#include <gtest/gtest.h>

namespace tavro::server {
namespace {

class StoreSocialTest : public StoreFixture {
protected:
    // A user with a chosen id, for the key's text ordering.
    UserRecord userWithId(Id id, const std::string& name) {
        UserRecord u;
        u.id = id;
        u.username = name;
        u.displayName = name;
        u.email = name + "@example.test";
        EXPECT_EQ(store().createUser(u, "hash"), CreateUserResult::Created);
        return u;
    }
    DmMessageRecord say(const DmConversationRecord& c, Id author, const std::string& text,
                        std::int64_t at) {
        DmMessageRecord m{ids_.next(), c.key, author, text, at};
        store().createDmMessage(m);
        return m;
    }
    CommunityRecord listed(Id owner, const std::string& name, const std::string& description,
                           bool isPublic = true) {
        CommunityRecord c = community(owner).community;
        c.name = name;
        c.description = description;
        c.isPublic = isPublic;
        store().updateCommunity(c);
        return c;
    }
    std::vector<std::string> names(const DiscoveryPage& page) {
        std::vector<std::string> out;
        for (const auto& e : page.entries)
            out.push_back(e.community.name);
        return out;
    }
};

TAVRO_INSTANTIATE_STORE_TESTS(StoreSocialTest);

TEST_P(StoreSocialTest, ConversationKeyOrdersIdsAsText) {
    UserRecord nine = userWithId(9, "nine");
    UserRecord ten = userWithId(10, "ten");
    UserRecord two = userWithId(2, "two");
    struct Case {
        Id a, b;
        const char* key;
        Id first;
    };
    const Case cases[] = {
        {nine.id, ten.id, "10:9", ten.id}, // "10" < "9" as text
        {ten.id, nine.id, "10:9", ten.id},
        {two.id, ten.id, "10:2", ten.id},
        {nine.id, two.id, "2:9", two.id},
    };
    for (const auto& c : cases) {
        DmConversationRecord conv = store().ensureDmConversation(c.a, c.b, 100);
        EXPECT_EQ(conv.key, c.key) << c.a << "," << c.b;
        EXPECT_EQ(conv.firstUserId, c.first) << c.key;
        EXPECT_EQ(conv.secondUserId, c.first == c.a ? c.b : c.a) << c.key;
    }
    // Opening again answers the existing conversation.
    EXPECT_EQ(store().ensureDmConversation(nine.id, ten.id, 999).createdAt, 100);
    EXPECT_TRUE(store().findDmConversation("10:9").has_value());
    EXPECT_FALSE(store().findDmConversation("9:10").has_value());
}

TEST_P(StoreSocialTest, HistoryAndConversationListFollowTheLatestMessage) {
    UserRecord anna = user("anna"), ben = user("ben"), cleo = user("cleo"), dora = user("dora");
    DmConversationRecord withBen = store().ensureDmConversation(anna.id, ben.id, 10);
    DmConversationRecord withCleo = store().ensureDmConversation(anna.id, cleo.id, 20);
    DmConversationRecord withDora = store().ensureDmConversation(dora.id, anna.id, 30);
    say(withBen, anna.id, "one", 40);
    DmMessageRecord second = say(withBen, ben.id, "two", 50);
    DmMessageRecord third = say(withBen, anna.id, "three", 60);
    DmMessageRecord toCleo = say(withCleo, cleo.id, "hi", 45);

    auto latest = store().latestDmMessages(withBen.key, 2, std::nullopt);
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest[0].id, second.id);
    EXPECT_EQ(latest[1].id, third.id);
    EXPECT_EQ(latest[1].content, "three");
    EXPECT_EQ(latest[1].authorId, anna.id);
    EXPECT_EQ(store().latestDmMessages(withCleo.key, 100, std::nullopt).size(), 1u);
    EXPECT_TRUE(store().latestDmMessages(withDora.key, 100, std::nullopt).empty());

    // Most recently active first: a message's time, else the opening time.
    auto list = store().dmConversationsOf(anna.id);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].conversation.key, withBen.key);
    ASSERT_TRUE(list[0].lastMessage.has_value());
    EXPECT_EQ(list[0].lastMessage->id, third.id);
    EXPECT_EQ(list[1].conversation.key, withCleo.key);
    EXPECT_EQ(list[1].lastMessage->id, toCleo.id);
    EXPECT_EQ(list[2].conversation.key, withDora.key);
    EXPECT_FALSE(list[2].lastMessage.has_value());

    auto bens = store().dmConversationsOf(ben.id);
    ASSERT_EQ(bens.size(), 1u);
    EXPECT_EQ(bens[0].lastMessage->content, "three");
}

TEST_P(StoreSocialTest, OlderConversationPagesStayInTheirConversation) {
    UserRecord anna = user("anna"), ben = user("ben"), cleo = user("cleo");
    DmConversationRecord withBen = store().ensureDmConversation(anna.id, ben.id, 10);
    DmConversationRecord withCleo = store().ensureDmConversation(anna.id, cleo.id, 10);
    std::vector<DmMessageRecord> toBen;
    for (int i = 0; i < 5; ++i) {
        toBen.push_back(say(withBen, anna.id, "b" + std::to_string(i), 100 - i));
        say(withCleo, anna.id, "c", 200);
    }
    auto older = store().latestDmMessages(withBen.key, 2, toBen[3].id);
    ASSERT_EQ(older.size(), 2u);
    EXPECT_EQ(older[0].id, toBen[1].id);
    EXPECT_EQ(older[1].id, toBen[2].id);
    EXPECT_EQ(store().latestDmMessages(withBen.key, 2, toBen[1].id).size(), 1u);
    EXPECT_TRUE(store().latestDmMessages(withBen.key, 2, toBen[0].id).empty());

    auto found = store().findDmMessage(toBen[4].id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->conversationKey, withBen.key);
    EXPECT_EQ(found->content, "b4");
    EXPECT_FALSE(store().findDmMessage(ids_.next()).has_value());
}

TEST_P(StoreSocialTest, InviteUsesStopAtTheLimit) {
    UserRecord owner = user("owner");
    std::vector<UserRecord> joiners = {user("j1"), user("j2"), user("j3")};
    Id communityId = community(owner.id).community.id;
    using R = InviteUseResult;
    struct Case {
        const char* code;
        std::optional<int> maxUses;
        std::vector<R> results; // one per joiner
        int uses;
    };
    const Case cases[] = {
        {"NOLIMIT1", std::nullopt, {R::Joined, R::Joined, R::Joined}, 3},
        {"ZEROLIM1", 0, {R::Joined, R::Joined, R::Joined}, 3},
        {"ONCE0001", 1, {R::Joined, R::UsedUp, R::UsedUp}, 1},
        {"TWICE001", 2, {R::Joined, R::Joined, R::UsedUp}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case starts with the owner alone.
        for (const auto& j : joiners)
            store().removeMember(communityId, j.id);
        ASSERT_TRUE(store().createInvite({c.code, communityId, owner.id, 0, c.maxUses, 1}));
        for (std::size_t i = 0; i < joiners.size(); ++i)
            EXPECT_EQ(store().useInvite(c.code, {communityId, joiners[i].id, {}, std::nullopt, 2}),
                      c.results[i])
                << "joiner " << i;
        EXPECT_EQ(store().findInvite(c.code)->uses, c.uses);
        EXPECT_EQ(store().findInvite(c.code)->maxUses, c.maxUses);
        EXPECT_EQ(store().memberCount(communityId), 1 + c.uses);
    }
    // A member again counts no use, even on a used-up invite; unknown codes change nothing.
    EXPECT_EQ(store().useInvite("ONCE0001", {communityId, owner.id, {}, std::nullopt, 3}),
              R::AlreadyMember);
    EXPECT_EQ(store().findInvite("ONCE0001")->uses, 1);
    EXPECT_EQ(store().useInvite("NOSUCH01", {communityId, joiners[0].id, {}, std::nullopt, 3}),
              R::Unknown);
    // The invite names the community, whatever the member record says.
    Id other = community(owner.id).community.id;
    ASSERT_TRUE(store().createInvite({"OTHER001", other, owner.id, 0, std::nullopt, 1}));
    EXPECT_EQ(store().useInvite("OTHER001", {communityId, joiners[0].id, {}, std::nullopt, 4}),
              R::Joined);
    EXPECT_TRUE(store().findMember(other, joiners[0].id).has_value());
    // Codes are unique; the caller draws another.
    EXPECT_FALSE(store().createInvite({"OTHER001", communityId, owner.id, 0, std::nullopt, 1}));
    EXPECT_EQ(store().findInvite("OTHER001")->communityId, other);
    EXPECT_FALSE(store().findInvite("other001").has_value());
}

TEST_P(StoreSocialTest, DiscoveryMatchesTextLiterallyOverPublicCommunities) {
    UserRecord owner = user("owner");
    CommunityRecord devOps = listed(owner.id, "Dev Ops", "Pipelines and pagers");
    listed(owner.id, "Rustaceans", "100% safe code");
    listed(owner.id, "snake_case fans", "");
    listed(owner.id, "Book club", "Reading DEVOTIONAL texts");
    listed(owner.id, "Dev Secret", "hidden", false);
    store().addMember({devOps.id, user("ben").id, {}, std::nullopt, 2});

    struct Case {
        const char* query;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"dev", {"Dev Ops", "Book club"}}, // name or description, any case, public only
        {"DEV OPS", {"Dev Ops"}},
        {"%", {"Rustaceans"}},
        {"0%", {"Rustaceans"}},
        {"_", {"snake_case fans"}},
        {"e_c", {"snake_case fans"}},
        {"a%s", {}},
        {"\\", {}},
        {"secret", {}},
        {"", {"Dev Ops", "Rustaceans", "snake_case fans", "Book club"}},
    };
    for (const auto& c : cases) {
        DiscoveryPage page = store().discoverCommunities(c.query, 0, 50);
        EXPECT_EQ(names(page), c.names) << "query: " << c.query;
        EXPECT_EQ(page.total, static_cast<int>(c.names.size())) << "query: " << c.query;
    }

    DiscoveryPage first = store().discoverCommunities("", 0, 1);
    ASSERT_EQ(first.entries.size(), 1u);
    EXPECT_EQ(first.entries[0].memberCount, 2);
    EXPECT_EQ(first.entries[0].channelCount, 1);
    EXPECT_EQ(first.entries[0].community.description, "Pipelines and pagers");
    DiscoveryPage middle = store().discoverCommunities("", 1, 2);
    EXPECT_EQ(names(middle), (std::vector<std::string>{"Rustaceans", "snake_case fans"}));
    EXPECT_EQ(middle.total, 4);
    DiscoveryPage beyond = store().discoverCommunities("", 8, 2);
    EXPECT_TRUE(beyond.entries.empty());
    EXPECT_EQ(beyond.total, 4);
}

} // namespace
} // namespace tavro::server
