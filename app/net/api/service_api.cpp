/*
 * Maps each endpoint of the service onto one ApiClient call. The method picks the verb, a few path
 * helpers join ids into the URL, and the body is a JSON object built from the arguments. Bodies
 * carry every argument, with two exceptions: an empty id leaves its field out (categoryId,
 * replyToId), and an empty URL becomes null (iconUrl). Nothing waits here; each method returns the
 * ApiCall at once and the caller reads its result.
 */
#include "net/api/service_api.h"

#include "net/api/api_client.h"
#include "net/api/api_paths.h"

#include <QJsonObject>

namespace tavro::net {

namespace {

// Both community calls use this, so creating and updating treat an empty URL alike: "" becomes
// JSON null, and any other text goes as a JSON string unchanged.
QJsonValue urlOrNull(const QString& url) {
    return url.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(url);
}

// rest is appended right after the id and must start with "/". For example, communityPath("c1",
// "/join") gives "/api/communities/c1/join", and without rest the path names the community itself.
QString communityPath(const QString& communityId, const QString& rest = {}) {
    return QStringLiteral("/api/communities/") + communityId + rest;
}

// Builds on communityPath: memberPath("c1", "u2", "/roles/mod") gives
// "/api/communities/c1/members/u2/roles/mod".
QString memberPath(const QString& communityId, const QString& userId, const QString& rest = {}) {
    return communityPath(communityId, QStringLiteral("/members/") + userId + rest);
}

// An empty messageId selects the channel's message list; otherwise the path names one message, so
// ("ch", "m5") gives "/api/channels/ch/messages/m5".
QString messagePath(const QString& channelId, const QString& messageId = {}) {
    const QString list = QStringLiteral("/api/channels/") + channelId + QStringLiteral("/messages");
    return messageId.isEmpty() ? list : list + u'/' + messageId;
}

} // namespace

// The only call in this file sent through postAnon; email and password travel in the JSON body,
// never in the path.
ApiCall* ServiceApi::login(const QString& email, const QString& password) {
    return m_client.postAnon(QStringLiteral("/api/auth/login"),
                             QJsonObject{{"email", email}, {"password", password}});
}

ApiCall* ServiceApi::me() {
    return m_client.get(QStringLiteral("/api/users/@me"));
}

ApiCall* ServiceApi::updateProfile(const QString& displayName, const QString& bio,
                                   const QString& pronouns, const QString& customStatus,
                                   PresenceStatus status) {
    // All five fields are always sent, so an empty argument goes as "" rather than being left out;
    // the status is sent as the text presenceStatusText gives.
    return m_client.patch(QStringLiteral("/api/users/@me"),
                          QJsonObject{
                              {"displayName", displayName},
                              {"bio", bio},
                              {"pronouns", pronouns},
                              {"customStatus", customStatus},
                              {"status", presenceStatusText(status)},
                          });
}

ApiCall* ServiceApi::setUsernameColor(const QString& color) {
    return m_client.patch(QStringLiteral("/api/billing/username-color"),
                          QJsonObject{{"color", color}});
}

ApiCall* ServiceApi::createCommunity(const QString& name, const QString& description, bool isPublic,
                                     const QString& iconUrl) {
    // Name and description are trimmed before sending, so "  Chess club " becomes "Chess club";
    // the icon goes through urlOrNull.
    return m_client.post(QStringLiteral("/api/communities"),
                         QJsonObject{
                             {"name", name.trimmed()},
                             {"description", description.trimmed()},
                             {"isPublic", isPublic},
                             {"iconUrl", urlOrNull(iconUrl)},
                         });
}

ApiCall* ServiceApi::community(const QString& communityId) {
    return m_client.get(communityPath(communityId));
}

ApiCall* ServiceApi::updateCommunity(const QString& communityId, const QString& name,
                                     const QString& description, bool isPublic,
                                     const QString& iconUrl) {
    // All four fields are sent on every update, untrimmed, so the caller passes the current values
    // of those it keeps.
    return m_client.patch(communityPath(communityId), QJsonObject{
                                                          {"name", name},
                                                          {"description", description},
                                                          {"isPublic", isPublic},
                                                          {"iconUrl", urlOrNull(iconUrl)},
                                                      });
}

ApiCall* ServiceApi::joinCommunity(const QString& communityId) {
    // An empty object is passed rather than no body, so the request carries "{}" as its JSON body;
    // ban, moderator grant and both invite posts do the same.
    return m_client.post(communityPath(communityId, QStringLiteral("/join")), QJsonObject{});
}

ApiCall* ServiceApi::leaveCommunity(const QString& communityId) {
    // Leaving is a DELETE on the /leave path, not on the member path that kickMember uses.
    return m_client.del(communityPath(communityId, QStringLiteral("/leave")));
}

ApiCall* ServiceApi::channels(const QString& communityId) {
    return m_client.get(communityPath(communityId, QStringLiteral("/channels")));
}

ApiCall* ServiceApi::createChannel(const QString& communityId, const QString& name,
                                   ChannelType type, const QString& categoryId) {
    // The type goes as the text channelTypeText gives. categoryId is inserted only when non-empty,
    // so the key is absent rather than null.
    QJsonObject body{{"name", name}, {"type", channelTypeText(type)}};
    if (!categoryId.isEmpty()) body.insert("categoryId", categoryId);
    return m_client.post(communityPath(communityId, QStringLiteral("/channels")), body);
}

ApiCall* ServiceApi::categories(const QString& communityId) {
    return m_client.get(communityPath(communityId, QStringLiteral("/categories")));
}

ApiCall* ServiceApi::members(const QString& communityId) {
    return m_client.get(communityPath(communityId, QStringLiteral("/members")));
}

ApiCall* ServiceApi::kickMember(const QString& communityId, const QString& userId) {
    // Kicking deletes the member entry, while banMember posts to a separate /bans path.
    return m_client.del(memberPath(communityId, userId));
}

ApiCall* ServiceApi::banMember(const QString& communityId, const QString& userId) {
    return m_client.post(communityPath(communityId, QStringLiteral("/bans/") + userId),
                         QJsonObject{});
}

ApiCall* ServiceApi::grantModerator(const QString& communityId, const QString& userId) {
    // Granting and revoking share one path: POST adds the role and DELETE removes it.
    return m_client.post(memberPath(communityId, userId, QStringLiteral("/roles/mod")),
                         QJsonObject{});
}

ApiCall* ServiceApi::revokeModerator(const QString& communityId, const QString& userId) {
    return m_client.del(memberPath(communityId, userId, QStringLiteral("/roles/mod")));
}

ApiCall* ServiceApi::roles(const QString& communityId) {
    return m_client.get(communityPath(communityId, QStringLiteral("/roles")));
}

ApiCall* ServiceApi::createRole(const QString& communityId, const QString& name) {
    // Only the trimmed name comes from the caller; the colour is fixed and no permissions field is
    // sent.
    return m_client.post(communityPath(communityId, QStringLiteral("/roles")),
                         QJsonObject{{"name", name.trimmed()}, {"color", "#99aab5"}});
}

ApiCall* ServiceApi::updateRole(const QString& communityId, const QString& roleId,
                                const QString& name, const QString& color, qint64 permissions) {
    // Every field is sent on each update, with name and colour untrimmed.
    return m_client.patch(
        communityPath(communityId, QStringLiteral("/roles/") + roleId),
        QJsonObject{{"name", name}, {"color", color}, {"permissions", permissions}});
}

ApiCall* ServiceApi::deleteRole(const QString& communityId, const QString& roleId) {
    return m_client.del(communityPath(communityId, QStringLiteral("/roles/") + roleId));
}

ApiCall* ServiceApi::createInvite(const QString& communityId) {
    return m_client.post(communityPath(communityId, QStringLiteral("/invites")), QJsonObject{});
}

ApiCall* ServiceApi::invite(const QString& code) {
    // The code is appended as given, so it must already be fit to stand in a path.
    return m_client.get(QStringLiteral("/api/invites/") + code);
}

ApiCall* ServiceApi::acceptInvite(const QString& code) {
    return m_client.post(QStringLiteral("/api/invites/") + code + QStringLiteral("/accept"),
                         QJsonObject{});
}

// discoveryPath form-encodes the query. For example, "board games", page 2, limit 12 gives
// "/api/discovery?q=board+games&page=2&limit=12".
ApiCall* ServiceApi::discover(const QString& query, int page, int limit) {
    return m_client.get(discoveryPath(query, page, limit));
}

ApiCall* ServiceApi::messages(const QString& channelId) {
    return m_client.get(messagePath(channelId));
}

ApiCall* ServiceApi::messages(const QString& channelId, const QString& beforeId, int limit) {
    // The before part appears only with an id and ends in "&" so limit follows. For example, ("c",
    // "m9", 50) gives "/api/channels/c/messages?before=m9&limit=50", and an empty beforeId gives
    // "/api/channels/c/messages?limit=50". The limit is sent as given; nothing here holds it to
    // 1–100.
    const QString before = beforeId.isEmpty()
                               ? QString()
                               : QStringLiteral("before=") + encodeUriComponent(beforeId) + u'&';
    return m_client.get(messagePath(channelId) + u'?' + before + QStringLiteral("limit=") +
                        QString::number(limit));
}

ApiCall* ServiceApi::sendMessage(const QString& channelId, const QString& content,
                                 const QString& replyToId) {
    QJsonObject body{{"content", content}};
    if (!replyToId.isEmpty()) body.insert("replyToId", replyToId);
    return m_client.post(messagePath(channelId), body);
}

ApiCall* ServiceApi::editMessage(const QString& channelId, const QString& messageId,
                                 const QString& content) {
    return m_client.patch(messagePath(channelId, messageId), QJsonObject{{"content", content}});
}

ApiCall* ServiceApi::deleteMessage(const QString& channelId, const QString& messageId) {
    return m_client.del(messagePath(channelId, messageId));
}

ApiCall* ServiceApi::addReaction(const QString& channelId, const QString& messageId,
                                 const QString& emoji) {
    // Uses the body-less post, unlike the join, ban, moderator and invite posts that send "{}".
    // The emoji is percent-encoded inside reactionPath.
    return m_client.post(reactionPath(channelId, messageId, emoji));
}

ApiCall* ServiceApi::removeReaction(const QString& channelId, const QString& messageId,
                                    const QString& emoji) {
    // Same path as addReaction, so the same encoding of the emoji addresses the reaction to
    // remove.
    return m_client.del(reactionPath(channelId, messageId, emoji));
}

ApiCall* ServiceApi::directMessages(const QString& otherUserId) {
    return m_client.get(QStringLiteral("/api/dms/") + otherUserId);
}

ApiCall* ServiceApi::sendDirectMessage(const QString& otherUserId, const QString& content) {
    return m_client.post(QStringLiteral("/api/dms/") + otherUserId,
                         QJsonObject{{"content", content}});
}

ApiCall* ServiceApi::uploadFile(const QString& filename, const QString& contentType,
                                const QByteArray& data) {
    // The bytes become a Base64 data URL; for example, type "text/plain" with data "abc" gives
    // "data:text/plain;base64,YWJj". The text is about a third larger than the file and is built
    // whole in memory, and contentType is also sent as its own field.
    const QString dataUrl = QStringLiteral("data:") + contentType + QStringLiteral(";base64,") +
                            QString::fromLatin1(data.toBase64());
    return m_client.post(
        QStringLiteral("/api/files/upload"),
        QJsonObject{{"filename", filename}, {"contentType", contentType}, {"data", dataUrl}});
}

ApiCall* ServiceApi::report(const QString& targetType, const QString& targetId,
                            const QString& reason, const QString& details) {
    // All four fields are always sent; empty details go as "".
    return m_client.post(QStringLiteral("/api/reports"), QJsonObject{
                                                             {"targetType", targetType},
                                                             {"targetId", targetId},
                                                             {"reason", reason},
                                                             {"details", details},
                                                         });
}

} // namespace tavro::net
