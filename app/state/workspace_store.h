#pragma once

#include "net/gateway/gateway_message.h"
#include "net/gateway/ready_snapshot.h"
#include "net/records/channel.h"
#include "net/records/community.h"
#include "net/records/direct_message.h"
#include "net/records/member.h"
#include "net/records/message.h"
#include "net/records/voice_state.h"
#include "state/message_cache.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

namespace tavro::net {
class ApiCall;
class GatewayClient;
class ServiceApi;
class TimerSource;
struct ApiResult;
} // namespace tavro::net

namespace tavro::state {

// Everything the signed-in user can see: filled by READY, kept current by the
// gateway's events, and by the few actions that fetch or create things.
//
// Values are never edited where observers can see them: a change builds the
// new value of each field it touches and then notifies once per field. The
// message caches notify per channel, before and after each change, so list
// models can make one precise call (an appended message is one insertion).
//
// Histories are fetched when first opened and kept. Events for a channel
// whose first fetch is on its way are held and applied once it arrives; after
// a re-identification (a READY while histories are cached) every cached
// history is out of date: the next opening fetches it again and merges it by
// message id, so nothing shown moves or vanishes but by its own event.
class WorkspaceStore : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 typingLifetimeMs = 5000;
    // Messages per page of history: the latest page on opening, then older
    // ones as the user scrolls back.
    static constexpr int historyPageSize = 100;
    // Pages fetched at most to close a gap after a re-identification.
    static constexpr int gapPages = 20;

    // signedInUserId reads the session's user at the moment it is called.
    WorkspaceStore(net::ServiceApi& api, net::GatewayClient& gateway, net::TimerSource& timers,
                   std::function<QString()> signedInUserId, QObject* parent = nullptr);
    ~WorkspaceStore() override;

    // --- fields ---
    const QList<net::Community>& communities() const { return communities_; }
    const QList<net::Channel>& channels() const { return channels_; }
    const QList<net::Category>& categories() const { return categories_; }
    const QList<net::Member>& members() const { return members_; }
    const QList<net::DmConversation>& dmConvs() const { return dmConvs_; }
    const QList<net::VoiceState>& voiceStates() const { return voiceStates_; }
    const QHash<QString, net::PresenceStatus>& presence() const { return presence_; }
    const QHash<QString, QHash<QString, qint64>>& typing() const { return typing_; }
    // The cached history of a channel, or nullptr when it was never fetched.
    const QList<net::Message>* messages(const QString& channelId) const {
        return channelMessages_.find(channelId);
    }
    const QList<net::DmMessage>* dmMessages(const QString& conversationId) const {
        return directMessages_.find(conversationId);
    }
    // The caches themselves, for list models.
    const MessageCache<net::Message>& channelMessages() const { return channelMessages_; }
    const MessageCache<net::DmMessage>& directMessages() const { return directMessages_; }
    // Older messages than the cached ones may exist / are being fetched.
    bool hasOlderMessages(const QString& channelId) const;
    bool loadingOlderMessages(const QString& channelId) const {
        return fetchingOlder_.contains(channelId);
    }

    // The presence to show: the store's entry, else the record's own status.
    net::PresenceStatus presenceOf(const net::User& user) const;
    // Users whose typing notice in the channel has not expired, in no order.
    QStringList typingUsers(const QString& channelId) const;

    // --- actions --- (each returns a call that finishes with the outcome)
    void setReady(net::ReadySnapshot snapshot);
    net::ApiCall* loadMessages(const QString& channelId);
    // The page before the oldest cached message of an opened channel.
    net::ApiCall* loadOlderMessages(const QString& channelId);
    net::ApiCall* loadDM(const QString& otherUserId);
    net::ApiCall* sendMessage(const QString& channelId, const QString& content,
                              const QString& replyToId = {});
    net::ApiCall* sendDM(const QString& otherUserId, const QString& content);
    // Writes to a message; their effect arrives as the gateway's event.
    net::ApiCall* editMessage(const QString& channelId, const QString& messageId,
                              const QString& content);
    net::ApiCall* deleteMessage(const QString& channelId, const QString& messageId);
    net::ApiCall* addReaction(const QString& channelId, const QString& messageId,
                              const QString& emoji);
    net::ApiCall* removeReaction(const QString& channelId, const QString& messageId,
                                 const QString& emoji);
    net::ApiCall* createCommunity(const QString& name, const QString& description, bool isPublic,
                                  const QString& iconUrl = {});
    net::ApiCall* createChannel(const QString& communityId, const QString& name,
                                net::ChannelType type, const QString& categoryId = {});
    net::ApiCall* joinCommunity(const QString& communityId);
    net::ApiCall* leaveCommunity(const QString& communityId);
    void sendTyping(const QString& channelId);
    // Drops every cached channel history and conversation message list (at
    // sign-out); each is fetched again when next opened.
    void forgetConversations();

