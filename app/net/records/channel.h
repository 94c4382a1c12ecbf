/*
 * Declares the category and channel records as Qt gadgets whose constant properties expose their
 * fields to Qt's meta-object system, each with JSON conversion and equality over every field.
 */
#pragma once

#include "net/records/enums.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

namespace tavro::net {

// A named, collapsible group of channels.
struct Category {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString communityId MEMBER communityId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(double position MEMBER position CONSTANT)
public:
    QString id;
    QString communityId;
    QString name;
    double position = 0;

    static Category fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const Category&, const Category&) = default;
};

// The type is held as an enum; the type property reads it through typeText, so Other shows as an
// empty string.
struct Channel {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString communityId MEMBER communityId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString type READ typeText CONSTANT)
    Q_PROPERTY(QString categoryId MEMBER categoryId CONSTANT)
    Q_PROPERTY(double position MEMBER position CONSTANT)
    Q_PROPERTY(QString topic MEMBER topic CONSTANT)
public:
    QString id;
    QString communityId;
    QString name;
    // This default applies only to records built in code; fromJson always sets the type from the
    // wire, Other when it is missing.
    ChannelType type = ChannelType::Text;
    QString categoryId; // empty: listed above all categories
    double position = 0;
    QString topic;      // empty: none

    QString typeText() const { return channelTypeText(type); }

    static Channel fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const Channel&, const Channel&) = default;
};

} // namespace tavro::net

// Registering the metatypes lets these records travel inside QVariant.
Q_DECLARE_METATYPE(tavro::net::Category)
Q_DECLARE_METATYPE(tavro::net::Channel)
