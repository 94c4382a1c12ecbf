#pragma once

// The stores a voice session reads, with a user signed in and a READY of
// four channels: ch1 and ch2 (voice) and ch3 (text) in community c1, ch9
// (voice) alone in c2. Nothing reaches a server: the API and the gateway
// point at a closed port.

#include "net/api/api_client.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/gateway/ready_snapshot.h"
#include "net/secrets/secret_store.h"
#include "net/time/manual_timer_source.h"
#include "state/session_store.h"
#include "state/workspace_store.h"

namespace tavro::voice::testing {

struct SignedInWorld {
    net::MemorySecretStore secrets{QStringLiteral("bearer")};
    net::ApiClient api{QUrl(QStringLiteral("http://127.0.0.1:1")), secrets};
    net::ServiceApi service{api};
    net::ManualTimerSource timers{1'000'000};
    net::GatewayClient gateway{QUrl(QStringLiteral("ws://127.0.0.1:1/ws")), timers};
    state::SessionStore session{service, secrets, gateway};
    state::WorkspaceStore workspace{service, gateway, timers, [] { return QStringLiteral("u1"); }};

    explicit SignedInWorld(const QString& displayName = QStringLiteral("Ada Lovelace")) {
        net::User user;
        user.id = QStringLiteral("u1");
        user.displayName = displayName;
        user.avatarUrl = QStringLiteral("https://img.example/ada.png");
        session.updateUser(user);
        net::ReadySnapshot ready;
        auto channel = [](const char* id, const char* community, net::ChannelType type) {
            net::Channel c;
            c.id = QString::fromLatin1(id);
            c.communityId = QString::fromLatin1(community);
            c.name = c.id;
            c.type = type;
            return c;
        };
        ready.channels = {channel("ch1", "c1", net::ChannelType::Voice),
                          channel("ch2", "c1", net::ChannelType::Voice),
                          channel("ch3", "c1", net::ChannelType::Text),
                          channel("ch9", "c2", net::ChannelType::Voice)};
        workspace.setReady(ready);
    }
};

} // namespace tavro::voice::testing
