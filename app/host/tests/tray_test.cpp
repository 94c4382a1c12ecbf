// The tray icon and the window rules of the real program, in the headless
// desktop session under a window manager: first as a legacy (XEmbed) icon in
// the session's tray host, clicked with the mouse; then as a
// StatusNotifierItem, with this test as the watcher and host that activates
// it and clicks its menu over D-Bus.
#include "x11_desktop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

using namespace tavro::testing;

namespace {

// The program, signed out (nothing to restore), against no server at all.
class Program {
public:
    Program() {
        process_.setProgram(QStringLiteral(TAVRO_BINARY));
        process_.setArguments({QStringLiteral("--server"), QStringLiteral("http://127.0.0.1:9")});
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start();
        process_.waitForStarted(5000);
    }
    ~Program() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
    }
    qint64 pid() const { return process_.processId(); }
    bool running() const { return process_.state() == QProcess::Running; }
    // The exit status once it ended by itself, or -1.
    int exitCode(int ms = 10000) {
        if (!QTest::qWaitFor([&] { return process_.state() == QProcess::NotRunning; }, ms))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

private:
    QProcess process_;
};

struct Windows {
    const X11Desktop& desktop;
    qint64 pid;
    mutable QElapsedTimer sinceClick;

    // A left click on the icon, far enough from the last one not to make a
    // double click with it.
    bool clickIcon(unsigned long iconId) const {
        if (sinceClick.isValid()) QTest::qWait(std::max<qint64>(0, 600 - sinceClick.elapsed()));
        sinceClick.start();
        return X11Desktop::click(iconId, 1);
    }

    std::optional<XWindow> main() const {
        return desktop.waitForWindow([&](const XWindow& w) {
            return w.pid == pid && w.name == QLatin1String("Tavro") && w.width == 1280 &&
                   w.height == 800;
        });
    }
    // Small windows of the program in the tray host.
    std::optional<XWindow> legacyIcon(int ms = 10000) const {
        return desktop.waitForWindow(
            [&](const XWindow& w) {
                return w.pid == pid && w.className == QLatin1String("tavro") && w.viewable &&
                       w.width <= 64 && w.height <= 64;
            },
            ms);
    }
    // Opens the tray menu with a right click and clicks one of its two
    // items (the separator lies between them).
    bool chooseFromMenu(unsigned long mainId, unsigned long iconId, const QString& item) const {
        // A click that lands while the freshly embedded icon is not yet
        // taking input is lost: click again, up to three times.
        std::optional<XWindow> menu;
        for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
            if (!X11Desktop::click(iconId, 3)) return false;
            menu = desktop.waitForWindow(
                [&](const XWindow& w) {
                    return w.pid == pid && w.viewable && w.className == QLatin1String("tavro") &&
                           w.id != mainId && w.id != iconId;
                },
                2000);
        }
        if (!menu) {
            qWarning("the tray menu did not open");
            return false;
        }
        const int y = item == QLatin1String("Open Tavro") ? menu->height / 5 : menu->height * 4 / 5;
        if (!X11Desktop::click(menu->id, 1, menu->width / 2, y) ||
            !QTest::qWaitFor([&] { return !desktop.isViewable(menu->id); }, 3000)) {
            qWarning("the tray menu (%dx%d) stayed open after a click on %s", menu->width,
                     menu->height, qPrintable(item));
            return false;
        }
        return true;
    }
    bool shown(unsigned long id) const {
        return QTest::qWaitFor(
            [&] {
                return desktop.isViewable(id) && desktop.wmState(id) == QLatin1String("Normal");
            },
            5000);
    }
    bool hidden(unsigned long id) const {
        return QTest::qWaitFor(
            [&] {
                return !desktop.isViewable(id) && desktop.wmState(id) != QLatin1String("Iconic");
            },
            5000);
    }
    bool minimized(unsigned long id) const {
        return QTest::qWaitFor([&] { return desktop.wmState(id) == QLatin1String("Iconic"); },
                               5000);
    }
};

