#pragma once

#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/secrets/secret_store.h"
#include "net/time/qt_timer_source.h"
#include "state/workspace_store.h"
#include "test_account.h"

namespace tavro::e2e {

class ServerProcess;

// One client as the application wires it, without a window: its service and
// gateway clients and its workspace store, signed in as an account and
// connected from the start.
struct StoreClient {
    net::MemorySecretStore secrets;
    net::ApiClient client;
    net::ServiceApi api{client};
    net::QtTimerSource timers;
    net::GatewayClient gateway;
    TestAccount account;
    state::WorkspaceStore store;
    net::GatewayClient::Unsubscribe unsubscribe;

    StoreClient(const ServerProcess& server, TestAccount signedIn);
    ~StoreClient();

    // The channel's cached history (empty when it was never fetched).
    const QList<net::Message>& history(const QString& channelId) const;
    // Waits until the gateway is open.
    bool awaitOpen(int ms = 10000) const;
};

} // namespace tavro::e2e
