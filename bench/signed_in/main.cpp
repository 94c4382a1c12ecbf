// bench-tavro-signed-in: the client as `tavro` starts it (app/main.cpp and
// ui/client_setup), signed in with a stored session, plus the signed-in
// probe that prints when READY filled the workspace store and when the shell
// showed the first channel's newest message. The bench signs in once over the API
// and hands the token over in a file (TAVRO_BENCH_TOKEN_FILE, mode 0600 in
// the bench's own temporary folder); the token is kept in memory here instead
// of the OS credential store, which a fresh profile's keyring cannot hold
// without a prompt.
#include "signed_in_probe.h"

#include "host/setup_hook.h"
#include "host/startup.h"
#include "net/secrets/secret_store.h"
#include "ui/client.h"
#include "ui/client_setup.h"

#include <QFile>
#include <QQmlEngine>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace tavro;

QString benchToken() {
    const char* path = std::getenv("TAVRO_BENCH_TOKEN_FILE");
    QFile file(QString::fromLocal8Bit(path ? path : ""));
    if (!path || !file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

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
        auto* client = ui::setupClientWith(engine, config, host,
                                           std::make_unique<net::MemorySecretStore>(benchToken()));
        new bench::SignedInProbe(*client, host, client);
    };
    options.setupHook = host::runSetupHook;
    return host::runHost(argc, argv, options);
}
