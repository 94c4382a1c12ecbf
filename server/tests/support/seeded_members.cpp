/*
 * Creates many ready-to-use member accounts by stopping the server, opening its store directly,
 * writing users, sessions and memberships inside one inTransaction call, and then starting the
 * server again. The store opens on the server's own database: the value after --database when one
 * is given, otherwise an empty name together with the data folder. The store lives in an inner
 * block, so it is released before start() runs.
 */
#include "support/seeded_members.h"

#include "auth/tokens.h"
#include "store/store.h"
#include "util/clock.h"
#include "util/ids.h"

#include <stdexcept>

namespace tavro::server::testing {

std::vector<Account> seedMembers(ServerProcess& server, const std::string& communityId,
                                 const std::string& prefix, int count) {
    // The id is checked before the server is stopped, so a bad community id leaves the server
    // running.
    auto community = parseId(communityId);
    if (!community) throw std::invalid_argument("not a community id: " + communityId);
    server.stop();
    std::vector<Account> accounts;
    {
        std::vector<std::string> database = server.databaseArgs();
        auto store = openStore(database.empty() ? "" : database.back(), server.dataDir());
        IdGenerator ids(1); // the server numbers as node 0
        std::int64_t now = nowMillis();
        // A runtime_error thrown in this lambda leaves seedMembers without a catch, so
        // server.start() is not reached and the server stays stopped.
        store->inTransaction([&] {
            for (int i = 0; i < count; ++i) {
                UserRecord user;
                user.id = ids.next();
                user.username = prefix + std::to_string(i);
                user.displayName = user.username + " Display";
                user.email = user.username + "@example.test";
                user.emailVerified = true;
                user.createdAt = now;
                // No password: these accounts only ever use their session.
                if (store->createUser(user, "!") != CreateUserResult::Created)
                    throw std::runtime_error("cannot seed " + user.username);
                // The test gets the plain token, and the store keeps only its hash, so the token
                // works as the account's bearer credential.
                std::string token = randomToken();
                store->createSession(tokenHash(token), user.id, now);
                // The last field, now + i, differs for each member and grows in seeding order.
                if (!store->addMember({*community, user.id, {}, std::nullopt, now + i}))
                    throw std::runtime_error("cannot add " + user.username);
                accounts.push_back({idToString(user.id), token, user.username, user.email});
            }
        });
    }
    // The restarted process picks a new port, so callers must read port() again afterwards.
    server.start();
    return accounts;
}

} // namespace tavro::server::testing
