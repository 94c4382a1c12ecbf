// The event reducer: one rule per gateway operation, each one change.
#include "state/workspace_store.h"

#include "net/api/api_call.h"
#include "net/api/service_api.h"
#include "net/records/json_fields.h"
#include "net/time/timer_source.h"

#include <chrono>

namespace tavro::state {

namespace json = net::json;
using net::ApiResult;

void WorkspaceStore::handleWSEvent(const net::GatewayMessage& message) {
    using Rule = void (WorkspaceStore::*)(const QJsonObject&);
    static const QHash<QString, Rule> rules{
        {QStringLiteral("MESSAGE_CREATE"), &WorkspaceStore::onMessageCreate},
        {QStringLiteral("MESSAGE_UPDATE"), &WorkspaceStore::onMessageUpdate},
        {QStringLiteral("MESSAGE_DELETE"), &WorkspaceStore::onMessageDelete},
        {QStringLiteral("DM_MESSAGE_CREATE"), &WorkspaceStore::onDmMessageCreate},
        {QStringLiteral("PRESENCE_UPDATE"), &WorkspaceStore::onPresenceUpdate},
        {QStringLiteral("TYPING_START"), &WorkspaceStore::onTypingStart},
        {QStringLiteral("CHANNEL_CREATE"), &WorkspaceStore::onChannelCreate},
        {QStringLiteral("MEMBER_JOIN"), &WorkspaceStore::onMemberJoin},
        {QStringLiteral("MEMBER_LEAVE"), &WorkspaceStore::onMemberLeave},
        {QStringLiteral("COMMUNITY_UPDATE"), &WorkspaceStore::onCommunityUpdate},
        {QStringLiteral("VOICE_STATE_UPDATE"), &WorkspaceStore::onVoiceStateUpdate},
    };
    if (message.op == QLatin1String("READY")) {
        setReady(message.ready ? *message.ready : net::ReadySnapshot::fromJson(message.d));
    } else if (message.op == QLatin1String("REACTION_ADD")) {
        onReaction(message.d, true);
    } else if (message.op == QLatin1String("REACTION_REMOVE")) {
        onReaction(message.d, false);
    } else if (auto rule = rules.value(message.op)) {
        (this->*rule)(message.d);
    }
}

void WorkspaceStore::onMessageCreate(const QJsonObject& d) {
    auto message = net::Message::fromJson(d);
    auto it = messages_.find(message.channelId);
    if (it == messages_.end()) return; // the history fetched on opening holds it
    const ListChange change{ListChange::Append, int(it->size())};
    emit messagesAboutToChange(message.channelId, change);
    it->append(std::move(message));
    emit messagesChanged(it.key(), change);
}

void WorkspaceStore::onMessageUpdate(const QJsonObject& d) {
    auto message = net::Message::fromJson(d);
    const auto* history = messages(message.channelId);
    if (!history || message.id.isEmpty()) return;
    for (int i = 0; i < history->size(); ++i) {
        if (history->at(i).id == message.id)
            replaceMessageAt(message.channelId, i, message, ListChange::Whole);
    }
}

void WorkspaceStore::onMessageDelete(const QJsonObject& d) {
    const QString id = json::id(d, "id");
    const QString channelId = json::id(d, "channelId");
    auto it = messages_.find(channelId);
    if (it == messages_.end() || id.isEmpty()) return;
    for (int i = int(it->size()) - 1; i >= 0; --i) {
        if (it->at(i).id != id) continue;
        const ListChange change{ListChange::Remove, i};
        emit messagesAboutToChange(channelId, change);
        it->removeAt(i);
        emit messagesChanged(channelId, change);
    }
}

void WorkspaceStore::onReaction(const QJsonObject& d, bool add) {
    const QString channelId = json::id(d, "channelId");
    const QString messageId = json::id(d, "messageId");
    const QString userId = json::id(d, "userId");
    const QString emoji = json::text(d, "emoji");
    const auto* history = messages(channelId);
    if (!history || messageId.isEmpty() || userId.isEmpty() || emoji.isEmpty()) return;
    for (int i = 0; i < history->size(); ++i) {
        if (history->at(i).id != messageId) continue;
        net::Message changed = history->at(i);
        auto reaction = std::find_if(changed.reactions.begin(), changed.reactions.end(),
                                     [&](const auto& r) { return r.emoji == emoji; });
        if (add) {
            if (reaction != changed.reactions.end()) reaction->userIds.append(userId);
            else changed.reactions.append({emoji, {userId}});
        } else {
            if (reaction != changed.reactions.end()) reaction->userIds.removeAll(userId);
            changed.reactions.removeIf([](const auto& r) { return r.userIds.isEmpty(); });
        }
        replaceMessageAt(channelId, i, std::move(changed), ListChange::Reactions);
        return;
    }
}

void WorkspaceStore::onDmMessageCreate(const QJsonObject& d) {
    const auto conv = net::DmConversation::fromJson(json::object(d, "conv"));
    const auto message = net::DmMessage::fromJson(json::object(d, "message"));
    if (conv.id.isEmpty()) return;
    appendDmMessage(conv.id, message);
    auto listed = std::find_if(dmConvs_.begin(), dmConvs_.end(),
                               [&](const auto& c) { return c.id == conv.id; });
    if (listed != dmConvs_.end()) listed->lastMessage = message;
    else dmConvs_.append(conv);
    emit dmConvsChanged();
}

void WorkspaceStore::onPresenceUpdate(const QJsonObject& d) {
    const QString userId = json::id(d, "userId");
    if (userId.isEmpty()) return;
    presence_.insert(userId, net::presenceStatusFromText(json::text(d, "status")));
    emit presenceChanged();
}

void WorkspaceStore::onTypingStart(const QJsonObject& d) {
    const QString userId = json::id(d, "userId");
    const QString channelId = json::id(d, "channelId");
    if (userId.isEmpty() || channelId.isEmpty()) return;
    typing_[channelId].insert(userId, timers_.nowMSecsSinceEpoch() + typingLifetimeMs);
    emit typingChanged(channelId);
    timers_.start(std::chrono::milliseconds(typingLifetimeMs),
                  [this, channelId, userId] { expireTyping(channelId, userId); });
}

void WorkspaceStore::expireTyping(const QString& channelId, const QString& userId) {
    auto channel = typing_.find(channelId);
    if (channel == typing_.end()) return;
    auto entry = channel->find(userId);
    // A later notice moved the expiry on; its own timer removes it.
    if (entry == channel->end() || *entry > timers_.nowMSecsSinceEpoch()) return;
    channel->erase(entry);
    if (channel->isEmpty()) typing_.erase(channel);
    emit typingChanged(channelId);
}

void WorkspaceStore::onChannelCreate(const QJsonObject& d) {
    auto channel = net::Channel::fromJson(d);
    if (channel.id.isEmpty()) return;
    const bool known = std::any_of(channels_.cbegin(), channels_.cend(),
                                   [&](const auto& c) { return c.id == channel.id; });
    if (known) return;
    channels_.append(std::move(channel));
    emit channelsChanged();
}

void WorkspaceStore::onMemberJoin(const QJsonObject& d) {
    const QString communityId = json::id(d, "communityId");
    auto member = net::Member::fromJson(json::object(d, "member"));
    if (communityId.isEmpty() || member.userId.isEmpty()) return;
    members_.removeIf([&](const auto& m) { return m.communityId == communityId && m.userId == member.userId; });
    const QString userId = member.userId;
    members_.append(std::move(member));
    emit membersChanged();
    if (signedInUserId_ && userId == signedInUserId_()) fetchOwnJoin(communityId);
}

void WorkspaceStore::fetchOwnJoin(const QString& communityId) {
    net::whenAll({api_.channels(communityId), api_.categories(communityId), api_.community(communityId)},
                 this, [this](const QList<ApiResult>& results) {
        for (const auto& r : results) {
            if (!r.ok) return;
        }
        adoptCommunity(net::Community::fromJson(results[2].object()),
                       json::recordList<net::Channel>(results[0].array()),
                       json::recordList<net::Category>(results[1].array()),
                       nullptr);
    });
}

void WorkspaceStore::onMemberLeave(const QJsonObject& d) {
    removeMember(json::id(d, "communityId"), json::id(d, "userId"));
}

void WorkspaceStore::onCommunityUpdate(const QJsonObject& d) {
    auto community = net::Community::fromJson(d);
    if (!community.id.isEmpty()) replaceCommunity(community);
}

void WorkspaceStore::onVoiceStateUpdate(const QJsonObject& d) {
    auto state = net::VoiceState::fromJson(d);
    if (state.userId.isEmpty()) return;
    voiceStates_.removeIf([&](const auto& v) { return v.userId == state.userId; });
    if (!state.left) voiceStates_.append(std::move(state));
    emit voiceStatesChanged();
}

} // namespace tavro::state
