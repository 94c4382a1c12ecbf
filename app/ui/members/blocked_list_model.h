#pragma once

#include "state/models/row_list_model.h"
#include "ui/members/blocked_users.h"
#include "ui/workspace_view_model.h"

#include <QPointer>

namespace tavro::ui {

// One blocked user as the settings screen lists them.
struct BlockedUserRow {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString username MEMBER username CONSTANT)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl CONSTANT)
public:
    QString key;      // the user's identifier
    QString name;     // the display name, or the identifier for someone unknown
    QString username; // "" for someone unknown
    QString avatarUrl;
    friend bool operator==(const BlockedUserRow&, const BlockedUserRow&) = default;
};

// The users blocked on this computer, named from the members of any
// community the store knows, in the order they were blocked; unblock()
// brings them back everywhere.
class BlockedListModel : public WorkspaceViewModel {
    Q_OBJECT
    Q_PROPERTY(
        tavro::ui::BlockedUsers* blocked READ blocked WRITE setBlocked NOTIFY dependenciesChanged)
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY changed)
public:
    explicit BlockedListModel(QObject* parent = nullptr);

    BlockedUsers* blocked() const { return blocked_; }
    void setBlocked(BlockedUsers* blocked);
    QAbstractItemModel* rows() { return &rows_; }
    int count() const { return rows_.rowCount(); }

    Q_INVOKABLE void unblock(const QString& userId);

signals:
    void changed();

protected:
    void attach() override;

private:
    void refresh();

    QPointer<BlockedUsers> blocked_;
    QMetaObject::Connection blockedConnection_;
    state::RowListModel<BlockedUserRow> rows_;
};

} // namespace tavro::ui

Q_DECLARE_METATYPE(tavro::ui::BlockedUserRow)
