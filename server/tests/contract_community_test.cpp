// Communities, channels, moderation and message rules over real HTTP.
#include "support/accounts.h"

#include <gtest/gtest.h>

namespace tavro::server::testing {
namespace {
namespace json = boost::json;

// One server and four verified accounts are created once for the suite; because the accounts are
// shared, each test builds its own community with a distinct name.
class CommunityContract : public ::testing::Test {
protected:
    // outsider_ never joins any community that community() builds, and the refusal test depends on
    // that.
    static void SetUpTestSuite() {
        server_ = new ServerProcess();
        HttpClient api(server_->host(), server_->port());
        owner_ = verifiedAccount(api, *server_, "owner");
        member_ = verifiedAccount(api, *server_, "member");
        other_ = verifiedAccount(api, *server_, "other");
        outsider_ = verifiedAccount(api, *server_, "outsider");
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    HttpClient http() const { return HttpClient(server_->host(), server_->port()); }

    // A public community of owner_ that member_ and other_ joined.
    struct Fixture {
        std::string community;
        std::string channel;
        std::string category;
    };
    // Creates the community as owner_, takes the first channel and category from the bundle, then
    // has member_ and other_ join, each join being expected to answer 200.
    Fixture community(const std::string& name) const {
        auto api = http();
        json::object bundle = createCommunity(api, owner_, name);
        Fixture f{str(bundle.at("community").at("id")), str(bundle.at("channels").at(0).at("id")),
                  str(bundle.at("categories").at(0).at("id"))};
        // Loops over pointers to the static accounts, so no Account is copied.
        for (const auto* who : {&member_, &other_})
            EXPECT_EQ(api.send("POST", "/api/communities/" + f.community + "/join", json::object{},
                               who->token)
                          .status,
                      200);
        return f;
    }
    // Posts as the given account and returns the new message id; a status other than 201 is
    // recorded as a failure along with the body.
    std::string post(const Fixture& f, const Account& who, const std::string& text) const {
        Reply reply = http().send("POST", "/api/channels/" + f.channel + "/messages",
                                  json::object{{"content", text}}, who.token);
        EXPECT_EQ(reply.status, 201) << reply.body;
        return str(reply.json.at("id"));
    }
    // Reads history as owner_, who belongs to every Fixture community.
    json::array history(const Fixture& f) const {
        return http().get("/api/channels/" + f.channel + "/messages", owner_.token).json.as_array();
    }

    static ServerProcess* server_;
    // Static, so they persist across tests; SetUpTestSuite fills them once.
    static Account owner_, member_, other_, outsider_;
};
ServerProcess* CommunityContract::server_ = nullptr;
Account CommunityContract::owner_, CommunityContract::member_, CommunityContract::other_,
    CommunityContract::outsider_;

TEST_F(CommunityContract, CreateAnswersTheBundleWithAStarterChannel) {
    auto api = http();
    // The name is padded with spaces and isPublic is false; the reply must trim the name and keep
    // the flag.
    json::object bundle = createCommunity(api, owner_, "  Book Club  ", false);
    const auto& c = bundle.at("community").as_object();
    EXPECT_EQ(c.at("name"), json::value("Book Club"));
    EXPECT_EQ(c.at("ownerId"), json::value(owner_.id));
    EXPECT_EQ(c.at("isPublic"), json::value(false));
    EXPECT_TRUE(c.at("iconUrl").is_null());
    // A new community has exactly one category and one channel, "general", of type text, which
    // sits in that category and points back to the community.
    ASSERT_EQ(bundle.at("channels").as_array().size(), 1u);
    ASSERT_EQ(bundle.at("categories").as_array().size(), 1u);
    const auto& channel = bundle.at("channels").at(0).as_object();
    EXPECT_EQ(channel.at("name"), json::value("general"));
    EXPECT_EQ(channel.at("type"), json::value("text"));
    EXPECT_EQ(channel.at("categoryId"), bundle.at("categories").at(0).at("id"));
    EXPECT_EQ(channel.at("communityId"), c.at("id"));

    std::string id = str(c.at("id"));
    // The creator is the only member.
    Reply members = api.get("/api/communities/" + id + "/members", owner_.token);
    ASSERT_EQ(members.status, 200);
    ASSERT_EQ(members.json.as_array().size(), 1u);
    EXPECT_EQ(members.json.at(0).at("userId"), json::value(owner_.id));
    EXPECT_EQ(members.json.at(0).at("user").at("username"), json::value("owner"));
    // The list routes must return exactly the objects held in the create bundle.
    EXPECT_EQ(api.get("/api/communities/" + id + "/channels", owner_.token).json,
              bundle.at("channels"));
    EXPECT_EQ(api.get("/api/communities/" + id + "/categories", owner_.token).json,
              bundle.at("categories"));

    // An icon URL with a javascript: scheme is refused with 400.
    Reply bad =
        api.send("POST", "/api/communities",
                 json::object{{"name", "x"}, {"iconUrl", "javascript:alert(1)"}}, owner_.token);
    EXPECT_EQ(bad.status, 400);
}

TEST_F(CommunityContract, NonMembersAreRefusedOnEveryCommunityRoute) {
    Fixture f = community("Members only");
    // A real message exists first, so the message routes below target a valid id.
    std::string message = post(f, member_, "hello");
    std::string c = "/api/communities/" + f.community;
    std::string m = "/api/channels/" + f.channel + "/messages";
    struct Route {
        const char* method;
        std::string target;
    };
    // All ids in these paths exist, so each 403 must come from the caller not being a member, not
    // from a missing target.
    const Route routes[] = {
        {"GET", c},
        {"PATCH", c},
        {"DELETE", c + "/leave"},
        {"GET", c + "/channels"},
        {"POST", c + "/channels"},
        {"GET", c + "/categories"},
        {"GET", c + "/members"},
        {"DELETE", c + "/members/" + member_.id},
        {"POST", c + "/bans/" + member_.id},
        {"POST", c + "/members/" + member_.id + "/roles/mod"},
        {"DELETE", c + "/members/" + member_.id + "/roles/mod"},
        {"GET", m},
        {"POST", m},
        {"PATCH", m + "/" + message},
        {"DELETE", m + "/" + message},
        {"POST", m + "/" + message + "/reactions/%F0%9F%91%8D"},
        {"DELETE", m + "/" + message + "/reactions/%F0%9F%91%8D"},
    };
    // One body holds the fields of every write route, so any route that wrongly accepted it would
    // have what it needs to make a change.
    json::object body{
        {"name", "hijack"}, {"content", "hijack"}, {"type", "text"}, {"isPublic", false}};
    for (const auto& route : routes) {
        Reply reply = http().send(route.method, route.target, body, outsider_.token);
        EXPECT_EQ(reply.status, 403) << route.method << " " << route.target << ": " << reply.body;
        EXPECT_FALSE(reply.error().empty()) << route.method << " " << route.target;
    }
    // Nothing changed.
    auto api = http();
    EXPECT_EQ(api.get(c, owner_.token).json.at("name"), json::value("Members only"));
    // Three members remain: owner_, member_ and other_, as joined by community().
    EXPECT_EQ(api.get(c + "/members", owner_.token).json.as_array().size(), 3u);
    EXPECT_EQ(api.get(c + "/channels", owner_.token).json.as_array().size(), 1u);
    auto h = history(f);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h.at(0).at("content"), json::value("hello"));
    // The refused reaction POST must have left no reaction behind.
    EXPECT_TRUE(h.at(0).at("reactions").as_array().empty());

