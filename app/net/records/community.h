#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

namespace tavro::net {

struct Community {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(bool isPublic MEMBER isPublic CONSTANT)
    Q_PROPERTY(QString iconUrl MEMBER iconUrl CONSTANT)
    Q_PROPERTY(QString ownerId MEMBER ownerId CONSTANT)
    Q_PROPERTY(qint64 memberCount MEMBER memberCount CONSTANT)
    Q_PROPERTY(qint64 onlineCount MEMBER onlineCount CONSTANT)
    Q_PROPERTY(bool large MEMBER large CONSTANT)
public:
    QString id;
    QString name;
    QString description;
    bool isPublic = false;
    QString iconUrl; // empty: no icon
    QString ownerId;
    // Sent with READY to a client that asked for members on demand: how many
    // members the community has and how many of them are online, and whether
    // READY left its member list out (a large community). -1: not sent.
    qint64 memberCount = -1;
    qint64 onlineCount = -1;
    bool large = false;

    static Community fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    // This record with the counts of `known` (records other than READY's do
    // not carry them).
    Community withCountsOf(const Community& known) const;
    friend bool operator==(const Community&, const Community&) = default;
};

// A public community as discovery lists it.
struct DiscoveryEntry {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString iconUrl MEMBER iconUrl CONSTANT)
    Q_PROPERTY(qint64 memberCount MEMBER memberCount CONSTANT)
    Q_PROPERTY(qint64 channelCount MEMBER channelCount CONSTANT)
public:
    QString id;
    QString name;
    QString description;
    QString iconUrl;
    qint64 memberCount = 0;
    qint64 channelCount = 0;

    static DiscoveryEntry fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const DiscoveryEntry&, const DiscoveryEntry&) = default;
};

// A code that lets its holder join a community.
struct Invite {
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code CONSTANT)
    Q_PROPERTY(qint64 uses MEMBER uses CONSTANT)
    Q_PROPERTY(qint64 maxUses READ maxUsesOrZero CONSTANT)
public:
    QString code;
    qint64 uses = 0;
    std::optional<qint64> maxUses; // none: null on the wire, no limit

    qint64 maxUsesOrZero() const { return maxUses.value_or(0); }

    static Invite fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const Invite&, const Invite&) = default;
};

} // namespace tavro::net

Q_DECLARE_METATYPE(tavro::net::Community)
Q_DECLARE_METATYPE(tavro::net::DiscoveryEntry)
Q_DECLARE_METATYPE(tavro::net::Invite)
