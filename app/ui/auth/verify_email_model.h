#pragma once

#include "net/api/api_client.h"
#include "ui/router.h"
#include "ui/timer_source_handle.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace tavro::ui {

// The e-mail verification page: reads the link's parameters once, verifies
// the token when needed, and leads on to the sign-in screen. Its phase moves
// once, from "loading" to "success" or "error".
class VerifyEmailModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavro::net::ApiClient* client READ client WRITE setClient NOTIFY dependenciesChanged)
    Q_PROPERTY(tavro::ui::Router* router READ router WRITE setRouter NOTIFY dependenciesChanged)
    Q_PROPERTY(tavro::ui::TimerSourceHandle* timers READ timers WRITE setTimers NOTIFY dependenciesChanged)
    // "loading", "success" or "error".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
public:
    // How long the success phase shows before the sign-in screen.
    static constexpr int successDelayMs = 2500;

    explicit VerifyEmailModel(QObject* parent = nullptr);

    net::ApiClient* client() const { return client_; }
    void setClient(net::ApiClient* client);
    Router* router() const { return router_; }
    void setRouter(Router* router);
    TimerSourceHandle* timers() const { return timers_; }
    void setTimers(TimerSourceHandle* timers);

    QString phase() const { return phase_; }
    QString errorText() const { return errorText_; }

    // Takes the first rule that applies to the parameters success, error and
    // token. Only the first call does anything.
    Q_INVOKABLE void start(const QVariantMap& query);
    // The error phase's button.
    Q_INVOKABLE void backToSignIn();

signals:
    void dependenciesChanged();
    void changed();

private:
    void succeed();
    void fail(const QString& text);

    QPointer<net::ApiClient> client_;
    QPointer<Router> router_;
    QPointer<TimerSourceHandle> timers_;
    bool started_ = false;
    QString phase_ = QStringLiteral("loading");
    QString errorText_ = QStringLiteral("This link is invalid or has expired.");
};

} // namespace tavro::ui
