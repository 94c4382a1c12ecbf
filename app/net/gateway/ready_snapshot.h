#pragma once

#include "net/records/channel.h"
#include "net/records/community.h"
#include "net/records/direct_message.h"
#include "net/records/member.h"
#include "net/records/voice_state.h"

#include <QHash>
#include <QJsonObject>
#include <QList>

namespace tavro::net {

// What READY carries, as records; an absent array reads as empty.
struct ReadySnapshot {
    QList<Community> communities;
    QList<Channel> channels;
    QList<Category> categories;
    QList<Member> members;
    QList<DmConversation> dmConvs;
    QList<VoiceState> voiceStates;
    // Each listed user's status from their member records; a user listed in
    // several communities keeps the status of the last listing.
    QHash<QString, PresenceStatus> presence;

    // Reads the payload and derives presence from the members.
    static ReadySnapshot fromJson(const QJsonObject& d);
    static QHash<QString, PresenceStatus> presenceOf(const QList<Member>& members);
};

} // namespace tavro::net
