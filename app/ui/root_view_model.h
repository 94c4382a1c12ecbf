#pragma once

#include "net/gateway/gateway_client.h"
#include "net/records/user.h"
#include "ui/top_level_routes.h"

#include <QObject>
#include <functional>
#include <optional>

namespace tavro::state {
class SessionStore;
}

namespace tavro::ui {

class Router;

// The top-level view's logic: the one gateway listener of the application,
// the session restore at start, and which top-level view fills the window
// for the current path (applying the routes' redirects as replacements).
class RootViewModel : public QObject {
    Q_OBJECT
    // Set from creation until the session restore has finished.
    Q_PROPERTY(bool restoring READ restoring NOTIFY restoringChanged)
    Q_PROPERTY(tavro::ui::TopLevel::View view READ view NOTIFY viewChanged)
public:
    using AlertHook =
        std::function<void(const net::GatewayMessage&, const std::optional<net::User>&)>;
    using EventHandler = std::function<void(const net::GatewayMessage&)>;

    // Every gateway message goes first to alerts, with the user signed in at
    // that moment, then to events (the workspace store's reducer).
    RootViewModel(state::SessionStore& session, Router& router, net::GatewayClient& gateway,
                  AlertHook alerts, EventHandler events, QObject* parent = nullptr);
    ~RootViewModel() override;

    bool restoring() const { return restoring_; }
    TopLevel::View view() const { return view_; }

    // Registers the listener, then restores the session. Only the first call
    // does anything.
    Q_INVOKABLE void start();

signals:
    void restoringChanged();
    void viewChanged();

private:
    void route();

    state::SessionStore& session_;
    Router& router_;
    net::GatewayClient& gateway_;
    AlertHook alerts_;
    EventHandler events_;
    net::GatewayClient::Unsubscribe unsubscribe_;
    bool started_ = false;
    bool restoring_ = true;
    TopLevel::View view_ = TopLevel::Loading;
};

} // namespace tavro::ui
