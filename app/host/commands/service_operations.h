#pragma once

#include "host/commands/command_result.h"

namespace tavro::host {

class HostApp;

// The operations of the host services that page code reaches as
// "plugin:<service>|<operation>", once the permission list has allowed them:
//   notification  request_permission (answers the permission state),
//                 is_permission_granted, notify {title, body}
//   opener        open {url}: the link rule, then the system's default handler
//   autostart     enable, disable, is_enabled
//   process       exit {code}, restart
// nullopt for an operation this host does not offer.
std::optional<CommandResult> runServiceOperation(HostApp& host, const QString& service,
                                                 const QString& operation,
                                                 const QJsonObject& arguments);

} // namespace tavro::host
