/*
 * Chooses the top-level view from the router's path, the session's signed-in state and whether the
 * restore is still running, rerouting on every router or user change. start subscribes the single
 * gateway listener, then asks the session to restore; restoring_ stays true until restoreFinished,
 * and the destructor unsubscribes.
 */
#include "ui/root_view_model.h"

#include "state/session_store.h"
#include "ui/router.h"

namespace tavro::ui {

RootViewModel::RootViewModel(state::SessionStore& session, Router& router,
                             net::GatewayClient& gateway, AlertHook alerts, EventHandler events,
                             QObject* parent)
    : QObject(parent)
    , session_(session)
    , router_(router)
    , gateway_(gateway)
    , alerts_(std::move(alerts))
    , events_(std::move(events)) {
    connect(&router_, &Router::changed, this, &RootViewModel::route);
    connect(&session_, &state::SessionStore::userChanged, this, &RootViewModel::route);
    route();
}

RootViewModel::~RootViewModel() {
    if (unsubscribe_) unsubscribe_();
}

void RootViewModel::start() {
    if (started_) return;
    started_ = true;
    // Listening before the restore, so no message of the first connection
    // goes unheard.
    unsubscribe_ = gateway_.on([this](const net::GatewayMessage& message) {
        if (alerts_) alerts_(message, session_.user());
        if (events_) events_(message);
    });
    connect(
        &session_, &state::SessionStore::restoreFinished, this,
        [this] {
            // restoring_ only goes from true to false here, so the view is rerouted once with the
            // restore finished.
            if (!restoring_) return;
            restoring_ = false;
            emit restoringChanged();
            route();
        },
        Qt::SingleShotConnection);
    session_.restoreSession();
}

void RootViewModel::route() {
    const TopLevelChoice choice = chooseTopLevel(router_.path(), session_.signedIn(), restoring_);
    // A redirect to the current location is skipped; otherwise replace would emit changed and
    // route would call itself without end.
    if (!choice.redirect.isEmpty() && choice.redirect != router_.location()) {
        router_.replace(choice.redirect); // routes again through Router::changed
        return;
    }
    if (choice.view == view_) return;
    view_ = choice.view;
    emit viewChanged();
}

} // namespace tavro::ui