    // --- members of large communities, on demand ---
    // READY holds a large community's members only in part. While a view
    // showing its member list watches it, the store subscribes to its
    // members: MEMBER_CHUNK pages fill the list, then member and presence
    // events keep it current. Watches count; the last unwatch ends the
    // subscription. At most maxMemberSubscriptions at once: a new one ends
    // the oldest. Communities READY held whole need none.
    static constexpr int maxMemberSubscriptions = 3;
    void watchMembers(const QString& communityId);
    void unwatchMembers(const QString& communityId);
    // Whether `members` holds every member of the community (false for a
    // large community until its pages are in, or once they may be stale).
    bool holdsAllMembers(const QString& communityId) const {
        return !partialMembers_.contains(communityId);
    }
    bool subscribedToMembers(const QString& communityId) const {
        return memberSubscriptions_.contains(communityId);
    }

    // --- changes made by views from their own answers ---
    void replaceCommunity(const net::Community& community);
    void setMemberRoles(const QString& communityId, const QString& userId,
                        const QStringList& roles);
    void removeMember(const QString& communityId, const QString& userId);

    // Applies one gateway message.
    void handleWSEvent(const net::GatewayMessage& message);

signals:
    void communitiesChanged();
    void channelsChanged();
    void categoriesChanged();
    void membersChanged();
    void dmConvsChanged();
    void voiceStatesChanged();
    // userId: the one user whose entry changed; empty when the whole map was
    // replaced (READY).
    void presenceChanged(const QString& userId);
    // The server removed the signed-in user from a community (kicked, banned,
    // or a leave from another device): the community and its lists are gone.
    void removedFromCommunity(const QString& communityId);
    void typingChanged(const QString& channelId);
    // A READY came while histories were cached: open views fetch theirs again.
    void resynced();
    // hasOlderMessages or loadingOlderMessages changed for the channel.
    void olderMessagesChanged(const QString& channelId);

private:
    // Reducer rules, one per operation.
    void onMessageCreate(const QJsonObject& d);
    void onMessageUpdate(const QJsonObject& d);
    void onMessageDelete(const QJsonObject& d);
    void onReactionAdd(const QJsonObject& d) { onReaction(d, true); }
    void onReactionRemove(const QJsonObject& d) { onReaction(d, false); }
    void onReaction(const QJsonObject& d, bool add);
    void onDmMessageCreate(const QJsonObject& d);
    void onPresenceUpdate(const QJsonObject& d);
    void onTypingStart(const QJsonObject& d);
    void onChannelCreate(const QJsonObject& d);
    void onMemberJoin(const QJsonObject& d);
    void onMemberLeave(const QJsonObject& d);
    void onCommunityUpdate(const QJsonObject& d);
    void onVoiceStateUpdate(const QJsonObject& d);
    void onMemberChunk(const QJsonObject& d);

    // Member subscriptions (workspace_member_lists.cpp).
    void subscribeMembers(const QString& communityId);
    void unsubscribeMembers(const QString& communityId);
    // After READY: which lists are partial, and the watched ones subscribed again.
    void resetMemberLists();
    void fetchOwnJoin(const QString& communityId);
    void expireTyping(const QString& channelId, const QString& userId);

    using Rule = void (WorkspaceStore::*)(const QJsonObject&);
    // Holds a channel event while the channel's first fetch is on its way;
    // false when the event can be applied now.
    bool holdWhileFetching(const QString& channelId, Rule rule, const QJsonObject& d);
    void finishFetch(const QString& channelId, const net::ApiResult& result, bool hadHistory);
    // Fetches older pages after a re-fetch until they meet the cached history.
    void closeGap(const QString& channelId, const QString& beforeId, int pagesLeft,
                  quint64 generation);

    // Replaces one community's channels, categories and (optionally) members
    // with fetched lists, adding the community when it is not listed.
    void adoptCommunity(const net::Community& community, QList<net::Channel> channels,
                        QList<net::Category> categories, const QList<net::Member>* members);

    // Removes a community and every channel, category and member of it.
    void dropCommunity(const QString& communityId);

    net::ApiCall* newOutcome();

    net::ServiceApi& api_;
    net::GatewayClient& gateway_;
    net::TimerSource& timers_;
    std::function<QString()> signedInUserId_;

    QList<net::Community> communities_;
    QList<net::Channel> channels_;
    QList<net::Category> categories_;
    QList<net::Member> members_;
    MessageCache<net::Message> channelMessages_;
    QList<net::DmConversation> dmConvs_;
    MessageCache<net::DmMessage> directMessages_;
    // Channels whose history is being fetched, with the outcomes waiting for
    // it and the events held until it is in.
    QHash<QString, QList<net::ApiCall*>> fetching_;
    QHash<QString, QList<std::pair<Rule, QJsonObject>>> held_;
    QSet<QString> stale_;          // cached histories to fetch again when next opened
    QSet<QString> noOlder_;        // channels whose oldest message is cached
    QSet<QString> fetchingOlder_;  // channels whose older page is on its way
    quint64 cacheGeneration_ = 0;  // counts forgetConversations()
    QSet<QString> partialMembers_; // communities whose member list is not whole
    QSet<QString> wholeAtReady_;   // communities READY listed whole: no subscription needed
    QHash<QString, int> memberWatches_;
    QStringList memberSubscriptions_;               // oldest first
    QHash<QString, QSet<QString>> memberPagesSeen_; // users listed by the pages so far
    QList<net::VoiceState> voiceStates_;
    QHash<QString, net::PresenceStatus> presence_;
    QHash<QString, QHash<QString, qint64>> typing_;
};

} // namespace tavro::state
