// A voice join from a signed-in client against a real tavro-server and
// LiveKit's real client core. No media server can run here, so both ways
// this ends are failures: without a media server configured the token route
// answers 503 and the session shows the fixed text; with one configured but
// not listening, the token is issued and the core's own refusal shows.
// Neither hangs, and no VOICE_JOIN reaches the server.
#include "api_test_support.h"
#include "free_port.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/time/qt_timer_source.h"
#include "server_process.h"
#include "state/session_store.h"
#include "state/workspace_store.h"
#include "test_account.h"
#include "voice/frame_clock.h"
#include "voice/livekit/livekit_room.h"
#include "voice/voice_session.h"

#include <QTest>

using namespace tavro;

namespace {

// A signed-in client with a voice channel of its own community.
struct Client {
    // Members are built in the order they are declared, and later ones take earlier ones: api
    // needs secrets, session needs service, secrets and gateway.
    net::MemorySecretStore secrets;
    net::ApiClient api;
    net::ServiceApi service{api};
    net::QtTimerSource timers;
    net::GatewayClient gateway;
    state::SessionStore session{service, secrets, gateway};
    // Its user id comes from a lambda reading session, so it sees whatever user the session holds
    // at call time.
    state::WorkspaceStore workspace;
    net::GatewayClient::Unsubscribe unsubscribe;
    voice::livekit::LiveKitMediaClient core;
    voice::FrameClock frames;
    QList<net::GatewayMessage> sent; // what the session sent

    Client(const e2e::ServerProcess& server, const e2e::TestAccount& account)
        : secrets(account.token)
        , api(server.origin(), secrets)
        , gateway(server.gatewayUrl(), timers)
        , workspace(service, gateway, timers, [this] { return session.userId(); }) {
        // The session learns the user before the gateway connects, so the workspace can already
        // tell whose events arrive.
        session.updateUser(account.user);
        unsubscribe =
            gateway.on([this](const net::GatewayMessage& m) { workspace.handleWSEvent(m); });
        // The gateway connects only after the subscription, so the workspace handles every message
        // it brings.
        gateway.connect(account.token);
    }
    ~Client() {
        // The subscription is dropped before the disconnect, so the workspace gets no messages
        // while the client is torn down.
        unsubscribe();
        gateway.disconnect();
    }

    // Returns "" if the community or the channel cannot be made.
    QString voiceChannel() {
        auto created = net::testing::finished(workspace.createCommunity("Ink Lab", "", false));
        if (!created.ok) return {};
        const QString communityId = created.object().value("id").toString();
        auto channel = net::testing::finished(
            workspace.createChannel(communityId, "lounge", net::ChannelType::Voice));
        if (!channel.ok) return {};
        const QString id = channel.object().value("id").toString();
        (void)QTest::qWaitFor(
            [&] {
                return std::any_of(workspace.channels().cbegin(), workspace.channels().cend(),
                                   [&](const net::Channel& c) { return c.id == id; });
            },
            5000);
        return id;
    }
};

// Joins a fresh voice channel and reports how that ended: the session's error text when it ends in
// error, otherwise a short description of what happened instead.
QString joinError(Client& client, const QUrl& mediaOrigin) {
    const QString channelId = client.voiceChannel();
    if (channelId.isEmpty()) return QStringLiteral("no voice channel");
    // The media token is fetched through the client's API. Every gateway message the session sends
    // is recorded in sent before it goes out, which lets the tests prove nothing was sent.
    voice::VoiceServices::Parts parts{
        &client.core,
        &client.session,
        &client.workspace,
        [&](const QString& room, const QString& name) { return client.api.mediaToken(room, name); },
        [&](const net::GatewayMessage& m) {
            client.sent << m;
            client.gateway.send(m);
        },
        [](const QString&) {},
        mediaOrigin,
        &client.frames};
    voice::VoiceServices services(parts);
    voice::VoiceSession session;
    session.setServices(&services);
    session.setChannelId(channelId);
    session.join();
    // join must move the phase to "connecting" at once; otherwise the session never began.
    if (session.phase() != QStringLiteral("connecting")) return QStringLiteral("did not start");
    (void)QTest::qWaitFor([&] { return session.phase() != QStringLiteral("connecting"); }, 30000);
    if (session.phase() != QStringLiteral("error")) return "ended in " + session.phase();
    return session.errorText();
}

} // namespace

class VoiceJoinTest : public QObject {
    Q_OBJECT
private slots:
    void withoutMediaServerTheTokenRouteRefuses() {
        e2e::ServerProcess server;
        QVERIFY2(server.started(), qPrintable(server.errors()));
        QString failure;
        const auto account = e2e::TestAccount::create(server, "maya", &failure);
        QVERIFY2(!account.user.id.isEmpty(), qPrintable(failure));
        Client client(server, account);
        // QTest also fails the test if this expected warning is never logged, so it checks that
        // the error was reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Voice error: Token server"));
        // The server has no media settings here, so the failure comes from the token request
        // before this origin is ever used.
        QCOMPARE(joinError(client, QUrl(QStringLiteral("ws://127.0.0.1:1"))),
                 QStringLiteral("Token server unavailable — is it running on port 3001?"));
        // An empty sent means the session sent nothing over the gateway.
        QVERIFY(client.sent.isEmpty());
    }

    void withAMediaServerThatIsNotThereTheCoreRefuses() {
        // A free local port gives an address nothing listens on.
        const QString media =
            QStringLiteral("ws://127.0.0.1:%1").arg(net::testing::freeLocalPort());
        // The child inherits the environment when it starts, so the secret is set only around the
        // server's start and removed right after.
        qputenv("TAVRO_MEDIA_SECRET", "a-secret-for-this-test-only");
        e2e::ServerProcess server({"--media-url", media, "--media-key", "devkey"});
        qunsetenv("TAVRO_MEDIA_SECRET");
        QVERIFY2(server.started(), qPrintable(server.errors()));
        QString failure;
        const auto account = e2e::TestAccount::create(server, "jonas", &failure);
        QVERIFY2(!account.user.id.isEmpty(), qPrintable(failure));
        Client client(server, account);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Voice error: .*Connection refused"));
        // The client is given the same unreachable media address the server was configured with.
        const QString error = joinError(client, QUrl(media));
        QVERIFY2(error.contains(QStringLiteral("Connection refused")), qPrintable(error));
        // Even with a token issued, the failed connection must not lead to any gateway message.
        QVERIFY(client.sent.isEmpty());
    }
};

QTEST_MAIN(VoiceJoinTest)
#include "voice_join_test.moc"