    // An unknown community id and an unparseable channel id answer 404, not 403.
    EXPECT_EQ(api.get("/api/communities/999999", owner_.token).status, 404);
    EXPECT_EQ(api.get("/api/channels/not-an-id/messages", owner_.token).status, 404);
}

TEST_F(CommunityContract, OwnerOnlyRules) {
    Fixture f = community("Owned");
    auto api = http();
    std::string c = "/api/communities/" + f.community;
    // A plain member cannot rename the community or grant the mod role.
    Reply patch = api.send("PATCH", c, json::object{{"name", "Mine now"}}, member_.token);
    EXPECT_EQ(patch.status, 403);
    EXPECT_FALSE(patch.error().empty());
    EXPECT_EQ(
        api.send("POST", c + "/members/" + other_.id + "/roles/mod", json::object{}, member_.token)
            .status,
        403);

    Reply renamed = api.send(
        "PATCH", c, json::object{{"name", "Renamed"}, {"iconUrl", "https://img.example/x.png"}},
        owner_.token);
    ASSERT_EQ(renamed.status, 200) << renamed.body;
    EXPECT_EQ(renamed.json.at("name"), json::value("Renamed"));
    // Sending iconUrl as JSON null clears the icon, and the reply shows null.
    EXPECT_EQ(
        api.send("PATCH", c, json::object{{"iconUrl", nullptr}}, owner_.token).json.at("iconUrl"),
        json::value(nullptr));

    ASSERT_EQ(
        api.send("POST", c + "/members/" + member_.id + "/roles/mod", json::object{}, owner_.token)
            .status,
        200);
    // Returns member_'s roles from the member list, or an empty array if member_ is not listed.
    auto roles = [&] {
        Reply members = api.get(c + "/members", owner_.token);
        for (const auto& m : members.json.as_array())
            if (m.at("userId") == json::value(member_.id)) return m.at("roles").as_array();
        return json::array{};
    };
    // The role named in the path appears in the roles array, and deleting that path removes it
    // again.
    EXPECT_EQ(roles(), (json::array{"mod"}));
    ASSERT_EQ(api.del(c + "/members/" + member_.id + "/roles/mod", owner_.token).status, 200);
    EXPECT_TRUE(roles().empty());

    // The owner cannot leave (400, message mentions "owner"); a plain member can, and then loses
    // read access.
    Reply ownerLeaves = api.del(c + "/leave", owner_.token);
    EXPECT_EQ(ownerLeaves.status, 400);
    EXPECT_NE(ownerLeaves.error().find("owner"), std::string::npos);
    EXPECT_EQ(api.del(c + "/leave", other_.token).status, 200);
    EXPECT_EQ(api.get(c, other_.token).status, 403);
}

TEST_F(CommunityContract, JoinKickAndBan) {
    auto api = http();
    // Joining a private community is refused with 403 even for a verified account.
    json::object hidden = createCommunity(api, owner_, "Hidden", false);
    Reply privateJoin =
        api.send("POST", "/api/communities/" + str(hidden.at("community").at("id")) + "/join",
                 json::object{}, member_.token);
    EXPECT_EQ(privateJoin.status, 403);
    EXPECT_FALSE(privateJoin.error().empty());

    Fixture f = community("Moderated");
    std::string c = "/api/communities/" + f.community;
    // A plain member may not kick; the owner may not be kicked.
    EXPECT_EQ(api.del(c + "/members/" + other_.id, member_.token).status, 403);
    EXPECT_EQ(api.del(c + "/members/" + owner_.id, member_.token).status, 403);

    // The owner kicks other_, who loses access but may join again, unlike after a ban.
    ASSERT_EQ(api.del(c + "/members/" + other_.id, owner_.token).status, 200);
    EXPECT_EQ(api.get(c, other_.token).status, 403);
    EXPECT_EQ(api.send("POST", c + "/join", json::object{}, other_.token).status, 200)
        << "a kicked user may come back";

    // A moderator bans; the banned user cannot join again.
    ASSERT_EQ(
        api.send("POST", c + "/members/" + member_.id + "/roles/mod", json::object{}, owner_.token)
            .status,
        200);
    // member_, now a moderator, bans other_; the banned user loses access, and rejoining is
    // refused with a message containing "banned".
    ASSERT_EQ(api.send("POST", c + "/bans/" + other_.id, json::object{}, member_.token).status,
              200);
    EXPECT_EQ(api.get(c, other_.token).status, 403);
    Reply rejoin = api.send("POST", c + "/join", json::object{}, other_.token);
    EXPECT_EQ(rejoin.status, 403);
    EXPECT_NE(rejoin.error().find("banned"), std::string::npos);
    // A moderator cannot ban the owner.
    EXPECT_EQ(api.send("POST", c + "/bans/" + owner_.id, json::object{}, member_.token).status,
              403);
}

TEST_F(CommunityContract, ChannelCreationNeedsTheRightAndNormalisesNames) {
    Fixture f = community("Channels");
    auto api = http();
    std::string c = "/api/communities/" + f.community + "/channels";
    // A plain member cannot create channels; the mod role granted below gives that right.
    Reply refused =
        api.send("POST", c, json::object{{"name", "mine"}, {"type", "text"}}, member_.token);
    EXPECT_EQ(refused.status, 403);
    EXPECT_FALSE(refused.error().empty());

    ASSERT_EQ(api.send("POST",
                       "/api/communities/" + f.community + "/members/" + member_.id + "/roles/mod",
                       json::object{}, owner_.token)
                  .status,
              200);
    // The name comes back lower case with spaces and punctuation removed and joined by single
    // hyphens: "My Big  Room!" becomes "my-big-room". As the community's second channel it gets
    // position 1.
    Reply made = api.send(
        "POST", c,
        json::object{{"name", "My Big  Room!"}, {"type", "voice"}, {"categoryId", f.category}},
        member_.token);
    ASSERT_EQ(made.status, 201) << made.body;
    EXPECT_EQ(made.json.at("name"), json::value("my-big-room"));
    EXPECT_EQ(made.json.at("type"), json::value("voice"));
    EXPECT_EQ(made.json.at("categoryId"), json::value(f.category));
    EXPECT_EQ(made.json.at("position"), json::value(1));

    // Without categoryId the channel gets a null category.
    Reply loose =
        api.send("POST", c, json::object{{"name", "lobby"}, {"type", "text"}}, owner_.token);
    ASSERT_EQ(loose.status, 201);
    EXPECT_TRUE(loose.json.at("categoryId").is_null());

    // A second community supplies a category id that belongs to another community.
    json::object foreign = createCommunity(api, owner_, "Elsewhere");
    struct Case {
        json::object body;
        const char* why;
    };
    // Each row must be refused with 400; the 65-character name is over the length limit.
    const Case bad[] = {
        {{{"name", "!!!"}, {"type", "text"}}, "nothing left after normalising"},
        {{{"name", "room"}, {"type", "stage"}}, "unknown type"},
        {{{"name", "room"},
          {"type", "text"},
          {"categoryId", str(foreign.at("categories").at(0).at("id"))}},
         "other community's category"},
        {{{"name", std::string(65, 'a')}, {"type", "text"}}, "too long"},
    };
    for (const auto& b : bad) {
        Reply reply = api.send("POST", c, b.body, owner_.token);
        EXPECT_EQ(reply.status, 400) << b.why << ": " << reply.body;
        EXPECT_FALSE(reply.error().empty()) << b.why;
    }
    // Three channels: general, my-big-room and lobby; none of the refused ones were added.
    EXPECT_EQ(api.get(c, owner_.token).json.as_array().size(), 3u);
}

TEST_F(CommunityContract, MessageAuthorshipAndModerationRules) {
    Fixture f = community("Talk");
    auto api = http();
    std::string m = "/api/channels/" + f.channel + "/messages/";
    std::string first = post(f, member_, "first");
    // The reply's content is trimmed, and replyTo embeds the quoted message with its author's
    // display name.
    Reply reply =
        api.send("POST", "/api/channels/" + f.channel + "/messages",
                 json::object{{"content", "  an answer  "}, {"replyToId", first}}, other_.token);
    ASSERT_EQ(reply.status, 201) << reply.body;
    EXPECT_EQ(reply.json.at("content"), json::value("an answer"));
    EXPECT_EQ(reply.json.at("replyTo").at("content"), json::value("first"));
    EXPECT_EQ(reply.json.at("replyTo").at("author").at("displayName"),
              json::value("member Display"));
    std::string second = str(reply.json.at("id"));

    // Only the author edits.
    EXPECT_EQ(
        api.send("PATCH", m + first, json::object{{"content", "owner was here"}}, owner_.token)
            .status,
        403);
    // The author's own edit succeeds and sets editedAt to a string.
    Reply edited =
        api.send("PATCH", m + first, json::object{{"content", "first, edited"}}, member_.token);
    ASSERT_EQ(edited.status, 200);
    EXPECT_TRUE(edited.json.at("editedAt").is_string());

    // Reactions: one per user and emoji, in first-added order.
    for (const auto* who : {&member_, &other_, &member_})
        EXPECT_EQ(
            api.send("POST", m + first + "/reactions/%F0%9F%91%8D", json::object{}, who->token)
                .status,
            200);
    // The owner adds a second emoji to the same message.
    EXPECT_EQ(
        api.send("POST", m + first + "/reactions/%E2%9D%A4", json::object{}, owner_.token).status,
        200);
    // member_'s repeated reaction is ignored, so the first emoji lists member_ then other_ once
    // each, and emojis appear in the order they were first added.
    auto h = history(f);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h.at(0).at("content"), json::value("first, edited"));
    EXPECT_EQ(
        h.at(0).at("reactions"),
        (json::array{json::object{{"emoji", "👍"},
                                  {"userIds", json::array{member_.id.c_str(), other_.id.c_str()}}},
                     json::object{{"emoji", "❤"}, {"userIds", json::array{owner_.id.c_str()}}}}));
    // Removing a reaction drops only the caller's entry for that emoji.
    EXPECT_EQ(api.del(m + first + "/reactions/%F0%9F%91%8D", other_.token).status, 200);
    EXPECT_EQ(history(f).at(0).at("reactions").at(0).at("userIds"),
              (json::array{member_.id.c_str()}));

    // Deleting: not another member's message; the owner and moderators may.
    EXPECT_EQ(api.del(m + second, member_.token).status, 403);
    // The owner deletes other_'s reply; after other_ is made a moderator, other_ deletes member_'s
    // message.
    EXPECT_EQ(api.del(m + second, owner_.token).status, 200);
    ASSERT_EQ(api.send("POST",
                       "/api/communities/" + f.community + "/members/" + other_.id + "/roles/mod",
                       json::object{}, owner_.token)
                  .status,
              200);
    EXPECT_EQ(api.del(m + first, other_.token).status, 200);
    // Both messages are gone.
    EXPECT_TRUE(history(f).empty());
    // A second delete of the same message answers 404.
    EXPECT_EQ(api.del(m + first, other_.token).status, 404);
}

} // namespace
} // namespace tavro::server::testing
