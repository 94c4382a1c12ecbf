#pragma once

#include "net/records/member.h"
#include "state/models/record_list_model.h"

#include <QPointer>

namespace tavro::state {

class WorkspaceStore;

// The members of one community, in store order, as a model: each member's
// record, its user's fields and its shown presence. Member changes are the
// fewest row calls (see RecordListModelOf); a presence update is one
// dataChanged for that user's row naming only the presence roles; a READY
// renames every row's presence at once. No community: no rows.
class CommunityMemberModel : public RecordListModelOf<net::Member> {
    Q_OBJECT
    Q_PROPERTY(QString communityId READ filter WRITE setFilter NOTIFY filterChanged)
public:
    enum Role {
        DisplayNameRole = Qt::UserRole + 100,
        UsernameRole,
        AvatarUrlRole,
        CustomStatusRole,
        // Presence roles: the shown status text, online ("online" or
        // "idle"), and the section name, "online" or "offline".
        StatusRole,
        OnlineRole,
        SectionRole,
    };
    static const QList<int>& presenceRoles();

    explicit CommunityMemberModel(WorkspaceStore* store, QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void presenceChanged(const QString& userId);

    QPointer<WorkspaceStore> store_;
};

} // namespace tavro::state
