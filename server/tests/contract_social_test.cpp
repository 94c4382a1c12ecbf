// Direct messages, invites with their browser page, and discovery over real
// HTTP and the gateway.
#include "support/accounts.h"

#include <boost/json/serialize.hpp>
#include <cctype>
#include <gtest/gtest.h>
#include <regex>

namespace tavro::server::testing {
namespace {
namespace json = boost::json;

// One server process and four verified accounts are shared by every test in this suite. Because
// they are static, communities, memberships, bans and messages made in one test persist into later
// ones, so tests that need a clean slate make their own communities or accounts.
class SocialContract : public ::testing::Test {
protected:
    // Runs once before the suite's first test; the server is allocated on the heap so it lives
    // until TearDownTestSuite deletes it.
    static void SetUpTestSuite() {
        server_ = new ServerProcess();
        HttpClient api(server_->host(), server_->port());
        anna_ = verifiedAccount(api, *server_, "anna");
        ben_ = verifiedAccount(api, *server_, "ben");
        cleo_ = verifiedAccount(api, *server_, "cleo");
        dora_ = verifiedAccount(api, *server_, "dora");
    }
    static void TearDownTestSuite() {
        // The pointer is reset after deletion so no later use finds a dangling server.
        delete server_;
        server_ = nullptr;
    }
    // Each call builds a fresh client aimed at the shared server's host and port.
    HttpClient http() const { return HttpClient(server_->host(), server_->port()); }

    std::unique_ptr<GatewaySocket> connect(const Account& who,
                                           json::object* ready = nullptr) const {
        // Tests pass ready when they need to read the READY payload, such as its dmConvs.
        return connectIdentified(*server_, who, ready);
    }
    // A community of anna that the given accounts joined; answers its id.
    std::string communityWith(const std::string& name, std::initializer_list<const Account*> who,
                              bool isPublic = true) const {
        auto api = http();
        // anna always owns the community. Passing isPublic false makes one that can be entered
        // only through an invite, which the invite tests depend on.
        std::string id = str(createCommunity(api, anna_, name, isPublic).at("community").at("id"));
        // Each listed account joins through the join route; a failed join is recorded with EXPECT
        // rather than ASSERT, so the id is still returned.
        for (const auto* a : who)
            EXPECT_EQ(api.send("POST", "/api/communities/" + id + "/join", json::object{}, a->token)
                          .status,
                      200);
        return id;
    }
    // Creates an invite as anna, with an optional body such as maxUses, and answers its code;
    // anything but 201 is recorded as a failure.
    std::string invite(const std::string& communityId, const json::object& body = {}) const {
        Reply reply =
            http().send("POST", "/api/communities/" + communityId + "/invites", body, anna_.token);
        EXPECT_EQ(reply.status, 201) << reply.body;
        return str(reply.json.at("code"));
    }
    // Builds the conversation id the server is expected to use: both user ids joined by ':' with
    // the smaller first by string comparison. Ids "10" and "9" give "10:9", since "1" sorts before
    // "9". Either argument order gives the same key.
    static std::string dmKey(const Account& a, const Account& b) {
        return a.id < b.id ? a.id + ":" + b.id : b.id + ":" + a.id; // text order
    }

