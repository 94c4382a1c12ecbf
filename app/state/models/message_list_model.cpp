/*
 * Exposes one channel's cached message history, with the channel id as the CacheListModel key. The
 * store's about-to-change and changed signals drive the base class's row bookkeeping. cachedCount
 * sizes a key's list, rolesOf narrows partial updates, and data reads each message from the store
 * on every call.
 */
#include "state/models/message_list_model.h"

#include "state/workspace_store.h"

namespace tavro::state {

MessageListModel::MessageListModel(WorkspaceStore* store, QObject* parent)
    : CacheListModel(parent), store_(store) {
    // Both signals are needed: aboutToChange comes before the store edits its list and changed
    // comes after.
    connect(store, &WorkspaceStore::messagesAboutToChange, this, &MessageListModel::aboutToChange);
    connect(store, &WorkspaceStore::messagesChanged, this, &MessageListModel::changed);
}

int MessageListModel::cachedCount(const QString& key) const {
    const auto* history = store_ ? store_->messages(key) : nullptr;
    // -1 marks a channel with no cached history, or a store that is gone.
    return history ? int(history->size()) : -1;
}

// A reactions-only change names both the reactions role and the whole-message role, since both
// carry the reactions; any other part names no roles.
QList<int> MessageListModel::rolesOf(ListChange::Part part) const {
    if (part == ListChange::Reactions) return {ReactionsRole, MessageRole};
    return {};
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    // Rows are not copied; the history is fetched again under the current channel key.
    const auto* history = store_ ? store_->messages(key()) : nullptr;
    if (!history || !index.isValid() || index.row() >= history->size()) return {};
    const net::Message& m = history->at(index.row());
    switch (role) {
    case IdRole: return m.id;
    case ChannelIdRole: return m.channelId;
    case AuthorIdRole: return m.authorId;
    case AuthorRole: return QVariant::fromValue(m.author);
    case ContentRole: return m.content;
    case CreatedAtRole: return m.createdAt;
    case EditedAtRole: return m.editedAt;
    // Worked out from the message by isEdited rather than stored as a field.
    case EditedRole: return m.isEdited();
    // Each reaction is wrapped separately, giving views a plain list of reaction values.
    case ReactionsRole: {
        QVariantList reactions;
        for (const auto& r : m.reactions) reactions.append(QVariant::fromValue(r));
        return reactions;
    }
    // An absent reply target becomes an invalid QVariant.
    case ReplyToRole: return m.replyTo ? QVariant::fromValue(*m.replyTo) : QVariant();
    case MessageRole: return QVariant::fromValue(m);
    }
    return {};
}

QHash<int, QByteArray> MessageListModel::roleNames() const {
    return {{IdRole, "id"},           {ChannelIdRole, "channelId"}, {AuthorIdRole, "authorId"},
            {AuthorRole, "author"},   {ContentRole, "content"},     {CreatedAtRole, "createdAt"},
            {EditedAtRole, "editedAt"}, {EditedRole, "edited"},     {ReactionsRole, "reactions"},
            {ReplyToRole, "replyTo"}, {MessageRole, "message"}};
}

} // namespace tavro::state
