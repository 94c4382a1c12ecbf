#pragma once

#include "voice/stage_participant.h"

#include <QAbstractListModel>
#include <QList>
#include <functional>

namespace tavro::voice {

// The session's participants in insertion order, keyed by identity. Each
// change is one model call: an added entry is one insertion, a removed one
// one removal, an update one dataChanged naming only the roles that changed.
class ParticipantListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdentityRole = Qt::UserRole + 1,
        NameRole,
        IsLocalRole,
        IsMutedRole,
        IsSpeakingRole,
        HasVideoRole,
        VideoTrackRole,
        IsSharingRole,
        ScreenTrackRole,
        AvatarUrlRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    const QList<StageParticipant>& rows() const { return rows_; }
    const StageParticipant* find(const QString& identity) const;
    // The entry of that row as a map of role names to values, for views and tests.
    Q_INVOKABLE QVariantMap get(int row) const;

    // Adds the entry at the end, or replaces the entry of that identity in place.
    void set(const StageParticipant& participant);
    // Merges a change into the entry of that identity; nothing without one.
    void update(const QString& identity, const std::function<void(StageParticipant&)>& change);
    void remove(const QString& identity);
    // Moves the entry to a new key: it leaves its row and is set anew (at the
    // end, or in place of an entry that already has the new key).
    void rekey(const QString& from, const QString& to);
    void reset(const QList<StageParticipant>& participants);
    void clear() { reset({}); }

signals:
    void countChanged();

private:
    int indexOf(const QString& identity) const;

    QList<StageParticipant> rows_;
};

} // namespace tavro::voice
