/*
 * Builds a windowless client and keeps it connected. The constructor subscribes the workspace
 * store to gateway messages before connecting. The destructor unsubscribes before disconnecting.
 * Members are built in their declared order, so secrets exists before client, and timers before
 * gateway.
 */
#include "store_client.h"

#include "server_process.h"

#include <QTest>

namespace tavro::e2e {

StoreClient::StoreClient(const ServerProcess& server, TestAccount signedIn)
    : secrets(signedIn.token)
    , client(server.origin(), secrets)
    , gateway(server.gatewayUrl(), timers)
    , account(std::move(signedIn))
    , store(api, gateway, timers, [this] { return account.user.id; }) {
    unsubscribe = gateway.on([this](const net::GatewayMessage& m) { store.handleWSEvent(m); });
    gateway.connect(account.token);
}

StoreClient::~StoreClient() {
    unsubscribe();
    gateway.disconnect();
}

const QList<net::Message>& StoreClient::history(const QString& channelId) const {
    // A static empty list keeps the returned reference valid when nothing is cached.
    static const QList<net::Message> none;
    const auto* list = store.messages(channelId);
    return list ? *list : none;
}

bool StoreClient::awaitOpen(int ms) const {
    return QTest::qWaitFor([&] { return gateway.state() == net::GatewayClient::State::Open; }, ms);
}

} // namespace tavro::e2e
