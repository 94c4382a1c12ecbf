/*
 * Converts messages, their reactions and reply summaries between JSON objects and records.
 * Message::fromJson builds each nested record through that record's own fromJson, and toJson
 * mirrors it, writing an unset instant or a missing reply as JSON null. reactionList wraps the
 * reactions as QVariants, so views can read them through the reactions property.
 */
#include "net/records/message.h"

#include "net/records/json_fields.h"

namespace tavro::net {

Reaction Reaction::fromJson(const QJsonObject& json) {
    return {json::text(json, "emoji"), json::idList(json, "userIds")};
}

QJsonObject Reaction::toJson() const {
    return {{"emoji", emoji}, {"userIds", json::textArray(userIds)}};
}

ReplySummary ReplySummary::fromJson(const QJsonObject& json) {
    return {json::text(json, "content"), User::fromJson(json::object(json, "author"))};
}

QJsonObject ReplySummary::toJson() const {
    return {{"content", content}, {"author", author.toJson()}};
}

Message Message::fromJson(const QJsonObject& json) {
    Message message;
    message.id = json::id(json, "id");
    message.channelId = json::id(json, "channelId");
    message.authorId = json::id(json, "authorId");
    message.author = User::fromJson(json::object(json, "author"));
    message.content = json::text(json, "content");
    message.createdAt = json::instant(json, "createdAt");
    message.editedAt = json::instant(json, "editedAt");
    message.reactions = json::recordList<Reaction>(json, "reactions");
    // Only an object under replyTo makes the message a reply. Null, an absent key or any other
    // JSON type leaves replyTo empty, so isReply() is false.
    const QJsonValue replyTo = json.value(QLatin1String("replyTo"));
    if (replyTo.isObject()) message.replyTo = ReplySummary::fromJson(replyTo.toObject());
    return message;
}

QJsonObject Message::toJson() const {
    return {
        {"id", id},
        {"channelId", channelId},
        {"authorId", authorId},
        {"author", author.toJson()},
        {"content", content},
        {"createdAt", json::instantOrNull(createdAt)},
        {"editedAt", json::instantOrNull(editedAt)},
        {"reactions", json::recordArray(reactions)},
        {"replyTo", replyTo ? QJsonValue(replyTo->toJson()) : QJsonValue(QJsonValue::Null)},
    };
}

// Each Reaction is wrapped with QVariant::fromValue, which needs the Q_DECLARE_METATYPE in the
// header, and the list keeps the order of reactions.
QVariantList Message::reactionList() const {
    QVariantList list;
    for (const auto& r : reactions)
        list.append(QVariant::fromValue(r));
    return list;
}

} // namespace tavro::net
