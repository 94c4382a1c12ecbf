#pragma once

#include "net/gateway/gateway_message.h"

#include <QObject>
#include <QString>

#include <functional>

namespace tavro::net {
class GatewayClient;
class ServiceApi;
class TimerSource;
} // namespace tavro::net

namespace tavro::state {

// Everything the signed-in user can see, filled by READY and kept current by
// the gateway's events.
class WorkspaceStore : public QObject {
    Q_OBJECT
public:
    // signedInUserId reads the session's user at the moment it is called.
    WorkspaceStore(net::ServiceApi& api, net::GatewayClient& gateway, net::TimerSource& timers,
                   std::function<QString()> signedInUserId, QObject* parent = nullptr);
    ~WorkspaceStore() override;

    // Applies one gateway message.
    void handleWSEvent(const net::GatewayMessage& message);

private:
    net::ServiceApi& api_;
    net::GatewayClient& gateway_;
    net::TimerSource& timers_;
    std::function<QString()> signedInUserId_;
};

} // namespace tavro::state
