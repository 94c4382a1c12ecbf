#include "net/gateway/ready_snapshot.h"

#include "net/records/json_fields.h"

namespace tavro::net {

ReadySnapshot ReadySnapshot::fromJson(const QJsonObject& d) {
    using json::recordList;
    ReadySnapshot snapshot{recordList<Community>(d, "communities"), recordList<Channel>(d, "channels"),
                           recordList<Category>(d, "categories"),  recordList<Member>(d, "members"),
                           recordList<DmConversation>(d, "dmConvs"),
                           recordList<VoiceState>(d, "voiceStates"), {}};
    snapshot.presence = presenceOf(snapshot.members);
    return snapshot;
}

QHash<QString, PresenceStatus> ReadySnapshot::presenceOf(const QList<Member>& members) {
    QHash<QString, PresenceStatus> presence;
    presence.reserve(members.size());
    for (const Member& member : members) presence.insert(member.user.id, member.user.status);
    return presence;
}

} // namespace tavro::net