// D-Bus values as plain variants: structures and arrays as lists, maps as
// maps.
QVariant plain(const QVariant& value);
QVariant plain(const QDBusArgument& argument) {
    switch (argument.currentType()) {
    case QDBusArgument::BasicType:
    case QDBusArgument::VariantType:
        return plain(argument.asVariant());
    case QDBusArgument::ArrayType:
    case QDBusArgument::StructureType: {
        const bool array = argument.currentType() == QDBusArgument::ArrayType;
        QVariantList list;
        array ? argument.beginArray() : argument.beginStructure();
        while (!argument.atEnd())
            list << plain(argument);
        array ? argument.endArray() : argument.endStructure();
        return list;
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            const QString key = plain(argument).toString();
            map.insert(key, plain(argument));
            argument.endMapEntry();
        }
        argument.endMap();
        return map;
    }
    default:
        return {};
    }
}
QVariant plain(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return plain(value.value<QDBusArgument>());
    return value;
}

} // namespace

// The StatusNotifierWatcher (and host) of a desktop panel, as far as an item
// sees it.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    QStringList items;
    bool hostRegistered() const { return true; }
    QStringList registeredItems() const { return items; }
    int protocolVersion() const { return 0; }
public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        items << service;
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}
signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();
};

class TrayTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(desktop_.connected());
        QVERIFY(manager_.running());
        // Notification bubbles left by earlier tests sit over the tray host;
        // dismiss them as a user would, with a click.
        const auto bubble = [](const XWindow& w) {
            return w.className == QLatin1String("notification-daemon") &&
                   w.name == QLatin1String("Notification") && w.viewable;
        };
        for (auto shown = desktop_.waitForWindow(bubble, 0); shown;
             shown = desktop_.waitForWindow(bubble, 0)) {
            QVERIFY(X11Desktop::click(shown->id, 1, 40, 40));
            QVERIFY(QTest::qWaitFor([&] { return !desktop_.isViewable(shown->id); }, 3000));
        }
    }

    void legacy_tray_icon() {
        Program tavro;
        const Windows windows{desktop_, tavro.pid(), {}};
        const auto main = windows.main();
        QVERIFY(main);
        const auto icon = windows.legacyIcon();
        QVERIFY2(icon, "no tray icon in the tray host");
        QVERIFY(windows.shown(main->id));

        // A right click opens the menu and leaves the window alone; "Open
        // Tavro" on a shown window keeps it as it is.
        QVERIFY(windows.chooseFromMenu(main->id, icon->id, "Open Tavro"));
        QVERIFY(windows.shown(main->id));

        // A left click hides the window, the next shows it.
        QVERIFY(windows.clickIcon(icon->id));
        QVERIFY(windows.hidden(main->id));
        QVERIFY(windows.clickIcon(icon->id));
        QVERIFY(windows.shown(main->id));

        // Closing hides it; the program keeps running.
        desktop_.requestClose(main->id);
        QVERIFY(windows.hidden(main->id));
        QTest::qWait(300);
        QVERIFY(tavro.running());
        QVERIFY(windows.clickIcon(icon->id));
        QVERIFY(windows.shown(main->id));

        // Minimized, a left click hides it and the next shows it still
        // minimized; "Open Tavro" restores it.
        QVERIFY(X11Desktop::minimize(main->id));
        QVERIFY(windows.minimized(main->id));
        QVERIFY(windows.clickIcon(icon->id));
        QVERIFY(windows.hidden(main->id));
        QVERIFY(windows.clickIcon(icon->id));
        QVERIFY(windows.minimized(main->id));
        QVERIFY(windows.chooseFromMenu(main->id, icon->id, "Open Tavro"));
        QVERIFY(windows.shown(main->id));

        // "Quit Tavro" while hidden ends the program with status 0.
        desktop_.requestClose(main->id);
        QVERIFY(windows.hidden(main->id));
        QVERIFY(windows.chooseFromMenu(main->id, icon->id, "Quit Tavro"));
        QCOMPARE(tavro.exitCode(), 0);
    }

    void status_notifier_item() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        Watcher watcher;
        QVERIFY(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                   QDBusConnection::ExportAllSlots |
                                       QDBusConnection::ExportAllProperties |
                                       QDBusConnection::ExportAllSignals));
        QVERIFY(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        const auto cleanup = qScopeGuard([&] {
            bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
            bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        });

        Program tavro;
        const Windows windows{desktop_, tavro.pid(), {}};
        const auto main = windows.main();
        QVERIFY(main);
        QVERIFY(QTest::qWaitFor([&] { return !watcher.items.isEmpty(); }, 10000));
        QVERIFY2(!windows.legacyIcon(500), "a legacy icon besides the StatusNotifierItem");
        const QString service = watcher.items.first();
        QDBusInterface item(service, QStringLiteral("/StatusNotifierItem"),
                            QStringLiteral("org.kde.StatusNotifierItem"), bus);

        // The tooltip's title, and the menu.
        const auto property = [&](const char* name) {
            QDBusInterface properties(service, QStringLiteral("/StatusNotifierItem"),
                                      QStringLiteral("org.freedesktop.DBus.Properties"), bus);
            const QDBusMessage reply =
                properties.call(QStringLiteral("Get"), QStringLiteral("org.kde.StatusNotifierItem"),
                                QString::fromLatin1(name));
            return reply.arguments().isEmpty() ? QVariant() : plain(reply.arguments().first());
        };
        QCOMPARE(property("ToolTip").toList().value(2).toString(), QStringLiteral("Orrimal"));
        const QString menuPath = property("Menu").value<QDBusObjectPath>().path();
        QDBusInterface menu(service, menuPath, QStringLiteral("com.canonical.dbusmenu"), bus);
        const QDBusMessage layout = menu.call(QStringLiteral("GetLayout"), 0, -1, QStringList());
        QCOMPARE(layout.type(), QDBusMessage::ReplyMessage);
        QStringList entries;
        QMap<QString, int> ids;
        for (const QVariant& child : plain(layout.arguments().at(1)).toList().value(2).toList()) {
            const QVariantList node = child.toList();
            const QVariantMap properties = node.value(1).toMap();
            const QString entry = properties.value("type").toString() == QLatin1String("separator")
                                      ? QStringLiteral("-")
                                      : properties.value("label").toString();
            entries << entry;
            ids[entry] = node.value(0).toInt();
        }
        QCOMPARE(entries, (QStringList{"Open Tavro", "-", "Quit Tavro"}));
        const auto clickMenu = [&](const QString& entry) {
            return menu.call(QStringLiteral("Event"), ids.value(entry), QStringLiteral("clicked"),
                             QVariant::fromValue(QDBusVariant(0)), uint(0))
                       .type() == QDBusMessage::ReplyMessage;
        };

        // Activation (a left click) toggles; the context menu request leaves
        // the window alone.
        QVERIFY(windows.shown(main->id));
        item.call(QStringLiteral("ContextMenu"), 10, 10);
        QTest::qWait(300);
        QVERIFY(windows.shown(main->id));
        item.call(QStringLiteral("Activate"), 10, 10);
        QVERIFY(windows.hidden(main->id));
        item.call(QStringLiteral("Activate"), 10, 10);
        QVERIFY(windows.shown(main->id));

        desktop_.requestClose(main->id);
        QVERIFY(windows.hidden(main->id));
        QVERIFY(clickMenu(QStringLiteral("Open Tavro")));
        QVERIFY(windows.shown(main->id));

        desktop_.requestClose(main->id);
        QVERIFY(windows.hidden(main->id));
        QVERIFY(clickMenu(QStringLiteral("Quit Tavro")));
        QCOMPARE(tavro.exitCode(), 0);
    }

private:
    X11Desktop desktop_;
    WindowManager manager_;
};

QTEST_GUILESS_MAIN(TrayTest)
#include "tray_test.moc"
