#pragma once

#include "net/records/user.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavro::net {

struct DmMessage {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString authorId MEMBER authorId CONSTANT)
    Q_PROPERTY(tavro::net::User author MEMBER author CONSTANT)
    Q_PROPERTY(QString content MEMBER content CONSTANT)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt CONSTANT)
public:
    QString id;
    QString authorId;
    User author;
    QString content;
    QDateTime createdAt;

    static DmMessage fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const DmMessage&, const DmMessage&) = default;
};

// A conversation between exactly two users. Its id is the two participants'
// user ids in ascending order joined with ":" (see dmConversationId).
struct DmConversation {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QStringList participantIds MEMBER participantIds CONSTANT)
public:
    QString id;
    QStringList participantIds;
    QList<User> participants;
    std::optional<DmMessage> lastMessage; // none: null on the wire

    static DmConversation fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const DmConversation&, const DmConversation&) = default;
};

// The conversation id of two users: their ids sorted by character codes and
// joined with ":".
QString dmConversationId(const QString& userA, const QString& userB);

} // namespace tavro::net

Q_DECLARE_METATYPE(tavro::net::DmMessage)
Q_DECLARE_METATYPE(tavro::net::DmConversation)
