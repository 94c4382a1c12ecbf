// The gateway over a real WebSocket: identification, READY, and who
// receives which event.
#include "support/accounts.h"

#include <gtest/gtest.h>

namespace tavro::server::testing {
namespace {
namespace json = boost::json;
using namespace std::chrono_literals;

// One server and three accounts for the suite: alice and bob share communities made by
// sharedCommunity, while carol stays outside them.
class GatewayContract : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new ServerProcess();
        HttpClient api(server_->host(), server_->port());
        alice_ = verifiedAccount(api, *server_, "alice");
        bob_ = verifiedAccount(api, *server_, "bob");
        carol_ = verifiedAccount(api, *server_, "carol");
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    HttpClient http() const { return HttpClient(server_->host(), server_->port()); }

    // Opens a gateway socket identified as the account, passing the optional ready out-parameter
    // through to connectIdentified.
    std::unique_ptr<GatewaySocket> connect(const Account& who,
                                           json::object* ready = nullptr) const {
        return connectIdentified(*server_, who, ready);
    }

    // A public community of alice that bob joined; answers (community, channel).
    std::pair<std::string, std::string> sharedCommunity(const std::string& name) const {
        // The community is created by alice, so bob's join below is what makes the two share it.
        auto api = http();
        json::object bundle = createCommunity(api, alice_, name);
        std::string community = str(bundle.at("community").at("id"));
        // bob's join must succeed, or none of the events checked later would reach him.
        EXPECT_EQ(
            api.send("POST", "/api/communities/" + community + "/join", json::object{}, bob_.token)
                .status,
            200);
        return {community, str(bundle.at("channels").at(0).at("id"))};
    }

    // Waits for an event of `op` whose payload has `key` equal to `value`.
    static std::optional<json::object> waitMatching(GatewaySocket& socket, const std::string& op,
                                                    const std::string& key,
                                                    const json::value& value) {
        // Skips events of this op whose payload lacks the key or holds another value, because
        // other users' events can interleave; returns the first match, or the empty result once
        // waitFor yields none.
        for (;;) {
            auto d = socket.waitFor(op);
            if (!d || (d->if_contains(key) && d->at(key) == value)) return d;
        }
    }

    static ServerProcess* server_;
    static Account alice_, bob_, carol_;
};
ServerProcess* GatewayContract::server_ = nullptr;
Account GatewayContract::alice_, GatewayContract::bob_, GatewayContract::carol_;

TEST_F(GatewayContract, RefusedIdentificationClosesWithAReason) {
    GatewaySocket badToken(server_->host(), server_->port());
    // An invalid token in IDENTIFY closes the socket with code 4004 and reason "Authentication
    // failed".
    badToken.send("IDENTIFY", {{"token", "not-a-token"}});
    auto reason = badToken.waitClosed();
    ASSERT_TRUE(reason.has_value());
    EXPECT_EQ(*reason, "Authentication failed");
    EXPECT_EQ(badToken.closeCode(), 4004);

    GatewaySocket skipped(server_->host(), server_->port());
    // Sending any other op before IDENTIFY closes the socket with a reason that names IDENTIFY.
    skipped.send("TYPING_START", {{"channelId", "1"}});
    reason = skipped.waitClosed();
    ASSERT_TRUE(reason.has_value());
    EXPECT_NE(reason->find("IDENTIFY"), std::string::npos);

    // Frames are bounded: an oversized one ends the connection.
    auto flooding = connect(alice_);
    // A channel id of 100 KiB makes the frame too large, which ends the connection.
    flooding->sendText(R"({"op":"TYPING_START","d":{"channelId":")" + std::string(100 * 1024, '1') +
                       "\"}}");
    EXPECT_TRUE(flooding->waitClosed().has_value());
    // The close frame (1009) may be lost to the reset of the unread rest.
    if (auto code = flooding->closeCode()) {
        EXPECT_EQ(*code, 1009);
    }
}

