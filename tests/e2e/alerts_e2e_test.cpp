// Message alerts end to end, in the headless desktop session: the client as
// the program starts it, signed in as Bob against a real tavro-server, its
// window closed to the tray. Maya mentions Bob and writes to him directly;
// each time a notification reaches the session's notification server, and
// clicking it shows Bob's window on the channel or conversation.
#include "api_test_support.h"
#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/secrets/secret_store.h"
#include "notification_monitor.h"
#include "server_process.h"
#include "test_account.h"
#include "x11_desktop.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tavro;
using net::testing::finished;

namespace {

// The client process and the lines it reports.
class ClientProcess {
public:
    // Writes the session token into a file in this object's own temporary folder, limited to owner
    // read and write, and passes that file's path in TAVRO_TEST_TOKEN_FILE. If the file cannot be
    // opened, nothing is written, and the client exits with status 2 because it finds no token.
    ClientProcess(const e2e::ServerProcess& server, const QString& token) {
        QFile file(dir_.filePath("token"));
        if (file.open(QIODevice::WriteOnly)) {
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            file.write(token.toLatin1());
            file.close();
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRO_TEST_TOKEN_FILE"), file.fileName());
        process_.setProcessEnvironment(env);
        // The client's stderr passes straight through to the test's stderr, so stdout carries only
        // the reported lines.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(TAVRO_ALERTS_CLIENT),
                       {QStringLiteral("--server"), server.origin().toString()});
    }
    // Asks the client to quit. If it has not finished within 5 seconds, it is killed.
    ~ClientProcess() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
    }
    qint64 pid() const { return process_.processId(); }
    // Each poll moves every complete stdout line into lines_ and then checks for an exact match.
    // Lines are never cleared, so a line reported earlier still satisfies a later wait for the
    // same text.
    bool waitForLine(const QString& line, int ms = 15000) {
        return QTest::qWaitFor(
            [&] {
                // canReadLine only holds for whole lines, so a half-written line stays buffered
                // until its newline arrives.
                while (process_.canReadLine())
                    lines_ << QString::fromUtf8(process_.readLine()).trimmed();
                return lines_.contains(line);
            },
            ms);
    }
    const QStringList& lines() const { return lines_; }

private:
    // Holds the token file. Members are destroyed after the destructor body has stopped the
    // process, so the folder goes only once the client is gone.
    QTemporaryDir dir_;
    QProcess process_;
    QStringList lines_;
};

// Member order matters: account is filled before secrets reads its token, and secrets and client
// exist before client and api are built on them.
struct Account {
    e2e::TestAccount account;
    net::MemorySecretStore secrets{account.token};
    net::ApiClient client;
    net::ServiceApi api{client};
    Account(const e2e::ServerProcess& server, e2e::TestAccount signedIn)
        : account(std::move(signedIn))
        , client(server.origin(), secrets) {}
};

} // namespace

