/*
 * Seeds a community with many members by writing straight into the server's store rather than
 * through its API. It parses the community id, opens the same database and data folder the running
 * server uses, and inserts each user and membership inside one transaction. Any failed step throws
 * out of that transaction, and the message comes back as the returned text.
 */
#include "seeded_members.h"

#include "server_process.h"
#include "store/store.h"
#include "util/clock.h"
#include "util/ids.h"

namespace tavro::e2e {

QString seedMembers(const ServerProcess& server, const QString& communityId, const QString& prefix,
                    int count) {
    const auto community = server::parseId(communityId.toStdString());
    if (!community) return QStringLiteral("not a community id: ") + communityId;
    try {
        auto store =
            server::openStore(server.databaseUrl().toStdString(), server.dataDir().toStdString());
        server::IdGenerator ids(1); // the server numbers as node 0
        const std::int64_t now = server::nowMillis();
        store->inTransaction([&] {
            for (int i = 0; i < count; ++i) {
                server::UserRecord user;
                user.id = ids.next();
                user.username = prefix.toStdString() + std::to_string(i);
                user.displayName = user.username + " Display";
                user.email = user.username + "@example.test";
                user.emailVerified = true;
                user.createdAt = now;
                // No password: nobody signs in as these.
                if (store->createUser(user, "!") != server::CreateUserResult::Created)
                    throw std::runtime_error("cannot add user " + user.username);
                // Each membership gets the join time now + i, so with count 3 the times are now,
                // now+1 and now+2, and the members keep their seeding order.
                if (!store->addMember({*community, user.id, {}, std::nullopt, now + i}))
                    throw std::runtime_error("cannot add member " + user.username);
            }
        });
    } catch (const std::exception& e) {
        // Both the failures thrown above and any exception from opening the store end here, so
        // callers get the error text instead of an exception.
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace tavro::e2e
