#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace tavro::host {
class HostBridge;
}

namespace tavro::ui {

// The page's own notification facility, used when the client layer runs
// outside the desktop host. None exists in the program; tests provide one.
class NotificationFacility {
public:
    virtual ~NotificationFacility() = default;
    // "granted", "denied" or "default" (not asked yet).
    virtual QString permission() const = 0;
    virtual void requestPermission(std::function<void(const QString& permission)> answer) = 0;
    virtual void show(const QString& title, const QString& body, const QString& icon) = 0;
};

// The client layer's side of desktop notifications. Inside the desktop host
// (a command bridge exists) it goes through the bridge; outside it, through
// the page's own facility if there is one. Neither operation ever fails to
// its caller.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    DesktopNotifier(host::HostBridge* bridge, NotificationFacility* facility,
                    QObject* parent = nullptr);

    // Set once: true when the client layer runs inside the desktop host.
    bool isDesktopHost() const { return bridge_ != nullptr; }

    // Asks for the right to show notifications; the answer arrives later.
    // Inside the host: true once the request completes, whatever state it
    // reports; false when it fails. Outside: true exactly when the facility
    // answers "granted"; false without a facility.
    void requestNotificationPermission(std::function<void(bool granted)> answer);

    // Shows one notification without waiting for it. Inside the host a
    // failure is logged as "Native notification failed: ..."; outside, only a
    // facility with permission "granted" shows it. Clicking a notification
    // shown through the host emits activated with its route.
    void showDesktopNotification(const QString& title, const QString& body,
                                 const QString& route = {});

signals:
    void activated(const QString& route);

private:
    host::HostBridge* bridge_;
    NotificationFacility* facility_;
};

} // namespace tavro::ui
