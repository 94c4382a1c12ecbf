#pragma once

#include <QSet>
#include <QSortFilterProxyModel>

namespace tavro::ui {

// The member list's rows over a community's member model: members who are
// not blocked, the online section first, each section in store order. A
// member whose presence crosses sections moves alone. Adds what the list
// shows: the shown name, the signed-in user's mark and the role badge.
class ListedMembers : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 200,
        SelfRole,
        OwnerRole, // the member owns the community
        ModeratorRole,
        BadgeRole,
        BadgeTipRole,
        BadgeColorRole,
    };

    explicit ListedMembers(QObject* parent = nullptr);

    void setBlocked(const QSet<QString>& blocked);
    // The signed-in user and the community's owner.
    void setPeople(const QString& selfId, const QString& ownerId);

    // Rows at the top that are online (the online section's size).
    int onlineRows() const;
    QString userIdAt(int row) const;

    void setSourceModel(QAbstractItemModel* source) override;
    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool online(int row) const;

    int userIdRole_ = -1;
    QSet<QString> blocked_;
    QString selfId_;
    QString ownerId_;
};

} // namespace tavro::ui
