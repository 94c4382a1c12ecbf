#pragma once

#include "host/commands/command_result.h"

namespace tavro::host {

class HostApp;

// The host's own commands, open to the main window's page without an entry
// in the permission list:
//   get_app_version                 answers "1.0.0"
//   show_window, hide_window        the reveal sequence / hiding, on the main
//                                   window; null
//   send_notification {title, body} one desktop notification; null, answered
//                                   before it is on screen. An optional
//                                   "route" (text) is the client path that
//                                   clicking the notification opens.
// nullopt when the name is none of them.
std::optional<CommandResult> runHostCommand(HostApp& host, const QString& command,
                                            const QJsonObject& arguments);

// One notification as send_notification and "plugin:notification|notify"
// raise it.
CommandResult sendNotification(HostApp& host, const QString& command, const QJsonObject& arguments);

} // namespace tavro::host