    // Set once in SetUpTestSuite; the definitions after the class give these statics their
    // storage.
    static ServerProcess* server_;
    static Account anna_, ben_, cleo_, dora_;
};
ServerProcess* SocialContract::server_ = nullptr;
Account SocialContract::anna_, SocialContract::ben_, SocialContract::cleo_, SocialContract::dora_;

// Follows one conversation from opening it empty, through delivery to both sockets and history
// order, to its entry in a fresh READY and its read-only state once the users share no community.
TEST_F(SocialContract, DirectMessagesReachBothParticipantsAndReady) {
    auto api = http();
    // Two users whose only shared community is this one.
    Account erin = verifiedAccount(api, *server_, "erin");
    Account finn = verifiedAccount(api, *server_, "finn");
    std::string community = str(createCommunity(api, erin, "Chat").at("community").at("id"));
    ASSERT_EQ(
        api.send("POST", "/api/communities/" + community + "/join", json::object{}, finn.token)
            .status,
        200);
    // Both sockets connect before the first message so each one can receive DM_MESSAGE_CREATE.
    auto erinSocket = connect(erin);
    auto finnSocket = connect(finn);
    const std::string key = dmKey(erin, finn);

    // A GET on a user's DM route opens the conversation without sending anything, so lastMessage
    // is null and messages is empty.
    Reply opened = api.get("/api/dms/" + finn.id, erin.token);
    ASSERT_EQ(opened.status, 200) << opened.body;
    EXPECT_EQ(opened.json.at("conv").at("id"), json::value(key));
    EXPECT_TRUE(opened.json.at("conv").at("lastMessage").is_null());
    EXPECT_TRUE(opened.json.at("messages").as_array().empty());

    // Surrounding blanks are trimmed: "  hello finn  " is stored and echoed as "hello finn".
    Reply sent = api.send("POST", "/api/dms/" + finn.id,
                          json::object{{"content", "  hello finn  "}}, erin.token);
    ASSERT_EQ(sent.status, 201) << sent.body;
    EXPECT_EQ(sent.json.at("content"), json::value("hello finn"));
    // Sender and recipient both receive the event, which carries the updated conversation, whose
    // lastMessage is the new message, and the message with its author embedded.
    for (auto* socket : {erinSocket.get(), finnSocket.get()}) {
        auto d = socket->waitFor("DM_MESSAGE_CREATE");
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->at("conv").at("id"), json::value(key));
        EXPECT_EQ(d->at("conv").at("lastMessage").at("id"), sent.json.at("id"));
        EXPECT_EQ(d->at("message").at("authorId"), json::value(erin.id));
        EXPECT_EQ(d->at("message").at("author").at("displayName"), json::value("erin Display"));
        EXPECT_EQ(d->at("message").at("content"), json::value("hello finn"));
    }
    ASSERT_EQ(
        api.send("POST", "/api/dms/" + erin.id, json::object{{"content", "hi erin"}}, finn.token)
            .status,
        201);

    // History lists oldest first: erin's message, then finn's reply.
    Reply history = api.get("/api/dms/" + erin.id, finn.token);
    ASSERT_EQ(history.status, 200);
    EXPECT_EQ(history.json.at("conv").at("id"), json::value(key));
    const auto& messages = history.json.at("messages").as_array();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages.at(0).at("content"), json::value("hello finn"));
    EXPECT_EQ(messages.at(1).at("content"), json::value("hi erin"));

    json::object ready;
    // Assigning a new socket replaces erin's old one; its READY must list this conversation with
    // the latest message and both participants.
    erinSocket = connect(erin, &ready);
    const json::object* conv = nullptr;
    for (const auto& c : ready.at("dmConvs").as_array())
        if (c.at("id") == json::value(key)) conv = &c.as_object();
    ASSERT_NE(conv, nullptr) << json::serialize(ready.at("dmConvs"));
    EXPECT_EQ(conv->at("lastMessage").at("content"), json::value("hi erin"));
    EXPECT_EQ(conv->at("participantIds").as_array().size(), 2u);
    ASSERT_EQ(conv->at("participants").as_array().size(), 2u);
    // Every participant entry must carry each of these profile fields; contains also passes when a
    // field holds null.
    for (const auto& p : conv->at("participants").as_array())
        for (const char* field :
             {"id", "username", "displayName", "status", "customStatus", "bio", "avatarUrl"})
            EXPECT_TRUE(p.as_object().contains(field)) << field;

    // After they no longer share a community the history stays readable,
    // but nobody can write.
    ASSERT_EQ(api.del("/api/communities/" + community + "/leave", finn.token).status, 200);
    // Leaving removed their only shared community, yet both earlier messages stay readable.
    EXPECT_EQ(api.get("/api/dms/" + erin.id, finn.token).json.at("messages").as_array().size(), 2u);
    Reply refused = api.send("POST", "/api/dms/" + erin.id,
                             json::object{{"content", "still there?"}}, finn.token);
    EXPECT_EQ(refused.status, 403);
    EXPECT_FALSE(refused.error().empty());
}

