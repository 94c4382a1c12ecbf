// The message alerts with the real session and workspace stores and router,
// outside the desktop host: the page's own notification facility stands in
// for the desktop (the way view tests run), against a scripted service.
#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/secrets/secret_store.h"
#include "net/time/manual_timer_source.h"
#include "scripted_http_server.h"
#include "state/session_store.h"
#include "state/workspace_store.h"
#include "ui/alerts/message_alerts.h"
#include "ui/desktop/desktop_notifier.h"
#include "ui/router.h"

#include <QJsonDocument>
#include <QTest>

using namespace tavro;
using namespace tavro::net::testing;

// Polls the condition while running the event loop, for up to 5000 ms, so queued permission
// answers and replies from the scripted service can arrive.
#define WAIT_FOR(condition) QVERIFY(QTest::qWaitFor([&] { return bool(condition); }, 5000))

namespace {

const QByteArray bobJson = R"({"id":"u-bob","username":"bob","displayName":"Bob Stone"})";

// The page's notification facility: answers permission requests with
// `answer` (later, like a real one) and records what it shows.
struct Facility : ui::NotificationFacility {
    // The current permission; each request's answer overwrites it, as the page's own facility
    // would.
    QString state = QStringLiteral("default");
    QString answer = QStringLiteral("granted");
    int requests = 0;
    QStringList shown; // "title|body|icon"

    QString permission() const override { return state; }
    void requestPermission(std::function<void(const QString&)> reply) override {
        ++requests;
        // Queued on the application, so the reply comes on a later pass of the event loop, after
        // requestPermission has returned; tests can see the switch still off in between.
        QMetaObject::invokeMethod(
            qApp, [this, reply] { reply(state = answer); }, Qt::QueuedConnection);
    }
    void show(const QString& title, const QString& body, const QString& icon) override {
        shown << title + "|" + body + "|" + icon;
    }
};

// Members are built in declaration order, so each is constructed after what it references: the
// store's user lookup reads the session, and the alerts take the session, workspace, router and
// notifier.
struct Rig {
    // The token is held by the secret store, which both the API client and the session are given.
    explicit Rig(const QString& storedToken)
        : secrets(storedToken) {}

    ScriptedHttpServer service;
    net::ManualTimerSource timers;
    net::MemorySecretStore secrets;
    net::ApiClient api{service.origin(), secrets};
    net::ServiceApi serviceApi{api};
    net::GatewayClient gateway{QUrl(), timers};
    state::SessionStore session{serviceApi, secrets, gateway};
    state::WorkspaceStore workspace{serviceApi, gateway, timers,
                                    [this] { return session.userId(); }};
    ui::Router router;
    Facility facility;
    ui::DesktopNotifier notifier{nullptr, &facility};
    ui::MessageAlerts alerts{session, workspace, router, notifier};

    // Same order as the root view: the alerts see each message before the store applies it, with
    // the user signed in at that moment.
    void deliver(const char* op, const QByteArray& d) {
        const net::GatewayMessage message{QString::fromLatin1(op),
                                          QJsonDocument::fromJson(d).object()};
        alerts.handle(message, session.user());
        workspace.handleWSEvent(message);
    }
    void mention() {
        deliver("MESSAGE_CREATE", R"({"id":"m1","channelId":"ch1","authorId":"u-maya",
                                     "author":{"displayName":"Maya Lin"},"content":"@bob look"})");
    }
};

} // namespace

