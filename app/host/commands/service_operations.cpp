/*
 * Dispatches plugin operations by service name to one handler per service. Each handler returns
 * nullopt when its service is not registered in `HostApp` or the operation is unknown, and the
 * bridge reports that as not offered. Services report failure as optional text, which
 * `answeredUnlessFailed` turns into a rejection.
 */
#include "host/commands/service_operations.h"

#include "host/commands/host_commands.h"
#include "host/host_app.h"
#include "host/services/desktop_notifications.h"
#include "host/services/launch_at_login.h"
#include "host/services/link_opener.h"
#include "host/services/process_control.h"

namespace tavro::host {
namespace {

// An empty optional gives a null answer; a text gives a rejection carrying exactly that text.
CommandResult answeredUnlessFailed(const std::optional<QString>& failure) {
    return failure ? CommandResult::rejected(*failure) : CommandResult::answered();
}

std::optional<CommandResult> notification(HostApp& host, const QString& operation,
                                          const QJsonObject& arguments) {
    DesktopNotifications* service = host.services().notifications;
    if (!service) return std::nullopt;
    // Both permission operations read `permissionState`: `request_permission` answers its text,
    // and `is_permission_granted` answers whether that text equals "granted".
    if (operation == QLatin1String("request_permission"))
        return CommandResult::answered(service->permissionState());
    if (operation == QLatin1String("is_permission_granted"))
        return CommandResult::answered(service->permissionState() == QLatin1String("granted"));
    if (operation == QLatin1String("notify"))
        return sendNotification(host, QStringLiteral("plugin:notification|notify"), arguments);
    return std::nullopt;
}

std::optional<CommandResult> opener(HostApp& host, const QString& operation,
                                    const QJsonObject& arguments) {
    LinkOpener* service = host.services().linkOpener;
    // `open` is the only opener operation; any other operation, or a missing service, yields
    // nullopt.
    if (!service || operation != QLatin1String("open")) return std::nullopt;
    CommandResult rejection;
    const auto url = textArgument(arguments, QStringLiteral("url"),
                                  QStringLiteral("plugin:opener|open"), rejection);
    if (!url) return rejection;
    return answeredUnlessFailed(service->open(*url));
}

std::optional<CommandResult> autostart(HostApp& host, const QString& operation) {
    LaunchAtLogin* service = host.services().launchAtLogin;
    if (!service) return std::nullopt;
    if (operation == QLatin1String("enable")) return answeredUnlessFailed(service->enable());
    if (operation == QLatin1String("disable")) return answeredUnlessFailed(service->disable());
    if (operation == QLatin1String("is_enabled"))
        return CommandResult::answered(service->isEnabled());
    return std::nullopt;
}

std::optional<CommandResult> process(HostApp& host, const QString& operation,
                                     const QJsonObject& arguments) {
    ProcessControl* service = host.services().processControl;
    if (!service) return std::nullopt;
    if (operation == QLatin1String("exit")) {
        // A missing or non-numeric `code` exits with 0. The answer is null, because `exit` reports
        // no failure.
        service->exit(arguments.value(QLatin1String("code")).toInt(0));
        return CommandResult::answered();
    }
    if (operation == QLatin1String("restart")) return answeredUnlessFailed(service->restart());
    return std::nullopt;
}

} // namespace

std::optional<CommandResult> runServiceOperation(HostApp& host, const QString& service,
                                                 const QString& operation,
                                                 const QJsonObject& arguments) {
    // An unknown service name gives nullopt, just as an unknown operation does.
    if (service == QLatin1String("notification")) return notification(host, operation, arguments);
    if (service == QLatin1String("opener")) return opener(host, operation, arguments);
    if (service == QLatin1String("autostart")) return autostart(host, operation);
    if (service == QLatin1String("process")) return process(host, operation, arguments);
    return std::nullopt;
}

} // namespace tavro::host
