// The host command bridge in the headless desktop session: the host's own
// commands, the permission list, notifications as the session's notification
// server receives them, window commands under a window manager, link opening
// through a stand-in for the desktop's opener, and the page's side of it.
#include "host/commands/host_bridge.h"
#include "host/host_app.h"
#include "host/services/desktop_notifications.h"
#include "host/services/launch_at_login.h"
#include "host/services/link_opener.h"
#include "host/services/process_control.h"
#include "log_capture.h"
#include "notification_monitor.h"
#include "ui/desktop/desktop_notifier.h"
#include "ui/links/links.h"
#include "x11_desktop.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tavro;
using host::CommandResult;

namespace {

// Builds one host with every service and a single window. Members are constructed in declaration
// order: the services exist before app takes their addresses, and app and window exist before
// bridge refers to app. Reordering the members would hand HostApp or HostBridge objects that are
// not yet built.
struct Rig {
    host::DesktopNotifications notifications;
    host::LaunchAtLogin autostart;
    host::LinkOpener opener;
    host::ProcessControl process;
    host::HostApp app{{&notifications, &autostart, &opener, &process, nullptr}};
    QQuickWindow window;
    host::HostBridge bridge{app, QStringLiteral("main"), QStringLiteral("tavro-ui")};

    // The window is registered under "main", the same label the bridge was given, which is how the
    // window commands below reach it. It is not shown here.
    Rig() {
        notifications.initialize();
        window.resize(400, 300);
        app.addWindow(QStringLiteral("main"), &window);
    }
};

// Calls a command and waits for its answer, which must not come during the
// call itself.
CommandResult call(host::HostBridge& bridge, const QString& command,
                   const QJsonObject& arguments = {}) {
    // The callback writes into this local through the reference capture, so result stays empty
    // until the bridge answers.
    std::optional<CommandResult> result;
    bridge.invoke(command, arguments, [&](const CommandResult& r) { result = r; });
    // An answer delivered inside invoke counts as a failure, because answers must come later from
    // the event loop, which qWaitFor spins for up to 5000 ms. qFatal ends the whole run rather
    // than failing one test.
    if (result) qFatal("%s was answered during the call", qPrintable(command));
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 5000))
        qFatal("%s was never answered", qPrintable(command));
    return *result;
}

