#pragma once

#include "state/message_cache.h"
#include "state/models/cache_list_model.h"
#include "state/models/message_grouping.h"

#include <QMetaProperty>

namespace tavro::state {

// The messages of one channel or conversation (the cache entry named by
// key), as a list model. Its roles are the properties of the record gadget
// (id, authorId, content, createdAt …), "record" for the whole record, and
// what a row cannot work out cheaply from its neighbours: "authorName",
// "authorColor", "authorAvatar" and "grouped" (same author as the message
// before, less than five minutes after it).
template <typename Record> class ConversationModel : public CacheListModel {
public:
    enum ExtraRole {
        RecordRole = Qt::UserRole,
        AuthorNameRole = Qt::UserRole + 500,
        AuthorColorRole,
        AuthorAvatarRole,
        GroupedRole,
    };

    explicit ConversationModel(const MessageCache<Record>& cache, QObject* parent = nullptr)
        : CacheListModel(parent)
        , cache_(cache) {
        const QMetaObject& mo = Record::staticMetaObject;
        for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
            roles_.insert(Qt::UserRole + 1 + i, mo.property(i).name());
        roles_.insert(RecordRole, "record");
        roles_.insert(AuthorNameRole, "authorName");
        roles_.insert(AuthorColorRole, "authorColor");
        roles_.insert(AuthorAvatarRole, "authorAvatar");
        roles_.insert(GroupedRole, "grouped");
        connect(&cache_.notifier, &MessageCacheSignals::aboutToChange, this,
                &ConversationModel::aboutToChange);
        connect(&cache_.notifier, &MessageCacheSignals::changed, this, &ConversationModel::changed);
    }

    QString conversationKey() const { return key(); }
    void setConversationKey(const QString& key) { setKey(key); }

    int roleOf(const QByteArray& name) const { return roles_.key(name, -1); }
    QHash<int, QByteArray> roleNames() const override { return roles_; }

    QVariant data(const QModelIndex& index, int role) const override {
        const QList<Record>* list = cache_.find(key());
        if (!list || !index.isValid() || index.row() >= list->size()) return {};
        const Record& row = list->at(index.row());
        switch (role) {
        case RecordRole:
            return QVariant::fromValue(row);
        case AuthorNameRole:
            return row.author.displayName;
        case AuthorColorRole:
            return row.author.usernameColor;
        case AuthorAvatarRole:
            return row.author.avatarUrl;
        case GroupedRole:
            return grouped(*list, index.row());
        }
        const int property = role - Qt::UserRole - 1;
        if (property < 0 || property >= Record::staticMetaObject.propertyCount()) return {};
        return Record::staticMetaObject.property(property).readOnGadget(&row);
    }

protected:
    int cachedCount(const QString& key) const override {
        const QList<Record>* list = cache_.find(key);
        return list ? int(list->size()) : -1;
    }
    QList<int> rolesOf(ListChange::Part part) const override {
        if (part == ListChange::Reactions) return {roleOf("reactions"), RecordRole};
        return {};
    }
    // The row after an insertion, and the row that took a removed one's
    // place, may join or leave a group.
    void neighboursChanged(const ListChange& change) override {
        const int row = change.kind == ListChange::Insert   ? change.index + change.count
                        : change.kind == ListChange::Remove ? change.index
                                                            : -1;
        if (row < 0 || row >= rowCount()) return;
        emit dataChanged(index(row), index(row), {GroupedRole});
    }

private:
    static bool grouped(const QList<Record>& list, int row) {
        if (row == 0) return false;
        const Record& before = list.at(row - 1);
        const Record& now = list.at(row);
        return groupedWith(before.authorId, before.createdAt, now.authorId, now.createdAt);
    }

    const MessageCache<Record>& cache_;
    QHash<int, QByteArray> roles_;
};

} // namespace tavro::state
