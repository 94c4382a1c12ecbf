/*
 * Serves one community's members from the store as a list model, adding each member's user fields
 * and live presence on top of the record roles. The communityId filter narrows the store's member
 * list through RecordListModelOf, and member changes arrive through refresh. Presence is read from
 * the store at data() time, not kept in the rows. A presence update therefore needs only a
 * dataChanged on the presence roles, never a row refresh.
 */
#include "state/models/community_member_model.h"

#include "state/workspace_store.h"

namespace tavro::state {

namespace {
// Shared empty list returned when there is nothing to show.
const QList<net::Member>& noMembers() {
    static const QList<net::Member> none;
    return none;
}
} // namespace

// The roles whose values come from presence, named in every presence dataChanged so views re-read
// only those.
const QList<int>& CommunityMemberModel::presenceRoles() {
    static const QList<int> roles{StatusRole, OnlineRole, SectionRole};
    return roles;
}

CommunityMemberModel::CommunityMemberModel(WorkspaceStore* store, QObject* parent)
    : RecordListModelOf(
          [this]() -> const QList<net::Member>& {
              // With an empty filter the base refresh would keep every record, so the source
              // returns noMembers instead: no community set means zero rows. store_ is a QPointer
              // and is null once the store is destroyed.
              return store_ && !filter().isEmpty() ? store_->members() : noMembers();
          },
          [](const net::Member& m) { return m.userId; },
          [](const net::Member& m) -> const QString& { return m.communityId; }, parent)
    , store_(store) {
    // Without a store no signals are connected and the model stays empty.
    if (!store) return;
    connect(store, &WorkspaceStore::membersChanged, this, &RecordListModel::refresh);
    connect(store, &WorkspaceStore::presenceChanged, this, &CommunityMemberModel::presenceChanged);
}

QHash<int, QByteArray> CommunityMemberModel::roleNames() const {
    QHash<int, QByteArray> roles = RecordListModelOf::roleNames();
    roles.insert(DisplayNameRole, "displayName");
    roles.insert(UsernameRole, "username");
    roles.insert(AvatarUrlRole, "avatarUrl");
    roles.insert(CustomStatusRole, "customStatus");
    roles.insert(StatusRole, "status");
    roles.insert(OnlineRole, "online");
    roles.insert(SectionRole, "section");
    return roles;
}

QVariant CommunityMemberModel::data(const QModelIndex& index, int role) const {
    // Roles below DisplayNameRole (the whole record and the gadget properties) are answered by the
    // base class from its own copy of the rows.
    if (role < DisplayNameRole) return RecordListModelOf::data(index, role);
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const net::Member& m = rows().at(index.row());
    switch (role) {
    case DisplayNameRole:
        return m.user.displayName;
    case UsernameRole:
        return m.user.username;
    case AvatarUrlRole:
        return m.user.avatarUrl;
    case CustomStatusRole:
        return m.user.customStatus;
    default:
        break;
    }
    // The store's presence map, keyed by user id, wins; the member's own user status is used when
    // the store is gone or has no entry for the user.
    const auto status = store_ ? store_->presence().value(m.userId, m.user.status) : m.user.status;
    // Idle counts as online, so an idle user sorts into the "online" section.
    const bool online =
        status == net::PresenceStatus::Online || status == net::PresenceStatus::Idle;
    switch (role) {
    case StatusRole:
        return net::presenceStatusText(status);
    case OnlineRole:
        return online;
    case SectionRole:
        return online ? QStringLiteral("online") : QStringLiteral("offline");
    default:
        return {};
    }
}

void CommunityMemberModel::presenceChanged(const QString& userId) {
    const int count = rowCount();
    if (count == 0) return;
    // An empty userId means any row's presence may have changed, so one dataChanged covers rows 0
    // to count-1.
    if (userId.isEmpty()) {
        emit dataChanged(index(0), index(count - 1), presenceRoles());
        return;
    }
    const auto& list = rows();
    // Stops at the first row with this user id and emits for that row alone.
    for (int i = 0; i < count; ++i) {
        if (list[i].userId == userId) {
            emit dataChanged(index(i), index(i), presenceRoles());
            return;
        }
    }
}

} // namespace tavro::state
