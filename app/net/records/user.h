#pragma once

#include "net/records/enums.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

namespace tavro::net {

// A user account. Embedded users (a member's, an author's) may carry only
// some of the fields; the others then read as empty.
struct User {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString username MEMBER username CONSTANT)
    Q_PROPERTY(QString displayName MEMBER displayName CONSTANT)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl CONSTANT)
    Q_PROPERTY(QString status READ statusText CONSTANT)
    Q_PROPERTY(QString bio MEMBER bio CONSTANT)
    Q_PROPERTY(QString pronouns MEMBER pronouns CONSTANT)
    Q_PROPERTY(QString customStatus MEMBER customStatus CONSTANT)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt CONSTANT)
    Q_PROPERTY(QString usernameColor MEMBER usernameColor CONSTANT)
public:
    QString id;
    QString username;
    QString displayName;
    QString avatarUrl; // empty: no picture
    PresenceStatus status = PresenceStatus::Offline;
    QString bio;
    QString pronouns;
    QString customStatus;
    QDateTime createdAt;
    QString usernameColor; // empty: the normal text colour

    QString statusText() const { return presenceStatusText(status); }

    static User fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const User&, const User&) = default;
};

} // namespace tavro::net

Q_DECLARE_METATYPE(tavro::net::User)
