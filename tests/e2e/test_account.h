#pragma once

#include "net/api/api_client.h"
#include "net/records/user.h"
#include "net/secrets/secret_store.h"

#include <QString>
#include <memory>

namespace tavro::e2e {

class ServerProcess;

// A verified, signed-in account made through the client's own requests:
// register, verify with the link from the server's outbox, sign in.
struct TestAccount {
    net::User user;
    QString email;
    QString password;
    QString token;

    // Empty user id when any step failed; `failure` then says which.
    static TestAccount create(const ServerProcess& server, const QString& username,
                              QString* failure = nullptr);
};

} // namespace tavro::e2e
