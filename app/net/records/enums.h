#pragma once

#include <QString>

namespace tavro::net {

// A user's chosen or current presence. Wire texts: "online", "idle", "dnd",
// "offline". A text the client does not know reads as Offline.
enum class PresenceStatus { Online, Idle, Dnd, Offline };

PresenceStatus presenceStatusFromText(const QString& text);
QString presenceStatusText(PresenceStatus status);

// The kind of a channel. Wire texts: "text", "voice", "announcement". Any
// other text reads as Other, which the client shows and opens like a text
// channel; Other has no wire text and is left out when written.
enum class ChannelType { Text, Voice, Announcement, Other };

ChannelType channelTypeFromText(const QString& text);
QString channelTypeText(ChannelType type); // empty for Other

} // namespace tavro::net
