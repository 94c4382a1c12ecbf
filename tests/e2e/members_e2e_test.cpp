// The member list against a real tavro-server: the owner reports a member
// (the report reaches the server's listing) and kicks them; the owner's
// list and the member's own client both follow.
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
#include "ui/client.h"
#include "ui_client.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace tavro;

namespace {

// The member's client, without a window: its workspace store on the gateway.
struct MemberClient {
    // Members are built in declaration order: secrets before client, client before api, timers
    // before gateway, and userId before store, whose lambda reads it.
    net::MemorySecretStore secrets;
    net::ApiClient client;
    net::ServiceApi api{client};
    net::QtTimerSource timers;
    net::GatewayClient gateway;
    QString userId;
    state::WorkspaceStore store;
    net::GatewayClient::Unsubscribe unsubscribe;

    MemberClient(const e2e::ServerProcess& server, const e2e::TestAccount& account)
        : secrets(account.token)
        , client(server.origin(), secrets)
        , gateway(server.gatewayUrl(), timers)
        , userId(account.user.id)
        , store(api, gateway, timers, [this] { return userId; }) {
        // Feeds every gateway message to the store. The destructor unsubscribes before
        // disconnecting, while the store is still alive.
        unsubscribe = gateway.on([this](const net::GatewayMessage& m) { store.handleWSEvent(m); });
        gateway.connect(account.token);
    }
    ~MemberClient() {
        unsubscribe();
        gateway.disconnect();
    }
    // True while the store still lists a community with this id.
    bool knows(const QString& communityId) const {
        return std::any_of(store.communities().cbegin(), store.communities().cend(),
                           [&](const auto& c) { return c.id == communityId; });
    }
};

// Returns the displayed member-row names, in the order ui.all returns them.
QStringList rowNames(const e2e::UiClient& ui) {
    QStringList names;
    for (QQuickItem* row : ui.all("member-row"))
        names << row->property("name").toString();
    return names;
}

} // namespace

class MembersE2eTest : public QObject {
    Q_OBJECT
private slots:
    void owner_reports_and_kicks_a_member() {
        e2e::ServerProcess server;
        QVERIFY2(server.started(), qPrintable(server.errors()));
        QString failure;
        const auto maya = e2e::TestAccount::create(server, "maya", &failure);
        QVERIFY2(!maya.user.id.isEmpty(), qPrintable(failure));
        const auto jonas = e2e::TestAccount::create(server, "jonas", &failure);
        QVERIFY2(!jonas.user.id.isEmpty(), qPrintable(failure));

        // Maya's community, which Jonas joins from his client.
        net::MemorySecretStore secrets(maya.token);
        net::ApiClient client(server.origin(), secrets);
        net::ServiceApi api(client);
        const auto made =
            net::testing::finished(api.createCommunity("Ink Lab", QString(), true, QString()));
        QVERIFY2(made.ok, qPrintable(made.error));
        const QString inkLab = made.object().value("community").toObject().value("id").toString();
        // The member's gateway must be open before he joins, so that later removal events reach
        // his store.
        MemberClient member(server, jonas);
        QVERIFY(QTest::qWaitFor(
            [&] { return member.gateway.state() == net::GatewayClient::State::Open; }, 10000));
        const auto joined = net::testing::finished(member.store.joinCommunity(inkLab));
        QVERIFY2(joined.ok, qPrintable(joined.error));
        QVERIFY(member.knows(inkLab));
        // The spy starts after the join, so it counts only the removal caused by the kick.
        QSignalSpy removed(&member.store, &state::WorkspaceStore::removedFromCommunity);

        try {
            e2e::UiClient ui(server, maya);
            // The result of this wait is not checked. The awaits that follow fail on their own if
            // the channel view never appears.
            QTest::qWaitFor([&] { return ui.client().router.path().startsWith("/channels/"); },
                            15000);
            QQuickItem* row = ui.awaitWith("member-row", "name", "JONAS");
            // Only the owner's row carries the crown badge.
            QCOMPARE(ui.awaitWith("member-row", "name", "MAYA")->property("badge").toString(),
                     QString("👑"));

            // Report Jonas.
            ui.click(row, Qt::RightButton);
            ui.awaitStill("member-menu");
            ui.click(ui.awaitWith("member-menu-item", "text", "Report user"));
            ui.awaitStill("report-submit");
            ui.click(ui.awaitWith("report-reason", "text", "Spam or scam"));
            ui.click(ui.await("report-submit"));
            ui.await("report-done-title");
            ui.click(ui.await("report-close"));

            // Kick him, after the question.
            ui.click(ui.awaitWith("member-row", "name", "JONAS"), Qt::RightButton);
            ui.awaitStill("member-menu");
            ui.click(ui.awaitWith("member-menu-item", "text", "Kick from server"));
            // The kick waits for this confirmation, and nothing happens until confirm-ok is
            // clicked.
            QCOMPARE(ui.awaitStill("confirm-text")->property("text").toString(),
                     QString("Kick this member from the community?"));
            ui.click(ui.await("confirm-ok"));
            // The owner's list must shrink to MAYA alone. On failure, the names still shown are
            // printed.
            QVERIFY2(QTest::qWaitFor([&] { return rowNames(ui) == QStringList{"MAYA"}; }, 10000),
                     qPrintable(rowNames(ui).join(',')));
        } catch (const e2e::UiFailure& failure) {
            QFAIL(failure.what());
        }

        // Jonas's client drops the community it was removed from.
        QVERIFY(QTest::qWaitFor([&] { return !member.knows(inkLab); }, 10000));
        QCOMPARE(removed.count(), 1);
        QVERIFY(std::none_of(member.store.channels().cbegin(), member.store.channels().cend(),
                             [&](const auto& c) { return c.communityId == inkLab; }));

        // The report is in the operators' listing.
        QProcess reports;
        // Runs the server binary's reports command against the test server's data folder. The
        // listing must name the reason and both usernames.
        reports.start(TAVRO_SERVER_BINARY, {"reports", "--data", server.dataDir()});
        QVERIFY(reports.waitForFinished(15000));
        const QString listing = QString::fromUtf8(reports.readAllStandardOutput());
        QVERIFY2(listing.contains("Spam or scam") && listing.contains("@maya") &&
                     listing.contains("@jonas"),
                 qPrintable(listing + reports.readAllStandardError()));
    }
};

// The member-list steps drive a real window, so this needs a GUI application.
QTEST_MAIN(MembersE2eTest)
#include "members_e2e_test.moc"
