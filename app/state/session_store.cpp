#include "state/session_store.h"

#include "net/api/api_call.h"
#include "net/api/service_api.h"
#include "net/gateway/gateway_client.h"
#include "net/secrets/secret_store.h"

#include <QJsonObject>

namespace tavro::state {

using net::ApiResult;

namespace {

// A user record worth signing in with: the answer must at least say who.
std::optional<net::User> userFrom(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    net::User user = net::User::fromJson(value.toObject());
    if (user.id.isEmpty()) return std::nullopt;
    return user;
}

} // namespace

SessionStore::SessionStore(net::ServiceApi& api, net::SecretStore& secrets,
                           net::GatewayClient& gateway, QObject* parent)
    : QObject(parent)
    , api_(api)
    , secrets_(secrets)
    , gateway_(gateway) {}

QVariant SessionStore::userValue() const {
    return user_ ? QVariant::fromValue(*user_) : QVariant();
}

void SessionStore::login(const QString& email, const QString& password) {
    setLoading(true);
    setError({});
    api_.login(email, password)->then(this, [this](const ApiResult& result) {
        if (!result.ok) {
            setError(result.error);
            setLoading(false);
            return;
        }
        const QJsonObject answer = result.object();
        const QString token = answer.value(QLatin1String("token")).toString();
        const auto user = userFrom(answer.value(QLatin1String("user")));
        if (token.isEmpty() || !user) {
            // A success without a session cannot be used: say so instead of
            // signing in with nothing.
            setError(QStringLiteral("The server's answer did not contain a session."));
            setLoading(false);
            return;
        }
        secrets_.setToken(token);
        signIn(token, *user);
        setLoading(false);
    });
}

void SessionStore::logout() {
    secrets_.removeToken();
    gateway_.disconnect();
    const bool hadUser = user_.has_value();
    const bool hadToken = !token_.isEmpty();
    user_.reset();
    token_.clear();
    if (hadUser) emit userChanged();
    if (hadToken) emit tokenChanged();
}

void SessionStore::restoreSession() {
    // The credential store answers asynchronously; until it has, nobody can
    // tell whether a session was stored.
    secrets_.whenLoaded(this, [this] { checkStoredToken(); });
}

void SessionStore::checkStoredToken() {
    // Signed in (or out) while the credential store was loading: nothing is
    // left to restore.
    if (user_ || !secrets_.hasToken()) {
        emit restoreFinished(false);
        return;
    }
    const QString stored = secrets_.token();
    api_.me()->then(this, [this, stored](const ApiResult& result) {
        // A sign-in or sign-out while the check ran decided the session;
        // neither the answer nor its failure may undo that.
        if (secrets_.token() != stored || user_) {
            emit restoreFinished(false);
            return;
        }
        const auto user = result.ok ? userFrom(result.value) : std::nullopt;
        if (!user) {
            secrets_.removeToken();
            emit restoreFinished(false);
            return;
        }
        signIn(stored, *user);
        emit restoreFinished(true);
    });
}

void SessionStore::signIn(const QString& token, const net::User& user) {
    // The gateway's first socket is already opening when views see the user.
    gateway_.connect(token);
    user_ = user;
    token_ = token;
    emit userChanged();
    emit tokenChanged();
}

void SessionStore::updateUser(const net::User& user) {
    if (user_ && *user_ == user) return;
    user_ = user;
    emit userChanged();
}

void SessionStore::updateUser(const QVariant& user) {
    if (user.canConvert<net::User>() && user.metaType() == QMetaType::fromType<net::User>()) {
        updateUser(user.value<net::User>());
        return;
    }
    const QJsonObject json = QJsonObject::fromVariantMap(user.toMap());
    if (const auto parsed = userFrom(json)) updateUser(*parsed);
}

void SessionStore::clearError() {
    setError({});
}

void SessionStore::setLoading(bool loading) {
    if (loading_ == loading) return;
    loading_ = loading;
    emit loadingChanged();
}

void SessionStore::setError(const QString& error) {
    if (error_ == error) return;
    error_ = error;
    emit errorChanged();
}

} // namespace tavro::state
