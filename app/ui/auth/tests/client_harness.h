#pragma once

#include "gateway_test_server.h"
#include "scripted_http_server.h"

#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/secrets/secret_store.h"
#include "net/time/manual_timer_source.h"
#include "state/session_store.h"
#include "ui/router.h"
#include "ui/timer_source_handle.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace tavro::ui::test {

// The client's objects for view tests: the real session store, API client
// and router against a service scripted from QML, with virtual time. Views
// reach it as the singleton "Service" of the module "TavroTest".
class ClientHarness : public QObject {
    Q_OBJECT
public:
    ClientHarness();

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
    // Moves virtual time on.
    Q_INVOKABLE void advance(int ms);
    // Fires pending timers, forgets scripts and requests, signs out, clears the session's error
    // and puts the router back at "/".
    Q_INVOKABLE void reset();

    net::testing::ScriptedHttpServer server;
    net::ManualTimerSource timers;
    net::MemorySecretStore secrets;
    net::ApiClient api{server.origin(), secrets};
    net::ServiceApi service{api};
    net::GatewayClient gateway;
    state::SessionStore session{service, secrets, gateway};
    Router router;
    TimerSourceHandle timerHandle{timers};

private:
    QList<net::testing::SeenRequest> requestsTo(const QString& path) const;

    QHash<QString, net::testing::ScriptedReply> replies_;
    qsizetype firstRequest_ = 0;
};

// Registers the module "Tavro" with the harness's objects, and "TavroTest".
void registerHarness(ClientHarness& harness);

} // namespace tavro::ui::test