TEST_F(GatewayContract, ReadyCarriesTheUsersWorkspace) {
    // bob joined in sharedCommunity, so his READY must list the community and its channel.
    auto [community, channel] = sharedCommunity("Ready room");
    json::object ready;
    auto socket = connect(bob_, &ready);
    bool listed = false;
    for (const auto& c : ready.at("communities").as_array())
        listed |= c.at("id") == json::value(community);
    EXPECT_TRUE(listed);
    bool channelListed = false;
    for (const auto& c : ready.at("channels").as_array())
        channelListed |= c.at("id") == json::value(channel);
    EXPECT_TRUE(channelListed);
    EXPECT_FALSE(ready.at("categories").as_array().empty());
    // bob has no direct conversations; voiceStates only has to be an array.
    EXPECT_TRUE(ready.at("dmConvs").as_array().empty());
    EXPECT_TRUE(ready.at("voiceStates").is_array());
    // alice, the owner, must appear exactly once among the members of that community.
    int aliceEntries = 0;
    for (const auto& m : ready.at("members").as_array()) {
        if (m.at("communityId") != json::value(community)) continue;
        EXPECT_TRUE(m.at("user").at("status").is_string());
        aliceEntries += m.at("userId") == json::value(alice_.id);
    }
    EXPECT_EQ(aliceEntries, 1);
    // Carol shares nothing with bob and sees none of it.
    json::object carolReady;
    // carol's READY must not list the community.
    auto carol = connect(carol_, &carolReady);
    for (const auto& c : carolReady.at("communities").as_array())
        EXPECT_NE(c.at("id"), json::value(community));
}

TEST_F(GatewayContract, MembersSeeEachOthersMessagesEditsDeletionsReactionsAndTyping) {
    auto [community, channel] = sharedCommunity("Chat room");
    auto alice = connect(alice_);
    auto bob = connect(bob_);
    auto carol = connect(carol_);
    auto api = http();
    std::string messages = "/api/channels/" + channel + "/messages";

    Reply sent = api.send("POST", messages, json::object{{"content", "hi alice"}}, bob_.token);
    ASSERT_EQ(sent.status, 201);
    std::string id = str(sent.json.at("id"));
    // Both members, the sender included, receive MESSAGE_CREATE with author data, no reactions, a
    // null editedAt and a null replyTo.
    for (auto* socket : {alice.get(), bob.get()}) {
        auto d = socket->waitFor("MESSAGE_CREATE");
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->at("id"), json::value(id));
        EXPECT_EQ(d->at("channelId"), json::value(channel));
        EXPECT_EQ(d->at("authorId"), json::value(bob_.id));
        EXPECT_EQ(d->at("author").at("displayName"), json::value("bob Display"));
        EXPECT_TRUE(d->at("reactions").as_array().empty());
        EXPECT_TRUE(d->at("editedAt").is_null());
        EXPECT_TRUE(d->at("replyTo").is_null());
    }

    ASSERT_EQ(
        api.send("PATCH", messages + "/" + id, json::object{{"content", "hi again"}}, bob_.token)
            .status,
        200);
    for (auto* socket : {alice.get(), bob.get()}) {
        auto d = socket->waitFor("MESSAGE_UPDATE");
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->at("content"), json::value("hi again"));
        EXPECT_TRUE(d->at("editedAt").is_string());
    }

    // An add followed by a remove; both events carry the same payload, and each member's socket
    // receives them in that order.
    ASSERT_EQ(api.send("POST", messages + "/" + id + "/reactions/%F0%9F%91%8D", json::object{},
                       alice_.token)
                  .status,
              200);
    ASSERT_EQ(api.del(messages + "/" + id + "/reactions/%F0%9F%91%8D", alice_.token).status, 200);
    json::object reaction{
        {"channelId", channel}, {"messageId", id}, {"userId", alice_.id}, {"emoji", "👍"}};
    for (auto* socket : {alice.get(), bob.get()}) {
        EXPECT_EQ(socket->waitFor("REACTION_ADD"), reaction);
        EXPECT_EQ(socket->waitFor("REACTION_REMOVE"), reaction);
    }

    // Typing is sent over the socket; bob receives alice's id and channel, and alice, the sender,
    // receives nothing.
    alice->send("TYPING_START", {{"channelId", channel}});
    EXPECT_EQ(bob->waitFor("TYPING_START"),
              (json::object{{"userId", alice_.id}, {"channelId", channel}}));
    EXPECT_TRUE(alice->staysQuiet("TYPING_START"));

    ASSERT_EQ(api.del(messages + "/" + id, bob_.token).status, 200);
    // The delete event carries only the message id and channel id.
    for (auto* socket : {alice.get(), bob.get()})
        EXPECT_EQ(socket->waitFor("MESSAGE_DELETE"),
                  (json::object{{"id", id}, {"channelId", channel}}));

    // None of it reached the non-member.
    for (const char* op :
         {"MESSAGE_CREATE", "MESSAGE_UPDATE", "MESSAGE_DELETE", "REACTION_ADD", "TYPING_START"})
        EXPECT_TRUE(carol->staysQuiet(op, 50ms)) << op;
}

