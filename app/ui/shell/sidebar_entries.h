#pragma once

#include "net/records/channel.h"
#include "net/records/voice_state.h"

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

namespace tavro::ui {

// One row of a community's channel sidebar. A voice channel's row is
// followed by a row per user in it and by its join or leave button.
struct SidebarEntry {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString channelId MEMBER channelId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(bool open MEMBER open CONSTANT)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl CONSTANT)
    Q_PROPERTY(bool muted MEMBER muted CONSTANT)
    Q_PROPERTY(bool self MEMBER self CONSTANT)
    Q_PROPERTY(bool leave MEMBER leave CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
public:
    // "category", "channel", "voice-user" or "voice-button".
    QString kind;
    QString key;        // unique in the sidebar
    QString id;         // the category's, channel's or user's identifier
    QString channelId;  // voice-user, voice-button: the voice channel
    QString name;       // category or channel name; a voice user's display name
    QString type;       // channel: "text", "voice", "announcement" or "" for another type
    bool open = false;  // category: expanded
    QString avatarUrl;  // voice-user
    bool muted = false; // voice-user
    bool self = false;  // voice-user: the signed-in user
    bool leave = false; // voice-button: the signed-in user is in this channel
    QString text;       // voice-button: what it reads

    friend bool operator==(const SidebarEntry&, const SidebarEntry&) = default;
};

// The rows of a community's sidebar: channels without a category by
// position, then each category by position followed, unless collapsed, by
// its channels by position (stable for equal positions). Channels of an
// unknown category are left out. Voice channels carry their users, in
// store order, and their button.
QList<SidebarEntry> sidebarEntries(const QList<net::Channel>& channels,
                                   const QList<net::Category>& categories,
                                   const QList<net::VoiceState>& voiceStates,
                                   const QString& communityId, const QSet<QString>& collapsed,
                                   const QString& selfId);

} // namespace tavro::ui

Q_DECLARE_METATYPE(tavro::ui::SidebarEntry)
