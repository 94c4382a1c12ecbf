#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tavro::testing {

// One org.freedesktop.Notifications.Notify call as it went over the bus.
struct ObservedNotification {
    QString appName;
    QString icon;
    QString title;
    QString body;
    QStringList actions;
    QStringList hints; // "key=value", strings without their quotes
    int timeout = 0;
};

// Watches the session bus for Notify calls (dbus-monitor in monitor mode), so
// tests see exactly what the notification server was asked to show. Texts
// must not contain line breaks.
class NotificationMonitor {
public:
    NotificationMonitor();
    ~NotificationMonitor();

    // False when dbus-monitor did not start or could not become a monitor.
    bool started() const { return started_; }
    // Everything observed so far (reads what the monitor printed).
    const QList<ObservedNotification>& calls();
    // Waits until at least `count` calls were observed.
    bool waitForCalls(int count, int ms = 10000);

private:
    void parse();

    QProcess process_;
    bool started_ = false;
    QByteArray pending_;
    QList<ObservedNotification> calls_;
};

} // namespace tavro::testing