TEST_F(GatewayContract, PresenceFollowsSessionsAndTheChosenStatus) {
    // Accounts of their own, so no event of another test can interleave.
    auto api = http();
    // New accounts, so presence events from the other tests' users cannot be mistaken for these.
    Account dana = verifiedAccount(api, *server_, "dana");
    Account eli = verifiedAccount(api, *server_, "eli");
    json::object bundle = createCommunity(api, dana, "Presence room");
    ASSERT_EQ(api.send("POST", "/api/communities/" + str(bundle.at("community").at("id")) + "/join",
                       json::object{}, eli.token)
                  .status,
              200);
    // Maps an event to its status, or to "(none)" when waitFor gave nothing, so a missing event
    // shows up in the failure message.
    auto status = [](const std::optional<json::object>& d) {
        return d ? str(d->at("status")) : std::string("(none)");
    };

    // eli connects first and receives his own PRESENCE_UPDATE before dana appears.
    auto watcher = connect(eli);
    // Users hear their own presence too.
    auto own = watcher->waitFor("PRESENCE_UPDATE");
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->at("userId"), json::value(eli.id));
    // dana's first session announces her as online.
    auto first = connect(dana);
    auto online = watcher->waitFor("PRESENCE_UPDATE");
    ASSERT_TRUE(online.has_value());
    EXPECT_EQ(online->at("userId"), json::value(dana.id));
    EXPECT_EQ(status(online), "online");

    // A second session changes nothing; the chosen status is honoured.
    auto second = connect(dana);
    // A second session for an already-online user produces no event.
    EXPECT_TRUE(watcher->staysQuiet("PRESENCE_UPDATE"));
    // Sets dana's chosen status over REST; the ASSERT inside the lambda only returns from the
    // lambda.
    auto choose = [&](const char* chosen) {
        ASSERT_EQ(api.send("PATCH", "/api/users/@me", json::object{{"status", chosen}}, dana.token)
                      .status,
                  200);
    };
    choose("idle");
    EXPECT_EQ(status(watcher->waitFor("PRESENCE_UPDATE")), "idle");

    // Closing one of two sessions stays quiet; closing the last one announces offline.
    first.reset();
    EXPECT_TRUE(watcher->staysQuiet("PRESENCE_UPDATE")) << "one session is still open";
    second.reset();
    EXPECT_EQ(status(watcher->waitFor("PRESENCE_UPDATE")), "offline");

    // Appearing offline: connected, yet shown offline, and no news at the end.
    choose("offline");
    // Choosing offline while disconnected is quiet, and connecting while offline is chosen is
    // quiet too.
    EXPECT_TRUE(watcher->staysQuiet("PRESENCE_UPDATE")) << "still offline while disconnected";
    auto hidden = connect(dana);
    EXPECT_TRUE(watcher->staysQuiet("PRESENCE_UPDATE"));
    // Switching to dnd while connected announces it, and the member list shows dnd as well.
    choose("dnd");
    EXPECT_EQ(status(watcher->waitFor("PRESENCE_UPDATE")), "dnd");
    Reply members =
        api.get("/api/communities/" + str(bundle.at("community").at("id")) + "/members", eli.token);
    for (const auto& m : members.json.as_array()) {
        if (m.at("userId") == json::value(dana.id)) {
            EXPECT_EQ(m.at("user").at("status"), json::value("dnd"));
        }
    }
    // Closing the hidden session announces offline.
    hidden.reset();
    EXPECT_EQ(status(watcher->waitFor("PRESENCE_UPDATE")), "offline");
}

