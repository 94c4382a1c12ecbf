/*
 * Pure rules behind the member list: which role badge a member gets, the name the list shows,
 * which context-menu items a viewer sees, where that menu is placed and the strip's "+N" text.
 * None of the functions keeps state. Each reads only its arguments and the header's constants, so
 * the view model and the table tests can call them in any order.
 */
#include "ui/members/member_rules.h"

#include <algorithm>

namespace tavro::ui {

namespace {
// QStringList::contains compares case-sensitively here, so only the exact tag "mod" earns the
// moderator badge; "Mod" earns none.
const QString modTag = QStringLiteral("mod");
} // namespace

// The checks run in a fixed order, owner then "mod" then "admin", and the first match wins. An
// owner who also holds "mod" keeps the crown, and ["admin","mod"] still gives the moderator badge.
// With no match, all three fields are empty strings.
MemberBadge memberBadge(const QStringList& roles, bool owner) {
    if (owner) return {QStringLiteral("👑"), QStringLiteral("Owner"), QStringLiteral("#ffb340")};
    if (roles.contains(modTag))
        return {QStringLiteral("🛡️"), QStringLiteral("Moderator"), QStringLiteral("#3ddc97")};
    if (roles.contains(QStringLiteral("admin")))
        return {QStringLiteral("⚙️"), QStringLiteral("Admin"), QStringLiteral("#7c5cbf")};
    return {};
}

QString memberShownName(const net::Member& member) {
    // An empty nickname falls back to the display name; a nickname of only spaces is not empty and
    // is shown as it is.
    return member.nickname.isEmpty() ? member.user.displayName : member.nickname;
}

QList<MemberMenuItem> memberMenuItems(ModerationRights viewer, bool targetIsOwner,
                                      bool targetIsModerator) {
    QList<MemberMenuItem> items{
        {QStringLiteral("message"), QStringLiteral("💬"), QStringLiteral("Send message"),
         QStringLiteral("text1")},
        {QStringLiteral("report"), QStringLiteral("🚨"), QStringLiteral("Report user"),
         QStringLiteral("amber")},
        {QStringLiteral("block"), QStringLiteral("🚫"), QStringLiteral("Block user"),
         QStringLiteral("red")},
    };
    // The community's owner gets only the three basic items, even when the viewer is the owner or
    // a moderator.
    if (targetIsOwner) return items;
    // The toggle flips on the target's state: "Remove moderator" in red for a moderator, "Make
    // moderator" in green otherwise.
    if (viewer.owner) {
        items.append({QStringLiteral("moderator"), QStringLiteral("🛡️"),
                      targetIsModerator ? QStringLiteral("Remove moderator")
                                        : QStringLiteral("Make moderator"),
                      targetIsModerator ? QStringLiteral("red") : QStringLiteral("green")});
    }
    // mayModerate is also true for the owner, so an owner's menu ends in the order: toggle, kick,
    // ban.
    if (viewer.mayModerate()) {
        items.append({QStringLiteral("kick"), QStringLiteral("👢"),
                      QStringLiteral("Kick from server"), QStringLiteral("amber")});
        items.append({QStringLiteral("ban"), QStringLiteral("🔨"), QStringLiteral("Ban from server"),
                      QStringLiteral("red")});
    }
    return items;
}

QPointF memberMenuPosition(QPointF pointer, QSizeF window) {
    // The menu is pulled left and up to leave room, then kept at or past 0. For example, pointer
    // (1270,790) in a 1280×800 window gives (min(1270,1070), min(790,540)) = (1070,540). In a
    // 200×200 window, 200−210 = −10, and the outer max lifts that to 0.
    return {std::max<qreal>(0, std::min(pointer.x(), window.width() - memberMenuRoomRight)),
            std::max<qreal>(0, std::min(pointer.y(), window.height() - memberMenuRoomBelow))};
}

QString memberStripOverflow(int onlineCount) {
    // 15 online gives "+3"; 12 or fewer, including zero or a negative count, gives an empty
    // string.
    return onlineCount > memberStripLimit
               ? QStringLiteral("+") + QString::number(onlineCount - memberStripLimit)
               : QString();
}

} // namespace tavro::ui
