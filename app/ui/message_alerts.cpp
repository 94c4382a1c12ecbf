/*
 * Gives handle an empty body, so no message raises an alert.
 */
#include "ui/message_alerts.h"

namespace tavro::ui {

void MessageAlerts::handle(const net::GatewayMessage&, const std::optional<net::User>&) {}

} // namespace tavro::ui
