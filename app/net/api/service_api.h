#pragma once

#include "net/api/api_call.h"
#include "net/records/enums.h"

#include <QByteArray>
#include <QString>

namespace tavro::net {

class ApiClient;

// The endpoint catalogue as typed calls. Each builds its path and body by the
// catalogue's rules (fields left unset are left out; fields the catalogue
// sends as null go as null) and goes through the ApiClient's request
// function; each returns the call in flight. Answers are not read here: the
// caller reads the records it needs from ApiResult::value.
class ServiceApi {
public:
    explicit ServiceApi(ApiClient& client)
        : m_client(client) {}
    ApiClient& client() const { return m_client; }

    // Session and profile.
    ApiCall* login(const QString& email, const QString& password);
    ApiCall* me();
    ApiCall* updateProfile(const QString& displayName, const QString& bio, const QString& pronouns,
                           const QString& customStatus, PresenceStatus status);
    ApiCall* setUsernameColor(const QString& color);

    // Communities. An empty iconUrl is sent as null (no icon / remove it).
    ApiCall* createCommunity(const QString& name, const QString& description, bool isPublic,
                             const QString& iconUrl);
    ApiCall* community(const QString& communityId);
    ApiCall* updateCommunity(const QString& communityId, const QString& name,
                             const QString& description, bool isPublic, const QString& iconUrl);
    ApiCall* joinCommunity(const QString& communityId);
    ApiCall* leaveCommunity(const QString& communityId);
    ApiCall* channels(const QString& communityId);
    // An empty categoryId leaves the field out: the channel has no category.
    ApiCall* createChannel(const QString& communityId, const QString& name, ChannelType type,
                           const QString& categoryId);
    ApiCall* categories(const QString& communityId);
    ApiCall* members(const QString& communityId);
    ApiCall* kickMember(const QString& communityId, const QString& userId);
    ApiCall* banMember(const QString& communityId, const QString& userId);
    ApiCall* grantModerator(const QString& communityId, const QString& userId);
    ApiCall* revokeModerator(const QString& communityId, const QString& userId);

    // Roles. A new role starts with the colour "#99aab5".
    ApiCall* roles(const QString& communityId);
    ApiCall* createRole(const QString& communityId, const QString& name);
    ApiCall* updateRole(const QString& communityId, const QString& roleId, const QString& name,
                        const QString& color, qint64 permissions);
    ApiCall* deleteRole(const QString& communityId, const QString& roleId);

    // Invites and discovery.
    ApiCall* createInvite(const QString& communityId);
    ApiCall* invite(const QString& code);
    ApiCall* acceptInvite(const QString& code);
    ApiCall* discover(const QString& query, int page, int limit = 12);

    // Messages. An empty replyToId leaves the field out: a plain message.
    ApiCall* messages(const QString& channelId);
    // A page of at most `limit` (1–100) messages: those just older than
    // `beforeId`, or the latest without one.
    ApiCall* messages(const QString& channelId, const QString& beforeId, int limit);
    ApiCall* sendMessage(const QString& channelId, const QString& content,
                         const QString& replyToId);
    ApiCall* editMessage(const QString& channelId, const QString& messageId,
                         const QString& content);
    ApiCall* deleteMessage(const QString& channelId, const QString& messageId);
    ApiCall* addReaction(const QString& channelId, const QString& messageId, const QString& emoji);
    ApiCall* removeReaction(const QString& channelId, const QString& messageId,
                            const QString& emoji);

    // Direct messages, addressed by the other participant.
    ApiCall* directMessages(const QString& otherUserId);
    ApiCall* sendDirectMessage(const QString& otherUserId, const QString& content);

    // Uploads the whole file as a Base64 data URL.
    ApiCall* uploadFile(const QString& filename, const QString& contentType,
                        const QByteArray& data);
    // targetType is "user" or "message".
    ApiCall* report(const QString& targetType, const QString& targetId, const QString& reason,
                    const QString& details);

private:
    ApiClient& m_client;
};

} // namespace tavro::net
