// The top-level view's logic with the real session store and router against
// a scripted service and a gateway server on 127.0.0.1.
#include "gateway_test_server.h"
#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/secrets/secret_store.h"
#include "net/time/manual_timer_source.h"
#include "scripted_http_server.h"
#include "state/session_store.h"
#include "ui/root_view_model.h"
#include "ui/router.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavro;
using namespace tavro::net::testing;
using View = ui::TopLevel::View;

// Polls the condition while processing events for up to five seconds and fails the slot if it
// never becomes true.
#define WAIT_FOR(condition) QVERIFY(QTest::qWaitFor([&] { return bool(condition); }, 5000))

namespace {

// The user body the scripted service answers with for a restore, and the "user" inside a login
// reply; its id "u1" is what the alerts listener records.
const QByteArray mayaJson = R"({"id":"u1","username":"maya","displayName":"Maya Lin"})";

// The members are built in declaration order, and each initialiser uses the ones above it: the
// service and secrets feed the API client, the session store takes the service API, secrets and
// gateway, and the view model comes last. Destruction runs in reverse, so the view model is
// destroyed before everything it listens to.
struct Rig {
    // An empty storedToken leaves the secret store without a token, which the first slot expects
    // to send no request to the service; start is the router's first location.
    explicit Rig(const QString& storedToken, const QString& start = QStringLiteral("/"))
        : secrets(storedToken)
        , router(start) {
        // The gateway client is built with an empty URL, so it is pointed at the test server only
        // after the server is listening.
        gatewayServer.listen();
        gateway.setUrl(gatewayServer.url());
    }

    ScriptedHttpServer service;
    GatewayTestServer gatewayServer;
    net::ManualTimerSource timers;
    net::MemorySecretStore secrets;
    net::ApiClient api{service.origin(), secrets};
    net::ServiceApi serviceApi{api};
    net::GatewayClient gateway{QUrl(), timers};
    state::SessionStore session{serviceApi, secrets, gateway};
    ui::Router router;
    // What the listener handed on, in order: "alerts:<op>:<user id>", "events:<op>".
    QStringList delivered;
    // Each listener appends one string per message, the alerts one with the signed-in user's id or
    // "-" when there is none, so `delivered` shows both what arrived and in which order.
    ui::RootViewModel root{
        session, router, gateway,
        [this](const net::GatewayMessage& m, const std::optional<net::User>& user) {
            delivered
                << QStringLiteral("alerts:%1:%2").arg(m.op, user ? user->id : QStringLiteral("-"));
        },
        [this](const net::GatewayMessage& m) { delivered << QStringLiteral("events:") + m.op; }};
};

} // namespace

class RootViewTest : public QObject {
    Q_OBJECT
private slots:
    // With no stored token the view model starts on Loading with restoring set, then after start()
    // lands on Auth by a replace and never calls the service.
    void without_a_session_the_loading_screen_gives_way_to_sign_in() {
        Rig rig({});
        QCOMPARE(rig.root.view(), View::Loading);
        QVERIFY(rig.root.restoring());

        rig.root.start();

        WAIT_FOR(!rig.root.restoring());
        QCOMPARE(rig.root.view(), View::Auth);
        QCOMPARE(rig.router.location(), QStringLiteral("/auth"));
        QVERIFY(!rig.router.canGoBack()); // replaced, not pushed
        QVERIFY(rig.service.requests().isEmpty());
    }

