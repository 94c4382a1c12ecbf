// The event reducer: one rule per gateway operation, each one change.
#include "net/api/api_call.h"
#include "net/api/service_api.h"
#include "net/records/json_fields.h"
#include "net/time/timer_source.h"
#include "state/workspace_store.h"

#include <chrono>

namespace tavro::state {

namespace json = net::json;
using net::ApiResult;

// Handles one gateway message by its op name: READY replaces the whole snapshot, each op in the
// table runs its member rule on the payload d, and any other op is ignored because value() then
// returns a null member pointer.
void WorkspaceStore::handleWSEvent(const net::GatewayMessage& message) {
    using Rule = void (WorkspaceStore::*)(const QJsonObject&);
    // Built once on first call and shared by every store; each entry points at a member function
    // that takes the payload object.
    static const QHash<QString, Rule> rules{
        {QStringLiteral("MESSAGE_CREATE"), &WorkspaceStore::onMessageCreate},
        {QStringLiteral("MESSAGE_UPDATE"), &WorkspaceStore::onMessageUpdate},
        {QStringLiteral("MESSAGE_DELETE"), &WorkspaceStore::onMessageDelete},
        {QStringLiteral("REACTION_ADD"), &WorkspaceStore::onReactionAdd},
        {QStringLiteral("REACTION_REMOVE"), &WorkspaceStore::onReactionRemove},
        {QStringLiteral("DM_MESSAGE_CREATE"), &WorkspaceStore::onDmMessageCreate},
        {QStringLiteral("PRESENCE_UPDATE"), &WorkspaceStore::onPresenceUpdate},
        {QStringLiteral("TYPING_START"), &WorkspaceStore::onTypingStart},
        {QStringLiteral("CHANNEL_CREATE"), &WorkspaceStore::onChannelCreate},
        {QStringLiteral("MEMBER_JOIN"), &WorkspaceStore::onMemberJoin},
        {QStringLiteral("MEMBER_LEAVE"), &WorkspaceStore::onMemberLeave},
        {QStringLiteral("COMMUNITY_UPDATE"), &WorkspaceStore::onCommunityUpdate},
        {QStringLiteral("VOICE_STATE_UPDATE"), &WorkspaceStore::onVoiceStateUpdate},
        {QStringLiteral("MEMBER_CHUNK"), &WorkspaceStore::onMemberChunk},
    };
    if (message.op == QLatin1String("READY")) {
        // Uses the snapshot the gateway already parsed when there is one; otherwise it parses d
        // here.
        setReady(message.ready ? *message.ready : net::ReadySnapshot::fromJson(message.d));
    } else if (auto rule = rules.value(message.op)) {
        (this->*rule)(message.d);
    }
}

// Queues an event for a channel whose first history fetch is in flight, so finishFetch replays it
// after the page is merged; returns false, and the caller applies it now, when no fetch runs or a
// history is already loaded, since the event can then land on that list.
bool WorkspaceStore::holdWhileFetching(const QString& channelId, Rule rule, const QJsonObject& d) {
    if (!fetching_.contains(channelId) || channelMessages_.contains(channelId)) return false;
    // The rule is stored with a copy of the payload, so the replay runs the same handler on the
    // same data.
    held_[channelId].append({rule, d});
    return true;
}

void WorkspaceStore::onMessageCreate(const QJsonObject& d) {
    auto message = net::Message::fromJson(d);
    if (holdWhileFetching(message.channelId, &WorkspaceStore::onMessageCreate, d)) return;
    // Without a history the fetch on opening brings the message; a message
    // already there came with a fetch.
    if (!channelMessages_.contains(message.channelId) ||
        channelMessages_.holds(message.channelId, message.id))
        return;
    // Read out before the message is moved into append below.
    const QString channelId = message.channelId;
    channelMessages_.append(channelId, std::move(message));
}

void WorkspaceStore::onMessageUpdate(const QJsonObject& d) {
    auto message = net::Message::fromJson(d);
    if (holdWhileFetching(message.channelId, &WorkspaceStore::onMessageUpdate, d)) return;
    const int at =
        message.id.isEmpty() ? -1 : channelMessages_.indexOf(message.channelId, message.id);
    // A message not in the loaded history changes nothing; ListChange::Whole marks the entire
    // message as replaced.
    if (at >= 0) channelMessages_.replaceAt(message.channelId, at, message, ListChange::Whole);
}

void WorkspaceStore::onMessageDelete(const QJsonObject& d) {
    const QString id = json::id(d, "id");
    const QString channelId = json::id(d, "channelId");
    // The hold comes before the id check, so a held delete with no id is replayed and only then
    // dropped.
    if (holdWhileFetching(channelId, &WorkspaceStore::onMessageDelete, d)) return;
    if (id.isEmpty()) return;
    // Looks the id up again after each removal, so every copy goes; an id not present ends the
    // loop at once.
    for (int at; (at = channelMessages_.indexOf(channelId, id)) >= 0;)
        channelMessages_.removeAt(channelId, at);
}

// Shared by reaction add and remove: copies the target message, changes one emoji's user list, and
// writes the copy back.
void WorkspaceStore::onReaction(const QJsonObject& d, bool add) {
    const QString channelId = json::id(d, "channelId");
    const QString messageId = json::id(d, "messageId");
    const QString userId = json::id(d, "userId");
    const QString emoji = json::text(d, "emoji");
    // Held under the public rule matching add, since a held rule takes only the payload.
    if (holdWhileFetching(
            channelId, add ? &WorkspaceStore::onReactionAdd : &WorkspaceStore::onReactionRemove, d))
        return;
    const int at = messageId.isEmpty() ? -1 : channelMessages_.indexOf(channelId, messageId);
    // Reactions on messages not in the loaded history, or with no user or emoji, are ignored.
    if (at < 0 || userId.isEmpty() || emoji.isEmpty()) return;
    net::Message changed = messages(channelId)->at(at);
    auto reaction = std::find_if(changed.reactions.begin(), changed.reactions.end(),
                                 [&](const auto& r) { return r.emoji == emoji; });
    // present is true only when the emoji exists and already lists this user.
    const bool present = reaction != changed.reactions.end() && reaction->userIds.contains(userId);
    if (add == present) return; // a fetched history may hold it already
    if (add) {
        if (reaction != changed.reactions.end())
            reaction->userIds.append(userId);
        else
            changed.reactions.append({emoji, {userId}});
    } else {
        // Reached only when present is true, so reaction points at an entry that lists userId.
        reaction->userIds.removeAll(userId);
        // An emoji left with no users is dropped, e.g. removing its sole user removes the whole
        // entry.
        changed.reactions.removeIf([](const auto& r) { return r.userIds.isEmpty(); });
    }
    // ListChange::Reactions tells listeners that only the reactions differ.
    channelMessages_.replaceAt(channelId, at, std::move(changed), ListChange::Reactions);
}

void WorkspaceStore::onDmMessageCreate(const QJsonObject& d) {
    const auto conv = net::DmConversation::fromJson(json::object(d, "conv"));
    const auto message = net::DmMessage::fromJson(json::object(d, "message"));
    // A payload without a conversation id is dropped entirely.
    if (conv.id.isEmpty()) return;
    // A message id already held is not appended twice, but the conversation's lastMessage is still
    // updated below.
    if (!directMessages_.holds(conv.id, message.id)) directMessages_.append(conv.id, message);
    auto listed = std::find_if(dmConvs_.begin(), dmConvs_.end(),
                               [&](const auto& c) { return c.id == conv.id; });
    // A known conversation only gets its lastMessage updated; an unknown one is appended as the
    // payload describes it.
    if (listed != dmConvs_.end())
        listed->lastMessage = message;
    else
        dmConvs_.append(conv);
    emit dmConvsChanged();
}

void WorkspaceStore::onPresenceUpdate(const QJsonObject& d) {
    const QString userId = json::id(d, "userId");
    if (userId.isEmpty()) return;
    // Overrides the status in user records, since presenceOf prefers this map.
    presence_.insert(userId, net::presenceStatusFromText(json::text(d, "status")));
    emit presenceChanged(userId);
}

void WorkspaceStore::onTypingStart(const QJsonObject& d) {
    const QString userId = json::id(d, "userId");
    const QString channelId = json::id(d, "channelId");
    if (userId.isEmpty() || channelId.isEmpty()) return;
    // A repeat notice only moves this expiry later; each notice also arms its own timer.
    typing_[channelId].insert(userId, timers_.nowMSecsSinceEpoch() + typingLifetimeMs);
    emit typingChanged(channelId);
    timers_.start(std::chrono::milliseconds(typingLifetimeMs),
                  [this, channelId, userId] { expireTyping(channelId, userId); });
}

// Timer callback; example: with typingLifetimeMs 5000, notices at 0 and 2000 set the expiry to
// 7000, so the timer firing at 5000 leaves the entry and the one at 7000 removes it.
void WorkspaceStore::expireTyping(const QString& channelId, const QString& userId) {
    auto channel = typing_.find(channelId);
    if (channel == typing_.end()) return;
    auto entry = channel->find(userId);
    // A later notice moved the expiry on; its own timer removes it.
    if (entry == channel->end() || *entry > timers_.nowMSecsSinceEpoch()) return;
    channel->erase(entry);
    // A channel with no typing users left is removed, so typing_ holds only active channels.
    if (channel->isEmpty()) typing_.erase(channel);
    emit typingChanged(channelId);
}

void WorkspaceStore::onChannelCreate(const QJsonObject& d) {
    auto channel = net::Channel::fromJson(d);
    if (channel.id.isEmpty()) return;
    // A channel announced twice is listed once.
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
    // Keeps one entry per community and user: a repeated join replaces the earlier record.
    members_.removeIf(
        [&](const auto& m) { return m.communityId == communityId && m.userId == member.userId; });
    const QString userId = member.userId;
    members_.append(std::move(member));
    emit membersChanged();
    // When the joining member is the signed-in user, the community's channels, categories and
    // record are loaded.
    if (signedInUserId_ && userId == signedInUserId_()) fetchOwnJoin(communityId);
}

void WorkspaceStore::fetchOwnJoin(const QString& communityId) {
    // The three requests run together; if any fails, nothing is adopted.
    net::whenAll(
        {api_.channels(communityId), api_.categories(communityId), api_.community(communityId)},
        this, [this](const QList<ApiResult>& results) {
            for (const auto& r : results) {
                if (!r.ok) return;
            }
            // Indexes follow the request list: 0 channels, 1 categories, 2 community; nullptr
            // members leaves a newly adopted community partial.
            adoptCommunity(net::Community::fromJson(results[2].object()),
                           json::recordList<net::Channel>(results[0].array()),
                           json::recordList<net::Category>(results[1].array()), nullptr);
        });
}

void WorkspaceStore::onMemberLeave(const QJsonObject& d) {
    const QString communityId = json::id(d, "communityId");
    const QString userId = json::id(d, "userId");
    // With no signedInUserId_, no leave counts as the user's own.
    const bool self = !userId.isEmpty() && signedInUserId_ && userId == signedInUserId_();
    const bool listed = std::any_of(communities_.cbegin(), communities_.cend(),
                                    [&](const auto& c) { return c.id == communityId; });
    // Another user's leave, or the user's own leave from a community not listed, only removes the
    // member entry.
    if (!self || !listed) return removeMember(communityId, userId);
    // Kicked, banned or gone from another device: the server no longer serves
    // the community, so it goes as on the user's own leave.
    dropCommunity(communityId);
    emit removedFromCommunity(communityId);
}

void WorkspaceStore::onCommunityUpdate(const QJsonObject& d) {
    auto community = net::Community::fromJson(d);
    // An update without an id is ignored; replaceCommunity keeps the counts already held.
    if (!community.id.isEmpty()) replaceCommunity(community);
}

void WorkspaceStore::onVoiceStateUpdate(const QJsonObject& d) {
    auto state = net::VoiceState::fromJson(d);
    if (state.userId.isEmpty()) return;
    // Keeps at most one voice state per user: the old one is removed, and the new one is added
    // unless it says the user left.
    voiceStates_.removeIf([&](const auto& v) { return v.userId == state.userId; });
    if (!state.left) voiceStates_.append(std::move(state));
    emit voiceStatesChanged();
}

} // namespace tavro::state
