/*
 * Connects the session, the alert rules and the desktop notifier. A change of signed-in user asks
 * for permission, and the answer sets the switch. While the switch is on, each gateway message
 * passed to handle may become a notification. A click on one moves the router to its route.
 */
#include "ui/alerts/message_alerts.h"

#include "state/session_store.h"
#include "state/workspace_store.h"
#include "ui/alerts/alert_rules.h"
#include "ui/desktop/desktop_notifier.h"
#include "ui/router.h"

#include <QPointer>

namespace tavro::ui {

MessageAlerts::MessageAlerts(state::SessionStore& session, const state::WorkspaceStore& workspace,
                             Router& router, DesktopNotifier& notifier, QObject* parent)
    : QObject(parent)
    , session_(session)
    , workspace_(workspace)
    , router_(router)
    , notifier_(notifier) {
    connect(&session_, &state::SessionStore::userChanged, this, &MessageAlerts::onUserChanged);
    connect(&notifier_, &DesktopNotifier::activated, this, [this](const QString& route) {
        // Empty routes and the current location are skipped, so a click never pushes a duplicate
        // history entry.
        if (!route.isEmpty() && route != router_.location()) router_.push(route);
    });
}

void MessageAlerts::onUserChanged() {
    const QString userId = session_.userId();
    // Sign-out sets lastUserId_ to empty, so signing in again as the same user still counts as a
    // change and asks again.
    if (userId == lastUserId_) return; // a profile update of the same user
    lastUserId_ = userId;
    if (!userId.isEmpty()) enable();
}

void MessageAlerts::enable() {
    // The permission answer may arrive after this object is destroyed; the guard drops it then.
    QPointer<MessageAlerts> self(this);
    notifier_.requestNotificationPermission([self](bool granted) {
        if (self) self->setEnabled(granted);
    });
}

void MessageAlerts::setEnabled(bool enabled) {
    // Emits only on a real change, so repeated equal answers notify nothing.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    emit alertsEnabledChanged();
}

void MessageAlerts::handle(const net::GatewayMessage& message,
                           const std::optional<net::User>& signedInUser) {
    if (!signedInUser || !enabled_) return;
    if (auto alert = alertFor(message, *signedInUser, workspace_.channels()))
        notifier_.showDesktopNotification(alert->title, alert->body, alert->route);
}

} // namespace tavro::ui
