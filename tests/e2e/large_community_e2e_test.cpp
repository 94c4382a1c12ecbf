// A large community against a real tavro-server: READY holds counts and the
// user only; watching the member list fills it from the server's pages, and
// joins and presence follow while watched.
#include "api_test_support.h"
#include "net/api/api_call.h"
#include "seeded_members.h"
#include "server_process.h"
#include "store_client.h"

#include <QTest>

using namespace tavro;

namespace {

// Returns copies of the store's members that belong to communityId.
QList<net::Member> membersOf(const state::WorkspaceStore& store, const QString& communityId) {
    QList<net::Member> out;
    for (const auto& m : store.members())
        if (m.communityId == communityId) out.append(m);
    return out;
}

} // namespace

class LargeCommunityE2eTest : public QObject {
    Q_OBJECT
private slots:
    void a_large_community_fills_while_watched_and_follows_joins() {
        e2e::ServerProcess server;
        QVERIFY2(server.started(), qPrintable(server.errors()));
        QString failure;
        const auto olga = e2e::TestAccount::create(server, "olga", &failure);
        QVERIFY2(!olga.user.id.isEmpty(), qPrintable(failure));
        const auto jonas = e2e::TestAccount::create(server, "jonas", &failure);
        QVERIFY2(!jonas.user.id.isEmpty(), qPrintable(failure));

        // Olga's community with 300 more members than the client's threshold
        // of 250 lets through whole, made before anyone identifies.
        net::MemorySecretStore secrets(olga.token);
        net::ApiClient client(server.origin(), secrets);
        net::ServiceApi api(client);
        const auto made =
            net::testing::finished(api.createCommunity("Crowd", QString(), true, QString()));
        QVERIFY2(made.ok, qPrintable(made.error));
        const QString crowd = made.object().value("community").toObject().value("id").toString();
        // Including Olga herself, the community ends up with seeded + 1 members.
        const int seeded = net::GatewayClient::largeThreshold + 50;
        const QString seeding = e2e::seedMembers(server, crowd, "crowd", seeded);
        QVERIFY2(seeding.isEmpty(), qPrintable(seeding));

        // Olga's store connects only after seeding, so its READY must report the full count while
        // it holds only her own member entry.
        e2e::StoreClient viewer(server, olga);
        auto& store = viewer.store;
        QVERIFY(QTest::qWaitFor([&] { return !store.communities().isEmpty(); }, 10000));
        QCOMPARE(store.communities().first().memberCount, qint64(seeded + 1));
        QVERIFY(store.communities().first().large);
        QVERIFY(!store.holdsAllMembers(crowd));
        QCOMPARE(membersOf(store, crowd).size(), qsizetype(1));
        QCOMPARE(membersOf(store, crowd).first().user.username, QString("olga"));

        // Watching starts the paged fetch. holdsAllMembers turns true once every page has arrived.
        store.watchMembers(crowd);
        QVERIFY(QTest::qWaitFor([&] { return store.holdsAllMembers(crowd); }, 10000));
        const auto everyone = membersOf(store, crowd);
        QCOMPARE(everyone.size(), qsizetype(seeded + 1));
        QSet<QString> ids;
        // Every member must have a display name. The set of ids must be as large as the list,
        // which proves there are no duplicates.
        for (const auto& m : everyone) {
            QVERIFY2(!m.user.displayName.isEmpty(), qPrintable(m.userId));
            ids.insert(m.userId);
        }
        QCOMPARE(ids.size(), everyone.size());

        // Jonas joins and comes online: both reach the watching client.
        e2e::StoreClient joiner(server, jonas);
        // Jonas's gateway opens before he joins, so his presence can reach the watching store as
        // Online.
        QVERIFY(joiner.awaitOpen());
        const auto joined = net::testing::finished(joiner.store.joinCommunity(crowd));
        QVERIFY2(joined.ok, qPrintable(joined.error));
        // The join adds a member live while the list is watched: seeded + 2 in all.
        QVERIFY(
            QTest::qWaitFor([&] { return membersOf(store, crowd).size() == seeded + 2; }, 10000));
        QVERIFY(QTest::qWaitFor(
            [&] { return store.presence().value(jonas.user.id) == net::PresenceStatus::Online; },
            10000));

        // After unwatching, the store is no longer subscribed and no longer claims to hold the
        // whole list.
        store.unwatchMembers(crowd);
        QVERIFY(!store.subscribedToMembers(crowd));
        QVERIFY(!store.holdsAllMembers(crowd));
    }
};

QTEST_GUILESS_MAIN(LargeCommunityE2eTest)
#include "large_community_e2e_test.moc"
