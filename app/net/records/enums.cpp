/*
 * Maps the presence and channel type enums to and from their wire texts through small tables
 * scanned in order. Reading falls back to a given value for unknown text, and writing gives an
 * empty text for a value the table does not list.
 */
#include "net/records/enums.h"

#include <array>
#include <utility>

namespace tavro::net {

namespace {
// Each table must list every value that has a wire text; a value left out is written as empty and
// its text reads as the fallback.
constexpr std::array<std::pair<PresenceStatus, const char*>, 4> presenceTexts{{
    {PresenceStatus::Online, "online"},
    {PresenceStatus::Idle, "idle"},
    {PresenceStatus::Dnd, "dnd"},
    {PresenceStatus::Offline, "offline"},
}};
constexpr std::array<std::pair<ChannelType, const char*>, 3> channelTypeTexts{{
    {ChannelType::Text, "text"},
    {ChannelType::Voice, "voice"},
    {ChannelType::Announcement, "announcement"},
}};

template <typename Enum, std::size_t N>
Enum fromText(const std::array<std::pair<Enum, const char*>, N>& table, const QString& text,
              Enum fallback) {
    for (const auto& [value, name] : table) {
        // The match is exact and case-sensitive, so "Online" reads as the fallback.
        if (text == QLatin1String(name))
            return value;
    }
    return fallback;
}

template <typename Enum, std::size_t N>
QString toText(const std::array<std::pair<Enum, const char*>, N>& table, Enum value) {
    for (const auto& [entry, name] : table) {
        if (entry == value)
            return QString::fromLatin1(name);
    }
    return {};
}
} // namespace

PresenceStatus presenceStatusFromText(const QString& text) {
    return fromText(presenceTexts, text, PresenceStatus::Offline);
}

QString presenceStatusText(PresenceStatus status) {
    return toText(presenceTexts, status);
}

ChannelType channelTypeFromText(const QString& text) {
    return fromText(channelTypeTexts, text, ChannelType::Other);
}

QString channelTypeText(ChannelType type) {
    return toText(channelTypeTexts, type);
}

} // namespace tavro::net
