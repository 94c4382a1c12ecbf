#pragma once

#include "host/client_config.h"

#include <memory>

class QQmlEngine;

namespace tavro::host {
class HostApp;
}
namespace tavro::net {
class ApiClient;
class SecretStore;
}
namespace tavro::state {
class SessionStore;
}

namespace tavro::ui {

class Client;
class Links;
class RootViewModel;
class Router;
class TimerSourceHandle;

// The objects views reach by name in the QML module "Tavro" 1.0:
//   Session (SessionStore), Router, Api (ApiClient, for the direct requests
//   of the sign-in screens), Timers (the timer source), Root (the top-level
//   view's logic), Links (addresses in message text), FormChecks; the types
//   AuthScreenModel and VerifyEmailModel; the enumeration TopLevel.
// Objects left null are not registered. The objects stay owned by the
// caller and must outlive every engine that uses them.
struct QmlSingletons {
    state::SessionStore* session = nullptr;
    Router* router = nullptr;
    net::ApiClient* api = nullptr;
    TimerSourceHandle* timers = nullptr;
    RootViewModel* root = nullptr;
    Links* links = nullptr;
};

// Registers the module "Tavro" once per process.
void registerQmlModule(const QmlSingletons& singletons);

// The client layer's start-up (the host's ClientSetup): builds the timer
// source, the credential store, the service and gateway clients, the session
// and workspace stores, the router (at the route of the start link, if any)
// and the top-level view's logic, owned by the engine, and registers them.
// Keeps the token in the OS credential store.
void setupClient(QQmlEngine& engine, const host::ClientConfig& config, host::HostApp& host);
// The same with another credential store; answers the client (ui/client.h),
// owned by the engine.
Client* setupClientWith(QQmlEngine& engine, const host::ClientConfig& config, host::HostApp& host,
                        std::unique_ptr<net::SecretStore> secrets);

} // namespace tavro::ui