class MessageAlertsTest : public QObject {
    Q_OBJECT
private slots:
    // Off until the first answer; asked again at each sign-in, not at a
    // profile update; sign-out leaves the switch as it is.
    void the_switch_follows_each_permission_answer() {
        Rig rig(QStringLiteral("stored"));
        // The scripted service answers the user fetch made while restoring the stored session with
        // the fixture user's record.
        rig.service.answer(ScriptedReply{200, bobJson});
        QVERIFY(!rig.alerts.alertsEnabled());
        rig.session.restoreSession();
        WAIT_FOR(rig.session.signedIn());
        QCOMPARE(rig.facility.requests, 1);
        QVERIFY(!rig.alerts.alertsEnabled()); // the answer has not arrived yet
        WAIT_FOR(rig.alerts.alertsEnabled());

        // Setting the same user again changes no id, so no new request is made.
        rig.session.updateUser(*rig.session.user());
        QCOMPARE(rig.facility.requests, 1);

        rig.session.logout();
        // Sign-out only empties the user id; the switch keeps its last answer.
        QVERIFY(rig.alerts.alertsEnabled());
        rig.facility.answer = QStringLiteral("denied");
        rig.service.answer(ScriptedReply{200, R"({"token":"t2","user":)" + bobJson + "}"});
        rig.session.login(QStringLiteral("bob@example.com"), QStringLiteral("pw"));
        WAIT_FOR(rig.session.signedIn());
        // The id went from empty back to u-bob, so the same user signing in again is asked once
        // more, and the denied answer then turns the switch off.
        QCOMPARE(rig.facility.requests, 2);
        WAIT_FOR(!rig.alerts.alertsEnabled());
    }

    void alerts_show_while_on_and_signed_in() {
        Rig rig(QStringLiteral("stored"));
        rig.service.answer(ScriptedReply{200, bobJson});
        rig.session.restoreSession();
        WAIT_FOR(rig.session.signedIn());
        rig.mention(); // before the permission answer: nothing
        WAIT_FOR(rig.alerts.alertsEnabled());
        QVERIFY(rig.facility.shown.isEmpty());

        // READY gives the store the channel, so the next mention gets its name and route.
        rig.deliver(
            "READY",
            R"({"channels":[{"id":"ch1","communityId":"c1","name":"general","type":"text"}]})");
        rig.mention();
        rig.deliver("DM_MESSAGE_CREATE", R"({"conv":{"id":"u-bob:u-maya"},
            "message":{"id":"d1","authorId":"u-maya","author":{"displayName":"Maya Lin"},"content":"lunch?"}})");
        // Each entry ends with the icon the notifier passes, "/icon.png" here.
        QCOMPARE(rig.facility.shown,
                 (QStringList{"Maya Lin mentioned you in #general|@bob look|/icon.png",
                              "New message from Maya Lin|lunch?|/icon.png"}));

        // After sign-out, handle gets no signed-in user, so nothing more is shown even though the
        // switch is still on.
        rig.session.logout();
        rig.mention();
        QCOMPARE(rig.facility.shown.size(), 2);
    }

    // Outside the host: no facility or a denied one means no notifications.
    void without_permission_nothing_shows() {
        std::optional<bool> granted;
        // A notifier with no facility is not the desktop host and answers the request with false.
        ui::DesktopNotifier none(nullptr, nullptr);
        QVERIFY(!none.isDesktopHost());
        none.requestNotificationPermission([&](bool g) { granted = g; });
        WAIT_FOR(granted.has_value());
        QVERIFY(!*granted);

        Facility facility;
        facility.answer = QStringLiteral("denied");
        ui::DesktopNotifier denied(nullptr, &facility);
        granted.reset();
        denied.requestNotificationPermission([&](bool g) { granted = g; });
        WAIT_FOR(granted.has_value());
        QVERIFY(!*granted);
        // A denied facility is never asked to show anything.
        denied.showDesktopNotification(QStringLiteral("t"), QStringLiteral("b"));
        QVERIFY(facility.shown.isEmpty());
    }

    void a_clicked_notification_opens_its_place() {
        // An empty token; nothing needs to be signed in for the routing checks.
        Rig rig({});
        emit rig.notifier.activated(QStringLiteral("/channels/c1/ch1"));
        QCOMPARE(rig.router.location(), QStringLiteral("/channels/c1/ch1"));
        emit rig.notifier.activated(QStringLiteral("/channels/c1/ch1")); // already there
        emit rig.notifier.activated(QString());                          // nowhere to go
        // One step back reaches "/", so the two activations above pushed nothing.
        rig.router.back();
        QCOMPARE(rig.router.location(), QStringLiteral("/"));
    }
};

QTEST_GUILESS_MAIN(MessageAlertsTest)
#include "message_alerts_test.moc"
