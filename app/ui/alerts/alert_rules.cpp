/*
 * Turns gateway messages into the contents of desktop alerts. alertFor picks a rule by operation
 * and parses the record; the rule then checks the author and the mention test before building the
 * title, body and route from the shared helpers. Nothing is kept between calls, so the result
 * depends only on the message, the user and the channel list passed in.
 */
#include "ui/alerts/alert_rules.h"

#include "net/records/direct_message.h"
#include "net/records/json_fields.h"
#include "net/records/message.h"

namespace tavro::ui {
namespace {

// Longest alert body, counted in UTF-16 code units as QString sizes are.
constexpr qsizetype bodyLength = 100;

const net::Channel* findChannel(const QList<net::Channel>& channels, const QString& id) {
    for (const net::Channel& channel : channels)
        if (channel.id == id) return &channel;
    return nullptr;
}

std::optional<Alert> mentionAlert(const net::Message& message, const net::User& user,
                                  const QList<net::Channel>& channels) {
    // Own messages never alert, even when they contain the user's own mention.
    if (message.authorId == user.id || !mentionsUser(message.content, user)) return std::nullopt;
    Alert alert;
    alert.body = alertBody(message.content);
    const QString author = alertAuthorName(message.author);
    // A channel missing from the list still alerts, but the title has no channel name and the
    // route stays empty, so a click on it opens nothing.
    if (const net::Channel* channel = findChannel(channels, message.channelId)) {
        alert.title = author + QStringLiteral(" mentioned you in #") + channel->name;
        alert.route = QStringLiteral("/channels/%1/%2").arg(channel->communityId, channel->id);
    } else {
        alert.title = author + QStringLiteral(" mentioned you");
    }
    return alert;
}

std::optional<Alert> directMessageAlert(const net::DmMessage& message, const net::User& user) {
    if (message.authorId == user.id) return std::nullopt;
    return Alert{QStringLiteral("New message from ") + alertAuthorName(message.author),
                 alertBody(message.content), QStringLiteral("/dms/") + message.authorId};
}

} // namespace

bool mentionsUser(const QString& content, const net::User& user) {
    const auto mentions = [&](const QString& name) {
        return !name.isEmpty() && content.contains(QLatin1Char('@') + name);
    };
    return mentions(user.username) || mentions(user.displayName);
}

QString alertBody(const QString& content) {
    if (content.size() <= bodyLength) return content;
    // Example: with a surrogate pair at units 99 and 100, unit 99 is the high half, so the body is
    // the first 99 units and the emoji is left out whole.
    const bool splitsPair = content.at(bodyLength - 1).isHighSurrogate();
    return content.left(splitsPair ? bodyLength - 1 : bodyLength);
}

QString alertAuthorName(const net::User& author) {
    // Records read an absent or null text as a null string, "" as an empty one.
    return author.displayName.isNull() ? QStringLiteral("Someone") : author.displayName;
}

std::optional<Alert> alertFor(const net::GatewayMessage& message, const net::User& user,
                              const QList<net::Channel>& channels) {
    if (message.op == QLatin1String("MESSAGE_CREATE"))
        return mentionAlert(net::Message::fromJson(message.d), user, channels);
    if (message.op == QLatin1String("DM_MESSAGE_CREATE"))
        return directMessageAlert(net::DmMessage::fromJson(net::json::object(message.d, "message")),
                                  user);
    // Edits and every other operation raise nothing.
    return std::nullopt;
}

} // namespace tavro::ui
