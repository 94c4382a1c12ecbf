#pragma once

#include "net/api/api_client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace tavro::ui {

// The report dialog's logic for one target ("user" or "message"): the
// reasons of that kind, the chosen reason, details of at most 500 UTF-16
// units, and one request. Whatever its answer, the dialog then shows the
// confirmation; once submitted it cannot submit again until restarted.
class ReportDialogModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavro::net::ApiClient* client READ client WRITE setClient NOTIFY changed)
    Q_PROPERTY(QString targetType READ targetType WRITE setTargetType NOTIFY changed)
    Q_PROPERTY(QString targetId READ targetId WRITE setTargetId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList reasons READ reasons NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QString details READ details WRITE setDetails NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool submitted READ submitted NOTIFY changed)
public:
    static constexpr int maxDetails = 500;

    using QObject::QObject;

    net::ApiClient* client() const { return client_; }
    void setClient(net::ApiClient* client);
    QString targetType() const { return targetType_; }
    void setTargetType(const QString& type);
    QString targetId() const { return targetId_; }
    void setTargetId(const QString& id);
    QString title() const;
    QStringList reasons() const { return reportReasons(targetType_); }
    QString reason() const { return reason_; }
    void setReason(const QString& reason);
    QString details() const { return details_; }
    void setDetails(const QString& details);
    bool canSubmit() const { return !reason_.isEmpty() && !submitting_ && !submitted_; }
    bool submitting() const { return submitting_; }
    bool submitted() const { return submitted_; }

    // Back to no reason, no details, not submitted.
    Q_INVOKABLE void restart();
    Q_INVOKABLE void submit();

    // The reasons offered for a target type, in order ("message", else user).
    static QStringList reportReasons(const QString& targetType);

signals:
    void changed();

private:
    QPointer<net::ApiClient> client_;
    QString targetType_ = QStringLiteral("user");
    QString targetId_;
    QString reason_;
    QString details_;
    bool submitting_ = false;
    bool submitted_ = false;
    quint64 generation_ = 0; // counts restarts; older answers are dropped
};

} // namespace tavro::ui
