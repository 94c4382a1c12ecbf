/*
 * Routes desktop notifications to one of two back ends chosen at construction: the host's command
 * bridge when one is given, else the page facility, else nothing. Permission requests always
 * answer through the callback, even with neither back end. Clicks reported by the bridge come back
 * as the activated signal, carrying the route the notification was sent with.
 */
#include "ui/desktop/desktop_notifier.h"

#include "host/commands/host_bridge.h"

#include <QJsonObject>

namespace tavro::ui {

DesktopNotifier::DesktopNotifier(host::HostBridge* bridge, NotificationFacility* facility,
                                 QObject* parent)
    : QObject(parent)
    , bridge_(bridge)
    , facility_(facility) {
    // Without a bridge there is no host event stream to watch, so activated is never emitted.
    if (!bridge_) return;
    connect(bridge_, &host::HostBridge::event, this,
            [this](const QString& name, const QJsonObject& payload) {
                if (name == QLatin1String("notification-activated"))
                    emit activated(payload.value(QLatin1String("route")).toString());
            });
}

void DesktopNotifier::requestNotificationPermission(std::function<void(bool)> answer) {
    if (bridge_) {
        // Any completion without a rejection counts as granted, whatever permission state the host
        // reports.
        bridge_->invoke(
            QStringLiteral("plugin:notification|request_permission"), {},
            [answer](const host::CommandResult& result) { answer(!result.rejection.has_value()); });
        return;
    }
    if (facility_) {
        facility_->requestPermission([answer](const QString& permission) {
            answer(permission == QLatin1String("granted"));
        });
        return;
    }
    // The false answer is queued, so it arrives after this call returns, as it does with the
    // asynchronous back ends.
    QMetaObject::invokeMethod(
        this, [answer] { answer(false); }, Qt::QueuedConnection);
}

void DesktopNotifier::showDesktopNotification(const QString& title, const QString& body,
                                              const QString& route) {
    if (bridge_) {
        QJsonObject arguments{{QStringLiteral("title"), title}, {QStringLiteral("body"), body}};
        // An empty route is left out, so the host payload then has no route key at all.
        if (!route.isEmpty()) arguments.insert(QStringLiteral("route"), route);
        bridge_->invoke(
            QStringLiteral("send_notification"), arguments, [](const host::CommandResult& result) {
                if (result.rejection)
                    qWarning("Native notification failed: %s", qPrintable(*result.rejection));
            });
        return;
    }
    // Outside the host nothing is asked for here; without "granted" the notification is dropped
    // silently.
    if (facility_ && facility_->permission() == QLatin1String("granted"))
        facility_->show(title, body, QStringLiteral("/icon.png"));
}

} // namespace tavro::ui
