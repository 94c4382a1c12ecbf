#include "support/accounts.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tavro::server::testing {
namespace json = boost::json;

std::string str(const json::value& value) {
    return value.is_string() ? std::string(value.as_string()) : "";
}

std::unique_ptr<GatewaySocket> connectIdentified(const ServerProcess& server, const Account& who,
                                                 json::object* ready) {
    auto socket = std::make_unique<GatewaySocket>(server.host(), server.port());
    socket->send("IDENTIFY", {{"token", who.token}});
    auto d = socket->waitFor("READY");
    EXPECT_TRUE(d.has_value()) << "no READY for " << who.username;
    if (ready && d) *ready = *d;
    return socket;
}

Account verifiedAccount(const HttpClient& http, const ServerProcess& server,
                        const std::string& username) {
    Account account{"", "", username, username + "@example.test"};
    Reply reg = http.send("POST", "/api/auth/register",
                          json::object{{"username", username},
                                       {"displayName", username + " Display"},
                                       {"email", account.email},
                                       {"password", "secret-" + username}});
    if (reg.status != 201) throw std::runtime_error("register failed: " + reg.body);
    std::string token = verificationTokenFromOutbox(server.outboxDir(), account.email);
    Reply verify = http.get("/api/auth/verify-email?token=" + token);
    if (verify.status != 200) throw std::runtime_error("verify failed: " + verify.body);
    Reply login =
        http.send("POST", "/api/auth/login",
                  json::object{{"email", account.email}, {"password", "secret-" + username}});
    if (login.status != 200) throw std::runtime_error("login failed: " + login.body);
    account.token = str(login.json.at("token"));
    account.id = str(login.json.at("user").at("id"));
    return account;
}

json::object createCommunity(const HttpClient& http, const Account& owner, const std::string& name,
                             bool isPublic) {
    Reply reply = http.send(
        "POST", "/api/communities",
        json::object{
            {"name", name}, {"description", ""}, {"isPublic", isPublic}, {"iconUrl", nullptr}},
        owner.token);
    if (reply.status != 201) throw std::runtime_error("create community failed: " + reply.body);
    return reply.json.as_object();
}

} // namespace tavro::server::testing
