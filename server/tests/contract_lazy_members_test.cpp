// READY with and without the lazyMembers capability, member subscriptions,
// and snapshot blocks following changes, over a real WebSocket. "Big" has
// 52 members: above the smallest threshold a client may ask for (50) even
// with one of them gone.
#include "support/seeded_members.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace tavro::server::testing {
namespace {
namespace json = boost::json;
using namespace std::chrono_literals;

// Big has kOthers plus the owner and the viewer, 52 members in all.
constexpr int kOthers = 50; // besides the owner and the viewer

class LazyMembersContract : public ::testing::Test {
protected:
    // Small ends up with three members: the owner, the viewer and others_[0]. Big holds all 52
    // members. A voice channel in Big lets a test put a member into voice. The viewer's
    // conversation with others_[1] makes that member the viewer's conversation peer.
    static void SetUpTestSuite() {
        server_ = new ServerProcess();
        HttpClient api(server_->host(), server_->port());
        owner_ = verifiedAccount(api, *server_, "owner");
        viewer_ = verifiedAccount(api, *server_, "viewer");
        big_ = str(createCommunity(api, owner_, "Big").at("community").at("id"));
        small_ = str(createCommunity(api, owner_, "Small").at("community").at("id"));
        join(viewer_, small_);
        join(viewer_, big_);
        others_ = seedMembers(*server_, big_, "m", kOthers);
        join(others_[0], small_);
        api = http();
        Reply voice = api.send("POST", "/api/communities/" + big_ + "/channels",
                               json::object{{"name", "talk"}, {"type", "voice"}}, owner_.token);
        ASSERT_EQ(voice.status, 201);
        voiceChannel_ = str(voice.json.at("id"));
        // A conversation between the viewer and a member of Big only.
        ASSERT_EQ(api.send("POST", "/api/dms/" + others_[1].id, json::object{{"content", "hi"}},
                           viewer_.token)
                      .status,
                  201);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        // Clearing the seeded accounts leaves no static state between suite runs.
        others_.clear();
    }
    static HttpClient http() { return HttpClient(server_->host(), server_->port()); }
    // ASSERT_EQ inside this void helper ends only the helper on failure; the calling test carries
    // on. leave() behaves the same way.
    static void join(const Account& who, const std::string& community) {
        ASSERT_EQ(
            http()
                .send("POST", "/api/communities/" + community + "/join", json::object{}, who.token)
                .status,
            200);
    }
    static void leave(const Account& who, const std::string& community) {
        ASSERT_EQ(http().del("/api/communities/" + community + "/leave", who.token).status, 200);
    }

    // A session identified with `capabilities` (none when null).
    static std::unique_ptr<GatewaySocket>
    identify(const Account& who, const json::value& capabilities, json::object* ready = nullptr) {
        // A null capabilities value omits the field entirely, which differs from sending an empty
        // object. READY is copied out only when asked for and received; a missing READY is a
        // failure, but the socket is still returned.
        auto socket = std::make_unique<GatewaySocket>(server_->host(), server_->port());
        json::object d{{"token", who.token}};
        if (!capabilities.is_null()) d["capabilities"] = capabilities;
        socket->send("IDENTIFY", d);
        auto answer = socket->waitFor("READY");
        EXPECT_TRUE(answer.has_value()) << "no READY for " << who.username;
        if (ready && answer) *ready = *answer;
        return socket;
    }
    // Asks for lazy member lists, treating communities with more members than `threshold` as
    // large.
    static json::object lazy(int threshold) {
        return {{"lazyMembers", true}, {"largeThreshold", threshold}};
    }

    // READY's members of one community by user id.
    static std::map<std::string, json::object> membersIn(const json::object& ready,
                                                         const std::string& community) {
        // Keyed by user id, so a member listed twice fails the check and only the first entry is
        // kept.
        std::map<std::string, json::object> out;
        for (const auto& m : ready.at("members").as_array())
            if (m.at("communityId") == json::value(community)) {
                EXPECT_TRUE(out.emplace(str(m.at("userId")), m.as_object()).second)
                    << "member listed twice";
            }
        return out;
    }
    // The pointer refers into `ready` and is valid only while that object lives; it is null when
    // the community is absent.
    static const json::object* communityIn(const json::object& ready, const std::string& id) {
        for (const auto& c : ready.at("communities").as_array())
            if (c.at("id") == json::value(id)) return &c.as_object();
        return nullptr;
    }
    static std::set<std::string> keysOf(const std::map<std::string, json::object>& members) {
        std::set<std::string> out;
        for (const auto& [id, _] : members)
            out.insert(id);
        return out;
    }
    // The 52 user ids Big has while no one has left.
    static std::set<std::string> everyoneInBig() {
        std::set<std::string> out{owner_.id, viewer_.id};
        for (const auto& other : others_)
            out.insert(other.id);
        return out;
    }

