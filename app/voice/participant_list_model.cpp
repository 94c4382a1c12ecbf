/*
 * Holds the session's participant rows in a list searched linearly by identity and exposes them to
 * views through named roles. roleValue is the single mapping from role to field, and data, get and
 * changedRoles all go through it, so a new role belongs there and in roleNames. Updates compare
 * old and new rows role by role and emit dataChanged only for the roles that differ. Insertions,
 * removals and resets use the matching begin and end calls and emit countChanged when the row
 * count moves.
 */
#include "voice/participant_list_model.h"

namespace tavro::voice {

namespace {

QVariant roleValue(const StageParticipant& p, int role) {
    using R = ParticipantListModel::Role;
    switch (role) {
    case R::IdentityRole:
        return p.identity;
    case R::NameRole:
        return p.name;
    case R::IsLocalRole:
        return p.isLocal;
    case R::IsMutedRole:
        return p.isMuted;
    case R::IsSpeakingRole:
        return p.isSpeaking;
    case R::HasVideoRole:
        return p.hasVideo;
    case R::VideoTrackRole:
        // Exposed as a QObject pointer for views; it is null once the track's QPointer has lost
        // it.
        return QVariant::fromValue<QObject*>(p.videoTrack.data());
    case R::IsSharingRole:
        return p.isSharing;
    case R::ScreenTrackRole:
        return QVariant::fromValue<QObject*>(p.screenTrack.data());
    case R::AvatarUrlRole:
        return p.avatarUrl;
    default:
        // Roles not listed here, including Qt's built-in ones, give an invalid QVariant.
        return {};
    }
}

QList<int> changedRoles(const StageParticipant& a, const StageParticipant& b) {
    QList<int> roles;
    // Relies on the roles being consecutive from IdentityRole to AvatarUrlRole; a role declared
    // after AvatarUrlRole is not compared unless this bound moves.
    for (int role = ParticipantListModel::IdentityRole; role <= ParticipantListModel::AvatarUrlRole;
         ++role)
        if (roleValue(a, role) != roleValue(b, role)) roles << role;
    return roles;
}

} // namespace

int ParticipantListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ParticipantListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    return roleValue(rows_.at(index.row()), role);
}

QHash<int, QByteArray> ParticipantListModel::roleNames() const {
    return {{IdentityRole, "identity"},       {NameRole, "name"},
            {IsLocalRole, "isLocal"},         {IsMutedRole, "isMuted"},
            {IsSpeakingRole, "isSpeaking"},   {HasVideoRole, "hasVideo"},
            {VideoTrackRole, "videoTrack"},   {IsSharingRole, "isSharing"},
            {ScreenTrackRole, "screenTrack"}, {AvatarUrlRole, "avatarUrl"}};
}

const StageParticipant* ParticipantListModel::find(const QString& identity) const {
    const int i = indexOf(identity);
    return i < 0 ? nullptr : &rows_.at(i);
}

QVariantMap ParticipantListModel::get(int row) const {
    QVariantMap map;
    if (row < 0 || row >= rows_.size()) return map;
    const QHash<int, QByteArray> names = roleNames();
    // The keys are the role names, for example "identity", "isMuted" and "videoTrack".
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        map.insert(QString::fromLatin1(it.value()), roleValue(rows_.at(row), it.key()));
    return map;
}

int ParticipantListModel::indexOf(const QString& identity) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).identity == identity) return i;
    return -1;
}

void ParticipantListModel::set(const StageParticipant& participant) {
    const int i = indexOf(participant.identity);
    if (i >= 0) {
        const QList<int> roles = changedRoles(rows_.at(i), participant);
        // The row is stored even when no role differs.
        rows_[i] = participant;
        if (!roles.isEmpty()) emit dataChanged(index(i), index(i), roles);
        return;
    }
    const int row = int(rows_.size());
    beginInsertRows({}, row, row);
    rows_.append(participant);
    endInsertRows();
    emit countChanged();
}

void ParticipantListModel::update(const QString& identity,
                                  const std::function<void(StageParticipant&)>& change) {
    const int i = indexOf(identity);
    if (i < 0) return;
    StageParticipant next = rows_.at(i);
    change(next);
    // The identity is restored after the change, so the callback cannot move the row to another
    // key.
    next.identity = identity;
    const QList<int> roles = changedRoles(rows_.at(i), next);
    // When no role differs nothing is stored, so the stored row changes only when some role value
    // does.
    if (roles.isEmpty()) return;
    rows_[i] = next;
    emit dataChanged(index(i), index(i), roles);
}

void ParticipantListModel::remove(const QString& identity) {
    const int i = indexOf(identity);
    if (i < 0) return;
    beginRemoveRows({}, i, i);
    rows_.removeAt(i);
    endRemoveRows();
    emit countChanged();
}

void ParticipantListModel::rekey(const QString& from, const QString& to) {
    const int i = indexOf(from);
    // An unknown key, or the same key on both sides, leaves the model as it is.
    if (i < 0 || from == to) return;
    StageParticipant moved = rows_.at(i);
    // Removal comes first, so set either appends or replaces an existing row with the new key.
    // Rows [a, b, c] and rekey(a, c) give [b, c], where c now holds a's data and the count drops
    // by one.
    remove(from);
    moved.identity = to;
    set(moved);
}

void ParticipantListModel::reset(const QList<StageParticipant>& participants) {
    // Both empty: views are spared a reset that changes nothing.
    if (rows_.isEmpty() && participants.isEmpty()) return;
    // countChanged follows only a change of size, but a reset to the same size still makes views
    // reload every row.
    const bool countChanges = rows_.size() != participants.size();
    beginResetModel();
    rows_ = participants;
    endResetModel();
    if (countChanges) emit countChanged();
}

} // namespace tavro::voice
