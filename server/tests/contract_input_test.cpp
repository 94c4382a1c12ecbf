// Bad input, history size and durability across restarts.
#include "support/accounts.h"

#include <gtest/gtest.h>

namespace tavro::server::testing {
namespace {
namespace json = boost::json;

// Each test builds its own World, a fresh server with one verified owner and one community, so a
// restart or a changed --history-limit does not reach other tests. `server` is declared before
// `api` because api is built from the running server's host and port.
struct World {
    explicit World(std::vector<std::string> args = {})
        : server(std::move(args))
        , api(server.host(), server.port()) {
        owner = verifiedAccount(api, server, "owner");
        json::object bundle = createCommunity(api, owner, "Input");
        community = str(bundle.at("community").at("id"));
        channel = str(bundle.at("channels").at(0).at("id"));
    }
    std::string messages() const { return "/api/channels/" + channel + "/messages"; }
    // The plain, unpaged channel request as the owner; it expects a bare JSON array.
    json::array history() { return api.get(messages(), owner.token).json.as_array(); }

    ServerProcess server;
    HttpClient api;
    Account owner;
    std::string community;
    std::string channel;
};

TEST(InputContract, BadInputAnswersAnErrorAndChangesNothing) {
    World w;
    // One accepted message lets the later checks show that no refused request changed it or added
    // a reaction to it.
    Reply kept =
        w.api.send("POST", w.messages(), json::object{{"content", "keep me"}}, w.owner.token);
    ASSERT_EQ(kept.status, 201);
    std::string keptId = str(kept.json.at("id"));
    std::string c = "/api/communities/" + w.community;
    struct Case {
        const char* why;
        const char* method;
        std::string target;
        std::string body;
        int status;
    };
    // Each case is sent through raw(), so malformed JSON, wrong types and a 2 MiB body reach the
    // server exactly as written. The cases cover 400 for invalid content and 413 for a body over
    // the size limit.
    const Case cases[] = {
        {"malformed JSON", "POST", w.messages(), R"({"content": "x)", 400},
        {"array instead of object", "POST", w.messages(), R"(["x"])", 400},
        {"missing content", "POST", w.messages(), R"({})", 400},
        {"content of the wrong type", "POST", w.messages(), R"({"content": 5})", 400},
        {"blank content", "POST", w.messages(), R"({"content": " \n\t "})", 400},
        {"content over 4000 characters", "POST", w.messages(),
         "{\"content\": \"" + std::string(4001, 'x') + "\"}", 400},
        {"reply to an unknown message", "POST", w.messages(),
         R"({"content": "x", "replyToId": "12345"})", 400},
        {"reply id of the wrong type", "POST", w.messages(),
         R"({"content": "x", "replyToId": 12345})", 400},
        {"body over the size limit", "POST", w.messages(),
         "{\"content\": \"" + std::string(2 * 1024 * 1024, 'x') + "\"}", 413},
        {"community flag of the wrong type", "PATCH", c, R"({"isPublic": "yes"})", 400},
        {"blank community name", "PATCH", c, R"({"name": "  "})", 400},
        {"register without a password", "POST", "/api/auth/register",
         R"({"username": "zed", "displayName": "Zed", "email": "zed@example.test"})", 400},
        {"login with a number as email", "POST", "/api/auth/login",
         R"({"email": 1, "password": "x"})", 400},
        {"white space as emoji", "POST", w.messages() + "/" + keptId + "/reactions/%20", "", 400},
    };
    // Every case uses the owner's token, so an authentication refusal cannot hide the check being
    // tested.
    for (const auto& k : cases) {
        Reply reply = w.api.raw(k.method, k.target, k.body, w.owner.token);
        EXPECT_EQ(reply.status, k.status) << k.why << ": " << reply.body.substr(0, 200);
        EXPECT_FALSE(reply.error().empty()) << k.why;
    }
    // After all the refusals, history still holds only "keep me" with no reactions, and the
    // community keeps its name and public flag.
    auto history = w.history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history.at(0).at("content"), json::value("keep me"));
    EXPECT_TRUE(history.at(0).at("reactions").as_array().empty());
    Reply community = w.api.get(c, w.owner.token);
    EXPECT_EQ(community.json.at("name"), json::value("Input"));
    EXPECT_EQ(community.json.at("isPublic"), json::value(true));
    // The register request without a password must not have created the account, so logging in
    // with its email answers 401.
    EXPECT_EQ(w.api
                  .send("POST", "/api/auth/login",
                        json::object{{"email", "zed@example.test"}, {"password", "x"}})
                  .status,
              401);

    // The limit counts characters, not bytes.
    std::string longest;
    // 4000 "é" are 4000 characters but 8000 UTF-8 bytes. Acceptance with 201 shows the 4000 limit
    // that refused 4001 x's counts characters.
    for (int i = 0; i < 4000; ++i)
        longest += "é";
    EXPECT_EQ(
        w.api.send("POST", w.messages(), json::object{{"content", longest}}, w.owner.token).status,
        201);
}

TEST(InputContract, HistoryHoldsTheLatestMessagesUpToTheLimitOldestFirst) {
    // A history limit of 3 with five posts: the plain request keeps only m3, m4 and m5, oldest
    // first.
    World w({"--history-limit", "3"});
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(w.api
                      .send("POST", w.messages(),
                            json::object{{"content", "m" + std::to_string(i)}}, w.owner.token)
                      .status,
                  201);
    auto history = w.history();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history.at(0).at("content"), json::value("m3"));
    EXPECT_EQ(history.at(2).at("content"), json::value("m5"));
}

// Each id is recorded only after a 201, so the test checks exactly the messages the server
// acknowledged.
TEST(InputContract, RestartKeepsEveryAcknowledgedMessage) {
    World w;
    std::vector<std::string> acknowledged;
    for (int i = 0; i < 25; ++i) {
        Reply reply =
            w.api.send("POST", w.messages(),
                       json::object{{"content", "durable " + std::to_string(i)}}, w.owner.token);
        ASSERT_EQ(reply.status, 201);
        acknowledged.push_back(str(reply.json.at("id")));
    }
    // stop() returns the process's exit status, and 0 is expected after the stop signal.
    EXPECT_EQ(w.server.stop(), 0) << "SIGTERM ends the server cleanly";
    w.server.start();
    // A fresh client is built from the host and port read after start().
    HttpClient api(w.server.host(), w.server.port());
    auto history = api.get(w.messages(), w.owner.token).json.as_array();
    // The same count and the same ids in posting order must come back after restart.
    ASSERT_EQ(history.size(), acknowledged.size());
    for (std::size_t i = 0; i < acknowledged.size(); ++i)
        EXPECT_EQ(history.at(i).at("id"), json::value(acknowledged[i]));
    // Sessions survive the restart too.
    EXPECT_EQ(api.get("/api/users/@me", w.owner.token).status, 200);
}

} // namespace
} // namespace tavro::server::testing
