/*
 * Routes a page's commands either to the host's own commands or, for "plugin:" names, through the
 * permission list to a service operation. `invoke` runs the command at once but posts the reply
 * through the event loop, so the page never receives it within its own call. The constructor also
 * turns notification clicks into a revealed window plus an event to the page.
 */
#include "host/commands/host_bridge.h"

#include "host/commands/host_commands.h"
#include "host/commands/service_operations.h"
#include "host/host_app.h"
#include "host/permissions.h"
#include "host/services/desktop_notifications.h"
#include "host/window_control.h"

namespace tavro::host {

HostBridge::HostBridge(HostApp& host, QString windowLabel, QString origin, QObject* parent)
    : QObject(parent)
    , host_(host)
    , windowLabel_(std::move(windowLabel))
    , origin_(std::move(origin)) {
    // The connection is made only if a notification service exists when the bridge is built;
    // without one, no notification-activated events are ever emitted.
    if (DesktopNotifications* notifications = host_.services().notifications) {
        connect(notifications, &DesktopNotifications::activated, this,
                [this](const QString& route) {
                    revealWindow(host_, windowLabel_);
                    emit event(QStringLiteral("notification-activated"),
                               {{QStringLiteral("route"), route}});
                });
    }
}

void HostBridge::invoke(const QString& command, const QJsonObject& arguments, Reply reply) {
    // The command itself runs now, inside `invoke`; only the delivery of its result is deferred.
    CommandResult result = run(command, arguments);
    // The call is queued on this object, so if the bridge is destroyed before the event loop
    // reaches it, Qt drops the call and the reply never runs.
    QMetaObject::invokeMethod(
        this,
        [reply = std::move(reply), result = std::move(result)] {
            if (reply) reply(result);
        },
        Qt::QueuedConnection);
}

CommandResult HostBridge::run(const QString& command, const QJsonObject& arguments) {
    static const QString plugin = QStringLiteral("plugin:");
    if (!command.startsWith(plugin)) {
        if (auto result = runHostCommand(host_, command, arguments)) return *result;
        return CommandResult::rejected(QStringLiteral("unknown command \"%1\"").arg(command));
    }
    const QString name = command.mid(plugin.size());
    // For `plugin:opener|open`, the name is `opener|open`, the bar is at 6, the service is
    // `opener` and the operation is `open`. Without a bar, `left(-1)` would return the whole name,
    // hence the `bar < 0` test below. `opener|` alone leaves an empty operation and is rejected.
    const qsizetype bar = name.indexOf(QLatin1Char('|'));
    const QString service = name.left(bar);
    const QString operation = bar < 0 ? QString() : name.mid(bar + 1);
    if (bar < 0 || service.isEmpty() || operation.isEmpty())
        return CommandResult::rejected(QStringLiteral("unknown command \"%1\"").arg(command));
    // Permission is checked before dispatch, so a disallowed command is reported as not allowed
    // even when this host does not offer it.
    if (!isAllowed(windowLabel_, origin_, service.toStdString(), operation.toStdString()))
        return CommandResult::rejected(
            QStringLiteral("\"%1\" is not allowed by the permission list").arg(command));
    // Nullopt here means the service is not registered or the operation is unknown to it.
    if (auto result = runServiceOperation(host_, service, operation, arguments)) return *result;
    return CommandResult::rejected(
        QStringLiteral("\"%1\" is not offered by this host").arg(command));
}

} // namespace tavro::host
