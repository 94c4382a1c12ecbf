// The session store against a scripted service and a gateway server, both on
// 127.0.0.1; the credential store is a stand-in that loads when told.
#include "gateway_test_server.h"
#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/gateway/gateway_message.h"
#include "net/secrets/secret_store.h"
#include "net/time/manual_timer_source.h"
#include "scripted_http_server.h"
#include "state/session_store.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tavro;
using namespace tavro::net::testing;
using namespace std::chrono_literals;
using State = net::GatewayClient::State;

// Polls the condition while the event loop runs and fails the test if it is still false after 5000
// ms. The lambda captures by reference, so the condition is evaluated again on every poll, and
// bool() lets pointers and optionals serve as conditions.
#define WAIT_FOR(condition) QVERIFY(QTest::qWaitFor([&] { return bool(condition); }, 5000))

namespace {

// The user record the scripted service sends back: the restore tests use it as the whole body of
// GET /api/users/@me, and the sign-in test nests it under "user" next to a token.
const QByteArray mayaJson =
    R"({"id":"u1","username":"maya","displayName":"Maya Lin","avatarUrl":null,"status":"online"})";

// A credential store that answers its first read only when the test says, as
// the OS credential store answers some time after start. It remembers what
// was last written to it.
class LateSecretStore final : public net::SecretStore {
public:
    // Hands the text to finishLoading in the SecretStore base, which is when a pending
    // restoreSession may go on; the tests pass {} when no token is stored.
    void load(const QString& stored) { finishLoading(stored); }
    // Together with writes, records every persist call, so a test can tell an untouched token
    // (writes 0) from a removed one (writes 1, persisted empty).
    QString persisted;
    int writes = 0;

protected:
    // The base class calls this to write the token; a removed token reaches it as an empty string,
    // as the restore-failure test checks.
    void persist(const QString& token) override {
        persisted = token;
        ++writes;
    }
};

// Members are built in declaration order. That way service and secrets exist before api takes
// service.origin() and secrets, and session is built last from the three it depends on.
struct Rig {
    ScriptedHttpServer service;
    GatewayTestServer gatewayServer;
    net::ManualTimerSource timers;
    LateSecretStore secrets;
    net::ApiClient api{service.origin(), secrets};
    net::ServiceApi serviceApi{api};
    // The gateway starts with an empty URL because the test server's port is known only after
    // listen(), in the constructor body below.
    net::GatewayClient gateway{QUrl(), timers};
    state::SessionStore session{serviceApi, secrets, gateway};

    Rig() {
        gatewayServer.listen();
        gateway.setUrl(gatewayServer.url());
    }
    // The IDENTIFY token of the gateway's first socket, once it has arrived.
    QString identifiedWith() const {
        // Looks only at the first frame of the first socket. An unparsable frame or another op
        // gives an empty string, so a WAIT_FOR on this keeps polling.
        const QStringList frames = gatewayServer.framesOf(0);
        if (frames.isEmpty()) return {};
        const auto message = net::GatewayMessage::fromFrame(frames.first());
        return message && message->op == QLatin1String("IDENTIFY")
                   ? message->d.value(QLatin1String("token")).toString()
                   : QString();
    }
};

} // namespace

