#pragma once

#include "net/gateway/gateway_message.h"
#include "net/records/channel.h"
#include "net/records/user.h"

#include <QList>
#include <QString>
#include <optional>

namespace tavro::ui {

// One desktop alert: what the notification says, and the client path that
// clicking it opens ("/channels/<community>/<channel>" or "/dms/<user>"; empty
// when the channel is not known yet).
struct Alert {
    QString title;
    QString body;
    QString route;
    friend bool operator==(const Alert&, const Alert&) = default;
};

// True when the content contains "@" followed by the user's username, or by
// the display name when it is not empty: a plain, case-sensitive substring
// test without word boundaries ("@bobby" mentions bob).
bool mentionsUser(const QString& content, const net::User& user);

// The first 100 UTF-16 code units of the content, without a mark; a cut that
// would split a surrogate pair leaves the whole character out.
QString alertBody(const QString& content);

// The author's display name; "Someone" when the message carries no author or
// the display name is absent or null (an empty one stays empty).
QString alertAuthorName(const net::User& author);

// The alert a gateway message raises for the signed-in user, if any: a
// MESSAGE_CREATE by someone else that mentions the user ("<author> mentioned
// you in #<channel>", or "<author> mentioned you" when the channel is not
// among `channels`), or a DM_MESSAGE_CREATE by someone else ("New message from
// <author>"). Every other message raises nothing.
std::optional<Alert> alertFor(const net::GatewayMessage& message, const net::User& user,
                              const QList<net::Channel>& channels);

} // namespace tavro::ui
