#pragma once

#include "net/gateway/gateway_message.h"
#include "net/records/user.h"

#include <QObject>
#include <optional>

namespace tavro::state {
class SessionStore;
class WorkspaceStore;
} // namespace tavro::state

namespace tavro::ui {

class DesktopNotifier;
class Router;

// Raises a desktop notification when another user mentions the signed-in
// user in a channel or sends them a direct message (alert_rules.h). The root
// view hands it every gateway message first, with the user signed in at that
// moment; it works the same while the window is hidden and suppresses
// nothing.
//
// The alerts switch starts off. Each sign-in and each restored session (the
// signed-in user's id changing to another user's) asks for permission to
// notify; the answer, when it arrives, becomes the switch. Signing out leaves
// it as it is. Clicking a notification opens the channel or conversation it
// is about.
class MessageAlerts : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool alertsEnabled READ alertsEnabled NOTIFY alertsEnabledChanged)
public:
    MessageAlerts(state::SessionStore& session, const state::WorkspaceStore& workspace,
                  Router& router, DesktopNotifier& notifier, QObject* parent = nullptr);

    bool alertsEnabled() const { return enabled_; }

    // Asks for permission to notify; the answer replaces the switch.
    void enable();
    // Checks one gateway message before the workspace store applies it.
    void handle(const net::GatewayMessage& message, const std::optional<net::User>& signedInUser);

signals:
    void alertsEnabledChanged();

private:
    void onUserChanged();
    void setEnabled(bool enabled);

    state::SessionStore& session_;
    const state::WorkspaceStore& workspace_;
    Router& router_;
    DesktopNotifier& notifier_;
    bool enabled_ = false;
    QString lastUserId_;
};

} // namespace tavro::ui