class AlertsE2eTest : public QObject {
    Q_OBJECT
private slots:
    void mentions_and_direct_messages_lead_back_to_the_message() {
        e2e::ServerProcess server;
        QVERIFY2(server.started(), qPrintable(server.errors()));
        QString failure;
        // Both accounts share one failure string, and it is shown only when either user id comes
        // back empty.
        Account bob(server, e2e::TestAccount::create(server, "bob", &failure));
        Account maya(server, e2e::TestAccount::create(server, "maya", &failure));
        QVERIFY2(!bob.account.user.id.isEmpty() && !maya.account.user.id.isEmpty(),
                 qPrintable(failure));

        // Maya's community, which Bob joins.
        const auto created = finished(maya.api.createCommunity("Ink Lab", "", true, ""));
        QVERIFY2(created.ok, qPrintable(created.error));
        const QString communityId =
            created.object().value("community").toObject().value("id").toString();
        const QJsonArray channels = created.object().value("channels").toArray();
        QVERIFY(!channels.isEmpty());
        // The community's first channel is where Maya mentions Bob, and the notification title
        // names it.
        const QJsonObject channel = channels.first().toObject();
        const auto joined = finished(bob.api.joinCommunity(communityId));
        QVERIFY2(joined.ok, qPrintable(joined.error));

        // Bob's client, signed in, its window closed to the tray.
        testing::X11Desktop desktop;
        // The client starts only after Bob has joined. It reports its channel count on each
        // change, so the wait passes once the count equals the number of channels the community
        // was created with. On a timeout, every line seen so far is printed.
        ClientProcess client(server, bob.account.token);
        QVERIFY(client.waitForLine("alerts on"));
        QVERIFY2(client.waitForLine("channels " + QString::number(channels.size())),
                 qPrintable(client.lines().join('\n')));
        // The window is matched by the client's pid, its title and a width of 1280.
        const auto window = desktop.waitForWindow([&](const testing::XWindow& w) {
            return w.pid == client.pid() && w.name == QLatin1String("Tavro") && w.width == 1280;
        });
        QVERIFY(window);
        // The window must be shown before it can be closed to the tray.
        QVERIFY(QTest::qWaitFor([&] { return desktop.isViewable(window->id); }, 10000));
        // Asks the window manager to close the window. This passes only if the window stops being
        // viewable within 5 seconds while the process keeps running and reporting.
        const auto closeToTray = [&] {
            desktop.requestClose(window->id);
            return QTest::qWaitFor([&] { return !desktop.isViewable(window->id); }, 5000);
        };
        // Clicks the newest notification bubble on screen.
        const auto clickNotification = [&] {
            // Waits for a viewable window named Notification of class notification-daemon, then
            // clicks with button 1 at 40,40 inside it.
            const auto bubble = desktop.waitForWindow([](const testing::XWindow& w) {
                return w.className == QLatin1String("notification-daemon") &&
                       w.name == QLatin1String("Notification") && w.viewable;
            });
            return bubble && testing::X11Desktop::click(bubble->id, 1, 40, 40);
        };
        // The monitor starts before anything is sent, so the first notification cannot be missed.
        testing::NotificationMonitor monitor;
        QVERIFY(monitor.started());
        QVERIFY(closeToTray());

        // A mention while hidden.
        QVERIFY(finished(
                    maya.api.sendMessage(channel.value("id").toString(), "@bob are you there?", ""))
                    .ok);
        // Calls are counted cumulatively, so the mention is call 1 and the direct message below is
        // call 2.
        QVERIFY(monitor.waitForCalls(1));
        // The sender appears by display name, MAYA, not by username.
        QCOMPARE(monitor.calls().first().title,
                 "MAYA mentioned you in #" + channel.value("name").toString());
        QCOMPARE(monitor.calls().first().body, QStringLiteral("@bob are you there?"));
        QVERIFY(clickNotification());
        // Clicking the bubble must route Bob's client to /channels/<community>/<channel>.
        QVERIFY2(client.waitForLine(QStringLiteral("location /channels/%1/%2")
                                        .arg(communityId, channel.value("id").toString())),
                 qPrintable(client.lines().join('\n')));
        // The click must also bring the hidden window back.
        QVERIFY(QTest::qWaitFor([&] { return desktop.isViewable(window->id); }, 5000));

        // A direct message while hidden.
        QVERIFY(closeToTray());
        // Sent while the window is hidden again.
        QVERIFY(finished(maya.api.sendDirectMessage(bob.account.user.id, "lunch?")).ok);
        QVERIFY(monitor.waitForCalls(2));
        QCOMPARE(monitor.calls().at(1).title, QStringLiteral("New message from MAYA"));
        QCOMPARE(monitor.calls().at(1).body, QStringLiteral("lunch?"));
        QVERIFY(clickNotification());
        // For a direct message, the route is /dms/ followed by the sender's user id.
        QVERIFY2(client.waitForLine("location /dms/" + maya.account.user.id),
                 qPrintable(client.lines().join('\n')));
        QVERIFY(QTest::qWaitFor([&] { return desktop.isViewable(window->id); }, 5000));
    }
};

// The test itself needs no GUI. The windows it inspects belong to the client process and the
// notification daemon.
QTEST_GUILESS_MAIN(AlertsE2eTest)
#include "alerts_e2e_test.moc"
