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
//
// A client that asked for members on demand gets each user once, in `users`,
// and members that name theirs by `userId`; large communities then carry
// counts and only some of their members (see Community). Either way the
// members read here hold their user.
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

    // Reads the payload and derives presence from the members' users.
    static ReadySnapshot fromJson(const QJsonObject& d);
    // Members whose user is given apart, by identifier (READY with `users`,
    // MEMBER_CHUNK): each member gets its user; a member without one keeps
    // whatever its own record held.
    static QList<Member> membersWithUsers(const QJsonArray& members, const QJsonArray& users);
    static QHash<QString, PresenceStatus> presenceOf(const QList<Member>& members);
};

} // namespace tavro::net