// Text that is not valid JSON, or JSON that is not an object, yields an empty object.
QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class HostBridgeTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the page origin, the command, its arguments as JSON text, the expected answer
    // as JSON text, and the words the rejection must contain. An empty word list means the call
    // must succeed, and an empty answer leaves the answer unchecked. The rows tell apart a command
    // the permission list refuses ("not allowed") and one it allows that the host does not offer.
    void answers_data() {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("answer");        // JSON of the answer, or empty
        QTest::addColumn<QStringList>("rejection"); // words the rejection names
        const QString ui = QStringLiteral("tavro-ui");
        QTest::newRow("version") << ui << "get_app_version"
                                 << "{}"
                                 << "\"1.0.0\"" << QStringList{};
        QTest::newRow("without body") << ui << "send_notification"
                                      << R"({"title":"t"})"
                                      << "" << QStringList{"send_notification", "body"};
        QTest::newRow("title not text") << ui << "send_notification"
                                        << R"({"title":5,"body":"b"})"
                                        << "" << QStringList{"send_notification", "title"};
        QTest::newRow("unknown command") << ui << "open_settings"
                                         << "{}"
                                         << "" << QStringList{"open_settings"};
        QTest::newRow("permission request") << ui << "plugin:notification|request_permission"
                                            << "{}"
                                            << "\"granted\"" << QStringList{};
        QTest::newRow("refused by the permission list")
            << ui << "plugin:window|close"
            << "{}"
            << "" << QStringList{"plugin:window|close", "not allowed"};
        QTest::newRow("allowed, but not offered")
            << ui << "plugin:menu|new"
            << "{}"
            << "" << QStringList{"plugin:menu|new", "not offered"};
        QTest::newRow("link rule") << ui << "plugin:opener|open"
                                   << R"j({"url":"javascript:alert(1)"})j"
                                   << "" << QStringList{"link rule"};
        QTest::newRow("launch at login") << ui << "plugin:autostart|is_enabled"
                                         << "{}"
                                         << "false" << QStringList{};
        // With origin "https", even the permission request that the "tavro-ui" origin is granted
        // gets refused.
        QTest::newRow("remote page") << "https"
                                     << "plugin:notification|request_permission"
                                     << "{}"
                                     << "" << QStringList{"not allowed"};
    }
    void answers() {
        QFETCH(QString, origin);
        QFETCH(QString, command);
        QFETCH(QString, arguments);
        QFETCH(QString, answer);
        QFETCH(QStringList, rejection);
        Rig rig;
        // A fresh bridge with the row's origin, so rig.bridge and its fixed origin play no part.
        host::HostBridge bridge(rig.app, QStringLiteral("main"), origin);
        const CommandResult result = call(bridge, command, object(qPrintable(arguments)));
        QCOMPARE(result.rejection.has_value(), !rejection.isEmpty());
        for (const QString& word : rejection)
            QVERIFY2(result.rejection->contains(word), qPrintable(*result.rejection));
        // QJsonDocument holds only an array or an object, so the answer is wrapped in a
        // one-element array before serializing. For the version row, "1.0.0" becomes ["1.0.0"] on
        // both sides.
        if (!answer.isEmpty())
            QCOMPARE(QJsonDocument(QJsonArray{result.answer}).toJson(QJsonDocument::Compact),
                     ("[" + answer + "]").toUtf8());
    }

    // What the notification server receives: texts in full, nothing for a
    // rejected call, two quick calls as two notifications in order.
    void notifications_reach_the_server() {
        testing::NotificationMonitor monitor;
        QVERIFY(monitor.started());
        Rig rig;
        // Quotes, markup, an ampersand, an emoji and 150 extra characters check that the text
        // reaches the server neither escaped nor cut short.
        const QString body = QStringLiteral("line with \"quotes\", <b>tags</b> & 😀 ") +
                             QString(150, QLatin1Char('x'));
        // Lacking a body, this call is rejected and must send nothing. The empty callback discards
        // every answer.
        rig.bridge.invoke(QStringLiteral("send_notification"), object(R"({"title":"no body"})"),
                          {});
        rig.bridge.invoke(QStringLiteral("send_notification"),
                          {{"title", ""}, {"body", "empty title"}}, {});
        rig.bridge.invoke(QStringLiteral("send_notification"),
                          {{"title", "Maya Lin mentioned you in #general"}, {"body", body}}, {});
        // After two calls arrive, a further 200 ms gives any unexpected third call time to show in
        // the count.
        QVERIFY(monitor.waitForCalls(2));
        QTest::qWait(200);
        const auto calls = monitor.calls();
        QCOMPARE(calls.size(), 2);
        // The empty-title call comes first, which shows that order is kept and that the rejected
        // call sent nothing.
        QCOMPARE(calls[0].title, QString());
        QCOMPARE(calls[0].body, QStringLiteral("empty title"));
        QCOMPARE(calls[1].title, QStringLiteral("Maya Lin mentioned you in #general"));
        QCOMPARE(calls[1].body, body);
        // Each notification carries the same fixed fields: app name, no icon, a default action
        // labelled "Open", the desktop-entry and sound-suppression hints, and a timeout of -1.
        for (const auto& c : calls) {
            QCOMPARE(c.appName, QStringLiteral("Tavro"));
            QCOMPARE(c.icon, QString());
            QCOMPARE(c.actions, (QStringList{"default", "Open"}));
            QVERIFY(c.hints.contains("desktop-entry=com.orrimal.tavro"));
            QVERIFY(c.hints.contains("suppress-sound=true"));
            QCOMPARE(c.timeout, -1);
        }
    }

    void window_commands_under_a_window_manager() {
        // The window manager starts before the window is shown, so the window is managed from its
        // first mapping.
        testing::WindowManager manager;
        QVERIFY(manager.running());
        testing::X11Desktop desktop;
        Rig rig;
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        // The X window id, used by X11Desktop to read the window's state from outside.
        const auto id = rig.window.winId();

        QCOMPARE(call(rig.bridge, "hide_window").answer, QJsonValue(QJsonValue::Null));
        // Waits for the X server itself to report the window unmapped, not just Qt's visibility
        // flag.
        QVERIFY(QTest::qWaitFor([&] { return !desktop.isViewable(id); }));
        // Hiding an already hidden window still succeeds rather than being rejected.
        QCOMPARE(call(rig.bridge, "hide_window").rejection, std::nullopt);
        QVERIFY(!rig.window.isVisible());

        // Hidden and minimized: show_window shows, focuses and restores it.
        rig.window.show();
        // Waiting for each WM_STATE before the next step keeps the window manager in step with the
        // sequence: Normal, then Iconic, then unmapped while iconic.
        QVERIFY(QTest::qWaitFor([&] { return desktop.wmState(id) == "Normal"; }));
        rig.window.showMinimized();
        QVERIFY(QTest::qWaitFor([&] { return desktop.wmState(id) == "Iconic"; }));
        rig.window.hide();
        QVERIFY(QTest::qWaitFor([&] { return !desktop.isViewable(id); }));
        QCOMPARE(call(rig.bridge, "show_window").answer, QJsonValue(QJsonValue::Null));
        // Being mapped is not enough. WM_STATE must be back to Normal, which shows that
        // show_window also restored the window from its minimized state.
        QVERIFY(QTest::qWaitFor(
            [&] { return desktop.isViewable(id) && desktop.wmState(id) == "Normal"; }));
        QVERIFY(QTest::qWaitFor([&] { return rig.window.isActive(); }));
    }

    // The desktop's opener (xdg-open) stands in as a script that notes what
    // it was asked to open.
    void links_open_through_the_rule() {
        QTemporaryDir bin;
        const QString opened = bin.filePath("opened");
        QFile script(bin.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script appends its first argument as one line to the file "opened", so the file
        // records every address the host hands over.
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(opened).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Putting the temporary directory first on PATH makes this script win over any other
        // xdg-open. The change lasts for the rest of the process.
        qputenv("PATH", bin.path().toUtf8() + ":" + qgetenv("PATH"));
        // Rereads the file on each call. Until something is opened the file does not exist and the
        // list is empty.
        const auto openedLines = [&] {
            QFile file(opened);
            return file.open(QIODevice::ReadOnly)
                       ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                       : QStringList();
        };

        Rig rig;
        ui::Links links(&rig.bridge);
        // Of the three addresses, only the https one passes the link rule.
        links.open(QStringLiteral("javascript:alert(1)"));
        links.open(QStringLiteral("file:///etc/passwd"));
        links.open(QStringLiteral("https://example.com/a?b=c&d=e"));
        // After the first line appears, a further 300 ms lets any late second address land before
        // the exact comparison.
        QVERIFY(QTest::qWaitFor([&] { return !openedLines().isEmpty(); }));
        QTest::qWait(300);
        QCOMPARE(openedLines(), QStringList{"https://example.com/a?b=c&d=e"});

        // Outside the host nothing opens.
        ui::Links(nullptr).open(QStringLiteral("https://example.com/outside"));
        QTest::qWait(300);
        QCOMPARE(openedLines().size(), 1);
    }

    void page_side_inside_the_host() {
        Rig rig;
        ui::DesktopNotifier notifier(&rig.bridge, nullptr);
        // Constructed with a bridge, the notifier counts as running inside the desktop host.
        QVERIFY(notifier.isDesktopHost());
        std::optional<bool> granted;
        notifier.requestNotificationPermission([&](bool g) { granted = g; });
        // The permission answer never arrives during the request call; it comes from the event
        // loop.
        QVERIFY(!granted);
        QVERIFY(QTest::qWaitFor([&] { return granted.has_value(); }));
        QVERIFY(*granted);

        // A clicked notification reveals the window, then the page hears of it.
        QSignalSpy activated(&notifier, &ui::DesktopNotifier::activated);
        emit rig.notifications.activated(QStringLiteral("/dms/u1"));
        // The count is checked without waiting, so the activation has passed through to the
        // notifier by the time emit returns.
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.first().first().toString(), QStringLiteral("/dms/u1"));
        // The rig never showed the window, so its visibility here comes from the activation.
        QVERIFY(rig.window.isVisible());

        // A host without a notification service refuses both: the request
        // answers false and the notification leaves a log line.
        host::HostApp bare({});
        host::HostBridge bareBridge(bare, QStringLiteral("main"), QStringLiteral("tavro-ui"));
        ui::DesktopNotifier bareNotifier(&bareBridge, nullptr);
        granted.reset();
        bareNotifier.requestNotificationPermission([&](bool g) { granted = g; });
        QVERIFY(QTest::qWaitFor([&] { return granted.has_value(); }));
        QVERIFY(!*granted);
        // Capture begins just before the notification, whose failure surfaces here only as a log
        // line.
        testing::LogCapture log;
        bareNotifier.showDesktopNotification(QStringLiteral("t"), QStringLiteral("b"));
        QVERIFY(
            log.waitFor("Native notification failed: send_notification: no notification service"));
    }
};

// QTEST_MAIN builds a GUI application, which QQuickWindow and the window tests need.
QTEST_MAIN(HostBridgeTest)
#include "host_bridge_test.moc"