    static ServerProcess* server_;
    static Account owner_, viewer_;
    static std::vector<Account> others_;
    static std::string big_, small_, voiceChannel_;
};
ServerProcess* LazyMembersContract::server_ = nullptr;
Account LazyMembersContract::owner_, LazyMembersContract::viewer_;
std::vector<Account> LazyMembersContract::others_;
std::string LazyMembersContract::big_, LazyMembersContract::small_,
    LazyMembersContract::voiceChannel_;

// Without capabilities, READY holds exactly six blocks. Each community's entry, channels,
// categories and members equal what the matching HTTP routes answer to the same viewer.
TEST_F(LazyMembersContract, WithoutTheCapabilityReadyHoldsWhatTheRoutesAnswer) {
    json::object ready;
    auto socket = identify(viewer_, nullptr, &ready);
    std::set<std::string> keys;
    for (const auto& [key, _] : ready)
        keys.insert(std::string(key));
    EXPECT_EQ(keys, (std::set<std::string>{"communities", "channels", "categories", "members",
                                           "dmConvs", "voiceStates"}));
    auto api = http();
    // READY lists channels and categories for every community together, so they are filtered by
    // communityId before comparison with one community's route.
    auto byId = [](const json::array& list, const std::string& community) {
        std::map<std::string, json::value> out;
        for (const auto& item : list)
            if (item.at("communityId") == json::value(community))
                out.emplace(str(item.at("id")), item);
        return out;
    };
    auto routeById = [](const json::value& list) {
        std::map<std::string, json::value> out;
        for (const auto& item : list.as_array())
            out.emplace(str(item.at("id")), item);
        return out;
    };
    for (const std::string& c : {big_, small_}) {
        std::string path = "/api/communities/" + c;
        const json::object* community = communityIn(ready, c);
        ASSERT_NE(community, nullptr);
        EXPECT_EQ(json::value(*community), api.get(path, viewer_.token).json);
        EXPECT_EQ(byId(ready.at("channels").as_array(), c),
                  routeById(api.get(path + "/channels", viewer_.token).json));
        EXPECT_EQ(byId(ready.at("categories").as_array(), c),
                  routeById(api.get(path + "/categories", viewer_.token).json));
        std::map<std::string, json::object> routeMembers;
        Reply listed = api.get(path + "/members", viewer_.token);
        for (const auto& m : listed.json.as_array())
            routeMembers.emplace(str(m.at("userId")), m.as_object());
        EXPECT_EQ(membersIn(ready, c), routeMembers) << c;
    }
    // Big's non-lazy member list holds all 52 members.
    EXPECT_EQ(membersIn(ready, big_).size(), everyoneInBig().size());
}

TEST_F(LazyMembersContract, LazyReadyListsSmallCommunitiesWholeAndLargeOnesByCounts) {
    // others_[2] joins voice, and its VOICE_STATE_UPDATE is awaited before the viewer identifies.
    // The voice state therefore exists when the viewer's READY is built.
    auto talker = identify(others_[2], nullptr);
    talker->send("VOICE_JOIN", {{"channelId", voiceChannel_}});
    ASSERT_TRUE(talker->waitFor("VOICE_STATE_UPDATE").has_value());

    json::object ready;
    // At threshold 50, Big (52) is large and Small (3) is not.
    auto socket = identify(viewer_, lazy(50), &ready);
    const json::object* big = communityIn(ready, big_);
    const json::object* small = communityIn(ready, small_);
    ASSERT_TRUE(big && small);
    EXPECT_EQ(big->at("memberCount"), json::value(kOthers + 2));
    EXPECT_EQ(big->at("large"), json::value(true));
    EXPECT_GE(big->at("onlineCount").as_int64(), 2) << "the viewer and the talker";
    EXPECT_EQ(small->at("memberCount"), json::value(3));
    EXPECT_EQ(small->at("large"), json::value(false));

    // Small whole; Big: self, the conversation peer and who is in voice.
    EXPECT_EQ(keysOf(membersIn(ready, small_)),
              (std::set<std::string>{owner_.id, viewer_.id, others_[0].id}));
    // The owner is a member of Big but is absent here. Lazy READY lists only the viewer, the
    // conversation peer others_[1] and the voice member others_[2].
    EXPECT_EQ(keysOf(membersIn(ready, big_)),
              (std::set<std::string>{viewer_.id, others_[1].id, others_[2].id}));
    // Users come as a separate block. The owner, viewer and others_[0] from Small plus others_[1]
    // and others_[2] from Big make five distinct users; the viewer, a member of both, appears
    // once.
    std::multiset<std::string> users;
    for (const auto& u : ready.at("users").as_array())
        users.insert(str(u.at("id")));
    for (const auto& m : ready.at("members").as_array()) {
        EXPECT_FALSE(m.as_object().contains("user"));
        EXPECT_EQ(users.count(str(m.at("userId"))), 1u) << "each user once";
    }
    EXPECT_EQ(users.size(), 5u);

    // A threshold above Big's size takes it whole.
    json::object wide;
    // At threshold 250 Big is not large, so all 52 of its members are listed.
    auto other = identify(viewer_, lazy(250), &wide);
    EXPECT_EQ(keysOf(membersIn(wide, big_)), everyoneInBig());
    EXPECT_EQ(communityIn(wide, big_)->at("large"), json::value(false));
}

TEST_F(LazyMembersContract, SubscriptionListsEveryMemberOnceThenFollowsUntilEnded) {
    auto viewer = identify(viewer_, lazy(50));
    // The last two seeded members are used, since others_[0] through others_[5] have other roles
    // across the suite.
    Account& mover = others_[kOthers - 1];
    Account& arriving = others_[kOthers - 2];
    auto bystander = identify(others_[3], lazy(50)); // in Big, not subscribed
    // Waiting out the bystander's own presence event first keeps it from counting as a leak in the
    // quiet checks below.
    ASSERT_TRUE(bystander->waitFor("PRESENCE_UPDATE").has_value()) << "its own";

    viewer->send("MEMBER_SUBSCRIBE", {{"communityId", big_}});
    std::set<std::string> members, users;
    int onlineUsers = 0;
    // Chunks must arrive with indices counting up from 0, and each carries the member total. Every
    // member must appear once across all chunks. The final chunk's onlineCount must equal the
    // users marked online across every chunk. The loop ends only at the done chunk or a failed
    // wait.
    for (int index = 0;; ++index) {
        auto chunk = viewer->waitFor("MEMBER_CHUNK");
        ASSERT_TRUE(chunk.has_value());
        EXPECT_EQ(chunk->at("communityId"), json::value(big_));
        EXPECT_EQ(chunk->at("chunkIndex"), json::value(index));
        EXPECT_EQ(chunk->at("memberCount"), json::value(kOthers + 2));
        for (const auto& m : chunk->at("members").as_array())
            EXPECT_TRUE(members.insert(str(m.at("userId"))).second) << "listed twice";
        for (const auto& u : chunk->at("users").as_array()) {
            users.insert(str(u.at("id")));
            onlineUsers += u.at("status") == json::value("online");
        }
        if (chunk->at("done") == json::value(true)) {
            EXPECT_EQ(chunk->at("onlineCount"), json::value(onlineUsers));
            break;
        }
    }
    EXPECT_EQ(members, everyoneInBig());
    EXPECT_EQ(users, members);

    // Skips events of the same kind about other users. Member events nest the id under "member",
    // while presence events carry "userId" directly.
    auto expectEvent = [&](const std::string& op, const std::string& userId) {
        for (;;) {
            auto d = viewer->waitFor(op);
            ASSERT_TRUE(d.has_value()) << op;
            const json::value& id =
                d->contains("member") ? d->at("member").at("userId") : d->at("userId");
            if (id == json::value(userId)) return;
        }
    };
    leave(mover, big_);
    expectEvent("MEMBER_LEAVE", mover.id);
    join(mover, big_);
    expectEvent("MEMBER_JOIN", mover.id);
    // Identifying without capabilities brings `arriving` online, which the subscribed viewer must
    // see as a presence update.
    auto arrived = identify(arriving, nullptr);
    expectEvent("PRESENCE_UPDATE", arriving.id);
    // The bystander is in Big but never subscribed, so it receives none of these member or
    // presence events.
    for (const char* op : {"MEMBER_LEAVE", "MEMBER_JOIN", "PRESENCE_UPDATE"})
        EXPECT_TRUE(bystander->staysQuiet(op, 100ms)) << op;

    // Ended: nothing more of Big's members. Small's chunk marks the point
    // from which the server has read the unsubscription.
    viewer->send("MEMBER_UNSUBSCRIBE", {{"communityId", big_}});
    viewer->send("MEMBER_SUBSCRIBE", {{"communityId", small_}});
    ASSERT_TRUE(viewer->waitFor("MEMBER_CHUNK").has_value());
    leave(mover, big_);
    join(mover, big_);
    // Closing `arriving`'s session would change its presence, which the unsubscribed viewer must
    // no longer hear.
    arrived.reset();
    for (const char* op : {"MEMBER_LEAVE", "MEMBER_JOIN", "PRESENCE_UPDATE"})
        EXPECT_TRUE(viewer->staysQuiet(op, 300ms)) << op;

    // Only members may subscribe.
    auto outsider = identify(owner_, lazy(50));
    // The owner is no member of the community others_[4] creates, so the owner's subscription to
    // it yields no chunk.
    json::object mine = createCommunity(http(), others_[4], "Elsewhere");
    outsider->send("MEMBER_SUBSCRIBE", {{"communityId", str(mine.at("community").at("id"))}});
    EXPECT_TRUE(outsider->staysQuiet("MEMBER_CHUNK", 300ms));
}

TEST_F(LazyMembersContract, ANewIdentificationSeesRenamesJoinsLeavesAndChannels) {
    // The socket is dropped on return, so each call is a separate short session with only its
    // READY kept.
    auto readyOf = [](const json::value& capabilities) {
        json::object ready;
        identify(viewer_, capabilities, &ready);
        return ready;
    };
    auto nameOfBig = [&](const json::object& ready) {
        return str(communityIn(ready, big_)->at("name"));
    };
    EXPECT_EQ(nameOfBig(readyOf(lazy(50))), "Big"); // the block is made and kept

    auto api = http();
    ASSERT_EQ(api.send("PATCH", "/api/communities/" + big_, json::object{{"name", "Bigger"}},
                       owner_.token)
                  .status,
              200);
    // After the rename, both lazy and plain READY show the new name instead of the block from
    // before.
    EXPECT_EQ(nameOfBig(readyOf(lazy(50))), "Bigger");
    EXPECT_EQ(nameOfBig(readyOf(nullptr)), "Bigger");

    // One leaves: Big is at a threshold of 51 and goes out whole.
    Account& mover = others_[5];
    // Large means more members than the threshold. With 51 members at threshold 51, Big is not
    // large and goes out whole. After the rejoin, 52 is above 51 and Big is large again.
    leave(mover, big_);
    json::object after = readyOf(lazy(51));
    EXPECT_EQ(communityIn(after, big_)->at("memberCount"), json::value(kOthers + 1));
    EXPECT_EQ(communityIn(after, big_)->at("large"), json::value(false));
    std::set<std::string> expected = everyoneInBig();
    expected.erase(mover.id);
    EXPECT_EQ(keysOf(membersIn(after, big_)), expected);
    // Plain READY also drops the member who left and lists them again after the rejoin.
    EXPECT_EQ(keysOf(membersIn(readyOf(nullptr), big_)), expected);

    join(mover, big_);
    after = readyOf(lazy(51));
    EXPECT_EQ(communityIn(after, big_)->at("memberCount"), json::value(kOthers + 2));
    EXPECT_EQ(communityIn(after, big_)->at("large"), json::value(true));
    EXPECT_EQ(keysOf(membersIn(readyOf(nullptr), big_)), everyoneInBig());

    Reply made = api.send("POST", "/api/communities/" + big_ + "/channels",
                          json::object{{"name", "fresh"}}, owner_.token);
    ASSERT_EQ(made.status, 201);
    // The new channel must appear in both lazy and plain READY, equal to the object its creation
    // returned.
    for (const json::value& capabilities : {json::value(lazy(50)), json::value(nullptr)}) {
        json::object ready = readyOf(capabilities);
        bool listed = false;
        for (const auto& c : ready.at("channels").as_array())
            listed |= c == made.json;
        EXPECT_TRUE(listed);
    }
}

} // namespace
} // namespace tavro::server::testing
