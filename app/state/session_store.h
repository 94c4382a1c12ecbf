#pragma once

#include "net/records/user.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace tavro::net {
class GatewayClient;
class SecretStore;
class ServiceApi;
} // namespace tavro::net

namespace tavro::state {

// Who is signed in. Signs in with e-mail address and password, signs out,
// restores the stored session at start and takes updated user records.
//
// The bearer token lives in the secret store (the OS credential store in the
// program); the user record is never stored and is fetched at every start.
// This store is the only code that connects or disconnects the gateway.
class SessionStore : public QObject {
    Q_OBJECT
    // The signed-in user (a User gadget), or null when signed out.
    Q_PROPERTY(QVariant user READ userValue NOTIFY userChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY userChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY userChanged)
    // The bearer token of the signed-in session; empty when signed out.
    Q_PROPERTY(QString token READ token NOTIFY tokenChanged)
    // A sign-in request is in flight.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The failure text of the last sign-in; empty when there is none.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    SessionStore(net::ServiceApi& api, net::SecretStore& secrets, net::GatewayClient& gateway,
                 QObject* parent = nullptr);

    const std::optional<net::User>& user() const { return user_; }
    QVariant userValue() const;
    bool signedIn() const { return user_.has_value(); }
    QString userId() const { return user_ ? user_->id : QString(); }
    QString token() const { return token_; }
    bool loading() const { return loading_; }
    QString error() const { return error_; }

    // Signs in with the texts as typed. The outcome shows in user or error.
    Q_INVOKABLE void login(const QString& email, const QString& password);
    // Forgets the stored token and closes the gateway for good. loading and
    // error keep their values.
    Q_INVOKABLE void logout();
    // Restores the stored session once the secret store has loaded: without
    // a stored token nothing is sent; otherwise the token is checked with
    // the service, and any failure removes it. Ends with restoreFinished.
    Q_INVOKABLE void restoreSession();
    // Replaces the signed-in user (after a profile save).
    void updateUser(const net::User& user);
    // The same from QML: a User gadget, or the user's JSON as an object.
    Q_INVOKABLE void updateUser(const QVariant& user);
    Q_INVOKABLE void clearError();

signals:
    void userChanged();
    void tokenChanged();
    void loadingChanged();
    void errorChanged();
    // restored: a stored session was restored and the user is signed in.
    void restoreFinished(bool restored);

private:
    void checkStoredToken();
    void signIn(const QString& token, const net::User& user);
    void setLoading(bool loading);
    void setError(const QString& error);

    net::ServiceApi& api_;
    net::SecretStore& secrets_;
    net::GatewayClient& gateway_;

    std::optional<net::User> user_;
    QString token_;
    bool loading_ = false;
    QString error_;
};

} // namespace tavro::state
