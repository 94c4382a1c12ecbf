/*
 * Implements the host's own commands by exact name match. `runHostCommand` returns nullopt for any
 * other name so the bridge can reject it. `sendNotification` is shared with the plugin notify
 * operation and takes the calling command's name, so each rejection text names whichever command
 * was used.
 */
#include "host/commands/host_commands.h"

#include "host/app_identity.h"
#include "host/host_app.h"
#include "host/main_window.h"
#include "host/services/desktop_notifications.h"
#include "host/window_control.h"

namespace tavro::host {

CommandResult sendNotification(HostApp& host, const QString& command,
                               const QJsonObject& arguments) {
    CommandResult rejection;
    // The title is checked before the body; the first failure is the one returned.
    const auto title = textArgument(arguments, QStringLiteral("title"), command, rejection);
    if (!title) return rejection;
    const auto body = textArgument(arguments, QStringLiteral("body"), command, rejection);
    if (!body) return rejection;
    const QJsonValue route = arguments.value(QLatin1String("route"));
    // An absent route becomes an empty string through `toString()`; a present route of any type
    // other than text is rejected.
    if (!route.isUndefined() && !route.isString())
        return CommandResult::rejected(
            QStringLiteral("%1: argument \"route\" must be text").arg(command));
    DesktopNotifications* notifications = host.services().notifications;
    // Arguments are validated before the service is looked up, so bad arguments are reported even
    // where notifications are unavailable.
    if (!notifications)
        return CommandResult::rejected(QStringLiteral("%1: no notification service").arg(command));
    notifications->notify(*title, *body, route.toString());
    return CommandResult::answered();
}

std::optional<CommandResult> runHostCommand(HostApp& host, const QString& command,
                                            const QJsonObject& arguments) {
    // The window commands always act on the main window, whichever page sent them.
    const QString mainLabel = QString::fromLatin1(MainWindowSpec::label);
    if (command == QLatin1String("get_app_version"))
        return CommandResult::answered(QString::fromLatin1(identity::version));
    if (command == QLatin1String("show_window")) {
        revealWindow(host, mainLabel);
        return CommandResult::answered();
    }
    if (command == QLatin1String("hide_window")) {
        hideWindow(host, mainLabel);
        return CommandResult::answered();
    }
    if (command == QLatin1String("send_notification"))
        return sendNotification(host, command, arguments);
    return std::nullopt;
}

} // namespace tavro::host
