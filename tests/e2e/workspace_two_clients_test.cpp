// Two signed-in clients against a real tavro-server: what one does, the
// other's workspace store shows, through the gateway alone.
#include "api_test_support.h"
#include "net/api/api_call.h"
#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/secrets/secret_store.h"
#include "net/time/qt_timer_source.h"
#include "server_process.h"
#include "state/workspace_store.h"
#include "test_account.h"

#include <QTest>

#include <memory>

using namespace tavro;

namespace {


// One client as the application wires it, signed in as an account.
struct Client {
    net::MemorySecretStore secrets;
    net::ApiClient client;
    net::ServiceApi api{client};
    net::QtTimerSource timers;
    net::GatewayClient gateway;
    e2e::TestAccount account;
    state::WorkspaceStore store;
    net::GatewayClient::Unsubscribe unsubscribe;

    Client(const e2e::ServerProcess& server, e2e::TestAccount signedIn)
        : secrets(signedIn.token), client(server.origin(), secrets),
          gateway(server.gatewayUrl(), timers), account(std::move(signedIn)),
          store(api, gateway, timers, [this] { return account.user.id; }) {
        unsubscribe = gateway.on([this](const net::GatewayMessage& m) { store.handleWSEvent(m); });
        gateway.connect(account.token);
    }
    ~Client() {
        unsubscribe();
        gateway.disconnect();
    }
    const QList<net::Message>& history(const QString& channelId) const {
        static const QList<net::Message> none;
        const auto* list = store.messages(channelId);
        return list ? *list : none;
    }
};

} // namespace

class WorkspaceTwoClientsTest : public QObject {
    Q_OBJECT
private slots:
    void each_change_reaches_the_other_store() {
        e2e::ServerProcess server;
        QVERIFY2(server.started(), qPrintable(server.errors()));
        QString failure;
        auto maya = e2e::TestAccount::create(server, "maya", &failure);
        QVERIFY2(!maya.user.id.isEmpty(), qPrintable(failure));
        auto jonas = e2e::TestAccount::create(server, "jonas", &failure);
        QVERIFY2(!jonas.user.id.isEmpty(), qPrintable(failure));

        Client a(server, maya), b(server, jonas);
        QVERIFY(QTest::qWaitFor([&] { return a.gateway.state() == net::GatewayClient::State::Open &&
                                             b.gateway.state() == net::GatewayClient::State::Open; }, 10000));

        // Maya creates a public community; Jonas joins it.
        auto created = net::testing::finished(a.store.createCommunity("Ink Lab", "Sketches", true));
        QVERIFY2(created.ok, qPrintable(created.error));
        const QString communityId = created.object().value("id").toString();
        QCOMPARE(a.store.communities().size(), 1);
        QVERIFY(!a.store.channels().isEmpty());
        const QString channelId = a.store.channels().first().id;
        auto joined = net::testing::finished(b.store.joinCommunity(communityId));
        QVERIFY2(joined.ok, qPrintable(joined.error));
        QCOMPARE(b.store.communities().first().name, QString("Ink Lab"));
        // Maya's store hears of the new member.
        QVERIFY(QTest::qWaitFor([&] {
            return std::any_of(a.store.members().cbegin(), a.store.members().cend(),
                               [&](const auto& m) { return m.userId == jonas.user.id; });
        }, 5000));

        QVERIFY(net::testing::finished(a.store.loadMessages(channelId)).ok);
        QVERIFY(net::testing::finished(b.store.loadMessages(channelId)).ok);
        QCOMPARE(b.history(channelId).size(), 0);

        // Send: both stores get it, the sender's from the event too.
        QVERIFY(net::testing::finished(a.store.sendMessage(channelId, "  first sketch  ")).ok);
        QVERIFY(QTest::qWaitFor([&] { return b.history(channelId).size() == 1 && a.history(channelId).size() == 1; }, 5000));
        const net::Message sent = b.history(channelId).first();
        QCOMPARE(sent.content, QString("first sketch"));
        QCOMPARE(sent.authorId, maya.user.id);

        // Reply from Jonas carries the answered message.
        QVERIFY(net::testing::finished(b.store.sendMessage(channelId, "nice", sent.id)).ok);
        QVERIFY(QTest::qWaitFor([&] { return a.history(channelId).size() == 2; }, 5000));
        QVERIFY(a.history(channelId).last().replyTo.has_value());
        QCOMPARE(a.history(channelId).last().replyTo->content, QString("first sketch"));

        // Edit.
        QVERIFY(net::testing::finished(a.api.editMessage(channelId, sent.id, "first sketch, v2")).ok);
        QVERIFY(QTest::qWaitFor([&] { return b.history(channelId).first().content == "first sketch, v2"; }, 5000));
        QVERIFY(b.history(channelId).first().isEdited());

        // React and take it back.
        QVERIFY(net::testing::finished(a.api.addReaction(channelId, sent.id, "👍")).ok);
        QVERIFY(QTest::qWaitFor([&] { return !b.history(channelId).first().reactions.isEmpty(); }, 5000));
        QCOMPARE(b.history(channelId).first().reactions.first().emoji, QString("👍"));
        QCOMPARE(b.history(channelId).first().reactions.first().userIds, QStringList{maya.user.id});
        QVERIFY(net::testing::finished(a.api.removeReaction(channelId, sent.id, "👍")).ok);
        QVERIFY(QTest::qWaitFor([&] { return b.history(channelId).first().reactions.isEmpty(); }, 5000));

        // Typing shows on the other side only.
        a.store.sendTyping(channelId);
        QVERIFY(QTest::qWaitFor([&] { return b.store.typingUsers(channelId) == QStringList{maya.user.id}; }, 5000));
        QVERIFY(a.store.typingUsers(channelId).isEmpty());

        // Delete.
        QVERIFY(net::testing::finished(a.api.deleteMessage(channelId, sent.id)).ok);
        QVERIFY(QTest::qWaitFor([&] { return b.history(channelId).size() == 1; }, 5000));
        QCOMPARE(b.history(channelId).first().content, QString("nice"));
        QVERIFY(QTest::qWaitFor([&] { return a.history(channelId).size() == 1; }, 5000));

        // Presence: Jonas leaves; Maya's store sees him offline.
        b.gateway.disconnect();
        QVERIFY(QTest::qWaitFor([&] {
            return a.store.presence().value(jonas.user.id) == net::PresenceStatus::Offline;
        }, 5000));
    }
};

QTEST_GUILESS_MAIN(WorkspaceTwoClientsTest)
#include "workspace_two_clients_test.moc"
