#pragma once

#include "net/gateway/gateway_message.h"
#include "net/gateway/ready_snapshot.h"
#include "net/records/channel.h"
#include "net/records/community.h"
#include "net/records/direct_message.h"
#include "net/records/member.h"
#include "net/records/message.h"
#include "net/records/voice_state.h"
#include "state/list_change.h"

#include <QHash>
#include <QList>
#include <QObject>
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
class WorkspaceStore : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 typingLifetimeMs = 5000;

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
    const QList<net::Message>* messages(const QString& channelId) const;
    const QList<net::DmMessage>* dmMessages(const QString& conversationId) const;

    // The presence to show: the store's entry, else the record's own status.
    net::PresenceStatus presenceOf(const net::User& user) const;
    // Users whose typing notice in the channel has not expired, in no order.
    QStringList typingUsers(const QString& channelId) const;

    // --- actions --- (each returns a call that finishes with the outcome)
    void setReady(net::ReadySnapshot snapshot);
    net::ApiCall* loadMessages(const QString& channelId);
    net::ApiCall* loadDM(const QString& otherUserId);
    net::ApiCall* sendMessage(const QString& channelId, const QString& content,
                              const QString& replyToId = {});
    net::ApiCall* sendDM(const QString& otherUserId, const QString& content);
    net::ApiCall* createCommunity(const QString& name, const QString& description, bool isPublic,
                                  const QString& iconUrl = {});
    net::ApiCall* createChannel(const QString& communityId, const QString& name,
                                net::ChannelType type, const QString& categoryId = {});
    net::ApiCall* joinCommunity(const QString& communityId);
    net::ApiCall* leaveCommunity(const QString& communityId);
    void sendTyping(const QString& channelId);
    // Tells the gateway the user left voice (VOICE_LEAVE).
    void sendVoiceLeave();
    // Drops every cached channel history and conversation message list (at
    // sign-out); each is fetched again when next opened.
    void forgetConversations();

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
    void presenceChanged();
    void typingChanged(const QString& channelId);
    void messagesAboutToChange(const QString& channelId, tavro::state::ListChange change);
    void messagesChanged(const QString& channelId, tavro::state::ListChange change);
    void dmMessagesAboutToChange(const QString& conversationId, tavro::state::ListChange change);
    void dmMessagesChanged(const QString& conversationId, tavro::state::ListChange change);

private:
    // Reducer rules, one per operation.
    void onMessageCreate(const QJsonObject& d);
    void onMessageUpdate(const QJsonObject& d);
    void onMessageDelete(const QJsonObject& d);
    void onReaction(const QJsonObject& d, bool add);
    void onDmMessageCreate(const QJsonObject& d);
    void onPresenceUpdate(const QJsonObject& d);
    void onTypingStart(const QJsonObject& d);
    void onChannelCreate(const QJsonObject& d);
    void onMemberJoin(const QJsonObject& d);
    void onMemberLeave(const QJsonObject& d);
    void onCommunityUpdate(const QJsonObject& d);
    void onVoiceStateUpdate(const QJsonObject& d);
    void fetchOwnJoin(const QString& communityId);
    void expireTyping(const QString& channelId, const QString& userId);

    // Message cache edits with their notifications.
    void setChannelHistory(const QString& channelId, QList<net::Message> history);
    void replaceMessageAt(const QString& channelId, int index, net::Message message,
                          ListChange::Part part);
    void setDmHistory(const QString& conversationId, QList<net::DmMessage> history);
    void appendDmMessage(const QString& conversationId, const net::DmMessage& message);

    // Replaces one community's channels, categories and (optionally) members
    // with fetched lists, adding the community when it is not listed.
    void adoptCommunity(const net::Community& community, QList<net::Channel> channels,
                        QList<net::Category> categories, const QList<net::Member>* members);

    net::ApiCall* newOutcome();

    net::ServiceApi& api_;
    net::GatewayClient& gateway_;
    net::TimerSource& timers_;
    std::function<QString()> signedInUserId_;

    QList<net::Community> communities_;
    QList<net::Channel> channels_;
    QList<net::Category> categories_;
    QList<net::Member> members_;
    QHash<QString, QList<net::Message>> messages_;
    QList<net::DmConversation> dmConvs_;
    QHash<QString, QList<net::DmMessage>> dmMessages_;
    QList<net::VoiceState> voiceStates_;
    QHash<QString, net::PresenceStatus> presence_;
    QHash<QString, QHash<QString, qint64>> typing_;
};

} // namespace tavro::state
