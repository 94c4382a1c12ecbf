#pragma once

#include "net/api/api_client.h"
#include "state/session_store.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace tavro::ui {

// The state and actions of the sign-in screen: its two tabs, the registration
// request, the check-your-email panel, the resend controls with their shared
// flags, and the verified banner. The sign-in form's own failure text and
// busy flag are the session store's error and loading. A view creates one per
// showing, so every showing starts afresh.
class AuthScreenModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavro::state::SessionStore* session READ session WRITE setSession NOTIFY dependenciesChanged)
    Q_PROPERTY(tavro::net::ApiClient* client READ client WRITE setClient NOTIFY dependenciesChanged)
    // "login" or "register".
    Q_PROPERTY(QString tab READ tab NOTIFY changed)
    // The check-your-email panel replaces the registration form.
    Q_PROPERTY(bool registered READ registered NOTIFY changed)
    // The address the verification e-mail went to.
    Q_PROPERTY(QString rememberedAddress READ rememberedAddress NOTIFY changed)
    Q_PROPERTY(QString registrationError READ registrationError NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    // A resend request is in flight / a resend request got an answer.
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool sent READ sent NOTIFY changed)
    Q_PROPERTY(bool verifiedBanner READ verifiedBanner NOTIFY changed)
    // A submit of that form was tried: its fields show their hints.
    Q_PROPERTY(bool loginChecked READ loginChecked NOTIFY changed)
    Q_PROPERTY(bool registrationChecked READ registrationChecked NOTIFY changed)
    // The text of the resend button in the sign-in error box.
    Q_PROPERTY(QString signInResendText READ signInResendText NOTIFY changed)
public:
    explicit AuthScreenModel(QObject* parent = nullptr);

    state::SessionStore* session() const { return session_; }
    void setSession(state::SessionStore* session);
    net::ApiClient* client() const { return client_; }
    void setClient(net::ApiClient* client);

    QString tab() const { return tab_; }
    bool registered() const { return registered_; }
    QString rememberedAddress() const { return rememberedAddress_; }
    QString registrationError() const { return registrationError_; }
    bool submitting() const { return submitting_; }
    bool sending() const { return sending_; }
    bool sent() const { return sent_; }
    bool verifiedBanner() const { return verifiedBanner_; }
    bool loginChecked() const { return loginChecked_; }
    bool registrationChecked() const { return registrationChecked_; }

    // On opening and whenever the page's query changes: verified=true shows
    // the banner and selects the sign-in tab.
    Q_INVOKABLE void applyQuery(const QVariantMap& query);
    // Either tab button: clears both forms' errors and the panel, keeps the
    // fields and the resend flags.
    Q_INVOKABLE void selectTab(const QString& tab);
    // Signs in when both fields pass their checks; false when they do not.
    Q_INVOKABLE bool submitLogin(const QString& email, const QString& password);
    // Sends the registration when every field passes its checks.
    Q_INVOKABLE bool submitRegistration(const QString& username, const QString& displayName,
                                        const QString& email, const QString& password);
    // The button in the sign-in error box: sends for whatever the e-mail
    // field holds, on every press.
    Q_INVOKABLE void resendForSignIn(const QString& email);
    // The panel's button: once only, for the remembered address.
    Q_INVOKABLE void resendFromPanel();

    // What the sign-in error box offers: a resend when the error asks to
    // verify the e-mail address.
    Q_INVOKABLE static bool asksToVerify(const QString& error);
    QString signInResendText() const;

signals:
    void dependenciesChanged();
    void changed();

private:
    void resend(const QString& email);

    QPointer<state::SessionStore> session_;
    QPointer<net::ApiClient> client_;
    QString tab_ = QStringLiteral("login");
    bool registered_ = false;
    QString rememberedAddress_;
    QString registrationError_;
    bool submitting_ = false;
    bool sending_ = false;
    bool sent_ = false;
    bool verifiedBanner_ = false;
    bool loginChecked_ = false;
    bool registrationChecked_ = false;
};

} // namespace tavro::ui
