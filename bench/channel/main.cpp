// bench-channel: the client as `tavro` starts it (host, window, interface and
// objects of ui/client_setup), signed in against a scripted service in this
// process, driven by ChannelBench. Run it with a display (scripts/bench runs
// it in its X server).
#include "channel_bench.h"

#include "host/setup_hook.h"
#include "host/startup.h"
#include "net/secrets/secret_store.h"
#include "ui/client.h"
#include "ui/client_setup.h"

#include <QQmlEngine>

#include <memory>

using namespace tavro;

int main(int argc, char** argv) {
    std::unique_ptr<net::testing::ScriptedHttpServer> service;
    host::HostOptions options;
    options.clientSetup = [&service](QQmlEngine& engine, const host::ClientConfig& defaults, host::HostApp& host) {
        service = std::make_unique<net::testing::ScriptedHttpServer>();
        bench::scriptService(*service);
        host::ClientConfig config = defaults;
        config.serviceOrigin = service->origin();
        config.gatewayUrl = QUrl(QStringLiteral("ws://127.0.0.1:9/ws")); // events come from the bench
        auto* client = ui::setupClientWith(engine, config, host,
                                           std::make_unique<net::MemorySecretStore>(QStringLiteral("token")));
        new bench::ChannelBench(*client, host, *service);
    };
    options.setupHook = host::runSetupHook;
    return host::runHost(argc, argv, options);
}
