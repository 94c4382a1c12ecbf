#pragma once

#include "net/gateway/gateway_message.h"
#include "net/records/user.h"

#include <optional>

namespace tavro::host {
class HostApp;
}

namespace tavro::ui {

// The client-side rules that decide when a gateway message raises a desktop
// alert. The root view hands it every message first, with the user signed in
// at that moment. It raises nothing yet: the alert rules come with their own
// change.
class MessageAlerts {
public:
    explicit MessageAlerts(host::HostApp* host) : host_(host) {}

    void handle(const net::GatewayMessage& message, const std::optional<net::User>& signedInUser);

private:
    host::HostApp* host_;
};

} // namespace tavro::ui
