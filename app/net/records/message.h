#pragma once

#include "net/records/user.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tavro::net {

// One emoji on one message, with the users who reacted, in reaction order.
struct Reaction {
    Q_GADGET
    Q_PROPERTY(QString emoji MEMBER emoji CONSTANT)
    Q_PROPERTY(QStringList userIds MEMBER userIds CONSTANT)
public:
    QString emoji;
    QStringList userIds;

    static Reaction fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const Reaction&, const Reaction&) = default;
};

// The summary of the message a reply answers.
struct ReplySummary {
    Q_GADGET
    Q_PROPERTY(QString content MEMBER content CONSTANT)
    Q_PROPERTY(tavro::net::User author MEMBER author CONSTANT)
public:
    QString content;
    User author;

    static ReplySummary fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const ReplySummary&, const ReplySummary&) = default;
};

// A message of a community channel.
struct Message {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString channelId MEMBER channelId CONSTANT)
    Q_PROPERTY(QString authorId MEMBER authorId CONSTANT)
    Q_PROPERTY(tavro::net::User author MEMBER author CONSTANT)
    Q_PROPERTY(QString content MEMBER content CONSTANT)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt CONSTANT)
    Q_PROPERTY(QDateTime editedAt MEMBER editedAt CONSTANT)
    Q_PROPERTY(bool edited READ isEdited CONSTANT)
    Q_PROPERTY(QVariantList reactions READ reactionList CONSTANT)
    Q_PROPERTY(bool isReply READ isReply CONSTANT)
    Q_PROPERTY(tavro::net::ReplySummary replyTo READ replySummary CONSTANT)
public:
    QString id;
    QString channelId;
    QString authorId;
    User author;
    QString content;
    QDateTime createdAt;
    QDateTime editedAt;                  // invalid: never edited (null on the wire)
    QList<Reaction> reactions;           // one per emoji, in order of first use
    std::optional<ReplySummary> replyTo; // none: not a reply

    bool isEdited() const { return editedAt.isValid(); }
    bool isReply() const { return replyTo.has_value(); }
    // For views: the reactions as gadgets, the reply's summary (empty
    // without one).
    QVariantList reactionList() const;
    ReplySummary replySummary() const { return replyTo.value_or(ReplySummary()); }

    static Message fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const Message&, const Message&) = default;
};

} // namespace tavro::net

Q_DECLARE_METATYPE(tavro::net::Reaction)
Q_DECLARE_METATYPE(tavro::net::ReplySummary)
Q_DECLARE_METATYPE(tavro::net::Message)
