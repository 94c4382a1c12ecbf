#pragma once

#include "net/records/user.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace tavro::net {

// One user's membership of one community, identified by the pair
// (communityId, userId).
struct Member {
    Q_GADGET
    Q_PROPERTY(QString userId MEMBER userId CONSTANT)
    Q_PROPERTY(QString communityId MEMBER communityId CONSTANT)
    Q_PROPERTY(QStringList roles MEMBER roles CONSTANT)
    Q_PROPERTY(QString nickname MEMBER nickname CONSTANT)
    Q_PROPERTY(tavro::net::User user MEMBER user CONSTANT)
public:
    QString userId;
    QString communityId;
    QStringList roles; // role tags such as "mod" and "admin"
    QString nickname;  // empty: none, the user's displayName is shown
    User user;

    static Member fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const Member&, const Member&) = default;
};

// A community role with its permission bits.
struct Role {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString communityId MEMBER communityId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString color MEMBER color CONSTANT)
    Q_PROPERTY(qint64 permissions MEMBER permissions CONSTANT)
    Q_PROPERTY(bool isEveryone MEMBER isEveryone CONSTANT)
public:
    QString id;
    QString communityId;
    QString name;
    QString color;
    qint64 permissions = 0;
    bool isEveryone = false;

    static Role fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const Role&, const Role&) = default;
};

} // namespace tavro::net

Q_DECLARE_METATYPE(tavro::net::Member)
Q_DECLARE_METATYPE(tavro::net::Role)
