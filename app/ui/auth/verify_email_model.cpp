/*
 * Drives the e-mail verification page. start() picks one outcome from the link's query, either at
 * once or after the API verifies the token. succeed() and fail() then set the phase and error text
 * and emit changed(). On success, when a timer source is set, the router is sent to the sign-in
 * route after successDelayMs.
 */
#include "ui/auth/verify_email_model.h"

#include <chrono>

namespace tavro::ui {

VerifyEmailModel::VerifyEmailModel(QObject* parent) : QObject(parent) {}

void VerifyEmailModel::setClient(net::ApiClient* client) {
    if (client_ == client) return;
    client_ = client;
    emit dependenciesChanged();
}

void VerifyEmailModel::setRouter(Router* router) {
    if (router_ == router) return;
    router_ = router;
    emit dependenciesChanged();
}

void VerifyEmailModel::setTimers(TimerSourceHandle* timers) {
    if (timers_ == timers) return;
    timers_ = timers;
    emit dependenciesChanged();
}

void VerifyEmailModel::start(const QVariantMap& query) {
    if (started_) return;
    started_ = true;
    const QString token = query.value(QStringLiteral("token")).toString();
    // Only the exact text "true" counts; any other value falls through to the error and token
    // checks.
    if (query.value(QStringLiteral("success")).toString() == QLatin1String("true")) {
        succeed();
    } else if (!query.value(QStringLiteral("error")).toString().isEmpty()) {
        // The parameter's own text is not shown: the initial text stands.
        fail(errorText_);
    } else if (!token.isEmpty() && client_) {
        client_->verifyEmail(token)->then(this, [this](const net::ApiResult& result) {
            if (result.ok)
                succeed();
            else
                fail(result.error);
        });
    } else {
        // Reached when there is no token or no client, so the default error text is shown.
        fail(errorText_);
    }
}

void VerifyEmailModel::backToSignIn() {
    if (router_) router_->push(QStringLiteral("/auth"));
}

void VerifyEmailModel::succeed() {
    phase_ = QStringLiteral("success");
    emit changed();
    if (!timers_) return;
    // The way on is not cancelled when the page goes away meanwhile.
    QPointer<Router> router = router_;
    // Captures a guarded copy of the router rather than this, so the delayed push is skipped if
    // the router is gone by then.
    timers_->source().start(std::chrono::milliseconds(successDelayMs), [router] {
        if (router) router->push(QStringLiteral("/auth?verified=true"));
    });
}

void VerifyEmailModel::fail(const QString& text) {
    errorText_ = text;
    phase_ = QStringLiteral("error");
    emit changed();
}

} // namespace tavro::ui
