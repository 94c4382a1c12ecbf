/*
 * Declares the direct-message list model: one role per message field plus the whole message. The
 * conversationId property is the base class's key. The store is held through a QPointer, so reads
 * see null after the store is destroyed.
 */
#pragma once

#include "state/models/cache_list_model.h"

#include <QPointer>

namespace tavro::state {

class WorkspaceStore;

// The cached messages of one direct-message conversation.
class DmMessageListModel : public CacheListModel {
    Q_OBJECT
    Q_PROPERTY(QString conversationId READ conversationId WRITE setConversationId NOTIFY conversationIdChanged)
public:
    // Roles start at Qt::UserRole + 1, leaving Qt::UserRole itself unused.
    enum Role { IdRole = Qt::UserRole + 1, AuthorIdRole, AuthorRole, ContentRole, CreatedAtRole, MessageRole };

    explicit DmMessageListModel(WorkspaceStore* store, QObject* parent = nullptr);

    QString conversationId() const { return key(); }
    // conversationIdChanged fires only when setKey reports that the key actually changed.
    void setConversationId(const QString& id) {
        if (setKey(id)) emit conversationIdChanged();
    }

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void conversationIdChanged();

protected:
    int cachedCount(const QString& key) const override;
    // No partial change maps to particular roles for direct messages.
    QList<int> rolesOf(ListChange::Part) const override { return {}; }

private:
    QPointer<WorkspaceStore> store_;
};

} // namespace tavro::state
