/*
 * Builds the READY snapshot from its payload, choosing between members that embed their own user
 * and members joined to a separate users array by id, then derives the presence map from the
 * members it ended up with.
 */
#include "net/gateway/ready_snapshot.h"

#include "net/records/json_fields.h"

namespace tavro::net {

ReadySnapshot ReadySnapshot::fromJson(const QJsonObject& d) {
    using json::recordList;
    // Only an actual array under "users" selects the joined form; when it is absent or of another
    // type, members are read with their own embedded user.
    const bool usersApart = d.value(QLatin1String("users")).isArray();
    ReadySnapshot snapshot{
        recordList<Community>(d, "communities"),
        recordList<Channel>(d, "channels"),
        recordList<Category>(d, "categories"),
        usersApart ? membersWithUsers(json::array(d, "members"), json::array(d, "users"))
                   : recordList<Member>(d, "members"),
        recordList<DmConversation>(d, "dmConvs"),
        recordList<VoiceState>(d, "voiceStates"),
        {}};
    snapshot.presence = presenceOf(snapshot.members);
    return snapshot;
}

QList<Member> ReadySnapshot::membersWithUsers(const QJsonArray& members, const QJsonArray& users) {
    QHash<QString, User> byId;
    byId.reserve(users.size());
    for (const QJsonValue& entry : users) {
        if (!entry.isObject()) continue;
        User user = User::fromJson(entry.toObject());
        // Users without an id are skipped, and a repeated id replaces the earlier user, so the
        // last one wins.
        if (!user.id.isEmpty()) byId.insert(user.id, std::move(user));
    }
    QList<Member> out = json::recordList<Member>(members);
    for (Member& member : out) {
        auto user = byId.constFind(member.userId);
        if (user != byId.cend()) member.user = *user;
    }
    return out;
}

QHash<QString, PresenceStatus> ReadySnapshot::presenceOf(const QList<Member>& members) {
    QHash<QString, PresenceStatus> presence;
    presence.reserve(members.size());
    for (const Member& member : members)
        if (!member.user.id.isEmpty()) presence.insert(member.user.id, member.user.status);
    return presence;
}

} // namespace tavro::net
