// Older history page by page (`before`, `limit`) for channels and direct
// conversations over real HTTP.
#include "support/accounts.h"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace tavro::server::testing {
namespace {
namespace json = boost::json;

// With 250 channel messages, a default of 50 and pages of 100, the walk back below gets pages of
// 100, 100 and 50 and then an empty one, so a full page, a short page and the end all occur.
constexpr int kChannelMessages = 250;
// Seven direct messages fit in one default page, so the plain request must return all of them.
constexpr int kDmMessages = 7;
// Passed to the server as --history-limit, and later used as the expected size of both the plain
// request and a `before`-only page.
constexpr int kHistoryLimit = 50;

class HistoryContract : public ::testing::Test {
protected:
    // Runs once for the whole suite, and every test reads the ids it records. channelIds_ and
    // dmIds_ are kept oldest first because the tests compare pages against slices of them, so no
    // test may post more messages into that channel or conversation.
    static void SetUpTestSuite() {
        server_ = new ServerProcess({"--history-limit", std::to_string(kHistoryLimit)});
        HttpClient api = http();
        owner_ = verifiedAccount(api, *server_, "owner");
        ben_ = verifiedAccount(api, *server_, "ben");
        cleo_ = verifiedAccount(api, *server_, "cleo");
        outsider_ = verifiedAccount(api, *server_, "outsider");
        json::object bundle = createCommunity(api, owner_, "Long");
        std::string community = str(bundle.at("community").at("id"));
        channel_ = str(bundle.at("channels").at(0).at("id"));
        // Ben and Cleo join the owner's community. The later case for an unopened conversation
        // with Cleo can then only be refused because of its page (400), not because the two share
        // no community (403).
        for (const auto* who : {&ben_, &cleo_})
            ASSERT_EQ(api.send("POST", "/api/communities/" + community + "/join", json::object{},
                               who->token)
                          .status,
                      200);
        // Posting in sequence makes index i in channelIds_ the message with content "m" + i.
        for (int i = 0; i < kChannelMessages; ++i)
            channelIds_.push_back(post(messages(), "m" + std::to_string(i)));
        // A second community owned by the same owner yields a message the owner can read that lies
        // in another channel, for the "before of another channel" case.
        std::string elsewhere =
            str(createCommunity(api, owner_, "Elsewhere").at("channels").at(0).at("id"));
        elsewhereId_ = post("/api/channels/" + elsewhere + "/messages", "elsewhere");
        // The owner posts each direct message to Ben, so the conversation is reachable both as
        // /api/dms/<ben> for the owner and as /api/dms/<owner> for Ben.
        for (int i = 0; i < kDmMessages; ++i)
            dmIds_.push_back(post("/api/dms/" + ben_.id, "d" + std::to_string(i)));
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static HttpClient http() { return HttpClient(server_->host(), server_->port()); }
    static std::string messages() { return "/api/channels/" + channel_ + "/messages"; }
    // Posts as the owner and returns the new message's id; any status other than 201 is recorded
    // as a non-fatal failure.
    static std::string post(const std::string& target, const std::string& text) {
        Reply reply = http().send("POST", target, json::object{{"content", text}}, owner_.token);
        EXPECT_EQ(reply.status, 201) << reply.body;
        return str(reply.json.at("id"));
    }
    // Keeps the order the server answered in, so comparisons also check ordering.
    static std::vector<std::string> ids(const json::value& list) {
        std::vector<std::string> out;
        for (const auto& m : list.as_array())
            out.push_back(str(m.at("id")));
        return out;
    }
    // The ids of one answer, or a test failure when it is refused.
    static std::vector<std::string> page(const std::string& target) {
        // Every page is requested with the owner's token; tests that need another reader call
        // http() directly.
        Reply reply = http().get(target, owner_.token);
        EXPECT_EQ(reply.status, 200) << target << ": " << reply.body;
        if (reply.status != 200) return {};
        // The channel route answers a bare array, while the direct-conversation route answers an
        // object whose "messages" holds the array, so one helper serves both.
        return ids(reply.json.is_array() ? reply.json : reply.json.at("messages"));
    }
    // Returns the final n ids, oldest first; n must not exceed all.size(). For example,
    // last(dmIds_, 3) gives dmIds_[4], dmIds_[5] and dmIds_[6].
    static std::vector<std::string> last(const std::vector<std::string>& all, std::size_t n) {
        return {all.end() - static_cast<std::ptrdiff_t>(n), all.end()};
    }

    // Static state shared by every test in the suite, written only in SetUpTestSuite and freed in
    // TearDownTestSuite.
    static ServerProcess* server_;
    static Account owner_, ben_, cleo_, outsider_;
    static std::string channel_, elsewhereId_;
    static std::vector<std::string> channelIds_, dmIds_;
};
ServerProcess* HistoryContract::server_ = nullptr;
Account HistoryContract::owner_, HistoryContract::ben_, HistoryContract::cleo_,
    HistoryContract::outsider_;
std::string HistoryContract::channel_, HistoryContract::elsewhereId_;
std::vector<std::string> HistoryContract::channelIds_, HistoryContract::dmIds_;

TEST_F(HistoryContract, PagesWalkBackThroughTheWholeChannelOnce) {
    ASSERT_EQ(channelIds_.size(), static_cast<std::size_t>(kChannelMessages));
    // The plain request answers as before: the latest --history-limit.
    EXPECT_EQ(page(messages()), last(channelIds_, kHistoryLimit));
    // An explicit limit below the default shrinks the latest page to 30.
    EXPECT_EQ(page(messages() + "?limit=30"), last(channelIds_, 30));
    // `before` alone pages by the same default size.
    auto older = page(messages() + "?before=" + channelIds_[200]);
    // channelIds_[200] is excluded, and the 50 ids before it are indices 150 to 199.
    EXPECT_EQ(older,
              std::vector<std::string>(channelIds_.begin() + 150, channelIds_.begin() + 200));

    // The first page holds indices 150–249. Each later request asks for up to 100 ids before the
    // oldest one collected so far: 50–149, then the 50 left at 0–49, then nothing. The cap of ten
    // requests ends the loop even if empty pages never come.
    std::vector<std::string> walked = page(messages() + "?limit=100");
    std::vector<std::size_t> sizes = {walked.size()};
    while (!walked.empty() && sizes.size() < 10) {
        auto previous = page(messages() + "?limit=100&before=" + walked.front());
        sizes.push_back(previous.size());
        if (previous.empty()) break;
        // Prepending each older page keeps walked oldest first, so at the end it can be compared
        // with channelIds_ as a whole.
        walked.insert(walked.begin(), previous.begin(), previous.end());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50, 0}));
    EXPECT_EQ(walked, channelIds_) << "every message once, in order, no gaps";

