/*
 * Declares the channel history model: eleven roles over message fields, derived values and the
 * whole message. The channelId property is the base class's key, and a QPointer holds the store.
 */
#pragma once

#include "state/models/cache_list_model.h"

#include <QPointer>

namespace tavro::state {

class WorkspaceStore;

// The cached history of one channel.
class MessageListModel : public CacheListModel {
    Q_OBJECT
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY channelIdChanged)
public:
    // Roles begin at Qt::UserRole + 1; roleNames maps each one to its view name.
    enum Role {
        IdRole = Qt::UserRole + 1,
        ChannelIdRole,
        AuthorIdRole,
        AuthorRole,
        ContentRole,
        CreatedAtRole,
        EditedAtRole,
        EditedRole,
        ReactionsRole,
        ReplyToRole,
        MessageRole,
    };

    explicit MessageListModel(WorkspaceStore* store, QObject* parent = nullptr);

    QString channelId() const { return key(); }
    // channelIdChanged fires only when setKey reports a real change.
    void setChannelId(const QString& channelId) {
        if (setKey(channelId)) emit channelIdChanged();
    }

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void channelIdChanged();

protected:
    int cachedCount(const QString& key) const override;
    // Maps a partial list change to the roles it touches.
    QList<int> rolesOf(ListChange::Part part) const override;

private:
    QPointer<WorkspaceStore> store_;
};

} // namespace tavro::state
