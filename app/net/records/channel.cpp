/*
 * Reads and writes category and channel records with the forgiving field readers, so missing
 * fields become empty text, a zero position or an unknown type.
 */
#include "net/records/channel.h"

#include "net/records/json_fields.h"

namespace tavro::net {

Category Category::fromJson(const QJsonObject& json) {
    Category category;
    category.id = json::id(json, "id");
    category.communityId = json::id(json, "communityId");
    category.name = json::text(json, "name");
    category.position = json::number(json, "position");
    return category;
}

QJsonObject Category::toJson() const {
    return {{"id", id}, {"communityId", communityId}, {"name", name}, {"position", position}};
}

Channel Channel::fromJson(const QJsonObject& json) {
    Channel channel;
    channel.id = json::id(json, "id");
    channel.communityId = json::id(json, "communityId");
    channel.name = json::text(json, "name");
    // An absent or unrecognised type reads as Other, not as the struct's default Text.
    channel.type = channelTypeFromText(json::text(json, "type"));
    channel.categoryId = json::id(json, "categoryId");
    channel.position = json::number(json, "position");
    channel.topic = json::text(json, "topic");
    return channel;
}

QJsonObject Channel::toJson() const {
    QJsonObject json{
        {"id", id},
        {"communityId", communityId},
        {"name", name},
        {"categoryId", json::textOrNull(categoryId)},
        {"position", position},
    };
    // Other has no wire text, so the type key is left out; reading such a record back gives Other
    // again.
    if (type != ChannelType::Other)
        json.insert("type", typeText());
    // An empty topic is left out, and reads back as empty.
    if (!topic.isEmpty())
        json.insert("topic", topic);
    return json;
}

} // namespace tavro::net