    // The answer keeps its shape: whole messages with their content.
    Reply one = http().get(messages() + "?before=" + channelIds_[1] + "&limit=1", owner_.token);
    // Only m0 lies before channelIds_[1], so a limit of 1 returns exactly that message with its
    // content.
    ASSERT_EQ(one.json.as_array().size(), 1u);
    EXPECT_EQ(one.json.at(0).at("content"), json::value("m0"));
}

TEST_F(HistoryContract, DirectConversationPagesKeepTheirLatestMessage) {
    std::string target = "/api/dms/" + ben_.id;
    // All seven messages are under the default limit of 50, so the plain request returns the whole
    // conversation.
    EXPECT_EQ(page(target), dmIds_);
    EXPECT_EQ(page(target + "?limit=3"), last(dmIds_, 3));
    // Ben reads the same conversation under the owner's id.
    Reply older =
        http().get("/api/dms/" + owner_.id + "?before=" + dmIds_[4] + "&limit=3", ben_.token);
    // Ids before dmIds_[4] with a limit of 3 are indices 1, 2 and 3, in the same oldest-first
    // order as channels.
    ASSERT_EQ(older.status, 200) << older.body;
    EXPECT_EQ(ids(older.json.at("messages")),
              std::vector<std::string>(dmIds_.begin() + 1, dmIds_.begin() + 4));
    EXPECT_EQ(older.json.at("conv").at("lastMessage").at("id"), json::value(dmIds_.back()))
        << "an older page does not change what the conversation shows as its last message";
    // Nothing is older than the first message, so the answer is an empty page with status 200, not
    // an error.
    EXPECT_TRUE(page(target + "?before=" + dmIds_[0]).empty());
}

