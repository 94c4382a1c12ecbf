// Desktop notifications against notification servers that misbehave or
// report clicks, on a private session bus of the test's own: nothing on the
// bus, a server that refuses, and a server whose user clicks notifications.
#include "host/commands/host_bridge.h"
#include "host/host_app.h"
#include "host/services/desktop_notifications.h"
#include "log_capture.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tavro;

namespace {

// The name and object path of the desktop notification service, which FakeServer claims on the
// private bus.
const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

// A dbus-daemon for this process only, stopped with it.
class PrivateBus {
public:
    // Writes a session-bus config into a temporary directory and starts dbus-daemon with it. Any
    // failure leaves address_ empty, which main treats as fatal.
    PrivateBus() {
        QFile config(dir_.filePath("bus.conf"));
        if (!config.open(QIODevice::WriteOnly)) return;
        // The policy lets any connection own any name and send anywhere, so FakeServer can claim
        // the notification service.
        config.write(R"(<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        config.close();
        process_.start(QStringLiteral("dbus-daemon"),
                       {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
        // --print-address=1 makes the daemon write its address to standard output, read here as
        // the first line. If nothing arrives within 5000 ms, the address stays empty.
        if (process_.waitForReadyRead(5000)) address_ = process_.readLine().trimmed();
    }
    ~PrivateBus() {
        process_.terminate();
        process_.waitForFinished(3000);
    }
    QByteArray address() const { return address_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QByteArray address_;
};

} // namespace

// A notification server on its own connection to the bus.
class FakeServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit FakeServer(bool refuse)
        : refuse_(refuse) {
        // connection_'s initializer has already opened the connection with the address main put
        // into the environment. Every public slot, Notify included, is exported at the object
        // path.
        connection_.registerObject(objectPath, this, QDBusConnection::ExportAllSlots);
        connection_.registerService(serviceName);
    }
    // Dropping the named connection lets a later FakeServer open a fresh one under "fake-server"
    // instead of reusing this one.
    ~FakeServer() override {
        connection_.unregisterService(serviceName);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-server"));
    }
    void emitSignal(const QString& name, const QVariantList& arguments) {
        // Sends with the service name as the interface name, the same string the class declares as
        // its interface.
        QDBusMessage signal = QDBusMessage::createSignal(objectPath, serviceName, name);
        signal.setArguments(arguments);
        connection_.send(signal);
    }

public slots:
    // The trailing QDBusMessage parameter gives the slot the incoming call, which it needs to send
    // an error reply.
    uint Notify(const QString&, uint, const QString&, const QString&, const QString&,
                const QStringList&, const QVariantMap&, int, const QDBusMessage& message) {
        if (refuse_) {
            // A delayed reply stops QtDBus from sending the return value, so the caller receives
            // only the error below.
            message.setDelayedReply(true);
            connection_.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.Notifications.Error.ExcessNotificationGeneration"),
                QStringLiteral("too many notifications")));
            return 0;
        }
        // Ids count up from lastId, which starts at 6: the first call answers 7, the second 8.
        return ++lastId;
    }

public:
    uint lastId = 6;

private:
    QDBusConnection connection_ = QDBusConnection::connectToBus(
        QString::fromLatin1(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("fake-server"));
    bool refuse_;
};

class NotificationServerTest : public QObject {
    Q_OBJECT
private slots:
    void no_server_on_the_bus() {
        host::DesktopNotifications notifications;
        // Nothing on the private bus owns the service, so initialize reports failure.
        QVERIFY(!notifications.initialize());
        testing::LogCapture log;
        notifications.notify(QStringLiteral("title"), QStringLiteral("body"));
        QVERIFY2(log.waitFor(QStringLiteral("Native notification failed: ")),
                 qPrintable(testing::LogCapture::lines().join('\n')));
    }

    // The page sees success; the refusal is only logged.
    void server_refuses() {
        FakeServer server(true);
        host::DesktopNotifications notifications;
        notifications.initialize();
        // The host is given only the notification service.
        host::HostApp app({&notifications, nullptr, nullptr, nullptr, nullptr});
        host::HostBridge bridge(app, QStringLiteral("main"), QStringLiteral("tavro-ui"));
        testing::LogCapture log;
        std::optional<host::CommandResult> result;
        bridge.invoke(QStringLiteral("send_notification"), {{"title", "t"}, {"body", "b"}},
                      [&](const host::CommandResult& r) { result = r; });
        // The server's error text becomes part of the logged failure.
        QVERIFY(log.waitFor(QStringLiteral("Native notification failed: too many notifications")));
        QVERIFY(result && !result->rejection);
    }

    // Only the default action of a notification of ours reports a click,
    // and only until the server closed it.
    void clicks_report_the_tag() {
        FakeServer server(false);
        host::DesktopNotifications notifications;
        notifications.initialize();
        QSignalSpy activated(&notifications, &host::DesktopNotifications::activated);
        notifications.notify(QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("/dms/u1"));
        notifications.notify(QStringLiteral("t"), QStringLiteral("b"),
                             QStringLiteral("/channels/c1/ch1"));
        // Once lastId reaches 8, id 7 has gone to "/dms/u1" and id 8 to "/channels/c1/ch1".
        QVERIFY(QTest::qWaitFor([&] { return server.lastId == 8; }, 5000));
        QTest::qWait(100); // the replies reach the client

        // Of these three signals, id 99 was never issued and "snooze" is not the default action,
        // so only id 8 reports, with its tag.
        server.emitSignal(QStringLiteral("ActionInvoked"),
                          {uint(99), QStringLiteral("default")}); // not ours
        server.emitSignal(QStringLiteral("ActionInvoked"), {uint(7), QStringLiteral("snooze")});
        server.emitSignal(QStringLiteral("ActionInvoked"), {uint(8), QStringLiteral("default")});
        QVERIFY(activated.wait(5000));
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toString(), QStringLiteral("/channels/c1/ch1"));

        // After 7 is closed, its default click goes unreported, while 8 is still open and reports
        // its tag a second time.
        server.emitSignal(QStringLiteral("NotificationClosed"), {uint(7), uint(2)});
        server.emitSignal(QStringLiteral("ActionInvoked"), {uint(7), QStringLiteral("default")});
        server.emitSignal(QStringLiteral("ActionInvoked"), {uint(8), QStringLiteral("default")});
        QVERIFY(QTest::qWaitFor([&] { return activated.size() == 2; }, 5000));
        // A short wait lets any extra activation show before the count is checked.
        QTest::qWait(100);
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated.last().first().toString(), QStringLiteral("/channels/c1/ch1"));
    }
};

// Starts the private bus before any test runs. Without its address the run ends with exit code 1.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        std::fputs("notification_server_test: dbus-daemon did not start\n", stderr);
        return 1;
    }
    // Before anything opens the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address());
    NotificationServerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "notification_server_test.moc"