// Each refused open or send must answer the listed status with a non-empty error and must leave no
// conversation behind.
TEST_F(SocialContract, DirectMessageRefusals) {
    // Gives anna and dora a shared community so dora's cases reach the content checks. cleo is
    // never added to any community in this suite, so she shares none with anna.
    communityWith("Refusals", {&dora_});
    auto api = http();
    struct Case {
        const char* method;
        std::string target;
        json::value body;
        int status;
    };
    // Ids 999999 and "not-a-user" belong to no user and answer 404. Opening or writing to oneself
    // is 400. With a shared community, blank, missing or 4001-character content is still 400.
    const Case cases[] = {
        {"GET", "/api/dms/" + cleo_.id, nullptr, 403}, // no shared community
        {"POST", "/api/dms/" + cleo_.id, json::object{{"content", "hi"}}, 403},
        {"GET", "/api/dms/999999", nullptr, 404},
        {"POST", "/api/dms/999999", json::object{{"content", "hi"}}, 404},
        {"GET", "/api/dms/not-a-user", nullptr, 404},
        {"GET", "/api/dms/" + anna_.id, nullptr, 400}, // oneself
        {"POST", "/api/dms/" + anna_.id, json::object{{"content", "me"}}, 400},
        {"POST", "/api/dms/" + dora_.id, json::object{{"content", " \n "}}, 400},
        {"POST", "/api/dms/" + dora_.id, json::object{}, 400},
        {"POST", "/api/dms/" + dora_.id, json::object{{"content", std::string(4001, 'x')}}, 400},
    };
    for (const auto& c : cases) {
        // A null body sends the request with no body at all through raw; otherwise the JSON body
        // is sent.
        Reply reply = c.body.is_null() ? api.raw(c.method, c.target, std::nullopt, anna_.token)
                                       : api.send(c.method, c.target, c.body, anna_.token);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.target << ": " << reply.body;
        EXPECT_FALSE(reply.error().empty()) << c.method << " " << c.target;
    }
    // A request without a token answers 401.
    EXPECT_EQ(api.get("/api/dms/" + dora_.id).status, 401);
    // Refused openings created nothing.
    json::object ready;
    // cleo's fresh READY lists no conversations, so the refused GET and POST towards her created
    // none.
    auto cleoSocket = connect(cleo_, &ready);
    EXPECT_TRUE(ready.at("dmConvs").as_array().empty());
    // Seen from dora, the conversation with anna holds no messages, because every send to dora was
    // refused.
    EXPECT_TRUE(
        api.get("/api/dms/" + anna_.id, dora_.token).json.at("messages").as_array().empty());
}

// Works with a private community: who may create invites, previewing a code in either case,
// accepting once and again, and unknown codes.
TEST_F(SocialContract, InviteCreatePreviewAndAccept) {
    auto api = http();
    std::string community = communityWith("Invite only", {}, false);
    Reply created =
        api.send("POST", "/api/communities/" + community + "/invites", json::object{}, anna_.token);
    ASSERT_EQ(created.status, 201) << created.body;
    std::string code = str(created.json.at("code"));
    // A code is eight upper-case letters or digits; a new invite starts at 0 uses with no maxUses
    // limit.
    EXPECT_TRUE(std::regex_match(code, std::regex("[A-Z0-9]{8}"))) << code;
    EXPECT_EQ(created.json.at("uses"), json::value(0));
    EXPECT_TRUE(created.json.at("maxUses").is_null());
    // A second invite to the same community gets a different code.
    EXPECT_NE(invite(community), code);

    // ben is not a member, so his invite creation answers 403; an unknown community answers 404.
    EXPECT_EQ(
        api.send("POST", "/api/communities/" + community + "/invites", json::object{}, ben_.token)
            .status,
        403);
    EXPECT_EQ(
        api.send("POST", "/api/communities/999999/invites", json::object{}, anna_.token).status,
        404);

    Reply preview = api.get("/api/invites/" + code, ben_.token);
    ASSERT_EQ(preview.status, 200) << preview.body;
    EXPECT_EQ(preview.json.at("community").at("name"), json::value("Invite only"));
    // Only anna belongs so far, so memberCount is 1.
    EXPECT_EQ(preview.json.at("memberCount"), json::value(1));
    EXPECT_EQ(preview.json.at("invite").at("code"), json::value(code));
    // Looking the code up in lower case must also succeed, so codes match without regard to case.
    std::string lower = code;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(api.get("/api/invites/" + lower, ben_.token).status, 200);

    // anna's socket is open before ben accepts so it can receive the MEMBER_JOIN broadcast.
    auto annaSocket = connect(anna_);
    Reply accepted =
        api.send("POST", "/api/invites/" + code + "/accept", json::object{}, ben_.token);
    ASSERT_EQ(accepted.status, 200) << accepted.body;
    EXPECT_EQ(accepted.json.at("community").at("id"), json::value(community));
    // The accept reply includes the community's channels, each tagged with the community id.
    ASSERT_FALSE(accepted.json.at("channels").as_array().empty());
    EXPECT_EQ(accepted.json.at("channels").at(0).at("communityId"), json::value(community));
    auto joined = annaSocket->waitFor("MEMBER_JOIN");
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(joined->at("communityId"), json::value(community));
    EXPECT_EQ(joined->at("member").at("userId"), json::value(ben_.id));

    // Accepting again answers the same envelope without counting a use.
    Reply again = api.send("POST", "/api/invites/" + code + "/accept", json::object{}, ben_.token);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.json.at("community").at("id"), json::value(community));
    EXPECT_TRUE(annaSocket->staysQuiet("MEMBER_JOIN"));
    // After the repeated accept, uses stays 1 and memberCount is 2, anna and ben.
    preview = api.get("/api/invites/" + code, ben_.token);
    EXPECT_EQ(preview.json.at("invite").at("uses"), json::value(1));
    EXPECT_EQ(preview.json.at("memberCount"), json::value(2));

    // "%20" decodes to a blank code, which answers the same 404 and message as an unknown code.
    for (const char* unknown : {"/api/invites/ZZZZZZZZ", "/api/invites/%20"}) {
        Reply missing = api.get(unknown, ben_.token);
        EXPECT_EQ(missing.status, 404) << unknown;
        EXPECT_EQ(missing.error(), "Invite not found");
    }
    EXPECT_EQ(api.send("POST", "/api/invites/ZZZZZZZZ/accept", json::object{}, ben_.token).status,
              404);
}

