#pragma once
#include "support/server_process.h"
#include "support/test_client.h"

#include <boost/json/object.hpp>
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

} // namespace tavro::server::testing
