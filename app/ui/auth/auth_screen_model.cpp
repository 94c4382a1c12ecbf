/*
 * Drives the sign-in screen's state: tab switches, form submits gated by the checks in
 * form_checks, the asynchronous registration and resend requests, and the verified banner. Every
 * state change is announced through the single changed signal, while swapping the session store or
 * API client emits dependenciesChanged. Requests go out through the client, and their callbacks
 * clear the busy flag they set and emit changed again.
 */
#include "ui/auth/auth_screen_model.h"

#include "ui/auth/form_checks.h"

#include <QJsonObject>

namespace tavro::ui {

using net::ApiResult;

AuthScreenModel::AuthScreenModel(QObject* parent) : QObject(parent) {}

void AuthScreenModel::setSession(state::SessionStore* session) {
    // Setting the same pointer again emits nothing.
    if (session_ == session) return;
    session_ = session;
    emit dependenciesChanged();
}

void AuthScreenModel::setClient(net::ApiClient* client) {
    if (client_ == client) return;
    client_ = client;
    emit dependenciesChanged();
}

void AuthScreenModel::applyQuery(const QVariantMap& query) {
    // A missing key or any value but the exact text "true" leaves the screen untouched; nothing
    // here ever clears the banner.
    if (query.value(QStringLiteral("verified")).toString() != QLatin1String("true")) return;
    verifiedBanner_ = true;
    tab_ = QStringLiteral("login");
    emit changed();
}

void AuthScreenModel::selectTab(const QString& tab) {
    if (session_) session_->clearError();
    registrationError_.clear();
    registered_ = false;
    loginChecked_ = false;
    registrationChecked_ = false;
    // Any name other than "register" falls back to sign-in, so "" or "Register" both select
    // "login".
    tab_ = tab == QLatin1String("register") ? tab : QStringLiteral("login");
    emit changed();
}

bool AuthScreenModel::submitLogin(const QString& email, const QString& password) {
    // The checked flag is set and announced before the checks below, so a refused submit still
    // turns on the field hints.
    if (!loginChecked_) {
        loginChecked_ = true;
        emit changed();
    }
    // Enter in a field does nothing while the submit button is disabled.
    if (!session_ || session_->loading()) return false;
    // Same rules as emailHint and requiredHint: an empty or malformed address, or an empty
    // password, returns false without a request.
    if (!isWellFormedEmail(email) || password.isEmpty()) return false;
    session_->login(email, password);
    return true;
}

bool AuthScreenModel::submitRegistration(const QString& username, const QString& displayName,
                                         const QString& email, const QString& password) {
    if (!registrationChecked_) {
        registrationChecked_ = true;
        emit changed();
    }
    // Same rules as the hint functions, so a 5-character password fails and a 6-character one
    // passes.
    const bool passes = isValidUsername(username) && !displayName.isEmpty() &&
                        isWellFormedEmail(email) && password.size() >= minimumPasswordLength;
    // submitting_ stops a second registration while one is in flight.
    if (!passes || !client_ || submitting_) return false;

    // Earlier failure texts are cleared first, so a stale message never shows beside a new
    // attempt.
    if (session_) session_->clearError();
    registrationError_.clear();
    submitting_ = true;
    emit changed();
    const QJsonObject fields{{"username", username}, {"displayName", displayName},
                             {"email", email}, {"password", password}};
    client_->registerAccount(fields)->then(this, [this, email](const ApiResult& result) {
        if (result.ok) {
            // The address the mail went to, whatever the field holds now.
            rememberedAddress_ = email;
            registered_ = true;
        } else {
            // Empty when the answer has no error text: then no box shows.
            registrationError_ = result.error;
        }
        submitting_ = false;
        emit changed();
    });
    return true;
}

void AuthScreenModel::resendForSignIn(const QString& email) {
    resend(email);
}

void AuthScreenModel::resendFromPanel() {
    // sent_ is only ever set here, never reset, so after one successful send the panel's button
    // does nothing more for this model.
    if (sending_ || sent_) return;
    resend(rememberedAddress_);
}

void AuthScreenModel::resend(const QString& email) {
    // Without a client nothing is sent and no flag changes.
    if (!client_) return;
    sending_ = true;
    emit changed();
    client_->resendVerification(email)->then(this, [this](const ApiResult& result) {
        // Any answer counts as sent; without one the control returns to idle.
        if (result.ok) sent_ = true;
        sending_ = false;
        emit changed();
    });
}

bool AuthScreenModel::asksToVerify(const QString& error) {
    // Case-sensitive substring test: "Please verify your email first" matches, "Verify your email"
    // does not.
    return error.contains(QLatin1String("verify your email"), Qt::CaseSensitive);
}

QString AuthScreenModel::signInResendText() const {
    // sending_ is checked before sent_, so a repeated press in the sign-in box shows "Sending…"
    // again even after an earlier success.
    if (sending_) return QStringLiteral("Sending…");
    if (sent_) return QStringLiteral("✓ Verification email sent!");
    return QStringLiteral("Resend verification email");
}

} // namespace tavro::ui
