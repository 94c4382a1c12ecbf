/*
 * Exposes one direct-message conversation's cached messages, with the conversation id as the
 * CacheListModel key. The store's about-to-change and changed signals drive the base class's row
 * bookkeeping. cachedCount reports the size of the list under a key. data reads each message
 * straight from the store on every call.
 */
#include "state/models/dm_message_list_model.h"

#include "state/workspace_store.h"

namespace tavro::state {

DmMessageListModel::DmMessageListModel(WorkspaceStore* store, QObject* parent)
    : CacheListModel(parent), store_(store) {
    connect(store, &WorkspaceStore::dmMessagesAboutToChange, this, &DmMessageListModel::aboutToChange);
    connect(store, &WorkspaceStore::dmMessagesChanged, this, &DmMessageListModel::changed);
}

int DmMessageListModel::cachedCount(const QString& key) const {
    // Yields -1, not 0, when the store is gone or holds no list for the key, so a missing list is
    // told apart from an empty one.
    const auto* messages = store_ ? store_->dmMessages(key) : nullptr;
    return messages ? int(messages->size()) : -1;
}

QVariant DmMessageListModel::data(const QModelIndex& index, int role) const {
    // No copy of the messages is kept here; each call looks the list up again under the current
    // key.
    const auto* messages = store_ ? store_->dmMessages(key()) : nullptr;
    if (!messages || !index.isValid() || index.row() >= messages->size()) return {};
    const net::DmMessage& m = messages->at(index.row());
    switch (role) {
    case IdRole: return m.id;
    case AuthorIdRole: return m.authorId;
    case AuthorRole: return QVariant::fromValue(m.author);
    case ContentRole: return m.content;
    case CreatedAtRole: return m.createdAt;
    case MessageRole: return QVariant::fromValue(m);
    }
    return {};
}

QHash<int, QByteArray> DmMessageListModel::roleNames() const {
    return {{IdRole, "id"},           {AuthorIdRole, "authorId"}, {AuthorRole, "author"},
            {ContentRole, "content"}, {CreatedAtRole, "createdAt"}, {MessageRole, "message"}};
}

} // namespace tavro::state
