#pragma once
// Everything the client layer holds for the life of the engine, in the order
// it is built (and destroyed in reverse): the timer source, the credential
// store, the service and gateway clients, the session and workspace stores,
// the router (at the route of the start link, if any), the desktop
// notifications, the message alerts, the links in message text, the
// top-level view's logic, the helpers views call (the blocked users among
// them) and the voice services
// (LiveKit's core is loaded only by the first join).
#include "host/client_config.h"
#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/secrets/secret_store.h"
#include "net/time/timer_source.h"
#include "state/session_store.h"
#include "state/workspace_store.h"
#include "ui/alerts/message_alerts.h"
#include "ui/desktop/desktop_notifier.h"
#include "ui/links/links.h"
#include "ui/members/blocked_users.h"
#include "ui/remote_images.h"
#include "ui/root_view_model.h"
#include "ui/router.h"
#include "ui/timer_source_handle.h"
#include "ui/view_rules.h"
#include "voice/frame_clock.h"
#include "voice/livekit/livekit_room.h"
#include "voice/voice_services.h"

#include <QObject>
#include <memory>

namespace tavro::host {
class HostApp;
}

namespace tavro::ui {

class Client : public QObject {
public:
    // The program passes real time and the OS credential store; tests pass
    // virtual time and a store in memory.
    Client(const host::ClientConfig& config, host::HostApp& host,
           std::unique_ptr<net::TimerSource> timerSource,
           std::unique_ptr<net::SecretStore> secretStore, QObject* parent = nullptr);

    std::unique_ptr<net::TimerSource> timers;
    std::unique_ptr<net::SecretStore> secrets;
    net::ApiClient api;
    net::ServiceApi service;
    net::GatewayClient gateway;
    state::SessionStore session;
    state::WorkspaceStore workspace;
    Router router;
    TimerSourceHandle timerHandle;
    DesktopNotifier desktop;
    MessageAlerts alerts;
    Links links;
    RootViewModel root;
    ViewRules rules;
    RemoteImages images;
    BlockedUsers blocked;
    voice::livekit::LiveKitMediaClient mediaCore;
    voice::TimerFrameClock frames;
    voice::VoiceServices voice;
};

} // namespace tavro::ui
