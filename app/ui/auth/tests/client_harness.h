#pragma once

#include "gateway_test_server.h"
#include "host/host_app.h"
#include "net/time/manual_timer_source.h"
#include "scripted_http_server.h"
#include "ui/client.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

namespace tavro::ui::test {

// The client as the program builds it (ui/client.h) for view tests, against
// a service scripted from QML, with virtual time, a credential store in
// memory and a gateway that never connects. Views reach the harness as the
// singleton "Service" of the module "TavroTest".
class ClientHarness : public QObject {
    Q_OBJECT
public:
    ClientHarness()
        : ClientHarness(std::make_unique<net::ManualTimerSource>()) {}

    // Answers requests to `path` (the part before any "?") with this status
    // and body until told otherwise. Unscripted paths get 404.
    Q_INVOKABLE void reply(const QString& path, int status, const QString& body);
    // Requests to `path` since the last reset.
    Q_INVOKABLE int requestCount(const QString& path) const;
    // The last such request's body parsed as JSON (null without one), and
    // its target with the query.
    Q_INVOKABLE QVariant lastBody(const QString& path) const;
    Q_INVOKABLE QString lastTarget(const QString& path) const;
    // Makes the service unreachable (connections refused), or reachable again.
    Q_INVOKABLE void setReachable(bool reachable);
    // Hands the workspace store a gateway message, as the gateway would.
    Q_INVOKABLE void gatewayEvent(const QString& op, const QVariantMap& payload);
    // Moves virtual time on.
    Q_INVOKABLE void advance(int ms);
    // Fires pending timers, forgets scripts and requests, signs out, clears the session's error
    // and puts the router back at "/".
    Q_INVOKABLE void reset();

    net::testing::ScriptedHttpServer server;
    host::HostApp host{host::HostApp::Services{}};
    net::ManualTimerSource& timers; // the client's
    QTemporaryDir settingsDir;      // the client's settings file, new for each run
    Client client;
    net::ApiClient& api = client.api;
    state::SessionStore& session = client.session;
    state::WorkspaceStore& workspace = client.workspace;
    Router& router = client.router;

private:
    explicit ClientHarness(std::unique_ptr<net::ManualTimerSource> timers);
    QList<net::testing::SeenRequest> requestsTo(const QString& path) const;

    QHash<QString, net::testing::ScriptedReply> replies_;
    qsizetype firstRequest_ = 0;
};

// Registers the module "Tavro" with the harness's client, and "TavroTest".
void registerHarness(ClientHarness& harness);

} // namespace tavro::ui::test