TEST_F(HistoryContract, BadPagesAnswer400AndAccessChecksStay) {
    const std::string dm = "/api/dms/" + ben_.id;
    // A null `who` sends an empty token, which is the unauthenticated case.
    struct Case {
        const char* why;
        std::string target;
        const Account* who;
        int status;
    };
    // The outsider cases return 403 even with limit=0, and the unknown channel returns 404 despite
    // a valid limit. Membership and existence are therefore settled before the page parameters are
    // checked.
    const Case cases[] = {
        {"limit 0", messages() + "?limit=0", &owner_, 400},
        {"limit over 100", messages() + "?limit=101", &owner_, 400},
        {"negative limit", messages() + "?limit=-5", &owner_, 400},
        {"limit not a number", messages() + "?limit=ten", &owner_, 400},
        {"limit a fraction", messages() + "?limit=2.5", &owner_, 400},
        {"limit empty", messages() + "?limit=", &owner_, 400},
        {"limit beyond int", messages() + "?limit=99999999999", &owner_, 400},
        {"limit badly encoded", messages() + "?limit=%zz", &owner_, 400},
        {"before not an id", messages() + "?before=abc", &owner_, 400},
        {"before empty", messages() + "?before=", &owner_, 400},
        {"before zero", messages() + "?before=0", &owner_, 400},
        {"before badly encoded", messages() + "?before=%4", &owner_, 400},
        {"before unknown", messages() + "?before=123456789", &owner_, 400},
        {"before of another channel", messages() + "?before=" + elsewhereId_, &owner_, 400},
        {"before a direct message", messages() + "?before=" + dmIds_[3], &owner_, 400},
        {"dm limit over 100", dm + "?limit=101", &owner_, 400},
        {"dm before a channel message", dm + "?before=" + channelIds_[3], &owner_, 400},
        {"dm before unknown", dm + "?before=123456789", &owner_, 400},
        {"dm before of a conversation yet to open", "/api/dms/" + cleo_.id + "?before=" + dmIds_[3],
         &owner_, 400},
        {"not a member, valid page", messages() + "?before=" + channelIds_[9] + "&limit=5",
         &outsider_, 403},
        {"not a member, bad page", messages() + "?limit=0", &outsider_, 403},
        {"no shared community, bad page", "/api/dms/" + owner_.id + "?limit=0", &outsider_, 403},
        {"unknown channel", "/api/channels/999999/messages?limit=5", &owner_, 404},
        {"no token", messages() + "?limit=5", nullptr, 401},
    };
    // Each refusal must carry a non-empty error text as well as the expected status.
    for (const auto& c : cases) {
        Reply reply = http().get(c.target, c.who ? c.who->token : "");
        EXPECT_EQ(reply.status, c.status) << c.why << ": " << reply.body;
        EXPECT_FALSE(reply.error().empty()) << c.why;
    }
    // The refused page opened no conversation with cleo.
    json::object ready;
    // Identifying Cleo returns her READY. An empty dmConvs shows that the refused `before` on
    // /api/dms/<cleo> did not create a conversation as a side effect.
    auto socket = connectIdentified(*server_, cleo_, &ready);
    EXPECT_TRUE(ready.at("dmConvs").as_array().empty()) << json::serialize(ready.at("dmConvs"));
    // Names the route does not know are ignored.
    EXPECT_EQ(page(messages() + "?limit=2&after=" + channelIds_[0]), last(channelIds_, 2));
}

} // namespace
} // namespace tavro::server::testing