// maxUses must be a positive whole number: zero, a negative, a string, a fraction, a bool and
// 5000000000, too large for 32 bits, are each expected to answer 400.
TEST_F(SocialContract, InviteLimitsAndBans) {
    auto api = http();
    std::string community = communityWith("Limited", {}, false);
    for (json::value bad : {json::value(0), json::value(-1), json::value("3"), json::value(1.5),
                            json::value(true), json::value(5000000000LL)}) {
        Reply reply = api.send("POST", "/api/communities/" + community + "/invites",
                               json::object{{"maxUses", bad}}, anna_.token);
        EXPECT_EQ(reply.status, 400) << json::serialize(bad);
    }

    // With maxUses 1, ben's accept uses the invite up; dora's later accept answers 410, and her
    // 403 on the community shows she was not let in.
    Reply once = api.send("POST", "/api/communities/" + community + "/invites",
                          json::object{{"maxUses", 1}}, anna_.token);
    ASSERT_EQ(once.status, 201) << once.body;
    EXPECT_EQ(once.json.at("maxUses"), json::value(1));
    std::string code = str(once.json.at("code"));
    EXPECT_EQ(
        api.send("POST", "/api/invites/" + code + "/accept", json::object{}, ben_.token).status,
        200);
    Reply usedUp =
        api.send("POST", "/api/invites/" + code + "/accept", json::object{}, dora_.token);
    EXPECT_EQ(usedUp.status, 410);
    EXPECT_FALSE(usedUp.error().empty());
    EXPECT_EQ(api.get("/api/communities/" + community, dora_.token).status, 403);

    // A fresh unlimited invite lets dora join. Once anna bans her, the same code answers 403, and
    // its uses stay at 1, so a refused accept counts nothing.
    std::string open = invite(community);
    ASSERT_EQ(
        api.send("POST", "/api/invites/" + open + "/accept", json::object{}, dora_.token).status,
        200);
    ASSERT_EQ(api.send("POST", "/api/communities/" + community + "/bans/" + dora_.id,
                       json::object{}, anna_.token)
                  .status,
              200);
    Reply banned =
        api.send("POST", "/api/invites/" + open + "/accept", json::object{}, dora_.token);
    EXPECT_EQ(banned.status, 403);
    EXPECT_FALSE(banned.error().empty());
    EXPECT_EQ(api.get("/api/invites/" + open, anna_.token).json.at("invite").at("uses"),
              json::value(1));
}

// HTML characters in a community's name and description must appear entity-escaped on the public
// invite page and never raw.
TEST_F(SocialContract, InvitePageShowsTheCommunityEscaped) {
    auto api = http();
    std::string community = str(api.send("POST", "/api/communities",
                                         json::object{{"name", "<b>&\"x</b>"},
                                                      {"description", "<script>alert(1)</script>"}},
                                         anna_.token)
                                    .json.at("community")
                                    .at("id"));
    std::string code = invite(community);

    // The browser page is fetched without a token.
    Reply page = api.get("/invite/" + code);
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("&lt;b&gt;&amp;&quot;x&lt;/b&gt;"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(page.body.find("<b>&"), std::string::npos);
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    EXPECT_NE(page.body.find("href=\"tavro://invite/" + code + "\""), std::string::npos);
    EXPECT_NE(page.body.find("1 member<"), std::string::npos);
    EXPECT_NE(page.body.find("Open Tavro"), std::string::npos);

    // An unknown code also answers an HTML page, with status 404.
    Reply missing = api.get("/invite/NOSUCH00");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.contentType, "text/html; charset=utf-8");
}

