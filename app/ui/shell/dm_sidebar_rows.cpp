/*
 * Builds the direct-message sidebar in two passes. The first makes a row for each conversation's
 * first participant other than self, skipping it when that participant has no user record, and
 * collects every participant id. The second walks community members, counting each user once, and
 * lists those in no conversation under a title row.
 */
#include "ui/shell/dm_sidebar_rows.h"

#include <QSet>

namespace tavro::ui {

namespace {
QString shownStatus(const QString& id, const net::User& user,
                    const QHash<QString, net::PresenceStatus>& presence) {
    // A presence entry wins over user.status; without one the record's own status is shown.
    return net::presenceStatusText(presence.value(id, user.status));
}
} // namespace

QList<DmSidebarRow> dmSidebarRows(const QList<net::DmConversation>& conversations,
                                  const QList<net::Member>& members, const QString& selfId,
                                  const QHash<QString, net::PresenceStatus>& presence) {
    QList<DmSidebarRow> rows;
    QSet<QString> inConversation;
    for (const auto& conv : conversations) {
        // Every participant counts, including those of skipped conversations, so they get no user
        // row either.
        for (const auto& id : conv.participantIds)
            inConversation.insert(id);
        const auto other = std::find_if(conv.participantIds.cbegin(), conv.participantIds.cend(),
                                        [&](const QString& id) { return id != selfId; });
        if (other == conv.participantIds.cend()) continue;
        const auto peer = std::find_if(conv.participants.cbegin(), conv.participants.cend(),
                                       [&](const net::User& u) { return u.id == *other; });
        if (peer == conv.participants.cend()) continue;
        DmSidebarRow row;
        row.kind = QStringLiteral("conversation");
        row.key = QStringLiteral("conversation/") + conv.id;
        row.userId = peer->id;
        row.name = peer->displayName;
        row.username = peer->username;
        row.status = shownStatus(peer->id, *peer, presence);
        if (conv.lastMessage) {
            row.hasPreview = true;
            row.preview = conv.lastMessage->content;
            row.lastAt = conv.lastMessage->createdAt;
        }
        rows.append(row);
    }

    // Seeding with selfId keeps the signed-in user out of the user rows and out of anyOther.
    QSet<QString> seen{selfId};
    QList<DmSidebarRow> users;
    bool anyOther = false;
    for (const auto& member : members) {
        const QString& id = member.userId;
        const net::User& user = member.user;
        if (id.isEmpty() || seen.contains(id)) continue;
        seen.insert(id);
        // Set before the conversation check, so the title appears even when every other member
        // already has a conversation and no user rows follow it.
        anyOther = true;
        if (inConversation.contains(id)) continue;
        DmSidebarRow row;
        row.kind = QStringLiteral("user");
        row.key = QStringLiteral("user/") + id;
        row.userId = id;
        row.name = user.displayName;
        row.username = user.username;
        row.status = shownStatus(id, user, presence);
        users.append(row);
    }
    if (anyOther) {
        DmSidebarRow title;
        title.kind = QStringLiteral("title");
        title.key = QStringLiteral("title");
        rows.append(title);
        rows.append(users);
    }
    return rows;
}

} // namespace tavro::ui
