/*
 * Builds one row per blocked identifier, in the order BlockedUsers keeps them. Each row is then
 * named from the first store member with a matching user id. refresh() rebuilds the whole list on
 * attach, when the blocked set changes and when the store's members change; changed is emitted
 * only when the row count moves.
 */
#include "ui/members/blocked_list_model.h"

namespace tavro::ui {

BlockedListModel::BlockedListModel(QObject* parent)
    : WorkspaceViewModel(parent) {}

void BlockedListModel::setBlocked(BlockedUsers* blocked) {
    if (blocked_ == blocked) return;
    // The old BlockedUsers' changed signal is cut first, so a replaced object can no longer
    // trigger refresh.
    disconnect(blockedConnection_);
    blocked_ = blocked;
    if (blocked_)
        blockedConnection_ =
            connect(blocked_, &BlockedUsers::changed, this, &BlockedListModel::refresh);
    refresh();
    emit dependenciesChanged();
}

void BlockedListModel::attach() {
    follow(workspace(), &state::WorkspaceStore::membersChanged, [this] { refresh(); });
    refresh();
}

void BlockedListModel::unblock(const QString& userId) {
    if (blocked_) blocked_->unblock(userId);
}

void BlockedListModel::refresh() {
    QList<BlockedUserRow> rows;
    const QStringList ids = blocked_ ? blocked_->ids() : QStringList();
    QHash<QString, int> at;
    for (const QString& id : ids) {
        at.insert(id, int(rows.size()));
        // A row starts as the bare identifier, with no username or avatar, which is what an
        // unknown user keeps.
        rows.append({id, id, {}, {}});
    }
    if (const auto* store = workspace()) {
        QSet<QString> named;
        for (const auto& m : store->members()) {
            const auto found = at.constFind(m.userId);
            // The same user can appear as a member of several communities; only the first match
            // fills the row, and members who are not blocked are skipped.
            if (found == at.cend() || named.contains(m.userId)) continue;
            named.insert(m.userId);
            auto& row = rows[*found];
            // An empty display name leaves the identifier as the shown name.
            if (!m.user.displayName.isEmpty()) row.name = m.user.displayName;
            row.username = m.user.username;
            row.avatarUrl = m.user.avatarUrl;
        }
    }
    const int before = rows_.rowCount();
    rows_.setRows(std::move(rows));
    // Only the count is tied to changed, so a change of names alone emits nothing here.
    if (rows_.rowCount() != before) emit changed();
}

} // namespace tavro::ui
