/*
 * Builds the flat row list of one community's channel sidebar from the store's channels,
 * categories and voice states. sidebarEntries filters and orders channels and categories and emits
 * the category rows. It decides which channels follow each category and hands each channel to
 * appendChannel. appendChannel adds the channel row and, for a voice channel, one row per user in
 * it plus a join or leave button. Rows are plain values, rebuilt from scratch on each call.
 */
#include "ui/shell/sidebar_entries.h"

#include <algorithm>

namespace tavro::ui {

namespace {

// stable_sort keeps store order among equal positions: "p1" listed before "tie", both at position
// 1, stays first.
template <typename T> void byPosition(QList<T>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const T& a, const T& b) { return a.position < b.position; });
}

void appendChannel(QList<SidebarEntry>& out, const net::Channel& channel,
                   const QList<net::VoiceState>& voiceStates, const QString& selfId) {
    SidebarEntry row;
    row.kind = QStringLiteral("channel");
    row.key = QStringLiteral("channel/") + channel.id;
    row.id = channel.id;
    row.name = channel.name;
    row.type = channel.typeText();
    out.append(row);
    if (channel.type != net::ChannelType::Voice) return;

    int users = 0;
    bool selfIn = false;
    for (const auto& state : voiceStates) {
        if (state.channelId != channel.id) continue;
        ++users;
        SidebarEntry user;
        user.kind = QStringLiteral("voice-user");
        user.key = QStringLiteral("voice-user/") + channel.id + u'/' + state.userId;
        user.id = state.userId;
        user.channelId = channel.id;
        user.name = state.user.displayName;
        user.avatarUrl = state.user.avatarUrl;
        user.muted = state.isMuted;
        // An empty selfId marks nobody, so a voice state with an empty user id is not taken for
        // the signed-in user.
        user.self = !selfId.isEmpty() && state.userId == selfId;
        selfIn = selfIn || user.self;
        out.append(user);
    }
    SidebarEntry button;
    button.kind = QStringLiteral("voice-button");
    button.key = QStringLiteral("voice-button/") + channel.id;
    button.channelId = channel.id;
    button.name = channel.name;
    button.leave = selfIn;
    // Two other users in the channel give "Join (2)"; with the signed-in user among them it reads
    // "Leave voice" whatever the count.
    button.text = selfIn      ? QStringLiteral("Leave voice")
                  : users > 0 ? QStringLiteral("Join (%1)").arg(users)
                              : QStringLiteral("Join voice");
    out.append(button);
}

} // namespace

QList<SidebarEntry> sidebarEntries(const QList<net::Channel>& channels,
                                   const QList<net::Category>& categories,
                                   const QList<net::VoiceState>& voiceStates,
                                   const QString& communityId, const QSet<QString>& collapsed,
                                   const QString& selfId) {
    QList<net::Channel> own;
    for (const auto& c : channels)
        if (c.communityId == communityId) own.append(c);
    byPosition(own);
    QList<net::Category> groups;
    for (const auto& c : categories)
        if (c.communityId == communityId) groups.append(c);
    byPosition(groups);

    QList<SidebarEntry> out;
    for (const auto& channel : own)
        if (channel.categoryId.isEmpty()) appendChannel(out, channel, voiceStates, selfId);
    for (const auto& group : groups) {
        SidebarEntry row;
        row.kind = QStringLiteral("category");
        row.key = QStringLiteral("category/") + group.id;
        row.id = group.id;
        row.name = group.name;
        // A collapsed category still gets its row; only its channels are skipped.
        row.open = !collapsed.contains(group.id);
        out.append(row);
        if (!row.open) continue;
        // Channels whose categoryId names no category of this community match no group and never
        // appear.
        for (const auto& channel : own)
            if (channel.categoryId == group.id) appendChannel(out, channel, voiceStates, selfId);
    }
    return out;
}

} // namespace tavro::ui