// Creates three public communities whose names contain "qx" and one private one, then runs
// searches as ben.
TEST_F(SocialContract, DiscoverySearchesPublicCommunitiesLiterally) {
    auto api = http();
    // Each helper call creates a community owned by anna and answers its id, so alpha can be
    // joined and inspected later.
    auto create = [&](const std::string& name, const std::string& description, bool isPublic) {
        Reply r = api.send(
            "POST", "/api/communities",
            json::object{{"name", name}, {"description", description}, {"isPublic", isPublic}},
            anna_.token);
        EXPECT_EQ(r.status, 201) << r.body;
        return str(r.json.at("community").at("id"));
    };
    std::string alpha = create("Qx Alpha", "first of three", true);
    create("qx beta", "100% pure", true);
    create("Qx_Gamma", "", true);
    create("Qx Hidden", "private", false);
    // ben joins alpha, raising its memberCount to 2.
    ASSERT_EQ(
        api.send("POST", "/api/communities/" + alpha + "/join", json::object{}, ben_.token).status,
        200);

    // Collects the names of the returned communities in reply order so whole lists can be
    // compared.
    auto names = [](const Reply& r) {
        std::vector<std::string> out;
        for (const auto& c : r.json.at("communities").as_array())
            out.push_back(str(c.at("name")));
        return out;
    };
    struct Case {
        const char* query;
        std::vector<std::string> names;
        int total;
    };
    // Matching ignores case and covers descriptions, since "PURE" finds "qx beta" by its
    // description. "%" and "_" match only themselves: "%25" decodes to "%" and finds only "100%
    // pure", and "x_" finds "Qx_Gamma" but not "Qx Alpha". page=1 with limit=2 skips two and
    // answers the third; limit=0 still answers one and limit=1000 all three. total counts every
    // match whatever the page. The private community never appears, though its description is
    // "private".
    const Case cases[] = {
        {"q=qx&page=0&limit=12", {"Qx Alpha", "qx beta", "Qx_Gamma"}, 3},
        {"q=QX+ALPHA&page=0&limit=12", {"Qx Alpha"}, 1},
        {"q=PURE", {"qx beta"}, 1},
        {"q=%25&page=0&limit=12", {"qx beta"}, 1},
        {"q=x_&page=0&limit=12", {"Qx_Gamma"}, 1},
        {"q=qx&page=1&limit=2", {"Qx_Gamma"}, 3},
        {"q=qx&page=0&limit=0", {"Qx Alpha"}, 3},
        {"q=qx&page=0&limit=1000", {"Qx Alpha", "qx beta", "Qx_Gamma"}, 3},
        {"q=private&page=0&limit=12", {}, 0},
    };
    for (const auto& c : cases) {
        Reply r = api.get(std::string("/api/discovery?") + c.query, ben_.token);
        ASSERT_EQ(r.status, 200) << c.query << ": " << r.body;
        EXPECT_EQ(names(r), c.names) << c.query;
        EXPECT_EQ(r.json.at("total"), json::value(c.total)) << c.query;
    }

    // One entry carries the description, a null iconUrl when none was set, memberCount 2 (anna and
    // ben) and channelCount 1, the single channel alpha was created with.
    Reply first = api.get("/api/discovery?q=alpha&page=0&limit=12", ben_.token);
    const auto& entry = first.json.at("communities").at(0).as_object();
    EXPECT_EQ(entry.at("id"), json::value(alpha));
    EXPECT_EQ(entry.at("description"), json::value("first of three"));
    EXPECT_TRUE(entry.at("iconUrl").is_null());
    EXPECT_EQ(entry.at("memberCount"), json::value(2));
    EXPECT_EQ(entry.at("channelCount"), json::value(1));

    // Negative, non-numeric, empty and out-of-range paging values answer 400; 99999999999 is
    // beyond 32 bits.
    for (const char* bad : {"page=-1", "page=x", "limit=ten", "page=", "page=99999999999"})
        EXPECT_EQ(api.get(std::string("/api/discovery?q=qx&") + bad, ben_.token).status, 400)
            << bad;
    // Discovery needs a token.
    EXPECT_EQ(api.get("/api/discovery?q=qx").status, 401);
}

} // namespace
} // namespace tavro::server::testing
