/*
 * Reads and writes direct-message records and derives a conversation id from two user ids that
 * does not depend on argument order. Each message embeds its author as a full user record, and a
 * conversation may carry its latest message.
 */
#include "net/records/direct_message.h"

#include "net/records/json_fields.h"

namespace tavro::net {

DmMessage DmMessage::fromJson(const QJsonObject& json) {
    DmMessage message;
    message.id = json::id(json, "id");
    message.authorId = json::id(json, "authorId");
    // A missing or non-object author is passed on as an empty object.
    message.author = User::fromJson(json::object(json, "author"));
    message.content = json::text(json, "content");
    // An absent or unreadable createdAt stays invalid and is written back as null.
    message.createdAt = json::instant(json, "createdAt");
    return message;
}

QJsonObject DmMessage::toJson() const {
    return {
        {"id", id},
        {"authorId", authorId},
        {"author", author.toJson()},
        {"content", content},
        {"createdAt", json::instantOrNull(createdAt)},
    };
}

DmConversation DmConversation::fromJson(const QJsonObject& json) {
    DmConversation conversation;
    conversation.id = json::id(json, "id");
    conversation.participantIds = json::idList(json, "participantIds");
    conversation.participants = json::recordList<User>(json, "participants");
    const QJsonValue lastMessage = json.value(QLatin1String("lastMessage"));
    // Any non-object value, null included, leaves lastMessage as none.
    if (lastMessage.isObject())
        conversation.lastMessage = DmMessage::fromJson(lastMessage.toObject());
    return conversation;
}

QJsonObject DmConversation::toJson() const {
    return {
        {"id", id},
        {"participantIds", json::textArray(participantIds)},
        {"participants", json::recordArray(participants)},
        {"lastMessage", lastMessage ? QJsonValue(lastMessage->toJson()) : QJsonValue(QJsonValue::Null)},
    };
}

// For ids "b7" and "a3", either call order gives "a3:b7", since "a3" sorts first; two equal ids
// give "a3:a3".
QString dmConversationId(const QString& userA, const QString& userB) {
    // QString's operator< compares UTF-16 code units, the order of JavaScript
    // string comparison that the server uses to name conversations.
    return userB < userA ? userB + u':' + userA : userA + u':' + userB;
}

} // namespace tavro::net
