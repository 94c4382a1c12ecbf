#pragma once

#include "net/records/user.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

namespace tavro::net {

// Which voice channel a user is connected to.
struct VoiceState {
    Q_GADGET
    Q_PROPERTY(QString userId MEMBER userId CONSTANT)
    Q_PROPERTY(QString channelId MEMBER channelId CONSTANT)
    Q_PROPERTY(bool left MEMBER left CONSTANT)
    Q_PROPERTY(bool isMuted MEMBER isMuted CONSTANT)
    Q_PROPERTY(tavro::net::User user MEMBER user CONSTANT)
public:
    QString userId;
    QString channelId; // empty: in no voice channel
    // True only when channelId arrived present and null: the user left voice.
    // An absent channelId is not a leave; the user is then in no channel.
    bool left = false;
    bool isMuted = false;
    User user;

    static VoiceState fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    friend bool operator==(const VoiceState&, const VoiceState&) = default;
};

} // namespace tavro::net

Q_DECLARE_METATYPE(tavro::net::VoiceState)
