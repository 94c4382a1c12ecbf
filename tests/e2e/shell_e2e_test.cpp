// The application shell against a real tavro-server: the signed-in user
// lands on the first text channel, moves between communities and channels,
// and sees a channel that another client made.
#include "api_test_support.h"
#include "net/api/api_call.h"
#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/records/community.h"
#include "net/secrets/secret_store.h"
#include "server_process.h"
#include "test_account.h"
#include "ui/client.h"
#include "ui/shell/shell_routes.h"
#include "ui_client.h"

#include <QTest>

using namespace tavro;

// One end-to-end scenario: a second client sets up the data through the API, then the window is
// checked and driven.
class ShellE2eTest : public QObject {
    Q_OBJECT
private slots:
    void moves_between_communities_and_channels() {
        e2e::ServerProcess server;
        QVERIFY2(server.started(), qPrintable(server.errors()));
        QString failure;
        const auto maya = e2e::TestAccount::create(server, "maya", &failure);
        QVERIFY2(!maya.user.id.isEmpty(), qPrintable(failure));

        // Maya's other client: two communities, the second with a second channel.
        net::MemorySecretStore secrets(maya.token);
        // A client separate from the window's, signed in with the same token, so its changes reach
        // the UI only through the server.
        net::ApiClient client(server.origin(), secrets);
        net::ServiceApi api(client);
        auto create = [&](const QString& name) {
            const auto made =
                net::testing::finished(api.createCommunity(name, QString(), true, QString()));
            // The id sits under "community" in the response; an empty string means creation
            // failed, which the check below catches.
            return made.object().value("community").toObject().value("id").toString();
        };
        const QString inkLab = create("Ink Lab");
        const QString synths = create("Retro Synths");
        QVERIFY(!inkLab.isEmpty() && !synths.isEmpty());
        const auto patches = net::testing::finished(
            api.createChannel(synths, "patches", net::ChannelType::Text, QString()));
        QVERIFY2(patches.ok, qPrintable(patches.error));

        // UiClient's helpers throw UiFailure when an item never shows; the catch turns that into a
        // test failure.
        try {
            e2e::UiClient ui(server, maya);
            // Home opens the first text channel of the first community.
            QVERIFY(QTest::qWaitFor(
                [&] { return ui.client().router.path().startsWith("/channels/"); }, 15000));
            const QString first = ui.client().router.location();
            // With an empty channel id, channelLocation serves as a prefix, and the router has
            // filled in the channel after it.
            QVERIFY2(first.startsWith(ui::channelLocation(inkLab, {})), qPrintable(first));
            QCOMPARE(ui.awaitWith("ch-row", "active", true)->property("name").toString(),
                     QString("general"));
            QVERIFY(
                ui.awaitWith("ctx-community-btn", "tip", "Ink Lab")->property("active").toBool());

            // Switching community lands on that community's general channel, not on patches.
            ui.click(ui.awaitWith("ctx-community-btn", "tip", "Retro Synths"));
            QVERIFY(QTest::qWaitFor([&] {
                return ui.client().router.location().startsWith(ui::channelLocation(synths, {}));
            }));
            QCOMPARE(ui.awaitWith("ch-row", "active", true)->property("name").toString(),
                     QString("general"));
            ui.click(ui.awaitWith("ch-row", "name", "patches"));
            // The location must equal exactly the one built from the id that the create call
            // returned.
            ui.awaitLocation(ui::channelLocation(synths, patches.object().value("id").toString()));
            QCOMPARE(ui.awaitWith("ch-row", "active", true)->property("name").toString(),
                     QString("patches"));

            // A channel made elsewhere shows up through the gateway.
            const auto zines = net::testing::finished(
                api.createChannel(synths, "zines", net::ChannelType::Voice, QString()));
            QVERIFY2(zines.ok, qPrintable(zines.error));
            ui.awaitWith("ch-row", "name", "zines");
            // As a voice channel, its row carries a join button rather than plain text.
            QCOMPARE(
                ui.awaitWith("join-voice-btn", "channelName", "zines")->property("text").toString(),
                QString("Join voice"));
        } catch (const e2e::UiFailure& failure) {
            QFAIL(failure.what());
        }
    }
};

QTEST_MAIN(ShellE2eTest)
#include "shell_e2e_test.moc"
