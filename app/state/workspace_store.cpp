#include "state/workspace_store.h"

namespace tavro::state {

WorkspaceStore::WorkspaceStore(net::ServiceApi& api, net::GatewayClient& gateway,
                               net::TimerSource& timers, std::function<QString()> signedInUserId,
                               QObject* parent)
    : QObject(parent), api_(api), gateway_(gateway), timers_(timers),
      signedInUserId_(std::move(signedInUserId)) {}

WorkspaceStore::~WorkspaceStore() = default;

void WorkspaceStore::handleWSEvent(const net::GatewayMessage&) {}

} // namespace tavro::state
