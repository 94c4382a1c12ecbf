#pragma once
#include "support/server_process.h"
#include "support/test_client.h"

#include <boost/json/object.hpp>
#include <memory>
#include <string>

namespace tavro::server::testing {

struct Account {
    std::string id;
    std::string token;
    std::string username;
    std::string email;
};

// Registers, verifies through the outbox mail and signs in.
Account verifiedAccount(const HttpClient& http, const ServerProcess& server,
                        const std::string& username);
// Creates a community and answers the bundle.
boost::json::object createCommunity(const HttpClient& http, const Account& owner,
                                    const std::string& name, bool isPublic = true);
std::string str(const boost::json::value& value); // a JSON string's text, "" otherwise
// A gateway socket identified as `who`, after its READY (stored in `ready`
// when given); a missing READY is reported as a test failure.
std::unique_ptr<GatewaySocket> connectIdentified(const ServerProcess& server, const Account& who,
                                                 boost::json::object* ready = nullptr);

} // namespace tavro::server::testing