TEST_F(GatewayContract, MembershipCommunityAndChannelEvents) {
    auto [community, channel] = sharedCommunity("Events room");
    auto alice = connect(alice_);
    auto bob = connect(bob_);
    auto carol = connect(carol_);
    auto api = http();
    std::string c = "/api/communities/" + community;

    // carol's join reaches alice and carol herself, with the new member's user data.
    ASSERT_EQ(api.send("POST", c + "/join", json::object{}, carol_.token).status, 200);
    for (auto* socket : {alice.get(), carol.get()}) {
        auto join = socket->waitFor("MEMBER_JOIN");
        ASSERT_TRUE(join.has_value());
        EXPECT_EQ(join->at("communityId"), json::value(community));
        EXPECT_EQ(join->at("member").at("userId"), json::value(carol_.id));
        EXPECT_EQ(join->at("member").at("user").at("username"), json::value("carol"));
    }

    // The description change reaches every member, including carol, who has just joined.
    ASSERT_EQ(
        api.send("PATCH", c, json::object{{"description", "now with events"}}, alice_.token).status,
        200);
    for (auto* socket : {bob.get(), carol.get()}) {
        auto update = socket->waitFor("COMMUNITY_UPDATE");
        ASSERT_TRUE(update.has_value());
        EXPECT_EQ(update->at("id"), json::value(community));
        EXPECT_EQ(update->at("description"), json::value("now with events"));
    }

    // Each member's CHANNEL_CREATE payload must equal the object from the REST reply.
    Reply made = api.send("POST", c + "/channels",
                          json::object{{"name", "voice-chat"}, {"type", "voice"}}, alice_.token);
    ASSERT_EQ(made.status, 201);
    for (auto* socket : {alice.get(), bob.get(), carol.get()})
        EXPECT_EQ(socket->waitFor("CHANNEL_CREATE"), made.json.as_object());

    // Voice: joining is announced; the last session ending leaves voice.
    std::string voice = str(made.json.at("id"));
    // The match is on carol's id because other voice states may arrive on alice's socket; joining
    // starts unmuted, and VOICE_UPDATE then sets isMuted.
    carol->send("VOICE_JOIN", {{"channelId", voice}});
    auto joined = waitMatching(*alice, "VOICE_STATE_UPDATE", "userId", json::value(carol_.id));
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(joined->at("channelId"), json::value(voice));
    EXPECT_EQ(joined->at("isMuted"), json::value(false));
    carol->send("VOICE_UPDATE", {{"isMuted", true}});
    auto muted = waitMatching(*alice, "VOICE_STATE_UPDATE", "userId", json::value(carol_.id));
    ASSERT_TRUE(muted.has_value());
    EXPECT_EQ(muted->at("isMuted"), json::value(true));

    // Leaving sends MEMBER_LEAVE to alice and carol, and carol's voice state then shows a null
    // channel.
    ASSERT_EQ(api.del(c + "/leave", carol_.token).status, 200);
    for (auto* socket : {alice.get(), carol.get()})
        EXPECT_EQ(socket->waitFor("MEMBER_LEAVE"),
                  (json::object{{"communityId", community}, {"userId", carol_.id}}));
    auto left = waitMatching(*alice, "VOICE_STATE_UPDATE", "userId", json::value(carol_.id));
    ASSERT_TRUE(left.has_value());
    EXPECT_TRUE(left->at("channelId").is_null());

    // After leaving, carol no longer receives messages from the channel, while alice does.
    ASSERT_EQ(api.send("POST", "/api/channels/" + channel + "/messages",
                       json::object{{"content", "after carol"}}, bob_.token)
                  .status,
              201);
    EXPECT_TRUE(alice->waitFor("MESSAGE_CREATE").has_value());
    EXPECT_TRUE(carol->staysQuiet("MESSAGE_CREATE"));
}

} // namespace
} // namespace tavro::server::testing