class SessionStoreTest : public QObject {
    Q_OBJECT
private slots:
    // restoreSession runs before the store has loaded, and 50 ms of event loop pass with no
    // result. After load({}), restoreFinished(false) is already counted with no further waiting,
    // and no request was sent.
    void restore_waits_for_the_credential_store_and_sends_nothing_without_a_token() {
        Rig rig;
        QSignalSpy finished(&rig.session, &state::SessionStore::restoreFinished);
        rig.session.restoreSession();
        QTest::qWait(50);
        QCOMPARE(finished.count(), 0); // not decided before the store has answered

        rig.secrets.load({});
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toBool(), false);
        QTest::qWait(50);
        QVERIFY(rig.service.requests().isEmpty());
        QVERIFY(!rig.session.signedIn());
        QCOMPARE(rig.gateway.state(), State::Idle);
    }

    // The lambda records the gateway state at the moment userChanged fires, which proves the
    // gateway was already Connecting when the user was set.
    void restore_with_an_accepted_token_connects_the_gateway_before_signing_in() {
        Rig rig;
        rig.service.answer(ScriptedReply{200, mayaJson});
        QSignalSpy finished(&rig.session, &state::SessionStore::restoreFinished);
        State gatewayWhenUserSet = State::Idle;
        connect(&rig.session, &state::SessionStore::userChanged, this,
                [&] { gatewayWhenUserSet = rig.gateway.state(); });

        rig.session.restoreSession();
        rig.secrets.load(QStringLiteral("stored-token"));
        WAIT_FOR(finished.count() == 1);

        QCOMPARE(finished.first().first().toBool(), true);
        const SeenRequest request = rig.service.lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/api/users/@me"));
        QCOMPARE(request.header("authorization"), QByteArray("Bearer stored-token"));
        QCOMPARE(rig.session.userId(), QStringLiteral("u1"));
        QCOMPARE(rig.session.user()->displayName, QStringLiteral("Maya Lin"));
        QCOMPARE(rig.session.token(), QStringLiteral("stored-token"));
        QCOMPARE(gatewayWhenUserSet, State::Connecting);
        WAIT_FOR(rig.identifiedWith() == QLatin1String("stored-token"));
        QCOMPARE(rig.secrets.writes, 0); // the stored token stays as it was
    }

    // Each row makes the restore fail a different way: a 401, a refused connection, a 200 that is
    // not JSON, and a 200 whose JSON has no user id.
    void restore_failure_removes_the_stored_token_data() {
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("token rejected")
            << false << 401 << QByteArray(R"({"error":"Unauthorized"})");
        QTest::newRow("server down") << true << 0 << QByteArray();
        QTest::newRow("answer not JSON") << false << 200 << QByteArray("<html>busy</html>");
        QTest::newRow("answer names nobody") << false << 200 << QByteArray("{}");
    }
    void restore_failure_removes_the_stored_token() {
        QFETCH(bool, serverDown);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Rig rig;
        // The server-down row points the client at an origin that refuses connections, so the
        // scripted reply is never served.
        if (serverDown) rig.api.setServiceOrigin(ScriptedHttpServer::refusingOrigin());
        rig.service.answer(ScriptedReply{status, body});
        QSignalSpy finished(&rig.session, &state::SessionStore::restoreFinished);
        QSignalSpy userChanged(&rig.session, &state::SessionStore::userChanged);

        // Here the store has loaded before restoreSession is called, so the token check starts at
        // once. The failure must remove the token with exactly one write, and must not emit
        // userChanged.
        rig.secrets.load(QStringLiteral("stale-token"));
        rig.session.restoreSession();
        WAIT_FOR(finished.count() == 1);

        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!rig.secrets.hasToken());
        QCOMPARE(rig.secrets.writes, 1);
        QCOMPARE(rig.secrets.persisted, QString());
        QVERIFY(!rig.session.signedIn());
        QCOMPARE(userChanged.count(), 0);
        QCOMPARE(rig.gateway.state(), State::Idle);
    }

    // A token set while the restore is still in flight must outlive that restore's 401. Both the
    // store and the last write end with the newer token.
    void a_sign_in_during_the_restore_is_not_undone_by_its_failure() {
        Rig rig;
        rig.service.answer(ScriptedReply{401, R"({"error":"Unauthorized"})"});
        QSignalSpy finished(&rig.session, &state::SessionStore::restoreFinished);
        rig.secrets.load(QStringLiteral("stale-token"));
        rig.session.restoreSession();
        rig.secrets.setToken(QStringLiteral("fresh-token")); // as a sign-in stores it
        WAIT_FOR(finished.count() == 1);

        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(rig.secrets.token(), QStringLiteral("fresh-token"));
        QCOMPARE(rig.secrets.persisted, QStringLiteral("fresh-token"));
    }

    void sign_in_stores_the_token_and_connects() {
        Rig rig;
        rig.secrets.load({});
        rig.service.answer(ScriptedReply{200, R"({"token":"new-token","user":)" + mayaJson + "}"});
        QSignalSpy loading(&rig.session, &state::SessionStore::loadingChanged);

        // Leading and trailing spaces stay in the request body, and loadingChanged fires exactly
        // twice: on once when the request goes out, off once when the answer arrives. No token is
        // stored, so the request has no authorization header.
        rig.session.login(QStringLiteral(" maya@example.com"), QStringLiteral("secret "));
        QVERIFY(rig.session.loading());
        WAIT_FOR(rig.session.signedIn());

        QVERIFY(!rig.session.loading());
        QCOMPARE(loading.count(), 2);
        const SeenRequest request = rig.service.lastRequest();
        QCOMPARE(request.target, QByteArray("/api/auth/login"));
        QVERIFY(!request.hasHeader("authorization"));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body.value("email").toString(), QStringLiteral(" maya@example.com")); // as typed
        QCOMPARE(body.value("password").toString(), QStringLiteral("secret "));
        QCOMPARE(rig.secrets.persisted, QStringLiteral("new-token"));
        QCOMPARE(rig.session.token(), QStringLiteral("new-token"));
        QCOMPARE(rig.session.userId(), QStringLiteral("u1"));
        QCOMPARE(rig.session.error(), QString());
        WAIT_FOR(rig.identifiedWith() == QLatin1String("new-token"));
    }

    // The expected error text comes from the body's "error" field. With no such field it is "HTTP
    // " plus the status, and a 200 without a token gets the no-session message.
    void failed_sign_in_sets_the_error_and_touches_nothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong password")
            << 401 << QByteArray(R"({"error":"Invalid email or password"})")
            << QStringLiteral("Invalid email or password");
        QTest::newRow("unverified")
            << 403 << QByteArray(R"({"error":"Please verify your email to sign in."})")
            << QStringLiteral("Please verify your email to sign in.");
        QTest::newRow("no error field") << 500 << QByteArray("{}") << QStringLiteral("HTTP 500");
        QTest::newRow("success without a session")
            << 200 << QByteArray(R"({"user":{"id":"u1"}})")
            << QStringLiteral("The server's answer did not contain a session.");
    }
    void failed_sign_in_sets_the_error_and_touches_nothing() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        Rig rig;
        rig.secrets.load({});
        rig.service.answer(ScriptedReply{status, body});

        rig.session.login(QStringLiteral("maya@example.com"), QStringLiteral("wrong"));
        WAIT_FOR(!rig.session.loading());

        QCOMPARE(rig.session.error(), error);
        QVERIFY(!rig.session.signedIn());
        // A failed sign-in never writes the credential store and leaves the gateway Idle.
        QCOMPARE(rig.secrets.writes, 0);
        QCOMPARE(rig.gateway.state(), State::Idle);

        rig.session.clearError();
        QCOMPARE(rig.session.error(), QString());
    }

    void sign_out_removes_the_token_and_stops_reconnecting() {
        Rig rig;
        rig.service.answer(ScriptedReply{200, mayaJson});
        rig.secrets.load(QStringLiteral("stored-token"));
        rig.session.restoreSession();
        WAIT_FOR(rig.session.signedIn());
        WAIT_FOR(rig.gatewayServer.connectionCount() == 1 && rig.gateway.state() == State::Open);

        // Waits for the gateway to be Open first, so logout has a live socket to close.
        rig.session.logout();

        QVERIFY(!rig.session.signedIn());
        QCOMPARE(rig.session.token(), QString());
        QVERIFY(!rig.secrets.hasToken());
        QCOMPARE(rig.secrets.persisted, QString());
        WAIT_FOR(!rig.gatewayServer.isOpen(0));
        // Advancing virtual time by 120 s would fire any pending reconnect timer. One connection
        // and the Closed state afterwards show that none was scheduled.
        rig.timers.advance(120s);
        QTest::qWait(50);
        QCOMPARE(rig.gatewayServer.connectionCount(), 1);
        QCOMPARE(rig.gateway.state(), State::Closed);
    }

    void update_user_takes_a_record_from_views() {
        Rig rig;
        rig.service.answer(ScriptedReply{200, mayaJson});
        rig.secrets.load(QStringLiteral("stored-token"));
        rig.session.restoreSession();
        WAIT_FOR(rig.session.signedIn());
        QSignalSpy userChanged(&rig.session, &state::SessionStore::userChanged);

        // The QVariantMap form of updateUser accepts a record without avatarUrl or status, and
        // emits userChanged exactly once.
        rig.session.updateUser(
            QVariantMap{{"id", "u1"}, {"username", "maya"}, {"displayName", "Maya L."}});

        QCOMPARE(userChanged.count(), 1);
        QCOMPARE(rig.session.user()->displayName, QStringLiteral("Maya L."));
        QCOMPARE(rig.session.userValue().value<net::User>().displayName, QStringLiteral("Maya L."));
    }
};

// The .moc include is needed because the Q_OBJECT test class is defined in this .cpp file.
QTEST_GUILESS_MAIN(SessionStoreTest)
#include "session_store_test.moc"
