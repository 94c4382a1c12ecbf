/*
 * Filters and reorders a member model's rows for the member list, and adds roles computed from
 * each row's full member record. Rows whose user id is blocked are hidden, and online rows are
 * sorted ahead of offline ones; within each group the source order is kept. The userId role is
 * looked up by name whenever a source is set, and both the filter and userIdAt depend on it.
 * onlineRows() relies on the live sort to binary-search the boundary between online and offline
 * rows.
 */
#include "ui/members/listed_members.h"

#include "state/models/community_member_model.h"
#include "ui/members/member_rules.h"

namespace tavro::ui {

using state::CommunityMemberModel;

ListedMembers::ListedMembers(QObject* parent)
    : QSortFilterProxyModel(parent) {
    // A change of these roles may move a row or hide it; others never do.
    setSortRole(CommunityMemberModel::OnlineRole);
    // Live sorting re-sorts when a row's online role changes, which keeps the online rows at the
    // top for onlineRows().
    setDynamicSortFilter(true);
    // sort(0) turns sorting on; without it lessThan would never be consulted.
    sort(0);
}

void ListedMembers::setBlocked(const QSet<QString>& blocked) {
    if (blocked == blocked_) return;
    blocked_ = blocked;
    // Re-runs filterAcceptsRow for every source row against the new set.
    invalidateRowsFilter();
}

void ListedMembers::setPeople(const QString& selfId, const QString& ownerId) {
    if (selfId == selfId_ && ownerId == ownerId_) return;
    selfId_ = selfId;
    ownerId_ = ownerId;
    // Only the roles that depend on selfId_ or ownerId_ are announced; the name and moderator
    // roles don't read them.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0),
                         {SelfRole, OwnerRole, BadgeRole, BadgeTipRole, BadgeColorRole});
}

void ListedMembers::setSourceModel(QAbstractItemModel* source) {
    // key returns -1 when the source has no role named "userId".
    userIdRole_ = source ? source->roleNames().key("userId", -1) : -1;
    QSortFilterProxyModel::setSourceModel(source);
}

bool ListedMembers::online(int row) const {
    return data(index(row, 0), CommunityMemberModel::OnlineRole).toBool();
}

int ListedMembers::onlineRows() const {
    // Online rows come first: find the first offline one.
    int low = 0, high = rowCount();
    // The rows are sorted online first, so this finds the boundary. With online flags 1,1,1,0,0 it
    // probes row 2 (low becomes 3), then row 4 (high 4), then row 3 (high 3), and returns 3.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (online(middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

QString ListedMembers::userIdAt(int row) const {
    return data(index(row, 0), userIdRole_).toString();
}

QHash<int, QByteArray> ListedMembers::roleNames() const {
    QHash<int, QByteArray> roles = QSortFilterProxyModel::roleNames();
    roles.insert(NameRole, "name");
    roles.insert(SelfRole, "self");
    roles.insert(OwnerRole, "owner");
    roles.insert(ModeratorRole, "moderator");
    roles.insert(BadgeRole, "badge");
    roles.insert(BadgeTipRole, "badgeTip");
    roles.insert(BadgeColorRole, "badgeColor");
    return roles;
}

QVariant ListedMembers::data(const QModelIndex& index, int role) const {
    // Roles below NameRole, including the source's own, pass straight through; only the added
    // roles are computed here.
    if (role < NameRole || !index.isValid()) return QSortFilterProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    // Each added role is derived afresh on every call from the record at the source row's
    // Qt::UserRole.
    const auto member = source.data(Qt::UserRole).value<net::Member>(); // the record
    // An empty owner id matches no one, so a member with an empty id is never marked owner; the
    // self check below works the same way.
    const bool owner = !ownerId_.isEmpty() && member.userId == ownerId_;
    switch (role) {
    case NameRole:
        return memberShownName(member);
    case SelfRole:
        return !selfId_.isEmpty() && member.userId == selfId_;
    case OwnerRole:
        return owner;
    case ModeratorRole:
        return member.roles.contains(QStringLiteral("mod"));
    case BadgeRole:
        return memberBadge(member.roles, owner).label;
    case BadgeTipRole:
        return memberBadge(member.roles, owner).tip;
    case BadgeColorRole:
        return memberBadge(member.roles, owner).color;
    default:
        return {};
    }
}

bool ListedMembers::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // With nothing blocked, no source index needs to be read.
    if (blocked_.isEmpty()) return true;
    const QModelIndex source = sourceModel()->index(sourceRow, 0, sourceParent);
    return !blocked_.contains(source.data(userIdRole_).toString());
}

bool ListedMembers::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const bool leftOnline = left.data(CommunityMemberModel::OnlineRole).toBool();
    const bool rightOnline = right.data(CommunityMemberModel::OnlineRole).toBool();
    // Online sorts first; ties keep source row order, so a member whose presence changes moves
    // without reordering anyone else.
    if (leftOnline != rightOnline) return leftOnline;
    return left.row() < right.row();
}

} // namespace tavro::ui