    // Verification, invite and sign-in locations show their own view straight after start(), while
    // the restore is still running; a channel location waits on Loading.
    void verification_and_sign_in_show_without_waiting_for_the_restore_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<View>("view");
        QTest::newRow("verify") << "/verify-email?token=abc" << View::VerifyEmail;
        QTest::newRow("invite") << "/invite/AbC123" << View::Invite;
        QTest::newRow("auth") << "/auth" << View::Auth;
        QTest::newRow("channel") << "/channels/c1/ch1" << View::Loading;
    }
    void verification_and_sign_in_show_without_waiting_for_the_restore() {
        QFETCH(QString, start);
        QFETCH(View, view);
        Rig rig(QStringLiteral("stored"), start);
        // The answer is queued, but the checks run before the event loop can deliver it, so
        // restoring is still true when the view is compared.
        rig.service.answer(ScriptedReply{200, mayaJson});
        rig.root.start();
        QVERIFY(rig.root.restoring());
        QCOMPARE(rig.root.view(), view);
    }

    // A restore with the stored token leads to Shell at "/", and the gateway client connects and
    // sends one frame. A READY from the server then reaches the alerts listener with user u1
    // before the events listener.
    void restore_connects_and_messages_go_to_alerts_then_events() {
        Rig rig(QStringLiteral("stored"));
        rig.service.answer(ScriptedReply{200, mayaJson});
        rig.root.start();
        WAIT_FOR(!rig.root.restoring());
        QCOMPARE(rig.root.view(), View::Shell);
        QCOMPARE(rig.router.location(), QStringLiteral("/"));

        // The server sends only after the client's first frame has arrived, so the READY goes out
        // on an open connection.
        WAIT_FOR(rig.gatewayServer.connectionCount() == 1 &&
                 rig.gatewayServer.framesOf(0).size() == 1);
        rig.gatewayServer.send(0, R"({"op":"READY","d":{}})");
        WAIT_FOR(rig.delivered.size() == 2);
        QCOMPARE(rig.delivered, (QStringList{"alerts:READY:u1", "events:READY"}));

        // Signed out, the window goes to sign-in without a history entry.
        rig.session.logout();
        QCOMPARE(rig.root.view(), View::Auth);
        QCOMPARE(rig.router.location(), QStringLiteral("/auth"));
        QVERIFY(!rig.router.canGoBack());
    }

    // A login made at "/auth" replaces that entry with "/", so Back cannot return to sign-in.
    void signing_in_at_auth_replaces_it_with_the_start() {
        Rig rig({}, QStringLiteral("/auth"));
        rig.root.start();
        WAIT_FOR(!rig.root.restoring());
        QCOMPARE(rig.root.view(), View::Auth);

        // The reply body is {"token":"t","user":…} with mayaJson as the user.
        rig.service.answer(ScriptedReply{200, R"({"token":"t","user":)" + mayaJson + "}"});
        rig.session.login(QStringLiteral("maya@example.com"), QStringLiteral("hunter22"));
        WAIT_FOR(rig.session.signedIn());

        QCOMPARE(rig.root.view(), View::Shell);
        QCOMPARE(rig.router.location(), QStringLiteral("/"));
        QVERIFY(!rig.router.canGoBack());
        // Opening "/auth" again while signed in lands on "/" at once.
        rig.router.push(QStringLiteral("/auth"));
        QCOMPARE(rig.router.location(), QStringLiteral("/"));
    }

    // Destroying the view model has to detach its listeners. The gateway connects only after the
    // reset, and a READY sent then must reach neither lambda.
    void the_listener_goes_with_the_view() {
        Rig rig({});
        auto root = std::make_unique<ui::RootViewModel>(
            rig.session, rig.router, rig.gateway,
            [&](const net::GatewayMessage&, const std::optional<net::User>&) {
                rig.delivered << "gone";
            },
            [&](const net::GatewayMessage&) { rig.delivered << "gone"; });
        root->start();
        root.reset();
        rig.gateway.connect(QStringLiteral("t"));
        WAIT_FOR(rig.gatewayServer.connectionCount() == 1 &&
                 rig.gatewayServer.framesOf(0).size() == 1);
        rig.gatewayServer.send(0, R"({"op":"READY","d":{}})");
        // A fixed wait, because the check is that nothing arrives; 100 ms gives a delivery the
        // chance to happen.
        QTest::qWait(100);
        QVERIFY(!rig.delivered.contains("gone"));
    }
};

QTEST_GUILESS_MAIN(RootViewTest)
#include "root_view_test.moc"
