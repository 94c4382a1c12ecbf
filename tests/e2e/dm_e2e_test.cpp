// Direct messages against a real tavro-server: Maya in the program, Jonas
// with the client's stores. The conversation shows in both sidebars with its
// preview, messages go live both ways, and one sent while Maya's gateway was
// down shows after it re-connects.
#include "api_test_support.h"
#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/secrets/secret_store.h"
#include "net/time/qt_timer_source.h"
#include "server_process.h"
#include "state/workspace_store.h"
#include "store_client.h"
#include "test_account.h"
#include "ui/client.h"
#include "ui/shell/dm_sidebar_rows.h"
#include "ui/shell/shell_routes.h"
#include "ui_client.h"

#include <QTest>

using namespace tavro;
using net::testing::finished;

namespace {

// His sidebar's row for a peer: "kind|preview".
QString sidebarRow(const e2e::StoreClient& c, const QString& peerId) {
    for (const auto& row : ui::dmSidebarRows(c.store.dmConvs(), c.store.members(),
                                             c.account.user.id, c.store.presence()))
        if (row.userId == peerId) return row.kind + "|" + row.preview;
    return {};
}

} // namespace

class DmE2eTest : public QObject {
    Q_OBJECT
private slots:
    void two_users_talk_privately() {
        e2e::ServerProcess server;
        QVERIFY2(server.started(), qPrintable(server.errors()));
        QString failure;
        const auto maya = e2e::TestAccount::create(server, "maya", &failure);
        const auto jonasAccount = e2e::TestAccount::create(server, "jonas", &failure);
        QVERIFY2(!maya.user.id.isEmpty() && !jonasAccount.user.id.isEmpty(), qPrintable(failure));
        // They share a community, so each knows the other.
        net::MemorySecretStore secrets(maya.token);
        net::ApiClient mayaClient(server.origin(), secrets);
        const auto made =
            finished(net::ServiceApi(mayaClient).createCommunity("Ink Lab", {}, true, {}));
        const QString community =
            made.object().value("community").toObject().value("id").toString();
        e2e::StoreClient jonas(server, jonasAccount);
        QVERIFY(finished(jonas.store.joinCommunity(community)).ok);
        const QString jonasId = jonasAccount.user.id;

        try {
            e2e::UiClient ui(server, maya);
            ui.await("compose-input");
            // Maya starts the conversation from "All users".
            ui.click(ui.await("ctx-dm-btn")); // no conversation yet: stays
            ui.client().router.push(ui::dmLocation(jonasId));
            ui.awaitWith("dm-row", "active", true);
            ui.await("dm-start-name");
            ui.click(ui.await("compose-input"));
            for (const QChar c : QString("hello jonas"))
                QTest::keyClick(&ui.view(), c.toLatin1());
            QTest::keyClick(&ui.view(), Qt::Key_Return);
            ui.awaitWith("msg-content", "text", "hello jonas");
            QVERIFY(QTest::qWaitFor(
                [&] { return sidebarRow(jonas, maya.user.id) == "conversation|hello jonas"; },
                10000));
            ui.awaitWith("dm-preview", "text", "hello jonas");

            // Jonas answers: live, and in her sidebar's preview.
            QVERIFY(finished(jonas.store.sendDM(maya.user.id, "hi maya")).ok);
            ui.awaitWith("msg-content", "text", "hi maya");
            ui.awaitWith("dm-preview", "text", "hi maya");

            // Her gateway goes down; he writes; it comes back.
            ui.client().gateway.disconnect();
            QVERIFY(finished(jonas.store.sendDM(maya.user.id, "are you there?")).ok);
            QTest::qWait(200);
            ui.client().gateway.connect(maya.token);
            ui.awaitWith("msg-content", "text", "are you there?");
            QCOMPARE(ui.all("msg-content").size(), 3);
        } catch (const e2e::UiFailure& failure) {
            QFAIL(failure.what());
        }
    }
};

QTEST_MAIN(DmE2eTest)
#include "dm_e2e_test.moc"
