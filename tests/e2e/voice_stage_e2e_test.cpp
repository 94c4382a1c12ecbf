// The voice stage in the program's window against a real tavro-server and
// LiveKit's real client core: the sidebar's "Join voice" opens the channel
// and its stage joins by itself. No media server can run here, so both
// ways this ends are failures, stated on the join screen: without media
// settings the server refuses the token; with a media server that is not
// there the core cannot connect. Neither leaves a spinner turning.
// One client per process: ctest runs each function on its own.
#include "api_test_support.h"
#include "free_port.h"
#include "net/api/service_api.h"
#include "server_process.h"
#include "test_account.h"
#include "ui/client.h"
#include "ui/shell/shell_routes.h"
#include "ui_client.h"

#include <QDir>
#include <QTest>

using namespace tavro;

namespace {

// An account with Ink Lab (and its "general") and the voice channel
// "lounge", made through the API as another client of the account would.
struct Lounge {
    e2e::TestAccount account;
    QString community, channel;
    QString failure; // what went wrong, if anything

    Lounge(const e2e::ServerProcess& server, const QString& username) {
        account = e2e::TestAccount::create(server, username, &failure);
        if (account.user.id.isEmpty()) return;
        net::MemorySecretStore secrets(account.token);
        net::ApiClient client(server.origin(), secrets);
        net::ServiceApi api(client);
        const auto made = net::testing::finished(api.createCommunity("Ink Lab", {}, true, {}));
        community = made.object().value("community").toObject().value("id").toString();
        const auto lounge = net::testing::finished(
            api.createChannel(community, "lounge", net::ChannelType::Voice, {}));
        channel = lounge.object().value("id").toString();
        if (channel.isEmpty()) failure = "no voice channel: " + made.error + lounge.error;
    }
    bool ready() const { return !channel.isEmpty(); }
};

// Joins from the sidebar and returns the join screen's error banner.
QQuickItem* joinFromTheSidebar(const e2e::UiClient& ui, const Lounge& lounge) {
    ui.awaitWith("ch-row", "name", "general");
    ui.click(ui.awaitWith("join-voice-btn", "channelName", "lounge"));
    ui.awaitLocation(ui::channelLocation(lounge.community, lounge.channel));
    ui.await("voice-view");
    return ui.await("voice-join-error", 30000);
}

// With TAVRO_SCREENSHOTS naming a folder, the window is saved there.
void screenshot(const e2e::UiClient& ui, const QString& name) {
    const QString folder = qEnvironmentVariable("TAVRO_SCREENSHOTS");
    if (!folder.isEmpty()) ui.view().grabWindow().save(QDir(folder).filePath(name + ".png"));
}

} // namespace

class VoiceStageE2eTest : public QObject {
    Q_OBJECT
private slots:
    void withoutMediaSettingsTheTokenIsRefused() {
        e2e::ServerProcess server;
        QVERIFY2(server.started(), qPrintable(server.errors()));
        const Lounge lounge(server, "maya");
        QVERIFY2(lounge.ready(), qPrintable(lounge.failure));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Voice error: Token server"));
        try {
            e2e::UiClient ui(server, lounge.account);
            QQuickItem* error = joinFromTheSidebar(ui, lounge);
            QCOMPARE(error->property("text").toString(),
                     QString("⚠️ Token server unavailable — is it running on port 3001?"));
            QCOMPARE(ui.await("voice-join-hint")->property("text").toString(),
                     QString("Make sure token server (3001) and LiveKit (7880) are running."));
            QVERIFY(ui.all("voice-connecting").isEmpty());
            QVERIFY(ui.await("voice-join-btn")->isEnabled());
            screenshot(ui, "voice-stage-token-refused");
        } catch (const e2e::UiFailure& failure) {
            QFAIL(failure.what());
        }
    }

    void withAMediaServerThatIsNotThereTheJoinFails() {
        const QUrl media(QStringLiteral("ws://127.0.0.1:%1").arg(net::testing::freeLocalPort()));
        qputenv("TAVRO_MEDIA_SECRET", "a-secret-for-this-test-only");
        e2e::ServerProcess server({"--media-url", media.toString(), "--media-key", "devkey"});
        qunsetenv("TAVRO_MEDIA_SECRET");
        QVERIFY2(server.started(), qPrintable(server.errors()));
        const Lounge lounge(server, "jonas");
        QVERIFY2(lounge.ready(), qPrintable(lounge.failure));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Voice error: "));
        try {
            e2e::UiClient ui(server, lounge.account, {1280, 800}, media);
            QQuickItem* error = joinFromTheSidebar(ui, lounge);
            // The core's own words for the refusal.
            const QString text = error->property("text").toString();
            QVERIFY2(text.startsWith("⚠️ ") && text.contains("Connection refused"),
                     qPrintable(text));
            QVERIFY(ui.all("voice-connecting").isEmpty());
            screenshot(ui, "voice-stage-media-unreachable");
        } catch (const e2e::UiFailure& failure) {
            QFAIL(failure.what());
        }
    }
};

QTEST_MAIN(VoiceStageE2eTest)
#include "voice_stage_e2e_test.moc"
