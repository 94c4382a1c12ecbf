// e2e-alerts-client: the client as `tavro` starts it (the host with its tray,
// command bridge and notifications, app/main.cpp), signed in with a session
// handed over in a file (TAVRO_TEST_TOKEN_FILE, mode 0600 in the test's own
// temporary folder) instead of the keyring. It reports on stdout what a test
// cannot see from outside the process, one line each:
//   alerts on | alerts off     the alerts switch
//   channels N                 the workspace store's channels
//   location PATH              the router's location
#include "host/setup_hook.h"
#include "host/startup.h"
#include "net/secrets/secret_store.h"
#include "ui/client.h"
#include "ui/client_setup.h"

#include <QFile>
#include <QQmlEngine>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace tavro;

QString handedOverToken() {
    const char* path = std::getenv("TAVRO_TEST_TOKEN_FILE");
    QFile file(QString::fromLocal8Bit(path ? path : ""));
    if (!path || !file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

void report(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

void watch(ui::Client& client) {
    QObject::connect(&client.alerts, &ui::MessageAlerts::alertsEnabledChanged, &client, [&client] {
        report(client.alerts.alertsEnabled() ? QStringLiteral("alerts on")
                                             : QStringLiteral("alerts off"));
    });
    QObject::connect(
        &client.workspace, &state::WorkspaceStore::channelsChanged, &client, [&client] {
            report(QStringLiteral("channels %1").arg(client.workspace.channels().size()));
        });
    QObject::connect(&client.router, &ui::Router::changed, &client,
                     [&client] { report(QStringLiteral("location ") + client.router.location()); });
}

} // namespace

int main(int argc, char** argv) {
    if (handedOverToken().isEmpty()) {
        std::fputs(
            "e2e-alerts-client: TAVRO_TEST_TOKEN_FILE must name a file with a session token\n",
            stderr);
        return 2;
    }
    host::HostOptions options;
    options.clientSetup = [](QQmlEngine& engine, const host::ClientConfig& config,
                             host::HostApp& host) {
        watch(*ui::setupClientWith(engine, config, host,
                                   std::make_unique<net::MemorySecretStore>(handedOverToken())));
    };
    options.setupHook = host::runSetupHook;
    return host::runHost(argc, argv, options);
}
