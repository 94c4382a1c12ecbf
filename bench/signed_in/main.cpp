// bench-tavro-signed-in: the client as `tavro` starts it (app/main.cpp, the
// objects of ui/client_setup), signed in with a stored session, plus the
// signed-in probe that prints when READY filled the workspace store and when
// the first channel's history arrived. The bench signs in once over the API
// and hands the token over in a file (TAVRO_BENCH_TOKEN_FILE, mode 0600 in
// the bench's own temporary folder); the token is kept in memory here instead
// of the OS credential store, which a fresh profile's keyring cannot hold
// without a prompt.
#include "signed_in_probe.h"

#include "host/app_identity.h"
#include "host/host_app.h"
#include "host/setup_hook.h"
#include "host/startup.h"
#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/secrets/secret_store.h"
#include "net/time/qt_timer_source.h"
#include "state/session_store.h"
#include "state/workspace_store.h"
#include "ui/client_setup.h"
#include "ui/message_alerts.h"
#include "ui/root_view_model.h"
#include "ui/router.h"
#include "ui/theme/painted_images.h"
#include "ui/timer_source_handle.h"

#include <QFile>
#include <QQmlEngine>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace tavro;

QString benchToken() {
    const char* path = std::getenv("TAVRO_BENCH_TOKEN_FILE");
    QFile file(QString::fromLocal8Bit(path ? path : ""));
    if (!path || !file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

// The client's objects in the order ui/client_setup builds them (keep the
// two in step: the workspace store must be reachable here, and there it is
// private to the client's setup).
class SignedInClient : public QObject {
public:
    SignedInClient(const host::ClientConfig& config, host::HostApp& host, QObject* parent)
        : QObject(parent),
          secrets(benchToken()),
          api(config.serviceOrigin, secrets),
          service(api),
          gateway(config.gatewayUrl, timers),
          session(service, secrets, gateway),
          workspace(service, gateway, timers, [this] { return session.userId(); }),
          router(QStringLiteral("/")),
          timerHandle(timers),
          alerts(&host),
          root(session, router, gateway,
               [this](const net::GatewayMessage& m, const std::optional<net::User>& user) {
                   alerts.handle(m, user);
               },
               [this](const net::GatewayMessage& m) { workspace.handleWSEvent(m); }),
          probe(workspace) {}

    net::QtTimerSource timers;
    net::MemorySecretStore secrets;
    net::ApiClient api;
    net::ServiceApi service;
    net::GatewayClient gateway;
    state::SessionStore session;
    state::WorkspaceStore workspace;
    ui::Router router;
    ui::TimerSourceHandle timerHandle;
    ui::MessageAlerts alerts;
    ui::RootViewModel root;
    bench::SignedInProbe probe;
};

} // namespace

int main(int argc, char** argv) {
    if (benchToken().isEmpty()) {
        std::fputs("bench-tavro-signed-in: TAVRO_BENCH_TOKEN_FILE must name a file with a "
                   "session token\n",
                   stderr);
        return 2;
    }
    host::HostOptions options;
    options.clientSetup = [](QQmlEngine& engine, const host::ClientConfig& config,
                             host::HostApp& host) {
        ui::installPaintedImages(engine);
        auto* client = new SignedInClient(config, host, &engine);
        ui::registerQmlModule({&client->session, &client->router, &client->api,
                               &client->timerHandle, &client->root});
    };
    options.setupHook = host::runSetupHook;
    return host::runHost(argc, argv, options);
}
