// seed-demo fills a data folder that the server then serves.
#include "support/accounts.h"

#include <gtest/gtest.h>

namespace tavro::server::testing {
namespace {
namespace json = boost::json;

// Runs the seed command twice while the server is down, then signs in with the printed credentials
// and checks the seeded workspace over HTTP and the gateway.
TEST(SeedDemo, CreatesALivingWorkspaceOnceAndPrintsTheCredentials) {
    ServerProcess server;
    // The server is stopped so both seed runs work on its data folder alone; it is started again
    // only after they finish.
    server.stop();
    std::string printed = runServerCommand(server, "seed-demo");
    EXPECT_NE(printed.find("demo@tavro.local"), std::string::npos) << printed;
    EXPECT_NE(printed.find("tavro-demo"), std::string::npos) << printed;
    // A second run must detect the existing workspace and report "already exists" instead of
    // seeding it again.
    EXPECT_NE(runServerCommand(server, "seed-demo").find("already exists"), std::string::npos);
    server.start();

    HttpClient api(server.host(), server.port());
    Reply login = api.send("POST", "/api/auth/login",
                           json::object{{"email", "demo@tavro.local"}, {"password", "tavro-demo"}});
    ASSERT_EQ(login.status, 200) << login.body;
    Account demo{str(login.json.at("user").at("id")), str(login.json.at("token")), "demo", ""};

    GatewaySocket socket(server.host(), server.port());
    socket.send("IDENTIFY", {{"token", demo.token}});
    auto ready = socket.waitFor("READY");
    ASSERT_TRUE(ready.has_value());
    // Exactly one community shows the second run added nothing.
    ASSERT_EQ(ready->at("communities").as_array().size(), 1u);
    EXPECT_EQ(ready->at("communities").at(0).at("ownerId"), json::value(demo.id));
    EXPECT_GE(ready->at("categories").as_array().size(), 2u);
    EXPECT_EQ(ready->at("members").as_array().size(), 2u);
    std::string firstText;
    int voice = 0;
    for (const auto& channel : ready->at("channels").as_array()) {
        // Adding the bool result counts voice channels as 0 or 1 each, and firstText keeps only
        // the first text channel in READY order.
        voice += channel.at("type") == json::value("voice");
        if (firstText.empty() && channel.at("type") == json::value("text"))
            firstText = str(channel.at("id"));
    }
    EXPECT_GE(voice, 1);
    Reply history = api.get("/api/channels/" + firstText + "/messages", demo.token);
    ASSERT_EQ(history.status, 200);
    EXPECT_GE(history.json.as_array().size(), 3u);
}

} // namespace
} // namespace tavro::server::testing
