#pragma once

#include "net/records/member.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace tavro::ui {

// A member's role badge: the first that applies of owner, "mod" and
// "admin"; an empty label for none. colour is "#rrggbb".
struct MemberBadge {
    QString label;
    QString tip;
    QString color;
    friend bool operator==(const MemberBadge&, const MemberBadge&) = default;
};
MemberBadge memberBadge(const QStringList& roles, bool owner);

// The name a member list shows: the nickname, else the display name.
QString memberShownName(const net::Member& member);

// The viewer's rights in a community: owner, or a moderator by the "mod"
// tag. The list decides by these alone; the server judges every request.
struct ModerationRights {
    bool owner = false;
    bool moderator = false;
    bool mayModerate() const { return owner || moderator; }
};

// One item of a member's context menu. tone names the colour: "text1",
// "amber", "red" or "green".
struct MemberMenuItem {
    QString action; // "message", "report", "block", "moderator", "kick", "ban"
    QString icon;
    QString label;
    QString tone;
    friend bool operator==(const MemberMenuItem&, const MemberMenuItem&) = default;
};
// The items for a member (never the viewer): the three for everyone, the
// moderator toggle for the owner, kick and ban for anyone who may moderate;
// none of those three on the community's owner.
QList<MemberMenuItem> memberMenuItems(ModerationRights viewer, bool targetIsOwner,
                                      bool targetIsModerator);

// The context menu's place: at the pointer, but at least 210 px from the
// window's right edge and 260 px from its bottom edge (and never above or
// left of the window).
inline constexpr qreal memberMenuRoomRight = 210;
inline constexpr qreal memberMenuRoomBelow = 260;
QPointF memberMenuPosition(QPointF pointer, QSizeF window);

// The collapsed strip shows this many online members, then "+" and the rest.
inline constexpr int memberStripLimit = 12;
QString memberStripOverflow(int onlineCount);

} // namespace tavro::ui
