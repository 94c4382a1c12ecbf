#pragma once

#include "host/client_config.h"

#include <memory>

class QQmlEngine;

namespace tavro::host {
class HostApp;
}
namespace tavro::net {
class SecretStore;
}

namespace tavro::ui {

class Client;

// Registers the module "Tavro" 1.0 once per process with the client's
// objects as singletons: Session, Workspace, Router, Api (the API client,
// for the direct requests of the sign-in screens), Timers, Root (the
// top-level view's logic), Rules (initials, ages, times), Images (which
// picture addresses may be fetched), Links (addresses in message text),
// FormChecks; the view models views create
// (AuthScreenModel, VerifyEmailModel, ShellModel, ChannelSidebarModel,
// DmSidebarModel, ChannelViewModel and DmViewModel with their ComposerModel) and the
// enumerations TopLevel and
// ShellPage. The client must outlive every engine that uses it.
void registerQmlModule(Client& client);

// The client layer's start-up (the host's ClientSetup): builds the client
// (ui/client.h) on real time, owned by the engine, and registers it. Keeps
// the token in the OS credential store.
void setupClient(QQmlEngine& engine, const host::ClientConfig& config, host::HostApp& host);
// The same with another credential store; answers the client.
Client* setupClientWith(QQmlEngine& engine, const host::ClientConfig& config, host::HostApp& host,
                        std::unique_ptr<net::SecretStore> secrets);

} // namespace tavro::ui
